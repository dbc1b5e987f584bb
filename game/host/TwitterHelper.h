// Tweets with an image through the host. Static operations only.
#pragma once

class TwitterHelper {
public:
    // Host "postTweet" with the text and the path of a JPEG image file.
    static void post(const char* text, const char* imagePath);
};
