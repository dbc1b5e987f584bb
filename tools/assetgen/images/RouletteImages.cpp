#include "tools/assetgen/images/Families.h"
namespace assetgen::images {
int makeRouletteImages(const std::string&) { return 0; }
}
