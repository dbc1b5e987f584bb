/*
 * Connects the activity's native methods to a single AndroidGame. JNI_OnLoad keeps the VM and the
 * activity class and registers the entry points, which then turn Java strings, arrays and buffers
 * into C++ values and call the game with g_mutex held. Audio is the exception: it uses only
 * g_audioMutex and a published mixer pointer. Where both locks are needed, g_mutex is taken first.
 */
#include "frontends/android/StartHook.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/platform/Log.h"
#include "frontends/android/AndroidGame.h"
#include "frontends/android/ThreadEnv.h"
#include "frontends/android/Utf16.h"
#include "game/Config.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace frontends::android {

namespace {

// Set in JNI_OnLoad before the entry points are registered, so they can rely on it.
JavaVM* g_vm = nullptr;
// Lent to every AndroidGame as its host class, so the game has to be destroyed before this
// reference is deleted.
jclass g_activity = nullptr;  // global reference
// Recursive: a host method called during a frame may call straight back in.
std::recursive_mutex g_mutex;
// Made by whichever of nativeStart, nativeOnline and nativeSurfaceSize comes first; the other
// entry points do nothing useful while it is null.
std::unique_ptr<AndroidGame> g_game;
// The audio thread reaches the mixer through this alone, so it never waits for a
// frame; the game is destroyed only after the mixer has been taken away here.
std::mutex g_audioMutex;
// Points into g_game's host; null whenever no started game can be pulled from.
engine::audio::Mixer* g_mixer = nullptr;

// Waits for a pull in progress, so once publishMixer(nullptr) returns, no audio thread is still
// using the old mixer.
void publishMixer(engine::audio::Mixer* mixer) {
    std::lock_guard<std::mutex> lock(g_audioMutex);
    g_mixer = mixer;
}

// With g_mutex held.
void destroyGame() {
    // Must come before the reset: the other way round, a pull could reach a mixer that is already
    // destroyed.
    publishMixer(nullptr);
    g_game.reset();
}

// Copies the UTF-16 units out, so nothing has to be released afterwards. A null string becomes an
// empty one, which start() refuses as a directory and the online address takes as none.
std::string toUtf8(JNIEnv* env, jstring s) {
    if (!s) return {};
    const jsize length = env->GetStringLength(s);
    std::u16string chars(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(chars.data()));
    return utf16ToUtf8(chars);
}

// The three arrays run in parallel: ids {3, 5}, xs {10, 200}, ys {20, 400} put pointer 5 at (200,
// 400). Everything is copied out of Java before g_mutex is taken, so the lock covers only the
// hand-over to the game.
void touches(JNIEnv* env, AndroidGame::TouchPhase phase, jintArray ids, jfloatArray xs, jfloatArray ys) {
    if (!ids || !xs || !ys) {
        engine::log::errorOnce("android-touch-null", "android", "touch without pointer arrays ignored");
        return;
    }
    const jsize n = env->GetArrayLength(ids);
    // The copies below read `n` elements from each array, so a shorter one would raise a Java
    // exception.
    if (env->GetArrayLength(xs) != n || env->GetArrayLength(ys) != n) {
        engine::log::errorOnce("android-touch-length", "android", "touch with arrays of different lengths ignored");
        return;
    }
    std::vector<jint> rawIds(static_cast<size_t>(n));
    std::vector<jfloat> rawX(static_cast<size_t>(n)), rawY(static_cast<size_t>(n));
    env->GetIntArrayRegion(ids, 0, n, rawIds.data());
    env->GetFloatArrayRegion(xs, 0, n, rawX.data());
    env->GetFloatArrayRegion(ys, 0, n, rawY.data());
    std::vector<intptr_t> pointerIds(rawIds.begin(), rawIds.end());
    std::vector<engine::Vec2> pixels;
    for (jsize i = 0; i < n; ++i) pixels.emplace_back(rawX[size_t(i)], rawY[size_t(i)]);
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (g_game) g_game->touch(phase, pointerIds, pixels);
}

jboolean JNICALL nativeStart(JNIEnv* env, jclass, jstring assetDir, jstring writableDir) {
    const std::string assets = toUtf8(env, assetDir);
    const std::string writable = toUtf8(env, writableDir);
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (!g_game) g_game = std::make_unique<AndroidGame>(g_vm, g_activity);
    const bool started = g_game->start(assets, writable);
    // After a refused first start mixer() is null, so audio stays silent; a repeated start
    // publishes the running game's mixer again.
    publishMixer(g_game->mixer());
    return started ? JNI_TRUE : JNI_FALSE;
}

void JNICALL nativeOnline(JNIEnv* env, jclass, jstring address) {
    const std::string server = toUtf8(env, address);
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    // The address usually arrives before nativeStart, so the game object is made here to hold it.
    // nativeDestroy drops that object, and the address and surface size with it; both must be
    // given again for a new game.
    if (!g_game) g_game = std::make_unique<AndroidGame>(g_vm, g_activity);
    g_game->setOnlineService(server);
}

void JNICALL nativeSurfaceSize(JNIEnv*, jclass, jint width, jint height) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (!g_game) g_game = std::make_unique<AndroidGame>(g_vm, g_activity);
    g_game->setSurfaceSize(width, height);
}

