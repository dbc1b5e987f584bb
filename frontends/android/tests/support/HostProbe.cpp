/*
 * Calls static methods of a Java host class to set its switches and read back its recorded calls
 * as C++ values. Method ids are looked up anew for each call, and check then turns a Java
 * exception into a test failure and clears it. Readers that return text copy the characters out
 * through javaChars before they delete the local reference, so nothing they return depends on the
 * JVM.
 */
#include "HostProbe.h"

#include <gtest/gtest.h>

namespace androidtest {

namespace {
// Fails the test (not the process) on a Java exception from a probe call.
void check(JNIEnv* env, const char* what) {
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << "Java exception in " << what;
    }
}
}  // namespace

std::u16string javaChars(JNIEnv* env, jstring s) {
    // A null string gets visible marker text, which keeps it distinct from an empty one in a
    // failed comparison.
    if (!s) return u"<null>";
    // The length counts UTF-16 units, so a character outside the BMP counts as two, and an
    // embedded NUL is counted like any other unit.
    const jsize n = env->GetStringLength(s);
    std::u16string out(static_cast<size_t>(n), u'\0');
    // GetStringRegion copies into our buffer, so there is no pinned memory to release afterwards.
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(out.data()));
    return out;
}

HostProbe::HostProbe(JNIEnv* env, const char* className) : env_(env) {
    jclass local = env_->FindClass(className);
    // A missing class fails the test here and leaves class_ null, so the destructor has nothing to
    // release.
    check(env_, className);
    if (local) {
        class_ = static_cast<jclass>(env_->NewGlobalRef(local));
        env_->DeleteLocalRef(local);
    }
}

HostProbe::~HostProbe() {
    if (class_) env_->DeleteGlobalRef(class_);
}

jmethodID HostProbe::find(const char* name, const char* signature) {
    jmethodID id = env_->GetStaticMethodID(class_, name, signature);
    check(env_, name);
    return id;
}

// Returns a local reference that the caller must delete. NewStringUTF reads up to the first NUL,
// so it suits plain names such as the method names passed here.
jstring HostProbe::string(const std::string& s) { return env_->NewStringUTF(s.c_str()); }

void HostProbe::reset() {
    env_->CallStaticVoidMethod(class_, find("reset", "()V"));
    check(env_, "reset");
}

void HostProbe::setThrowing(const std::string& method, bool on) {
    jstring m = string(method);
    env_->CallStaticVoidMethod(class_, find("setThrowing", "(Ljava/lang/String;Z)V"), m, on ? JNI_TRUE : JNI_FALSE);
    // The exception is cleared first, then the argument string is released, so the reference goes
    // away on failure too.
    check(env_, "setThrowing");
    env_->DeleteLocalRef(m);
}

void HostProbe::setAnswer(const std::string& method, bool value) {
    jstring m = string(method);
    env_->CallStaticVoidMethod(class_, find("setAnswer", "(Ljava/lang/String;Z)V"), m, value ? JNI_TRUE : JNI_FALSE);
    check(env_, "setAnswer");
    env_->DeleteLocalRef(m);
}

void HostProbe::setKeepCalls(bool keep) {
    env_->CallStaticVoidMethod(class_, find("setKeepCalls", "(Z)V"), keep ? JNI_TRUE : JNI_FALSE);
    check(env_, "setKeepCalls");
}

int HostProbe::callCount() {
    const jint n = env_->CallStaticIntMethod(class_, find("callCount", "()I"));
    check(env_, "callCount");
    return n;
}

std::string HostProbe::method(int call) {
    auto s = static_cast<jstring>(env_->CallStaticObjectMethod(class_, find("method", "(I)Ljava/lang/String;"), call));
    // This has to come before javaChars, because reading a string's length is not allowed while an
    // exception is pending.
    check(env_, "method");
    std::u16string chars = javaChars(env_, s);
    if (s) env_->DeleteLocalRef(s);
    return std::string(chars.begin(), chars.end());  // method names are ASCII
}

int HostProbe::argCount(int call) {
    const jint n = env_->CallStaticIntMethod(class_, find("argCount", "(I)I"), call);
    check(env_, "argCount");
    return n;
}

std::string HostProbe::argType(int call, int arg) {
    auto s = static_cast<jstring>(
        env_->CallStaticObjectMethod(class_, find("argType", "(II)Ljava/lang/String;"), call, arg));
    check(env_, "argType");
    std::u16string chars = javaChars(env_, s);
    if (s) env_->DeleteLocalRef(s);
    // Each UTF-16 unit is narrowed to one char, which is lossless only for ASCII text.
    return std::string(chars.begin(), chars.end());
}

// Stays in UTF-16, unlike the other text readers, so surrogate pairs and embedded NULs can be
// compared exactly. Call and argument indexes start at zero.
std::u16string HostProbe::stringArg(int call, int arg) {
    auto s = static_cast<jstring>(
        env_->CallStaticObjectMethod(class_, find("stringArg", "(II)Ljava/lang/String;"), call, arg));
    check(env_, "stringArg");
    std::u16string chars = javaChars(env_, s);
    if (s) env_->DeleteLocalRef(s);
    return chars;
}

int HostProbe::intArg(int call, int arg) {
    const jint n = env_->CallStaticIntMethod(class_, find("intArg", "(II)I"), call, arg);
    check(env_, "intArg");
    return n;
}

std::string HostProbe::threadName(int call) {
    auto s =
        static_cast<jstring>(env_->CallStaticObjectMethod(class_, find("threadName", "(I)Ljava/lang/String;"), call));
    check(env_, "threadName");
    std::u16string chars = javaChars(env_, s);
    if (s) env_->DeleteLocalRef(s);
    return std::string(chars.begin(), chars.end());
}

bool HostProbe::threadAlive(int call) {
    const jboolean alive = env_->CallStaticBooleanMethod(class_, find("threadAlive", "(I)Z"), call);
    check(env_, "threadAlive");
    return alive == JNI_TRUE;
}

}  // namespace androidtest
