// The mixer through an SDL audio device. When no device can be opened the game
// runs silent and says so once; the mixer still keeps the music's state.
#pragma once

#include <memory>

#include "engine/audio/Mixer.h"

namespace desktop {

class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput();

    // Opens the default device pulling from `mixer` (which must outlive this).
    bool open(engine::audio::Mixer* mixer);
    void close();
    bool isOpen() const { return device_ != 0; }

private:
    static void pull(void* self, unsigned char* stream, int bytes);
    engine::audio::Mixer* mixer_ = nullptr;
    unsigned device_ = 0;
};

}  // namespace desktop
