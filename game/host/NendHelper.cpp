/*
 * Passes banner and interstitial requests on to the in-process module, lending it writable copies
 * of the configured keys and spots. Those copies are locals, so they last only until the method
 * returns.
 */
#include "game/host/NendHelper.h"

#include <string>

#include "game/host/NendModule.h"

namespace {

// The module takes writable buffers; it gets copies so the constants stay intact.
struct Writable {
    // The pointer must not be null, since a std::string cannot be built from one.
    explicit Writable(const char* s) : text(s) {}
    // Points into this object's own string, so it is valid only while the Writable lives.
    char* get() { return text.data(); }  // NUL-terminated (std::string guarantees it)
    std::string text;
};

}  // namespace

void NendHelper::showBanner(int position) {
    Writable key(bannerKey), spot(bannerSpot);
    switch (position) {
        case 0: NendModule::createNADViewTop(key.get(), spot.get(), true); break;
        case 1: NendModule::createNADView(key.get(), spot.get(), engine::Point(0, 0), true); break;
        case 2: NendModule::createNADViewBottom(key.get(), spot.get(), true); break;
        default: break;
    }
    NendModule::showNADView();
}

void NendHelper::hideBanner() { NendModule::hideNADView(); }

void NendHelper::createInterStitial() {
    Writable key(interstitialKey), spot(interstitialSpot);
    NendInterstitialModule::createNADInterstitial(key.get(), spot.get());
}

void NendHelper::showInterStitial() { NendInterstitialModule::showNADInterstitialView(); }

void NendHelper::pause() { NendModule::pause(); }

void NendHelper::resume() { NendModule::resume(); }
