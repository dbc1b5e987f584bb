// Display names the service gives players: an adjective and a noun of ours and a
// four-digit number ("ふわふわ桃 #4821"). Nothing typed by anyone, so nothing to
// moderate; the word lists are ours and stay wholesome.
#pragma once

#include <cstdint>
#include <string>

namespace server {

// A name drawn with the CSPRNG; `digits` is 4, or more once a pair fills up.
std::string newDisplayName(int digits = 4);
// How many names there are at four digits.
uint64_t displayNameCount();

}  // namespace server
