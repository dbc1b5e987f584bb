// Leaderboards through the host. Static operations only; fire and forget.
#pragma once

class RankingHelper {
public:
    // Sign-in is the host's own business: this calls nothing.
    static void singup();
    // Host "postHighScore" with the score and the leaderboard identifier.
    static void sendRanking(int score, const char* board);
    // Host "openRanking": shows the leaderboards over the game.
    static void viewRanking();
};
