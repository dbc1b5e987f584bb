// One JVM per test process, started in-process with -Xcheck:jni, its own output
// (the checker's warnings included) captured so tests can assert on it.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <string>

namespace androidtest {

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    static JavaVM* vm();
    // The main test thread's environment.
    static JNIEnv* env();
    // Everything the JVM printed since the last clearOutput().
    static std::string output();
    static void clearOutput();
};

// Base fixture: each test starts with empty JVM output and must end with no
// JNI checker warning and no exception pending on the main thread.
class JvmTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    JNIEnv* env() const { return JvmEnvironment::env(); }
};

}  // namespace androidtest
