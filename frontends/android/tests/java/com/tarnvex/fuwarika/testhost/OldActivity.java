package com.tarnvex.fuwarika.testhost;

import java.nio.ByteBuffer;

// An activity from before the audio pull and key events: it declares only some of
// the entry points, and those must still be bound.
public final class OldActivity {
    private OldActivity() {}

    static native boolean nativeStart(String assetDir, String writableDir);
    static native boolean nativeDrawFrame(ByteBuffer rgba, long frameTimeNanos);
    static native void nativeDestroy();
    // Declared with a parameter list the library does not have: left unbound.
    static native void nativePause(int reason);

    // Drawing before any start: a bound entry point answers false.
    public static boolean frameBeforeStart() {
        return nativeDrawFrame(ByteBuffer.allocateDirect(640 * 960 * 4), 0L);
    }
}
