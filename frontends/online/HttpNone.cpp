// A build with no HTTP client: no way to the server, so the game plays offline.
#include "Http.h"

namespace online {

std::unique_ptr<Http> makeHttp(const std::string&) { return nullptr; }

}  // namespace online
