// What the JNI bridge hands to Java: strings arrive as exactly the UTF-16 they
// mean, and long runs of calls keep the local reference table small.
#include <gtest/gtest.h>

#include <thread>

#include "HostProbe.h"
#include "JvmEnvironment.h"
#include "frontends/android/JniBridge.h"

using namespace androidtest;
using frontends::android::JniBridge;

namespace {

std::string repeat(const std::string& s, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += s;
    return out;
}

std::u16string repeat(const std::u16string& s, size_t times) {
    std::u16string out;
    for (size_t i = 0; i < times; ++i) out += s;
    return out;
}

struct StringCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;  // written as UTF-16 literals, independent of our decoder
};

class JniStringsTest : public JvmTest {};

TEST_F(JniStringsTest, EachStringArrivesAsItsUtf16) {
    // 4 KB of UTF-8 mixing one-, three- and four-byte characters (1 + 3 + 4 bytes x 512).
    const std::string mixed4k = repeat("a桃🍑", 512);
    const StringCase cases[] = {
        {"ascii", "https://www.example.com/fuwarika/privacy.html", u"https://www.example.com/fuwarika/privacy.html"},
        {"kana and kanji", "ふわりか　桃が出来たよ", u"ふわりか　桃が出来たよ"},
        {"outside the BMP", "𠮷", u"\U00020BB7"},
        {"emoji", "🍑✨", u"\U0001F351\u2728"},
        {"embedded NUL", std::string("before\0after", 12), std::u16string(u"before\0after", 12)},
        {"empty", "", u""},
        {"4 KB ascii", std::string(4096, 'x'), std::u16string(4096, u'x')},
        {"4 KB mixed", mixed4k, repeat(std::u16string(u"a桃\U0001F351"), 512)},
        {"tweet", "成長率100.00%　価格200円の桃が出来たよ!\n#ふわりか！",
         u"成長率100.00%\u3000価格200円の桃が出来たよ!\n#ふわりか\uFF01"},
        {"invalid UTF-8", "ok\xFF\xC0\xAF", u"ok\uFFFD\uFFFD\uFFFD"},
    };
    ASSERT_EQ(mixed4k.size(), 4096u);
    HostProbe probe(env());
    probe.reset();
    JniBridge bridge(JvmEnvironment::vm(), kTestHostClass);
    int call = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both string slots of postTweet, so the second argument is checked too.
        ASSERT_TRUE(bridge.callStatic("postTweet", "(Ljava/lang/String;Ljava/lang/String;)V", {c.utf8, c.utf8}).bound);
        const std::u16string first = probe.stringArg(call, 0);
        const std::u16string second = probe.stringArg(call, 1);
        EXPECT_EQ(first.size(), c.utf16.size());
        EXPECT_TRUE(first == c.utf16) << "first argument differs";
        EXPECT_TRUE(second == c.utf16) << "second argument differs";
        ++call;
    }
}

// A leak the checker must see: proves the warning would reach us.
TEST_F(JniStringsTest, TheCheckersCapacityWarningIsCaptured) {
    std::thread leaker([] {
        JNIEnv* env = nullptr;
        ASSERT_EQ(JvmEnvironment::vm()->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr), JNI_OK);
        for (int i = 0; i < 64; ++i) env->NewStringUTF("leak");
        env->ExceptionCheck();
        JvmEnvironment::vm()->DetachCurrentThread();
    });
    leaker.join();
    EXPECT_NE(JvmEnvironment::output().find("exceeds capacity"), std::string::npos);
    JvmEnvironment::clearOutput();  // expected here; the fixture checks the rest
}

TEST_F(JniStringsTest, AHundredThousandCallsKeepLocalReferencesBounded) {
    HostProbe probe(env());
    probe.reset();
    probe.setKeepCalls(false);
    JniBridge bridge(JvmEnvironment::vm(), kTestHostClass);
    constexpr int kCalls = 100000;
    auto run = [&bridge](int calls) {
        int bound = 0;
        for (int i = 0; i < calls; i += 2) {
            bound += bridge
                         .callStatic("postTweet", "(Ljava/lang/String;Ljava/lang/String;)V",
                                     {std::string("成長率"), std::string("/tmp/screenshot.jpg")})
                         .bound;
            bound += bridge
                         .callStatic("stepAchievement", "(Ljava/lang/String;I)V",
                                     {std::string("CgkI000000000EAIQA"), int32_t{i}})
                         .bound;
        }
        return bound;
    };
    // On this (the VM's own) thread and on a freshly attached worker, whose
    // local reference table starts empty.
    EXPECT_EQ(run(kCalls), kCalls);
    int workerBound = 0;
    std::thread worker([&] { workerBound = run(kCalls); });
    worker.join();
    EXPECT_EQ(workerBound, kCalls);
    EXPECT_EQ(probe.callCount(), 2 * kCalls);
    EXPECT_EQ(JvmEnvironment::output().find("exceeds capacity"), std::string::npos) << JvmEnvironment::output();
}

}  // namespace
