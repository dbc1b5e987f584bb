// The native-method bridge on Android: calls static methods of the host activity
// through JNI. It must never leave a Java exception pending or a local reference
// behind, and never let a bad call (missing method, wrong arguments) crash the game.
#pragma once

#include <jni.h>

#include <mutex>
#include <set>
#include <string>

#include "engine/platform/NativeBridge.h"

namespace frontends::android {

class JniBridge : public engine::platform::NativeBridge {
public:
    // Finds the activity class by name ("com/x/Activity" or "com.x.Activity") once,
    // with the calling thread's class loader, so construct it on a thread that
    // sees the app's classes (the loading thread or a Java-called entry point).
    // A class that cannot be found leaves every call unbound.
    JniBridge(JavaVM* vm, const std::string& activityClass);
    // Uses a class already found (the start hook's); keeps its own global reference.
    // `name` is only for the log.
    JniBridge(JavaVM* vm, jclass activityClass, const std::string& name = "host activity");
    ~JniBridge() override;
    JniBridge(const JniBridge&) = delete;
    JniBridge& operator=(const JniBridge&) = delete;

    // True when the activity class was found.
    bool hasClass() const { return class_ != nullptr; }

    // Looks the method up by name and signature and calls it from any thread
    // (attaching it if needed). Unbound when the method is missing, the signature
    // is not one we speak, the arguments don't fit it, or the method threw; the
    // cause is logged under "jni".
    engine::platform::BridgeResult callStatic(const std::string& method, const std::string& signature,
                                              const std::vector<engine::platform::BridgeArg>& args) override;

private:
    // The pending exception's text, cleared; "" if none was pending.
    static std::string takeException(JNIEnv* env);
    void reportUnbound(const std::string& method, const std::string& signature);

    JavaVM* vm_;
    std::string className_;
    jclass class_ = nullptr;  // global reference
    std::mutex reportedMutex_;
    std::set<std::string> reported_;  // unbound methods already logged
};

}  // namespace frontends::android
