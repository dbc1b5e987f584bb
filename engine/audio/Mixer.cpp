/*
 * Plays music and effects by loading on the game's thread and mixing on the output thread, with
 * one mutex between them. A play call first obtains its data, from the cache, from a finished
 * prefetch or by reading the file, and takes the lock only to install the music stream or voice.
 * The output thread then calls pull(), which adds music and voices block by block and passes each
 * sum through the limiter. The held music bytes and the effect cache belong to the game's thread,
 * while cursors, gains and flags change only under the lock.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/MusicStream.h"
#include "engine/core/Context.h"
#include "engine/core/Worker.h"
#include "engine/platform/Log.h"

namespace engine::audio {

namespace {

constexpr size_t kBlock = 256;  // frames mixed between gain-ramp steps

// 0 silent, 1 full, anything above full; NaN silent.
float level(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

// An effect's data as the resampler reads it: silence around a one-shot, the
// other end around a loop.
struct EffectSource {
    // Borrowed from the voice's SoundData, which the voice keeps alive; build one for a single
    // mixing call and don't store it.
    const float* data;
    int64_t frames;
    int channels;
    bool loop;

    const float* frame(int64_t i) const {
        // Two zeros serve as one frame for mono and stereo alike.
        static const float kSilence[2] = {0.0f, 0.0f};
        if (i >= 0 && i < frames) return data + i * channels;
        if (!loop) return kSilence;
        // The remainder keeps the sign of i, hence the second step: with 100 frames, -1 stays -1
        // and becomes 99, while 205 becomes 5.
        i %= frames;
        if (i < 0) i += frames;
        return data + i * channels;
    }
    bool ended(int64_t i) const { return !loop && i >= frames; }
};

// Without a current context the path is used as given.
std::string resolve(const std::string& path) {
    Context* c = Context::currentOrNull();
    return c ? c->paths().asset(path) : path;
}

// What a worker makes of a sound file ahead of need; the reason when it fails.
struct EffectLoad {
    // Null when reading or decoding failed; error then holds the reason.
    std::shared_ptr<const SoundData> data;
    std::string error;
};
struct MusicLoad {
    std::shared_ptr<const FileBytes> bytes;
    std::unique_ptr<MusicStream> stream;
    std::string error;
};

EffectLoad loadEffect(const std::string& full) {
    EffectLoad loaded;
    FileBytes bytes;
    if (readSoundFile(full, bytes, loaded.error)) loaded.data = decodeSound(bytes, loaded.error);
    return loaded;
}

// Prefetched music loops (every piece the game plays does); a caller that wants it
// once says so before it plays, which prefill() leaves open. `held`: the file's
// bytes when the mixer has them already.
MusicLoad loadMusic(const std::string& full, std::shared_ptr<const FileBytes> held) {
    MusicLoad loaded;
    std::shared_ptr<const FileBytes> bytes = std::move(held);
    if (!bytes) {
        auto read = std::make_shared<FileBytes>();
        // Both early returns leave the stream null with the error set, and openMusic tells failure
        // by the null stream.
        if (!readSoundFile(full, *read, loaded.error)) return loaded;
        bytes = std::move(read);
    }
    loaded.stream = MusicStream::open(bytes, true, loaded.error);
    if (!loaded.stream) return loaded;
    loaded.stream->prefill();
    // The bytes travel back with the stream so that the mixer can hold them for the next play of
    // the same piece.
    loaded.bytes = std::move(bytes);
    return loaded;
}

Worker* worker() {
    Context* c = Context::currentOrNull();
    return c ? c->find<Worker>() : nullptr;
}

template <class T>
std::shared_ptr<Task<T>> prefetched(const std::string& key) {
    // Null when there is no worker, which callers treat like a sound that was not prefetched: they
    // load it themselves. The key and T must match those given to prefetch().
    Worker* w = worker();
    return w ? w->take<T>(key) : nullptr;
}

}  // namespace

Mixer::Mixer() = default;

Mixer::~Mixer() {
    // Waits for a pull in progress before its stream and voices go. The lock can't cover a pull
    // that starts later, so the output device has to stop calling first.
    std::lock_guard lock(mutex_);
    music_.reset();
    voices_.clear();
}

void Mixer::report(const std::string& path, const std::string& why) const {
    log::errorOnce("audio:" + path, "audio", "cannot play sound " + path + " (" + resolve(path) + "): " + why);
}

// ---- music ---------------------------------------------------------------

std::shared_ptr<const FileBytes> Mixer::musicBytes(const std::string& path) {
    // There is one slot, for the last piece read. It is replaced only after a successful read, so
    // a missing file leaves the earlier bytes held.
    if (heldMusic_ && heldMusicPath_ == path) return heldMusic_;
    auto bytes = std::make_shared<FileBytes>();
    std::string why;
    if (!readSoundFile(resolve(path), *bytes, why)) {
        report(path, why);
        return nullptr;
    }
    heldMusicPath_ = path;
    heldMusic_ = std::move(bytes);
    return heldMusic_;
}

void Mixer::preloadMusic(const std::string& path) {
    auto bytes = musicBytes(path);
    if (!bytes) return;
    std::string why;
    // Opens a stream only to test the file and discards it at once. Bytes that fail are dropped,
    // so a later play reads the file again.
    if (!MusicStream::open(bytes, false, why)) {
        report(path, why);
        heldMusic_.reset();
        heldMusicPath_.clear();
    }
}

void Mixer::prefetchMusic(const std::string& path) {
    // Even a piece playing now: each play needs a stream of its own.
    const std::string full = resolve(path);
    // The worker's closure shares ownership of the bytes, so they survive even if stopMusic(true)
    // releases them here meanwhile.
    auto held = heldMusicPath_ == path ? heldMusic_ : nullptr;
    if (Context* c = Context::currentOrNull())
        c->get<Worker>().prefetch<MusicLoad>("music:" + full, [full, held] { return loadMusic(full, held); });
}

std::unique_ptr<MusicStream> Mixer::openMusic(const std::string& path, bool loop) {
    std::unique_ptr<MusicStream> stream;
    std::string why;
    if (auto ahead = prefetched<MusicLoad>("music:" + resolve(path))) {
        MusicLoad& loaded = ahead->get();
        if (loaded.stream) {
            heldMusicPath_ = path;
            heldMusic_ = std::move(loaded.bytes);
            stream = std::move(loaded.stream);
            // The stream was opened as looping before anyone knew what the caller wanted; this
            // sets the real choice.
            stream->setLooping(loop);
            return stream;
        }
        why = loaded.error;
    } else if (auto bytes = musicBytes(path)) {
        stream = MusicStream::open(bytes, loop, why);
        if (stream) return stream;
    } else {
        return nullptr;  // musicBytes has said why
    }
    report(path, why);
    // Reached when the data was found but would not open, or when the prefetch failed. Whatever
    // piece was held is forgotten too.
    heldMusic_.reset();
    heldMusicPath_.clear();
    return nullptr;
}

void Mixer::playMusic(const std::string& path, bool loop) {
    // Reading and opening can be slow, so they come before the lock; the old piece plays on
    // meanwhile. On failure next is null, and the swap below then leaves no music.
    std::unique_ptr<MusicStream> next = openMusic(path, loop);
    {
        std::lock_guard lock(mutex_);
        std::swap(music_, next);
        musicCursor_ = Cursor{};
        // Source frames to advance per output frame: 44100 Hz music gives 44100 / 48000 = 0.91875.
        if (music_) musicCursor_.setRatio(double(music_->rate()) / kRate);
        const float v = level(musicVolume_);
        // Starting the applied gain at its target makes a new piece begin at full level instead of
        // ramping from the last one's gain.
        musicApplied_ = {v, v};
        musicPaused_ = false;
        musicEnded_ = false;
    }
    // `next` now holds the piece that played before; it goes here, off the lock.
}

void Mixer::pauseMusic() {
    std::lock_guard lock(mutex_);
    if (music_) musicPaused_ = true;
}

void Mixer::resumeMusic() {
    std::lock_guard lock(mutex_);
    musicPaused_ = false;
}

void Mixer::stopMusic(bool releaseData) {
    // Declared outside the locked block so that the stream is destroyed after the lock is
    // released, without holding up the output thread.
    std::unique_ptr<MusicStream> old;
    {
        std::lock_guard lock(mutex_);
        std::swap(old, music_);
        musicPaused_ = false;
        musicEnded_ = false;
    }
    if (releaseData) {
        heldMusic_.reset();
        heldMusicPath_.clear();
    }
}

bool Mixer::isMusicPlaying() const {
    std::lock_guard lock(mutex_);
    return music_ && !musicPaused_ && !musicEnded_;
}

float Mixer::musicVolume() const {
    std::lock_guard lock(mutex_);
    return musicVolume_;
}

void Mixer::setMusicVolume(float v) {
    std::lock_guard lock(mutex_);
    // Stored as given, so musicVolume() returns the same number; level() limits it only when
    // mixing.
    musicVolume_ = v;
}

bool Mixer::holdsMusicData() const {
    std::lock_guard lock(mutex_);
    return music_ != nullptr || heldMusic_ != nullptr;
}

// ---- effects -------------------------------------------------------------

std::shared_ptr<const SoundData> Mixer::effect(const std::string& path) {
    // Keyed by the path as the game gives it, whereas the worker's tasks use the resolved one. A
    // null entry counts as found.
    auto found = effects_.find(path);
    if (found != effects_.end()) return found->second;
    const std::string full = resolve(path);
    auto ahead = prefetched<EffectLoad>("sound:" + full);
    EffectLoad loaded = ahead ? std::move(ahead->get()) : loadEffect(full);
    if (!loaded.data) report(path, loaded.error);
    effects_[path] = loaded.data;  // a broken file stays broken: no retry on every play
    return loaded.data;
}

void Mixer::preloadEffect(const std::string& path) { effect(path); }

void Mixer::prefetchEffect(const std::string& path) {
    // Also skips paths already known to be broken, since they have an entry too.
    if (effects_.count(path)) return;
    const std::string full = resolve(path);
    if (Context* c = Context::currentOrNull())
        c->get<Worker>().prefetch<EffectLoad>("sound:" + full, [full] { return loadEffect(full); });
}

unsigned Mixer::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    // Must stay ahead of the lock: a first play may read and decode a whole file, and pull() would
    // wait for it.
    auto data = effect(path);
    std::lock_guard lock(mutex_);
    // Ids start at 1 and advance even for a sound that could not load, so later calls with that id
    // simply match no voice.
    if (++lastId_ == 0xFFFFFFFFu) lastId_ = 1;  // the sound manager's "nothing played"
    const unsigned id = lastId_;
    if (!data) return id;

    // Finished voices go first so that they don't count towards the limit. New ones are appended
    // and erasing keeps the order, so the front is the oldest, and it is dropped even if it loops
    // or is paused.
    std::erase_if(voices_, [](const Voice& v) { return v.done; });
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());

    Voice v;
    v.id = id;
    v.data = std::move(data);
    v.loop = loop;
    v.gain = gain;
    v.pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    // Zero, negative or non-finite pitch plays at normal speed. Pitch 2 on a 24000 Hz sound gives
    // 2 * 24000 / 48000 = 1 source frame per output frame.
    const float ratio = std::isfinite(pitch) && pitch > 0.0f ? std::clamp(pitch, 0.125f, 8.0f) : 1.0f;
    v.cursor.setRatio(double(ratio) * v.data->rate / kRate);
    // Needs gain and pan set above; it lets the sound start at its target gain without a ramp.
    v.applied = effectGain(v);
    voices_.push_back(std::move(v));
    return id;
}

void Mixer::pauseEffect(unsigned id) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == id) v.paused = true;
}

void Mixer::resumeEffect(unsigned id) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == id) v.paused = false;
}

void Mixer::stopEffect(unsigned id) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id || v.done; });
}

void Mixer::pauseAllEffects() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) v.paused = true;
}

void Mixer::resumeAllEffects() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) v.paused = false;
}

void Mixer::stopAllEffects() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

float Mixer::effectsVolume() const {
    std::lock_guard lock(mutex_);
    return effectsVolume_;
}

void Mixer::setEffectsVolume(float v) {
    std::lock_guard lock(mutex_);
    effectsVolume_ = v;
}

size_t Mixer::soundingEffects() const {
    std::lock_guard lock(mutex_);
    return size_t(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.done; }));
}

size_t Mixer::cachedEffects() const { return effects_.size(); }

StereoGain Mixer::effectGain(const Voice& v) const {
    const float g = level(effectsVolume_) * level(v.gain);
    // Panning only lowers the opposite side: with g = 0.8 and pan 0.5, left is 0.4 and right stays
    // 0.8.
    return {v.pan > 0.0f ? g * (1.0f - v.pan) : g, v.pan < 0.0f ? g * (1.0f + v.pan) : g};
}

// ---- the output thread ---------------------------------------------------

void Mixer::mixMusic(float* out, size_t n) {
    // Returning before the cursor moves is what lets a resumed piece continue where it paused.
    if (!music_ || musicPaused_ || musicEnded_) return;
    const float v = level(musicVolume_);
    const StereoGain target{v, v};
    // The resampler also reads the frame before the cursor, so the range starts one early.
    const int64_t first = musicCursor_.index - 1, last = musicCursor_.lastNeeded(n);
    music_->prepare(first, last);
    // A range not wholly held goes through the slower path, which asks the stream for frames and
    // can find its end. Otherwise the interior path reads straight from memory with the channel
    // count fixed at compile time, and the piece cannot end in this block.
    if (!music_->holds(first, last)) {
        if (!mixVoice(*music_, music_->channels(), musicCursor_, musicApplied_, target, out, n)) musicEnded_ = true;
    } else if (music_->channels() == 2) {
        mixInterior<2>(music_->frame(first), first, musicCursor_, musicApplied_, target, out, n);
    } else {
        mixInterior<1>(music_->frame(first), first, musicCursor_, musicApplied_, target, out, n);
    }
    // The next block ramps from this gain, so a volume change glides over one block instead of
    // jumping.
    musicApplied_ = target;
}

void Mixer::mixEffect(Voice& v, float* out, size_t n) {
    if (v.done || v.paused) return;
    const SoundData& d = *v.data;
    const EffectSource source{d.samples.data(), int64_t(d.frames()), d.channels, v.loop};
    const StereoGain target = effectGain(v);
    const int64_t first = v.cursor.index - 1;
    // The direct path needs all frames inside the data. A cursor at index 0 gives first = -1, so a
    // sound's opening block takes the slower path, where source supplies the silence or the loop's
    // other end.
    if (first >= 0 && v.cursor.lastNeeded(n) < source.frames) {
        if (d.channels == 2) mixInterior<2>(source.frame(first), first, v.cursor, v.applied, target, out, n);
        else mixInterior<1>(source.frame(first), first, v.cursor, v.applied, target, out, n);
    } else if (!mixVoice(source, d.channels, v.cursor, v.applied, target, out, n)) {
        // Only marked here, not erased: pull() is iterating over voices_, and freeing sound data
        // is left to the game's thread.
        v.done = true;
    }
    v.applied = target;
    // Keeps a long loop's index small, so later blocks can use the direct path again: index 1010
    // of 1000 frames becomes 10.
    if (v.loop && v.cursor.index >= source.frames) v.cursor.index %= source.frames;
}

void Mixer::pull(float* out, size_t frames) {
    // Music and voices add to the buffer, so it must start silent; with nothing playing it stays
    // so.
    std::fill(out, out + 2 * frames, 0.0f);
    std::lock_guard lock(mutex_);
    for (size_t done = 0; done < frames; done += kBlock) {
        // The last block may be shorter: 600 frames are mixed as 256, 256 and 88.
        const size_t n = std::min(kBlock, frames - done);
        float* block = out + 2 * done;
        mixMusic(block, n);
        for (Voice& v : voices_) mixEffect(v, block, n);
        limit(block, n);
    }
}

// Music and a few effects at full volume can add up past full scale. Rather than
// clip (a crackle), the block is turned down at once to fit and the gain creeps
// back over about 150 ms. Below full scale the gain is exactly 1: nothing changes.
void Mixer::limit(float* out, size_t n) {
    float peak = 0;
    // One peak for both channels, so turning down keeps the left-right balance.
    for (size_t i = 0; i < 2 * n; ++i) peak = std::max(peak, std::fabs(out[i]));
    const float fits = peak > 1.0f ? 1.0f / peak : 1.0f;
    float from = limiterGain_, to;
    if (fits < from) {
        // A peak of 1.6 sets the gain to 0.625 for the whole block, with no ramp, because a ramp
        // would let early samples through too loud.
        from = to = fits;
    } else {
        constexpr float kRelease = 0.965f;  // per 256-frame block
        // Each block closes 3.5% of the gap to 1: from 0.625 it goes to 1 - 0.375 * 0.965, about
        // 0.638. The cap at fits stops the recovery from pushing a block that is still loud past
        // full scale.
        to = std::min(fits, 1.0f - (1.0f - from) * kRelease);
        // The gap shrinks by a fraction and would linger just short of 1; snapping lets the early
        // return below leave samples untouched.
        if (to > 0.9999f) to = 1.0f;
    }
    limiterGain_ = to;
    if (from == 1.0f && to == 1.0f) return;
    const float step = (to - from) / float(n);
    float g = from;
    for (size_t i = 0; i < n; ++i) {
        g += step;
        // The gain already fits the peak; the clamp catches rounding and the tiny excess the snap
        // to 1 can leave.
        out[2 * i] = std::clamp(out[2 * i] * g, -1.0f, 1.0f);
        out[2 * i + 1] = std::clamp(out[2 * i + 1] * g, -1.0f, 1.0f);
    }
}

}  // namespace engine::audio
