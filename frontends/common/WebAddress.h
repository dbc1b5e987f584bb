// Web addresses the front ends' host bridges hand to a browser: only http and
// https addresses leave the game, a tweet goes to the tweet web intent page, and
// a page that ships with the game is opened from the front end's own copy.
#pragma once

#include <string>

namespace frontend {

// An http or https address with no spaces or control bytes.
bool isWebAddress(const std::string& url);
// Percent-encodes every byte outside the unreserved set (RFC 3986).
std::string urlEncode(const std::string& text);
// The web intent page that offers `text` as a tweet.
std::string tweetIntentUrl(const std::string& text);
// A page that ships with the game in its resources folder, named by the game in
// place of an address ("privacy.html"): a plain file name of letters, digits, '-'
// and '_' ending in ".html". Each front end opens its own copy.
bool isShippedPage(const std::string& name);

}  // namespace frontend
