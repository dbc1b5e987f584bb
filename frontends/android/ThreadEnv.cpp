#include "frontends/android/ThreadEnv.h"

#include "engine/platform/Log.h"

namespace frontends::android {

namespace {

// Lives in each thread that we attached; its destructor runs as the thread ends,
// so a worker never leaves a dead Java thread behind.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (!vm) return;
        void* env = nullptr;
        if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK) vm->DetachCurrentThread();
    }
};

thread_local AttachedThread attachedHere;

}  // namespace

JNIEnv* envForCurrentThread(JavaVM* vm) {
    if (!vm) return nullptr;
    void* found = nullptr;
    const jint state = vm->GetEnv(&found, JNI_VERSION_1_6);
    if (state == JNI_OK) return static_cast<JNIEnv*>(found);
    if (state != JNI_EDETACHED) {
        engine::log::errorOnce("jni-getenv", "jni", "GetEnv failed: JNI version 1.6 not supported");
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("fuwarika-native"), nullptr};
    JNIEnv* env = nullptr;
#ifdef __ANDROID__
    const jint attached = vm->AttachCurrentThread(&env, &args);
#else
    const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
#endif
    if (attached != JNI_OK || !env) {
        engine::log::error("jni", "AttachCurrentThread failed (" + std::to_string(attached) + ")");
        return nullptr;
    }
    attachedHere.vm = vm;
    return env;
}

}  // namespace frontends::android
