/*
 * Calls static Java methods on one class, held by a global reference so that threads other than
 * the finder's can use it. callStatic() first checks name, signature and arguments without the
 * JVM, then gets the thread's JNIEnv, looks the method up, converts the arguments and makes the
 * call. Each way out before the end returns a default result, and exceptions met on the way are
 * cleared by takeException(). The set of methods already reported as unbound is the only state
 * that changes between calls, and it has its own mutex.
 */
#include "frontends/android/JniBridge.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "frontends/android/JniSignature.h"
#include "frontends/android/ThreadEnv.h"
#include "frontends/android/Utf16.h"

namespace frontends::android {

using engine::platform::BridgeArg;
using engine::platform::BridgeResult;

namespace {

// One local frame per call: every reference made inside dies with it.
class LocalFrame {
public:
    // PushLocalFrame returns 0 on success; on failure there is an exception pending, which the
    // caller must take.
    LocalFrame(JNIEnv* env, jint capacity) : env_(env), ok_(env->PushLocalFrame(capacity) == 0) {}
    ~LocalFrame() {
        // Popped only if pushed, otherwise the caller's own frame would go. The nullptr means no
        // reference is carried out to the outer frame.
        if (ok_) env_->PopLocalFrame(nullptr);
    }
    bool ok() const { return ok_; }

private:
    JNIEnv* env_;
    bool ok_;
};

// Goes through UTF-16 because NewStringUTF expects modified UTF-8, which spells characters beyond
// U+FFFF differently from standard UTF-8. The result is null, with an exception pending, when the
// string cannot be made.
jstring toJavaString(JNIEnv* env, const std::string& utf8) {
    const std::u16string utf16 = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}

// Used for exception texts only, so a null string or a failed read gives a placeholder instead of
// an error.
std::string fromJavaString(JNIEnv* env, jstring s) {
    if (!s) return "null";
    const char* chars = env->GetStringUTFChars(s, nullptr);
    if (!chars) {
        env->ExceptionClear();
        return "?";
    }
    std::string out(chars);
    env->ReleaseStringUTFChars(s, chars);
    return out;
}

}  // namespace

JniBridge::JniBridge(JavaVM* vm, const std::string& activityClass) : vm_(vm), className_(activityClass) {
    // FindClass accepts only the slash form of a class name.
    std::replace(className_.begin(), className_.end(), '.', '/');
    JNIEnv* env = envForCurrentThread(vm_);
    if (!env) return;
    if (env->ExceptionCheck()) {
        engine::log::error("jni", "an exception was already pending: " + takeException(env));
    }
    jclass local = env->FindClass(className_.c_str());
    if (!local) {
        engine::log::error("jni", "host class " + className_ + " not found: " + takeException(env));
        return;
    }
    // The local reference is good only on this thread and until the native call returns; the
    // global one lasts until the destructor.
    class_ = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
}

JniBridge::JniBridge(JavaVM* vm, jclass activityClass, const std::string& name) : vm_(vm), className_(name) {
    JNIEnv* env = envForCurrentThread(vm_);
    if (env && activityClass) class_ = static_cast<jclass>(env->NewGlobalRef(activityClass));
}

JniBridge::~JniBridge() {
    if (!class_) return;
    if (JNIEnv* env = envForCurrentThread(vm_)) env->DeleteGlobalRef(class_);
}

std::string JniBridge::takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return {};
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before anything else, since GetMethodID and CallObjectMethod must not run with an
    // exception pending. The local reference in `thrown` keeps the object readable afterwards.
    env->ExceptionClear();
    std::string text = "(unknown exception)";
    if (thrown) {
        jclass throwableClass = env->GetObjectClass(thrown);
        jmethodID toString = env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;");
        if (toString) {
            auto message = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            if (env->ExceptionCheck()) env->ExceptionClear();  // toString itself threw
            else text = fromJavaString(env, message);
            if (message) env->DeleteLocalRef(message);
        } else {
            env->ExceptionClear();
        }
        env->DeleteLocalRef(throwableClass);
        env->DeleteLocalRef(thrown);
    }
    return text;
}

