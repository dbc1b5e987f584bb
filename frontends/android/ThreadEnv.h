// The JNIEnv of the calling thread. Native threads the JVM has never seen are
// attached on first use and detached again when they end; threads attached by
// someone else are left as they are.
#pragma once

#include <jni.h>

namespace frontends::android {

// The calling thread's environment for `vm`, attaching the thread if needed;
// nullptr if the VM refuses (then nothing may be called).
JNIEnv* envForCurrentThread(JavaVM* vm);

}  // namespace frontends::android