void JNICALL nativeTouchDown(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    touches(env, AndroidGame::TouchPhase::Down, ids, xs, ys);
}
void JNICALL nativeTouchMove(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    touches(env, AndroidGame::TouchPhase::Move, ids, xs, ys);
}
void JNICALL nativeTouchUp(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    touches(env, AndroidGame::TouchPhase::Up, ids, xs, ys);
}
void JNICALL nativeTouchCancel(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    touches(env, AndroidGame::TouchPhase::Cancel, ids, xs, ys);
}

void JNICALL nativeKey(JNIEnv*, jclass, jint keyCode, jboolean pressed) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (g_game) g_game->key(keyCode, pressed == JNI_TRUE);
}

void JNICALL nativePause(JNIEnv*, jclass) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (g_game) g_game->pause();
}

void JNICALL nativeResume(JNIEnv*, jclass) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (g_game) g_game->resume();
}

// g_mutex is held for all the game frames run here, so touches, keys and lifecycle calls from
// other threads wait until the picture is copied.
jboolean JNICALL nativeDrawFrame(JNIEnv* env, jclass, jobject buffer, jlong frameTimeNanos) {
    // A heap buffer has no address: refused, like one that is too small.
    void* address = buffer ? env->GetDirectBufferAddress(buffer) : nullptr;
    const jlong capacity = address ? env->GetDirectBufferCapacity(buffer) : 0;
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (!g_game) return JNI_FALSE;
    // GetDirectBufferCapacity can return -1; converted directly, that would become a huge size and
    // pass the game's capacity check.
    const size_t bytes = capacity > 0 ? size_t(capacity) : 0;
    return g_game->drawFrame(static_cast<uint8_t*>(address), bytes, frameTimeNanos) ? JNI_TRUE : JNI_FALSE;
}

// Returns the number of stereo frames written, 0 when there is no mixer or the buffer is unusable.
// It never takes g_mutex, so a slow game frame does not hold up the sound.
jint JNICALL nativeRenderAudio(JNIEnv* env, jclass, jobject buffer) {
    void* address = buffer ? env->GetDirectBufferAddress(buffer) : nullptr;
    const jlong capacity = address ? env->GetDirectBufferCapacity(buffer) : 0;
    // A stereo frame is two floats, 8 bytes: a 4096-byte buffer asks for 512 frames, and a
    // remainder under 8 bytes is not counted.
    const size_t frames = capacity > 0 ? size_t(capacity) / (2 * sizeof(float)) : 0;
    // A slice of a direct buffer can start at any byte, and floats must not be written through a
    // misaligned pointer.
    if (frames == 0 || reinterpret_cast<uintptr_t>(address) % alignof(float) != 0) return 0;
    std::lock_guard<std::mutex> lock(g_audioMutex);
    if (!g_mixer) return 0;
    // The lock is held through the whole pull; that is what keeps the mixer alive while it is in
    // use.
    g_mixer->pull(static_cast<float*>(address), frames);
    return static_cast<jint>(frames);
}

void JNICALL nativeDestroy(JNIEnv*, jclass) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    destroyGame();
}

