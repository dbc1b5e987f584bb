// The JNI bridge against a real JVM: every host method of the activity reached
// with its arguments and results, and every way a call can go wrong.
#include <gtest/gtest.h>

#include <thread>

#include "HostProbe.h"
#include "JvmEnvironment.h"
#include "engine/platform/Log.h"
#include "frontends/android/JniBridge.h"

using namespace androidtest;
using engine::platform::BridgeArg;
using frontends::android::JniBridge;

namespace {

// Collects the engine log while alive.
class LogCapture {
public:
    // The sink holds `this`, so the object has to stay where it was built until the destructor
    // puts the former sink back. Captures that overlap must end in reverse order.
    LogCapture() {
        previous_ = engine::log::setSink([this](engine::log::Level, const std::string& tag, const std::string& m) {
            text_ += tag + ": " + m + "\n";
        });
    }
    ~LogCapture() { engine::log::setSink(previous_); }
    const std::string& text() const { return text_; }

private:
    engine::log::Sink previous_;
    std::string text_;
};

// Gives each test a probe on the Java test host, which records the calls that arrive there. The
// probe is built on env(), so it is created after the base set-up and dropped before the base
// tear-down.
class JniBridgeTest : public JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        probe_ = std::make_unique<HostProbe>(env());
        // The tests compare absolute call counts and indexes, which hold only if recording starts
        // from an empty list.
        probe_->reset();
    }
    void TearDown() override {
        probe_.reset();
        JvmTest::TearDown();
    }
    HostProbe& probe() { return *probe_; }
    std::unique_ptr<HostProbe> probe_;
};

// An expected argument as Java sees it: a String's UTF-16 or an Integer.
using Expected = std::variant<std::u16string, int>;

// One call and what Java should record for it. `args` goes into the bridge, `received` comes back
// from the probe; both are in parameter order and have the same length.
struct HostMethodCase {
    const char* method;
    const char* signature;
    std::vector<BridgeArg> args;
    std::vector<Expected> received;
};

TEST_F(JniBridgeTest, EveryHostMethodReceivesItsArguments) {
    // The two scores are the ends of the int range. The lowest is written as -2147483647 - 1
    // because 2147483648 doesn't fit an int before the minus is applied.
    const HostMethodCase cases[] = {
        {"openURL",
         "(Ljava/lang/String;)V",
         {std::string("https://www.example.com/fuwarika/privacy.html")},
         {u"https://www.example.com/fuwarika/privacy.html"}},
        {"unlockAchievement", "(Ljava/lang/String;)V", {std::string("CgkI000000000EAIQA")}, {u"CgkI000000000EAIQA"}},
        {"stepAchievement",
         "(Ljava/lang/String;I)V",
         {std::string("CgkI000000000EAIQB"), int32_t{3}},
         {u"CgkI000000000EAIQB", 3}},
        {"openAchievementView", "()V", {}, {}},
        {"showAdBanner", "()V", {}, {}},
        {"hideAdBanner", "()V", {}, {}},
        {"showAdInterstitial", "()V", {}, {}},
        {"postHighScore",
         "(ILjava/lang/String;)V",
         {int32_t{-2147483647 - 1}, std::string("com.tarnvex.fuwarika.Price")},
         {-2147483647 - 1, u"com.tarnvex.fuwarika.Price"}},
        {"postHighScore",
         "(ILjava/lang/String;)V",
         {int32_t{2147483647}, std::string("com.tarnvex.fuwarika.Total")},
         {2147483647, u"com.tarnvex.fuwarika.Total"}},
        {"openRanking", "()V", {}, {}},
        {"postTweet",
         "(Ljava/lang/String;Ljava/lang/String;)V",
         {std::string("text"), std::string("/data/files/screenshot.jpg")},
         {u"text", u"/data/files/screenshot.jpg"}},
        {"setUnityAdsDebugMode", "()V", {}, {}},
        {"showUnityAds", "()V", {}, {}},
    };
    JniBridge bridge(JvmEnvironment::vm(), kTestHostClass);
    ASSERT_TRUE(bridge.hasClass());
    int call = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const auto result = bridge.callStatic(c.method, c.signature, c.args);
        EXPECT_TRUE(result.bound);
        // A void method has no answer to give, so the value stays false even though the call was
        // bound.
        EXPECT_FALSE(result.value);
        // Stops the test here if the call didn't arrive, since the lines below read the record at
        // index `call`.
        ASSERT_EQ(probe().callCount(), call + 1);
        EXPECT_EQ(probe().method(call), c.method);
        ASSERT_EQ(probe().argCount(call), static_cast<int>(c.received.size()));
        for (size_t j = 0; j < c.received.size(); ++j) {
            if (const auto* s = std::get_if<std::u16string>(&c.received[j])) {
                ASSERT_EQ(probe().argType(call, int(j)), "String");
                EXPECT_TRUE(probe().stringArg(call, int(j)) == *s) << "argument " << j;
            } else {
                // The type is settled before the value is read, so a String in an int's place is
                // reported as such.
                ASSERT_EQ(probe().argType(call, int(j)), "Integer");
                EXPECT_EQ(probe().intArg(call, int(j)), std::get<int>(c.received[j]));
            }
        }
        ++call;
    }
}

