// Our stand-in for the first ad network's in-process module: the same calls the
// game makes, taking writable C strings as the vendor's do. It only records each
// call (for tests and the headless runner's log) and shows nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Geometry.h"

struct NendCall {
    std::string name;               // e.g. "NendModule::createNADViewBottom"
    std::vector<std::string> args;  // each argument as text: key, spot, "true", "(0, 0)"
};

// The calls made in one engine context, in order.
class NendCallLog : public engine::Service {
public:
    using Observer = std::function<void(const NendCall&)>;
    explicit NendCallLog(engine::Context&) {}

    void record(NendCall call);
    const std::vector<NendCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    // Told of every call after it is recorded; an empty function removes it.
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    std::vector<NendCall> calls_;
    Observer observer_;
};

class NendModule {
public:
    // Banner at the top, at a point, or at the bottom of the screen.
    static void createNADViewTop(char* apiKey, char* spotID, bool adjustSize);
    static void createNADView(char* apiKey, char* spotID, engine::Point position, bool adjustSize);
    static void createNADViewBottom(char* apiKey, char* spotID, bool adjustSize);
    static void showNADView();
    static void hideNADView();
    // Follow the app into the background and back.
    static void pause();
    static void resume();
};

class NendInterstitialModule {
public:
    static void createNADInterstitial(char* apiKey, char* spotID);
    static void showNADInterstitialView();
};
