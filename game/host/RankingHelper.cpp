/*
 * Sends scores and the request for the leaderboards to the host, looking at no result.
 */
#include "game/host/RankingHelper.h"

#include "game/host/HostCall.h"

void RankingHelper::singup() {}

void RankingHelper::sendRanking(int score, const char* board) {
    hostcall::call(host::kPostHighScore, {int32_t(score), hostcall::text(board)});
}

void RankingHelper::viewRanking() { hostcall::call(host::kOpenRanking); }
