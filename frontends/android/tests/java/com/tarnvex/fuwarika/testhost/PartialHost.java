package com.tarnvex.fuwarika.testhost;

// An older host: some methods are missing, one has its arguments the other way
// round and one is not static, so none of those three can be bound.
public final class PartialHost {
    private static int calls;

    private PartialHost() {}

    public static synchronized void openURL(String url) { ++calls; }
    public static synchronized void postHighScore(String board, int score) { ++calls; }
    public synchronized void openRanking() { ++calls; }

    public static synchronized int callCount() { return calls; }
}
