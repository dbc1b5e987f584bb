/*
 * Hands one web address to the host and ignores the result.
 */
#include "game/host/BrowserHelper.h"

#include "game/host/HostCall.h"

void BrowserHelper::openURL(const char* url) { hostcall::call(host::kOpenURL, {hostcall::text(url)}); }
