#include "tools/assetgen/images/Families.h"
namespace assetgen::images {
int makeMenuImages(const std::string&) { return 0; }
}
