/*
 * Turns each module call into its name and its arguments as text, and appends that to the log of
 * the current context, which then tells its observer. No banner state is kept, so a show without
 * an earlier create is recorded like any other call.
 */
#include "game/host/NendModule.h"

#include <cstdio>

namespace {

void record(const char* name, std::vector<std::string> args = {}) {
    engine::Context::current().get<NendCallLog>().record({name, std::move(args)});
}

// A null key or spot is logged as an empty string.
std::string text(const char* s) { return s ? s : ""; }
std::string flag(bool b) { return b ? "true" : "false"; }

std::string point(engine::Point p) {
    char buf[64];
    // %g drops trailing zeros, so Point(0, 0) is logged as "(0, 0)".
    std::snprintf(buf, sizeof buf, "(%g, %g)", p.x, p.y);
    return buf;
}

}  // namespace

void NendCallLog::record(NendCall call) {
    // Stored first, so an observer that reads calls() finds this call last. It is handed the
    // parameter rather than the stored element, so its reference survives even if it clears the
    // log.
    calls_.push_back(call);
    if (observer_) observer_(call);
}

void NendModule::createNADViewTop(char* apiKey, char* spotID, bool adjustSize) {
    record("NendModule::createNADViewTop", {text(apiKey), text(spotID), flag(adjustSize)});
}

void NendModule::createNADView(char* apiKey, char* spotID, engine::Point position, bool adjustSize) {
    record("NendModule::createNADView", {text(apiKey), text(spotID), point(position), flag(adjustSize)});
}

void NendModule::createNADViewBottom(char* apiKey, char* spotID, bool adjustSize) {
    record("NendModule::createNADViewBottom", {text(apiKey), text(spotID), flag(adjustSize)});
}

void NendModule::showNADView() { record("NendModule::showNADView"); }
void NendModule::hideNADView() { record("NendModule::hideNADView"); }
void NendModule::pause() { record("NendModule::pause"); }
void NendModule::resume() { record("NendModule::resume"); }

void NendInterstitialModule::createNADInterstitial(char* apiKey, char* spotID) {
    record("NendInterstitialModule::createNADInterstitial", {text(apiKey), text(spotID)});
}

void NendInterstitialModule::showNADInterstitialView() { record("NendInterstitialModule::showNADInterstitialView"); }
