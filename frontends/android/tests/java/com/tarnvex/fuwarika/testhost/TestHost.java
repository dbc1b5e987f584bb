package com.tarnvex.fuwarika.testhost;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

// Stands in for the host activity: every static method the game calls, each
// recording what it received and on which thread. Tests can make a method throw
// and choose what the boolean ones answer.
public final class TestHost {
    private static final class Call {
        final String method;
        final Object[] args;
        final Thread thread;

        Call(String method, Object[] args) {
            this.method = method;
            this.args = args;
            this.thread = Thread.currentThread();
        }
    }

    private static final List<Call> calls = new ArrayList<>();
    private static final Set<String> throwing = new HashSet<>();
    private static final Map<String, Boolean> answers = new HashMap<>();
    private static boolean keepCalls = true;
    private static int count;

    private TestHost() {}

    private static synchronized void record(String method, Object... args) {
        ++count;
        if (keepCalls) calls.add(new Call(method, args));
        if (throwing.contains(method)) throw new IllegalStateException("host refused " + method);
    }

    private static synchronized boolean answer(String method) {
        Boolean a = answers.get(method);
        return a != null && a;
    }

    // The host activity's methods, as the game names them.
    public static void openURL(String url) { record("openURL", url); }
    public static void unlockAchievement(String id) { record("unlockAchievement", id); }
    public static void stepAchievement(String id, int steps) { record("stepAchievement", id, steps); }
    public static void openAchievementView() { record("openAchievementView"); }
    public static void showAdBanner() { record("showAdBanner"); }
    public static void hideAdBanner() { record("hideAdBanner"); }
    public static void showAdInterstitial() { record("showAdInterstitial"); }
    public static boolean isClosedAdInterstitial() { record("isClosedAdInterstitial"); return answer("isClosedAdInterstitial"); }
    public static void postHighScore(int score, String board) { record("postHighScore", score, board); }
    public static void openRanking() { record("openRanking"); }
    public static void postTweet(String text, String imagePath) { record("postTweet", text, imagePath); }
    public static void setUnityAdsDebugMode() { record("setUnityAdsDebugMode"); }
    public static boolean canUnityAdsShow() { record("canUnityAdsShow"); return answer("canUnityAdsShow"); }
    public static void showUnityAds() { record("showUnityAds"); }
    public static boolean isSkipUnityAds() { record("isSkipUnityAds"); return answer("isSkipUnityAds"); }

    // Controls and read-back for the tests.
    public static synchronized void reset() {
        calls.clear();
        throwing.clear();
        answers.clear();
        keepCalls = true;
        count = 0;
    }
    public static synchronized void setThrowing(String method, boolean on) {
        if (on) throwing.add(method); else throwing.remove(method);
    }
    public static synchronized void setAnswer(String method, boolean value) { answers.put(method, value); }
    // Off: calls are only counted (for long runs).
    public static synchronized void setKeepCalls(boolean keep) { keepCalls = keep; }
    public static synchronized int callCount() { return count; }
    public static synchronized String method(int i) { return calls.get(i).method; }
    public static synchronized int argCount(int i) { return calls.get(i).args.length; }
    public static synchronized String argType(int i, int j) { return calls.get(i).args[j].getClass().getSimpleName(); }
    public static synchronized String stringArg(int i, int j) { return (String) calls.get(i).args[j]; }
    public static synchronized int intArg(int i, int j) { return (Integer) calls.get(i).args[j]; }
    public static synchronized String threadName(int i) { return calls.get(i).thread.getName(); }
    public static synchronized boolean threadAlive(int i) { return calls.get(i).thread.isAlive(); }
    public static synchronized boolean sameThreadAs(int i, int j) { return calls.get(i).thread == calls.get(j).thread; }
}
