#include "game/host/TwitterHelper.h"

#include "game/host/HostCall.h"

void TwitterHelper::post(const char* text, const char* imagePath) {
    hostcall::call("postTweet", "(Ljava/lang/String;Ljava/lang/String;)V",
                   {hostcall::text(text), hostcall::text(imagePath)});
}
