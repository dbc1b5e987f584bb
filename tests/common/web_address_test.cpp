// What the host bridges let out to a browser: web addresses only, and tweet text
// encoded so that no character of it can change the address it rides in.
#include <gtest/gtest.h>

#include "WebAddress.h"

using namespace frontend;

TEST(WebAddress, OnlyHttpAndHttpsAddressesWithoutSpacesOrControlsLeave) {
    struct Case {
        const char* url;
        bool leaves;
    } cases[] = {
        {"https://www.example.com/fuwarika/privacy.html", true},
        {"http://example.com/?a=1&b=2#x", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"HTTPS://example.com", false},  // not how the game writes them; refused rather than guessed
        {"https://example.com/a b", false},
        {"https://example.com/\n", false},
        {"https://example.com/\x7f", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isWebAddress(c.url), c.leaves) << c.url;
}

TEST(WebAddress, TweetTextIsPercentEncodedWhole) {
    EXPECT_EQ(urlEncode("a-z_0.9~"), "a-z_0.9~");
    EXPECT_EQ(urlEncode("30円 & #1?"), "30%E5%86%86%20%26%20%231%3F");
    EXPECT_EQ(tweetIntentUrl("桃"), "https://twitter.com/intent/tweet?text=%E6%A1%83");
    EXPECT_TRUE(isWebAddress(tweetIntentUrl("any text at all\n<script>")));
}

TEST(WebAddress, ShippedPagesArePlainHtmlNamesWithoutFolders) {
    struct Case {
        const char* name;
        bool shipped;
    } cases[] = {
        {"privacy.html", true},
        {"privacy_2-ja.html", true},
        {".html", false},
        {"privacy.htm", false},
        {"../privacy.html", false},
        {"docs/privacy.html", false},
        {"/etc/privacy.html", false},
        {"privacy.html.png", false},
        {"pri vacy.html", false},
        {"https://a.b/p.html", false},
        {"", false},
        {"privacy..html", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isShippedPage(c.name), c.shipped) << c.name;
}
