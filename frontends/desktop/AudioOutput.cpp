/*
 * Connects a mixer to an SDL playback device: SDL calls pull() from its own audio thread whenever
 * it needs samples, and pull() passes the request on.
 */
#include "AudioOutput.h"

#include <SDL.h>

#include <cstdio>

namespace desktop {

AudioOutput::~AudioOutput() { close(); }

bool AudioOutput::open(engine::audio::Mixer* mixer) {
    // Stored before the device exists, because the callback dereferences it.
    mixer_ = mixer;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "fuwarika: no audio (%s); playing silent\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = engine::audio::Mixer::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOutput::pull;
    want.userdata = this;
    // The final 0 allows no format changes, so SDL converts and pull() can rely on stereo floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::fprintf(stderr, "fuwarika: no audio device (%s); playing silent\n", SDL_GetError());
        return false;
    }
    // SDL opens devices paused.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void AudioOutput::pull(void* self, unsigned char* stream, int bytes) {
    auto* out = static_cast<AudioOutput*>(self);
    // A stereo frame is two floats, 8 bytes, so 8192 bytes ask for 1024 frames.
    out->mixer_->pull(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / (2 * sizeof(float)));
}

}  // namespace desktop
