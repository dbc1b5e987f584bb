// Reads back what the Java test host recorded and sets its switches. Every
// helper cleans up its own local references, so a test's JNI use stays balanced.
#pragma once

#include <jni.h>

#include <string>

namespace androidtest {

inline constexpr const char* kTestHostClass = "com/tarnvex/fuwarika/testhost/TestHost";
inline constexpr const char* kPartialHostClass = "com/tarnvex/fuwarika/testhost/PartialHost";

class HostProbe {
public:
    explicit HostProbe(JNIEnv* env, const char* className = kTestHostClass);
    ~HostProbe();

    void reset();
    void setThrowing(const std::string& method, bool on);
    void setAnswer(const std::string& method, bool value);
    void setKeepCalls(bool keep);

    int callCount();
    std::string method(int call);
    int argCount(int call);
    std::string argType(int call, int arg);       // "String", "Integer", ...
    std::u16string stringArg(int call, int arg);  // exactly the UTF-16 Java holds
    int intArg(int call, int arg);
    std::string threadName(int call);
    bool threadAlive(int call);

private:
    jmethodID find(const char* name, const char* signature);
    jstring string(const std::string& s);

    JNIEnv* env_;
    jclass class_ = nullptr;  // global reference
};

// The UTF-16 content of a Java string.
std::u16string javaChars(JNIEnv* env, jstring s);

}  // namespace androidtest
