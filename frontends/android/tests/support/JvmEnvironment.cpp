/*
 * Starts one JVM for the whole test program with JNI checking on, and collects what it prints in a
 * shared buffer. JvmTest empties that buffer before each test and searches it for warnings
 * afterwards, so a JNI mistake fails the test that made it. The buffer has a mutex because threads
 * other than the test's own can print.
 */
#include "JvmEnvironment.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace androidtest {

namespace {

JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;
std::mutex g_outputMutex;
std::string g_output;

// The JVM sends all its printing (warnings, stack traces) through this hook.
jint JNICALL captureOutput(FILE* stream, const char* format, va_list args) {
    // Formatting uses up a va_list, and long text needs a second pass over the arguments.
    va_list copy;
    va_copy(copy, args);
    char small[1024];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return n;
    std::string text;
    // vsnprintf returns the length without the terminator: 1023 characters still fit, while 1024
    // take the other branch with a 1025-byte buffer, trimmed back to 1024.
    if (static_cast<size_t>(n) < sizeof small) {
        text.assign(small, static_cast<size_t>(n));
    } else {
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(n));
    }
    {
        std::lock_guard<std::mutex> lock(g_outputMutex);
        g_output += text;
    }
    std::fputs(text.c_str(), stream ? stream : stderr);  // still visible in the test log
    return n;
}

}  // namespace

void JvmEnvironment::SetUp() {
    std::string classPath = std::string("-Djava.class.path=") + FUWARIKA_ANDROID_TEST_CLASSPATH;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureOutput)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = static_cast<jint>(sizeof options / sizeof options[0]);
    args.options = options;
    // An option the JVM does not know makes creation fail instead of being silently dropped.
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    const jint rc = JNI_CreateJavaVM(&g_vm, &env, &args);
    ASSERT_EQ(rc, JNI_OK) << "JNI_CreateJavaVM failed";
    // This JNIEnv is valid only on the thread that created the JVM; other threads must attach to
    // get their own.
    g_env = static_cast<JNIEnv*>(env);
}

void JvmEnvironment::TearDown() {
    if (g_vm) g_vm->DestroyJavaVM();
    g_vm = nullptr;
    g_env = nullptr;
}

JavaVM* JvmEnvironment::vm() { return g_vm; }
JNIEnv* JvmEnvironment::env() { return g_env; }

std::string JvmEnvironment::output() {
    std::lock_guard<std::mutex> lock(g_outputMutex);
    return g_output;
}

void JvmEnvironment::clearOutput() {
    std::lock_guard<std::mutex> lock(g_outputMutex);
    g_output.clear();
}

void JvmTest::SetUp() {
    ASSERT_NE(JvmEnvironment::env(), nullptr) << "no JVM";
    JvmEnvironment::clearOutput();
}

void JvmTest::TearDown() {
    // gtest runs TearDown even after a fatal failure in SetUp, so there may be no JVM here.
    if (!env()) return;
    EXPECT_FALSE(env()->ExceptionCheck()) << "a Java exception is still pending";
    // Cleared so that the exception does not carry over into the next test.
    if (env()->ExceptionCheck()) env()->ExceptionClear();
    EXPECT_EQ(JvmEnvironment::output().find("WARNING"), std::string::npos) << "the JNI checker complained:\n"
                                                                           << JvmEnvironment::output();
}

}  // namespace androidtest

// Registration happens during static initialization, before the tests run. gtest takes ownership
// of the object, so it must not be deleted here.
static ::testing::Environment* const jvmEnvironment =
    ::testing::AddGlobalTestEnvironment(new androidtest::JvmEnvironment);
