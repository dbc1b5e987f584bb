// Calls the activity stand-in's static drivers (AppActivity in the test jar), so a
// test drives the native entry points from Java exactly as the host would. A Java
// exception from a driver fails the test, never the process.
#pragma once

#include <jni.h>

#include <cstdint>
#include <string>

namespace androidtest {

class Activity {
public:
    // Finds the activity class (game/Config.h's kHostActivityClass) for `env`'s thread.
    explicit Activity(JNIEnv* env);
    ~Activity();
    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;
    bool found() const { return class_ != nullptr; }

    bool start(const std::string& assets, const std::string& writable);
    void online(const std::string& serverAddress);
    void surface(int w, int h);
    // One display frame 1/60 s after the last one / `nanos` after it.
    bool frame();
    bool frameAfter(int64_t nanos);
    void touchDown(int id, float x, float y);
    void touchMove(int id, float x, float y);
    void touchUp(int id, float x, float y);
    void key(int code, bool pressed);
    void pause();
    void resume();
    void destroy();
    void oddTouches();
    // Non-black pixels of the last frame.
    int litPixels();
    // The loudest of `frames` pulled stereo frames times 1000; -1 if fewer came.
    int audioPeak(int frames);
    // Any other static ()Z or ()I driver by name.
    bool call(const char* name);
    int callInt(const char* name);

private:
    jmethodID find(const char* name, const char* sig);
    void check(const char* name);
    template <class... A>
    void callVoid(const char* name, const char* sig, A... args);
    template <class... A>
    bool callBool(const char* name, const char* sig, A... args);
    template <class... A>
    int callInt(const char* name, const char* sig, A... args);

    JNIEnv* env_;
    jclass class_ = nullptr;  // global reference
};

}  // namespace androidtest
