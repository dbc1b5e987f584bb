#include <cctype>

#include "Http.h"

namespace online {

bool isServerAddress(const std::string& address) {
    size_t at = 0;
    if (address.starts_with("http://")) at = 7;
    else if (address.starts_with("https://")) at = 8;
    else return false;
    const size_t end = address.find('/', at);
    const std::string host = address.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (host.empty()) return false;
    for (unsigned char c : host)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']')) return false;
    const std::string path = end == std::string::npos ? "" : address.substr(end);
    for (unsigned char c : path)
        if (!(std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~')) return false;
    return true;
}

}  // namespace online
