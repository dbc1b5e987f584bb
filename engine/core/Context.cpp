#include "engine/core/Context.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/NativeBridge.h"

namespace engine {

static std::string join(const std::string& dir, const std::string& relative) {
    if (relative.empty() || relative.front() == '/' || dir.empty()) return relative.empty() ? dir : relative;
    return dir.back() == '/' ? dir + relative : dir + "/" + relative;
}

std::string Paths::asset(const std::string& relative) const { return join(assetRoot, relative); }
std::string Paths::writable(const std::string& relative) const { return join(writableDir, relative); }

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
    audio_ = a ? std::move(a) : std::make_unique<audio::NullAudioEngine>();
}

void Context::setBridge(std::unique_ptr<platform::NativeBridge> b) {
    bridge_ = b ? std::move(b) : std::make_unique<platform::UnboundBridge>();
}

}  // namespace engine
