// Web addresses the front ends' host bridges hand to a browser: only http and
// https addresses leave the game, and a tweet goes to the tweet web intent page.
#pragma once

#include <string>

namespace frontend {

// An http or https address with no spaces or control bytes.
bool isWebAddress(const std::string& url);
// Percent-encodes every byte outside the unreserved set (RFC 3986).
std::string urlEncode(const std::string& text);
// The web intent page that offers `text` as a tweet.
std::string tweetIntentUrl(const std::string& text);

}  // namespace frontend
