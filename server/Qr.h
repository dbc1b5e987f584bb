// A QR code as rows of modules ('1' dark, '0' light), for a front end to draw as
// squares with its own renderer (Debian's libqrencode, error correction M).
#pragma once

#include <string>
#include <vector>

namespace server {

// Empty when the text cannot be encoded (far too long).
std::vector<std::string> qrRows(const std::string& text);

}  // namespace server
