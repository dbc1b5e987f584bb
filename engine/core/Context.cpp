/*
 * Resolves asset, picture and writable paths, and runs the lifetime of a Context with the services
 * and backends it owns. Contexts nest: a new one remembers the current one and restores it when
 * destroyed, so they must be destroyed in reverse order of creation.
 */
#include "engine/core/Context.h"

#include <sys/stat.h>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/NativeBridge.h"

namespace engine {

// An absolute path ignores dir, and an empty one gives dir itself; "a" and "b" give "a/b", as do
// "a/" and "b".
static std::string join(const std::string& dir, const std::string& relative) {
    if (relative.empty() || relative.front() == '/' || dir.empty()) return relative.empty() ? dir : relative;
    return dir.back() == '/' ? dir + relative : dir + "/" + relative;
}

std::string Paths::asset(const std::string& relative) const { return join(assetRoot, relative); }
std::string Paths::writable(const std::string& relative) const { return join(writableDir, relative); }

std::string Paths::pictureRoot(int scale) const {
    if (scale == 1) return assetRoot;
    std::string root = assetRoot;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    // Trailing slashes are gone by now, so "resources/" at scale 2 gives "resources-2x", a sibling
    // folder and not one inside it.
    return (root.empty() ? std::string(".") : root) + "-" + std::to_string(scale) + "x";
}

Paths::Picture Paths::picture(const std::string& relative, int scale) const {
    return {join(pictureRoot(scale), relative), scale};
}

Paths::Picture Paths::picture(const std::string& relative) const {
    if (pictureScale != 1) {
        Picture scaled = picture(relative, pictureScale);
        struct stat st;
        // A directory of that name does not count. The fallback below carries scale 1, so the
        // caller learns which set the file came from.
        if (::stat(scaled.file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return scaled;
    }
    return picture(relative, 1);
}

Context::Context()
    : previous_(current_),
      audio_(std::make_unique<audio::NullAudioEngine>()),
      bridge_(std::make_unique<platform::UnboundBridge>()) {
    current_ = this;
}

Context::~Context() {
    // Services go in reverse order of creation, while this context is still current,
    // so a service's destructor may still reach the ones it was built on.
    while (!order_.empty()) {
        std::unique_ptr<Service> last = std::move(order_.back());
        order_.pop_back();
        // The entry goes before the service is destroyed, so find() can't return one that is half
        // gone. order_ holds no type key, hence the search by pointer.
        for (auto it = byType_.begin(); it != byType_.end(); ++it) {
            if (it->second == last.get()) {
                byType_.erase(it);
                break;
            }
        }
        last.reset();
    }
    bridge_.reset();
    audio_.reset();
    current_ = previous_;
}

void Context::setAudio(std::unique_ptr<audio::AudioEngine> a) {
    // Null installs the silent engine, so audio() has something to refer to. The old engine is
    // destroyed here, and references to it end.
    audio_ = a ? std::move(a) : std::make_unique<audio::NullAudioEngine>();
}

void Context::setBridge(std::unique_ptr<platform::NativeBridge> b) {
    bridge_ = b ? std::move(b) : std::make_unique<platform::UnboundBridge>();
}

}  // namespace engine
