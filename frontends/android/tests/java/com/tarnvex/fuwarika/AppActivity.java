package com.tarnvex.fuwarika;

import com.tarnvex.fuwarika.testhost.TestHost;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;

// The host activity as the native library sees it, for tests on a desktop JVM: the
// static methods the game calls (recorded by TestHost), the native entry points the
// start hook registers, and small drivers that call them the way the real
// activity does (one thread, pixel coordinates, a direct RGBA buffer per frame).
public final class AppActivity {
    public static final int FRAME_WIDTH = 640;
    public static final int FRAME_HEIGHT = 960;

    private static final ByteBuffer frame = ByteBuffer.allocateDirect(FRAME_WIDTH * FRAME_HEIGHT * 4);
    // A display clock that the tests move on: 1/60 s a frame unless told otherwise.
    private static long displayNanos = 1_000_000_000L;
    private static final long FRAME_NANOS = 16_666_667L;

    private AppActivity() {}

    // Entry points into the native library.
    static native boolean nativeStart(String assetDir, String writableDir);
    static native void nativeOnline(String serverAddress);
    static native void nativeSurfaceSize(int width, int height);
    static native void nativeTouchDown(int[] ids, float[] xs, float[] ys);
    static native void nativeTouchMove(int[] ids, float[] xs, float[] ys);
    static native void nativeTouchUp(int[] ids, float[] xs, float[] ys);
    static native void nativeTouchCancel(int[] ids, float[] xs, float[] ys);
    static native void nativeKey(int keyCode, boolean pressed);
    static native void nativePause();
    static native void nativeResume();
    static native boolean nativeDrawFrame(ByteBuffer rgba, long frameTimeNanos);
    static native int nativeRenderAudio(ByteBuffer pcm);
    static native void nativeDestroy();

    // Host methods the game calls.
    public static void openURL(String url) { TestHost.openURL(url); }
    public static void unlockAchievement(String id) { TestHost.unlockAchievement(id); }
    public static void stepAchievement(String id, int steps) { TestHost.stepAchievement(id, steps); }
    public static void openAchievementView() { TestHost.openAchievementView(); }
    public static void showAdBanner() { TestHost.showAdBanner(); }
    public static void hideAdBanner() { TestHost.hideAdBanner(); }
    public static void showAdInterstitial() { TestHost.showAdInterstitial(); }
    public static boolean isClosedAdInterstitial() { return TestHost.isClosedAdInterstitial(); }
    public static void postHighScore(int score, String board) { TestHost.postHighScore(score, board); }
    public static void openRanking() { TestHost.openRanking(); }
    public static void postTweet(String text, String imagePath) { TestHost.postTweet(text, imagePath); }
    public static void setUnityAdsDebugMode() { TestHost.setUnityAdsDebugMode(); }
    public static boolean canUnityAdsShow() { return TestHost.canUnityAdsShow(); }
    public static void showUnityAds() { TestHost.showUnityAds(); }
    public static boolean isSkipUnityAds() { return TestHost.isSkipUnityAds(); }

    // Drivers for the tests.
    public static boolean start(String assetDir, String writableDir) { return nativeStart(assetDir, writableDir); }
    public static void online(String serverAddress) { nativeOnline(serverAddress); }
    public static void surface(int width, int height) { nativeSurfaceSize(width, height); }
    public static boolean frame() { return frameAfter(FRAME_NANOS); }
    // A display frame `nanos` after the previous one (negative: the clock went back).
    public static boolean frameAfter(long nanos) {
        displayNanos += nanos;
        return nativeDrawFrame(frame, displayNanos);
    }
    public static void touchDown(int id, float x, float y) { nativeTouchDown(new int[] {id}, new float[] {x}, new float[] {y}); }
    public static void touchMove(int id, float x, float y) { nativeTouchMove(new int[] {id}, new float[] {x}, new float[] {y}); }
    public static void touchUp(int id, float x, float y) { nativeTouchUp(new int[] {id}, new float[] {x}, new float[] {y}); }
    public static void touchCancel(int id, float x, float y) { nativeTouchCancel(new int[] {id}, new float[] {x}, new float[] {y}); }
    public static void key(int keyCode, boolean pressed) { nativeKey(keyCode, pressed); }
    public static void pause() { nativePause(); }
    public static void resume() { nativeResume(); }
    public static void destroy() { nativeDestroy(); }

    // Pulls `frames` stereo frames of sound as the audio thread would; the loudest
    // sample times 1000, or -1 when fewer frames came than asked.
    public static int audioPeak(int frames) {
        ByteBuffer pcm = ByteBuffer.allocateDirect(frames * 2 * 4).order(ByteOrder.nativeOrder());
        if (nativeRenderAudio(pcm) != frames) return -1;
        FloatBuffer samples = pcm.asFloatBuffer();
        float peak = 0;
        for (int i = 0; i < frames * 2; ++i) peak = Math.max(peak, Math.abs(samples.get(i)));
        return Math.round(peak * 1000);
    }
    public static int audioIntoHeapBuffer() { return nativeRenderAudio(ByteBuffer.allocate(4096)); }

    // Odd calls a broken host might make; none may crash the library.
    public static boolean frameIntoHeapBuffer() {
        return nativeDrawFrame(ByteBuffer.allocate(FRAME_WIDTH * FRAME_HEIGHT * 4), displayNanos += FRAME_NANOS);
    }
    public static boolean frameIntoSmallBuffer() {
        return nativeDrawFrame(ByteBuffer.allocateDirect(FRAME_WIDTH * 4), displayNanos += FRAME_NANOS);
    }
    public static boolean frameIntoNull() { return nativeDrawFrame(null, displayNanos += FRAME_NANOS); }
    public static void oddTouches() {
        nativeTouchDown(null, null, null);
        nativeTouchDown(new int[] {1, 2}, new float[] {10}, new float[] {10, 20});
        nativeTouchMove(new int[] {1}, new float[] {Float.NaN}, new float[] {Float.POSITIVE_INFINITY});
        nativeTouchUp(new int[] {7}, new float[] {5}, new float[] {5});       // never went down
        nativeTouchCancel(new int[0], new float[0], new float[0]);
    }

    // What the last frame shows: the number of pixels that are not black.
    public static int litPixels() {
        int lit = 0;
        for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i) {
            int base = i * 4;
            if ((frame.get(base) | frame.get(base + 1) | frame.get(base + 2)) != 0) ++lit;
        }
        return lit;
    }
}
