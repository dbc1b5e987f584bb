#include "tools/assetgen/images/Families.h"
namespace assetgen::images {
int makeHelpImages(const std::string&) { return 0; }
}
