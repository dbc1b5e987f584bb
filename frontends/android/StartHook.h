// The library's start hook on Android. When the host loads the library, JNI_OnLoad
// keeps the VM, finds the activity class (kHostActivityClass) and registers the
// activity's native entry points on it. Nothing here draws or decides game rules.
//
// Entry points, all static natives of the activity, callable from any thread
// (they are serialised here; the audio pull only waits for the sound itself):
//   boolean nativeStart(String assetDir, String writableDir)  creates and launches the game
//   void    nativeSurfaceSize(int width, int height)          the surface in pixels
//   void    nativeTouchDown/Move/Up/Cancel(int[] ids, float[] xs, float[] ys)  surface pixels
//   void    nativeKey(int keyCode, boolean pressed)           Android key codes (back, menu)
//   void    nativePause() / nativeResume()                    background / foreground
//   boolean nativeDrawFrame(ByteBuffer rgba, long frameTimeNanos)
//                                                             the game frames due at that
//                                                             display time, then the picture
//                                                             into a direct buffer of
//                                                             640 x 960 x 4 bytes
//   int     nativeRenderAudio(ByteBuffer pcm)                 fills a direct buffer with the
//                                                             game's sound: 48 kHz stereo
//                                                             float, native byte order;
//                                                             returns the frames written
//                                                             (from the audio thread)
//   void    nativeDestroy()                                   the application is destroyed
#pragma once

#include <jni.h>

namespace frontends::android {
class AndroidGame;

// The running game, or null; for tests, which call it on the entry points' thread.
AndroidGame* runningGame();

// Registers each entry point that `activity` declares (JNI_OnLoad does this for
// the configured activity); returns how many were registered.
int registerEntryPoints(JNIEnv* env, jclass activity);
}  // namespace frontends::android

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void* reserved);