void JniBridge::reportUnbound(const std::string& method, const std::string& signature) {
    {
        std::lock_guard<std::mutex> lock(reportedMutex_);
        // The name and signature together are the key, so a missing method called every frame is
        // logged once, while another overload of it still gets its own line. The lock ends before
        // the logging.
        if (!reported_.insert(method + signature).second) return;
    }
    engine::log::info("jni", "host method " + className_ + "." + method + signature + " is not bound");
}

// The checks that need no JVM come before the test for class_, so a malformed call is logged as
// such even when no host class was found.
BridgeResult JniBridge::callStatic(const std::string& method, const std::string& signature,
                                   const std::vector<BridgeArg>& args) {
    // JNI wants the name in modified UTF-8; a Java identifier in ASCII is all we use.
    const bool plainName = !method.empty() && std::all_of(method.begin(), method.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    });
    if (!plainName) {
        engine::log::error("jni", "host method name \"" + method + "\" refused");
        return {};
    }
    const std::optional<JniSignature> parsed = parseJniSignature(signature);
    if (!parsed) {
        engine::log::error("jni", "host method " + method + ": unsupported signature \"" + signature + "\"");
        return {};
    }
    if (std::string why = argumentMismatch(*parsed, args); !why.empty()) {
        engine::log::error("jni", "host method " + method + signature + " not called: " + why);
        return {};
    }
    if (!class_) {
        reportUnbound(method, signature);
        return {};
    }
    JNIEnv* env = envForCurrentThread(vm_);
    if (!env) return {};
    if (env->ExceptionCheck()) {
        // Not ours, but calling on with it pending is undefined: say so and go on.
        engine::log::error("jni", "an exception was already pending: " + takeException(env));
    }

    // Room for one string per argument plus the throwable, its class and its text in
    // takeException(): two arguments reserve 6 references. The frame is popped on every return
    // below.
    LocalFrame frame(env, static_cast<jint>(args.size()) + 4);
    if (!frame.ok()) {
        engine::log::error("jni", "no room for local references: " + takeException(env));
        return {};
    }
    jmethodID id = env->GetStaticMethodID(class_, method.c_str(), signature.c_str());
    if (!id) {
        takeException(env);  // NoSuchMethodError: expected when the host lacks it
        reportUnbound(method, signature);
        return {};
    }

    // argumentMismatch() has already matched count and types, so each value goes into the jvalue
    // member the Java parameter reads.
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        if (const auto* s = std::get_if<std::string>(&args[i])) {
            values[i].l = toJavaString(env, *s);
            if (!values[i].l) {
                engine::log::error("jni", "host method " + method + ": string argument failed: " + takeException(env));
                return {};
            }
        } else if (const auto* n = std::get_if<int32_t>(&args[i])) {
            values[i].i = static_cast<jint>(*n);
        } else {
            values[i].z = std::get<bool>(args[i]) ? JNI_TRUE : JNI_FALSE;
        }
    }

    BridgeResult result;
    // parseJniSignature() lets through only boolean and void results, so the other branch is void.
    if (parsed->result == JniReturn::Boolean) {
        result.value = env->CallStaticBooleanMethodA(class_, id, values.data()) == JNI_TRUE;
    } else {
        env->CallStaticVoidMethodA(class_, id, values.data());
    }
    if (env->ExceptionCheck()) {
        // A host method that threw did not do its job: the caller takes its
        // "unbound" default rather than a value nobody returned.
        engine::log::error("jni", "host method " + method + signature + " threw " + takeException(env));
        return {};
    }
    // Set only here, after the exception check, so a caller that sees `bound` knows the method ran
    // to its end.
    result.bound = true;
    return result;
}

}  // namespace frontends::android
