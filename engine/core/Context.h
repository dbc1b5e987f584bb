// The engine context: everything the engine keeps (director, scheduler, dispatcher,
// caches, audio, store, bridge) hangs off one Context, so a test can build a fresh
// one, run, and tear it down. Engine code never keeps such state in its own globals.
#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

namespace audio {
class AudioEngine;
}
namespace platform {
class NativeBridge;
}

// Base of every per-context subsystem reached through Context::get<T>(). A service
// is built on first use with its context (T(Context&)) and destroyed, in reverse
// order of creation, with the context.
class Service {
public:
    virtual ~Service() = default;
};

struct Paths {
    std::string assetRoot = "resources";  // where asset paths are resolved
    std::string writableDir = ".";        // the profile, screenshots
    // The set new pictures (images, sprite sheets, bitmap fonts) are taken from: 1,
    // or 2 for the set drawn at twice the texels a point, which mirrors assetRoot's
    // paths in the folder beside it (pictureRoot(2)). Changed through
    // render::PictureSet, never by hand while pictures are cached.
    int pictureScale = 1;

    std::string asset(const std::string& relative) const;
    std::string writable(const std::string& relative) const;

    // A picture's file in one set, or in the set in use when that set has it (else
    // the 1x file), with its texels a point.
    struct Picture {
        std::string file;
        int scale = 1;
    };
    Picture picture(const std::string& relative) const;
    Picture picture(const std::string& relative, int scale) const;
    // Where a set's files lie: assetRoot for 1, "<assetRoot>-2x" for 2.
    std::string pictureRoot(int scale) const;
};

class Context {
public:
    // Becomes the current context; the previous one (if any) is current again
    // once this one is destroyed.
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    static Context& current() {
        assert(current_ && "no engine context");
        return *current_;
    }
    static Context* currentOrNull() { return current_; }

    template <class T>
    T& get() {
        if (T* found = find<T>()) return *found;
        auto created = std::make_unique<T>(*this);
        T& ref = *created;
        byType_[std::type_index(typeid(T))] = created.get();
        order_.push_back(std::move(created));
        return ref;
    }
    template <class T>
    T* find() {
        auto it = byType_.find(std::type_index(typeid(T)));
        return it == byType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    Paths& paths() { return paths_; }

    // Platform backends; a null one stands in until a front end installs another.
    audio::AudioEngine& audio() { return *audio_; }
    void setAudio(std::unique_ptr<audio::AudioEngine> a);
    platform::NativeBridge& bridge() { return *bridge_; }
    void setBridge(std::unique_ptr<platform::NativeBridge> b);

private:
    static inline Context* current_ = nullptr;
    Context* previous_ = nullptr;
    Paths paths_;
    std::unique_ptr<audio::AudioEngine> audio_;
    std::unique_ptr<platform::NativeBridge> bridge_;
    std::unordered_map<std::type_index, Service*> byType_;
    std::vector<std::unique_ptr<Service>> order_;
};

}  // namespace engine
