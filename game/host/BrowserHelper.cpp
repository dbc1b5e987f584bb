/*
 * Passes the address to the host as its single string argument.
 */
#include "game/host/BrowserHelper.h"

#include "game/host/HostCall.h"

void BrowserHelper::openURL(const char* url) {
    hostcall::call("openURL", "(Ljava/lang/String;)V", {hostcall::text(url)});
}
