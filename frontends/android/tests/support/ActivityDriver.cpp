/*
 * Runs static Java methods on one activity class and turns what goes wrong on the Java side into
 * gtest failures. The public drivers go through callVoid, callBool or callInt, which look the
 * method up with find, call it if it exists, then let check report and clear an exception. Lookup
 * of the class itself fails quietly, so a test asks found() before it uses a driver. The stored
 * JNIEnv belongs to one thread, and the drivers must be called on that thread.
 */
#include "ActivityDriver.h"

#include <gtest/gtest.h>

#include "game/Config.h"

namespace androidtest {

Activity::Activity(JNIEnv* env) : env_(env) {
    jclass local = env_->FindClass(kHostActivityClass);
    if (!local) {
        // A failed FindClass leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared.
        env_->ExceptionClear();
        return;
    }
    // The global reference keeps the class usable after the local one is deleted, until the
    // destructor releases it.
    class_ = static_cast<jclass>(env_->NewGlobalRef(local));
    env_->DeleteLocalRef(local);
}

Activity::~Activity() {
    if (class_) env_->DeleteGlobalRef(class_);
}

jmethodID Activity::find(const char* name, const char* sig) {
    jmethodID id = env_->GetStaticMethodID(class_, name, sig);
    if (!id) {
        env_->ExceptionClear();
        ADD_FAILURE() << "no AppActivity." << name << sig;
    }
    return id;
}

void Activity::check(const char* name) {
    if (env_->ExceptionCheck()) {
        env_->ExceptionDescribe();
        env_->ExceptionClear();
        ADD_FAILURE() << "Java exception from AppActivity." << name;
    }
}

// These templates are defined only in this file, so code that instantiates them has to stay here
// to link.
template <class... A>
void Activity::callVoid(const char* name, const char* sig, A... args) {
    // When find has already reported a missing method, its exception is cleared, so check adds no
    // second failure.
    if (jmethodID id = find(name, sig)) env_->CallStaticVoidMethod(class_, id, args...);
    check(name);
}

template <class... A>
bool Activity::callBool(const char* name, const char* sig, A... args) {
    jboolean r = JNI_FALSE;
    if (jmethodID id = find(name, sig)) r = env_->CallStaticBooleanMethod(class_, id, args...);
    check(name);
    return r == JNI_TRUE;
}

template <class... A>
int Activity::callInt(const char* name, const char* sig, A... args) {
    jint r = 0;
    if (jmethodID id = find(name, sig)) r = env_->CallStaticIntMethod(class_, id, args...);
    check(name);
    return r;
}

bool Activity::start(const std::string& assets, const std::string& writable) {
    jstring a = env_->NewStringUTF(assets.c_str());
    jstring w = env_->NewStringUTF(writable.c_str());
    const bool ok = callBool("start", "(Ljava/lang/String;Ljava/lang/String;)Z", a, w);
    env_->DeleteLocalRef(a);
    env_->DeleteLocalRef(w);
    return ok;
}

void Activity::online(const std::string& serverAddress) {
    jstring a = env_->NewStringUTF(serverAddress.c_str());
    callVoid("online", "(Ljava/lang/String;)V", a);
    env_->DeleteLocalRef(a);
}

void Activity::surface(int w, int h) { callVoid("surface", "(II)V", w, h); }
bool Activity::frame() { return callBool("frame", "()Z"); }
// The cast makes the variadic argument exactly the 64-bit type that J in the signature reads.
bool Activity::frameAfter(int64_t nanos) { return callBool("frameAfter", "(J)Z", jlong(nanos)); }
// Floats travel through C varargs as doubles.
void Activity::touchDown(int id, float x, float y) { callVoid("touchDown", "(IFF)V", id, double(x), double(y)); }
void Activity::touchMove(int id, float x, float y) { callVoid("touchMove", "(IFF)V", id, double(x), double(y)); }
void Activity::touchUp(int id, float x, float y) { callVoid("touchUp", "(IFF)V", id, double(x), double(y)); }
// A jboolean would be promoted to int in varargs anyway, so the flag travels as a jint of 1 or 0.
void Activity::key(int code, bool pressed) { callVoid("key", "(IZ)V", code, jint(pressed ? JNI_TRUE : JNI_FALSE)); }
void Activity::pause() { callVoid("pause", "()V"); }
void Activity::resume() { callVoid("resume", "()V"); }
void Activity::destroy() { callVoid("destroy", "()V"); }
void Activity::oddTouches() { callVoid("oddTouches", "()V"); }
int Activity::litPixels() { return callInt("litPixels", "()I"); }
int Activity::audioPeak(int frames) { return callInt("audioPeak", "(I)I", frames); }
bool Activity::call(const char* name) { return callBool(name, "()Z"); }
// Passing a signature selects the private template; with the name alone this function would call
// itself.
int Activity::callInt(const char* name) { return callInt(name, "()I"); }

}  // namespace androidtest
