// Opens web pages through the host. Static operations only.
#pragma once

class BrowserHelper {
public:
    // Host "openURL": opens the address in a browser; nothing when unbound.
    static void openURL(const char* url);
};