TEST_F(JniBridgeTest, BooleanMethodsAnswerWhatTheHostSays) {
    JniBridge bridge(JvmEnvironment::vm(), "com.tarnvex.fuwarika.testhost.TestHost");  // dotted name works too
    for (const char* method : {"isClosedAdInterstitial", "canUnityAdsShow", "isSkipUnityAds"}) {
        SCOPED_TRACE(method);
        // Going back to true after false shows that the answer is fetched anew on each call and
        // not kept from an earlier one.
        for (bool answer : {true, false, true}) {
            probe().setAnswer(method, answer);
            const auto result = bridge.callStatic(method, "()Z", {});
            EXPECT_TRUE(result.bound);
            EXPECT_EQ(result.value, answer);
        }
    }
    // Three methods with three answers each.
    EXPECT_EQ(probe().callCount(), 9);
}

TEST_F(JniBridgeTest, MethodsTheHostLacksAreUnboundWithNothingPending) {
    HostProbe partial(env(), kPartialHostClass);
    JniBridge bridge(JvmEnvironment::vm(), kPartialHostClass);
    ASSERT_TRUE(bridge.hasClass());
    struct Case {
        const char* why;
        const char* method;
        const char* signature;
        std::vector<BridgeArg> args;
    };
    // Besides absent methods, the list has one that exists with its parameters swapped and one
    // that exists but isn't static. A JNI static lookup goes by name, signature and staticness
    // together, so these two must fail like the absent ones.
    const Case cases[] = {
        {"missing void method", "showAdBanner", "()V", {}},
        {"missing boolean method", "canUnityAdsShow", "()Z", {}},
        {"arguments the other way round", "postHighScore", "(ILjava/lang/String;)V", {int32_t{1}, std::string("b")}},
        {"instance method", "openRanking", "()V", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto result = bridge.callStatic(c.method, c.signature, c.args);
        EXPECT_FALSE(result.bound);
        EXPECT_FALSE(result.value);
        // A failed method lookup leaves a NoSuchMethodError pending in JNI, and most JNI calls are
        // not allowed until it is cleared. The bridge has to clear it before returning.
        EXPECT_FALSE(env()->ExceptionCheck());
    }
    EXPECT_EQ(partial.callCount(), 0);
    // What the older host does have still works.
    EXPECT_TRUE(bridge.callStatic("openURL", "(Ljava/lang/String;)V", {std::string("u")}).bound);
    EXPECT_EQ(partial.callCount(), 1);
}

TEST_F(JniBridgeTest, AMissingActivityClassLeavesEveryCallUnbound) {
    // Installed before the bridge is built, so that a message logged by the constructor is caught
    // too.
    LogCapture log;
    JniBridge bridge(JvmEnvironment::vm(), "com/tarnvex/fuwarika/NoSuchActivity");
    EXPECT_FALSE(bridge.hasClass());
    EXPECT_FALSE(env()->ExceptionCheck());
    // The call must come back unbound rather than reach JNI with no class to look in.
    EXPECT_FALSE(bridge.callStatic("canUnityAdsShow", "()Z", {}).bound);
    EXPECT_NE(log.text().find("NoSuchActivity not found"), std::string::npos) << log.text();
}

// Runs a void and a boolean method through the same sequence: throw once, then answer normally. An
// exception left pending by the first call would spoil the second.
TEST_F(JniBridgeTest, AThrowingMethodIsReportedAndTheNextCallWorks) {
    JniBridge bridge(JvmEnvironment::vm(), kTestHostClass);
    for (const char* method : {"showAdBanner", "canUnityAdsShow"}) {
        SCOPED_TRACE(method);
        const std::string signature = std::string(method) == "showAdBanner" ? "()V" : "()Z";
        // With the host set to answer true, the false expected below can't be the host's own
        // answer.
        probe().setAnswer(method, true);
        probe().setThrowing(method, true);
        // A fresh capture for each turn, so the first method's message can't satisfy the second
        // method's check.
        LogCapture log;
        const auto thrown = bridge.callStatic(method, signature, {});
        EXPECT_FALSE(thrown.bound);  // the caller falls back to its unbound default
        EXPECT_FALSE(thrown.value);
        EXPECT_FALSE(env()->ExceptionCheck());
        EXPECT_NE(log.text().find("IllegalStateException: host refused " + std::string(method)), std::string::npos)
            << log.text();
        probe().setThrowing(method, false);
        EXPECT_TRUE(bridge.callStatic(method, signature, {}).bound);
    }
    // Two methods, each called once throwing and once not.
    EXPECT_EQ(probe().callCount(), 4);  // the throwing calls did reach the host
}

TEST_F(JniBridgeTest, ArgumentsThatDontFitAreRefusedBeforeTheCall) {
    JniBridge bridge(JvmEnvironment::vm(), kTestHostClass);
    struct Case {
        const char* why;
        // A std::string rather than a char pointer because one name contains a NUL. Its length,
        // 12, is passed explicitly (4 + 1 + 7); built from the pointer alone it would end at
        // "open".
        std::string method;
        const char* signature;
        std::vector<BridgeArg> args;
    };
    // The first four rows disagree with their signature in the number, order or type of the
    // arguments. The next two use a long parameter and an int result, which the bridge doesn't
    // take. The last four have an empty signature or a name that is no plain method name.
    const Case cases[] = {
        {"too few", "postHighScore", "(ILjava/lang/String;)V", {int32_t{1}}},
        {"too many", "openRanking", "()V", {int32_t{1}}},
        {"wrong order", "postHighScore", "(ILjava/lang/String;)V", {std::string("b"), int32_t{1}}},
        {"bool for int", "stepAchievement", "(Ljava/lang/String;I)V", {std::string("a"), true}},
        {"long argument", "openRanking", "(J)V", {}},
        {"int result", "openRanking", "()I", {}},
        {"no signature", "openRanking", "", {}},
        {"empty name", "", "()V", {}},
        {"name with a NUL", std::string("open\0Ranking", 12), "()V", {}},
        {"name with a dot", "java.lang.System.exit", "()V", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        LogCapture log;
        EXPECT_FALSE(bridge.callStatic(c.method, c.signature, c.args).bound);
        // The search covers the whole name, so a message cut off at the NUL would not match.
        EXPECT_NE(log.text().find(c.method), std::string::npos) << "the refusal names the method";
        EXPECT_FALSE(env()->ExceptionCheck());
    }
    // Refusal has to happen on the native side: a mismatched argument list passed on to JNI is
    // undefined behaviour, not a Java exception.
    EXPECT_EQ(probe().callCount(), 0);
}

TEST_F(JniBridgeTest, AWorkerThreadIsAttachedForTheCallAndDetachedWhenItEnds) {
    JniBridge bridge(JvmEnvironment::vm(), kTestHostClass);
    // Made on the test's own thread, this is call 0 and serves as the comparison; the worker's
    // calls become 1 and 2.
    ASSERT_TRUE(bridge.callStatic("showAdBanner", "()V", {}).bound);
    bool bound = false;
    // Two calls, so that both the attaching path and the already attached path of
    // envForCurrentThread are taken. The second runs only if the first was bound.
    std::thread worker([&] {
        bound = bridge.callStatic("openURL", "(Ljava/lang/String;)V", {std::string("w")}).bound &&
                bridge.callStatic("openRanking", "()V", {}).bound;
    });
    // Thread-local destructors have run by the time join returns, and AttachedThread detaches in
    // its destructor. Checking threadAlive before this point would be a race.
    worker.join();
    EXPECT_TRUE(bound);
    ASSERT_EQ(probe().callCount(), 3);
    // The name is the one envForCurrentThread passes when it attaches a thread.
    EXPECT_EQ(probe().threadName(1), "fuwarika-native");
    EXPECT_EQ(probe().threadName(2), "fuwarika-native");
    EXPECT_NE(probe().threadName(0), "fuwarika-native");
    EXPECT_FALSE(probe().threadAlive(1)) << "the worker's Java thread outlived it";
    EXPECT_TRUE(probe().threadAlive(0));
}

// The counterpart of the worker test: the thread is attached before the bridge sees it.
// envForCurrentThread then finds an environment and leaves attachedHere unset, so nothing is
// detached on the owner's behalf.
TEST_F(JniBridgeTest, AThreadAttachedByItsOwnerStaysAttached) {
    JniBridge bridge(JvmEnvironment::vm(), kTestHostClass);
    bool stillAttached = false;
    std::thread owner([&] {
        JavaVM* vm = JvmEnvironment::vm();
        JNIEnv* env = nullptr;
        JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("host-owned"), nullptr};
        // A failed assertion leaves just this lambda; stillAttached then stays false and the check
        // after the join fails as well.
        ASSERT_EQ(vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args), JNI_OK);
        bridge.callStatic("openRanking", "()V", {});
        void* again = nullptr;
        // The environment must also be the same pointer. A bridge that detached the thread and
        // attached it again would disturb the owner's env.
        stillAttached = vm->GetEnv(&again, JNI_VERSION_1_6) == JNI_OK && again == env;
        // The owner undoes its own attachment, as a thread must be detached before it ends.
        vm->DetachCurrentThread();
    });
    owner.join();
    EXPECT_TRUE(stillAttached);
    ASSERT_EQ(probe().callCount(), 1);
    // The owner's name shows that the call ran under its attachment and not under one made by the
    // bridge.
    EXPECT_EQ(probe().threadName(0), "host-owned");
}

}  // namespace