const JNINativeMethod kEntryPoints[] = {
    {const_cast<char*>("nativeStart"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)Z"),
     reinterpret_cast<void*>(&nativeStart)},
    {const_cast<char*>("nativeOnline"), const_cast<char*>("(Ljava/lang/String;)V"),
     reinterpret_cast<void*>(&nativeOnline)},
    {const_cast<char*>("nativeSurfaceSize"), const_cast<char*>("(II)V"), reinterpret_cast<void*>(&nativeSurfaceSize)},
    {const_cast<char*>("nativeTouchDown"), const_cast<char*>("([I[F[F)V"), reinterpret_cast<void*>(&nativeTouchDown)},
    {const_cast<char*>("nativeTouchMove"), const_cast<char*>("([I[F[F)V"), reinterpret_cast<void*>(&nativeTouchMove)},
    {const_cast<char*>("nativeTouchUp"), const_cast<char*>("([I[F[F)V"), reinterpret_cast<void*>(&nativeTouchUp)},
    {const_cast<char*>("nativeTouchCancel"), const_cast<char*>("([I[F[F)V"),
     reinterpret_cast<void*>(&nativeTouchCancel)},
    {const_cast<char*>("nativeKey"), const_cast<char*>("(IZ)V"), reinterpret_cast<void*>(&nativeKey)},
    {const_cast<char*>("nativePause"), const_cast<char*>("()V"), reinterpret_cast<void*>(&nativePause)},
    {const_cast<char*>("nativeResume"), const_cast<char*>("()V"), reinterpret_cast<void*>(&nativeResume)},
    {const_cast<char*>("nativeDrawFrame"), const_cast<char*>("(Ljava/nio/ByteBuffer;J)Z"),
     reinterpret_cast<void*>(&nativeDrawFrame)},
    {const_cast<char*>("nativeRenderAudio"), const_cast<char*>("(Ljava/nio/ByteBuffer;)I"),
     reinterpret_cast<void*>(&nativeRenderAudio)},
    {const_cast<char*>("nativeDestroy"), const_cast<char*>("()V"), reinterpret_cast<void*>(&nativeDestroy)},
};

#ifdef __ANDROID__
// Levels other than Error and Info are written as debug.
void androidLogSink(engine::log::Level level, const std::string& tag, const std::string& message) {
    const int priority = level == engine::log::Level::Error  ? ANDROID_LOG_ERROR
                         : level == engine::log::Level::Info ? ANDROID_LOG_INFO
                                                             : ANDROID_LOG_DEBUG;
    __android_log_write(priority, tag.c_str(), message.c_str());
}
#endif

}  // namespace

// Takes no lock and keeps ownership: the pointer is good only until nativeDestroy or the library's
// unloading, and null before a game object exists.
AndroidGame* runningGame() { return g_game.get(); }

// Returns how many methods were bound; a partial count is not treated as failure.
int registerEntryPoints(JNIEnv* env, jclass activity) {
    // One by one: RegisterNatives refuses the whole table when one method is
    // missing, and an older activity without, say, the audio pull must still run.
    int registered = 0;
    for (const JNINativeMethod& entry : kEntryPoints) {
        if (env->RegisterNatives(activity, &entry, 1) == JNI_OK) {
            ++registered;
        } else {
            // The failed registration leaves an exception pending, which must be gone before the
            // next JNI call.
            env->ExceptionClear();
            engine::log::info("android", std::string("the activity declares no ") + entry.name + entry.signature);
        }
    }
    return registered;
}

}  // namespace frontends::android

using namespace frontends::android;

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
#ifdef __ANDROID__
    // Set first, so that errors logged further down already reach the Android log.
    engine::log::setSink(&androidLogSink);
#endif
    JNIEnv* env = envForCurrentThread(vm);
    // JNI_ERR makes the JVM refuse the library, unlike a missing activity class below.
    if (!env) return JNI_ERR;
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_vm = vm;
    if (!g_activity) {
        // Looked up here because FindClass inside JNI_OnLoad uses the class loader that is loading
        // the library; a thread attached from native code would normally see only system classes.
        jclass local = env->FindClass(kHostActivityClass);
        if (!local) {
            // The library still loads; the host then has no entry points to call.
            env->ExceptionClear();
            engine::log::error("android", std::string("activity class ") + kHostActivityClass + " not found");
            return JNI_VERSION_1_6;
        }
        g_activity = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    }
    registerEntryPoints(env, g_activity);
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    // The game goes first, while the class it was given is still referenced.
    destroyGame();
    if (g_activity) {
        if (JNIEnv* env = envForCurrentThread(vm)) env->DeleteGlobalRef(g_activity);
        g_activity = nullptr;
    }
}
