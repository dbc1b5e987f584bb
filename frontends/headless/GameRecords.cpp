/*
 * Copies the process-wide g_GameData and g_GameStatus into JSON one member at a time, and nests
 * both under a frame count for the closing record. The values are those at the moment of the call,
 * so finalRecord has to run while the session's state still stands, and a member added to either
 * struct shows up only once it gets its own line here.
 */
#include "GameRecords.h"

#include "game/data/GameData.h"
#include "game/data/GameStatus.h"

namespace headless {

Json gameDataJson() {
    const GameData& d = g_GameData;
    Json j;
    j["level"] = d.level;
    j["exp"] = d.exp;
    j["money"] = d.money;
    j["maxReward"] = d.maxReward;
    j["totalMoney"] = d.totalMoney;
    j["sugar"] = d.sugar;
    j["fragrance"] = d.fragrance;
    j["color"] = d.color;
    j["size"] = d.size;
    j["optBgm"] = d.optBgm;
    j["optSe"] = d.optSe;
    j["optOnomatope"] = d.optOnomatope;
    // Exactly four elements, in index order.
    j["helpShown"] = Json::array({d.helpShown[0], d.helpShown[1], d.helpShown[2], d.helpShown[3]});
    return j;
}

Json gameStatusJson() {
    const GameStatus& s = g_GameStatus;
    Json j;
    j["growth"] = s.growth;
    j["expPoints"] = s.expPoints;
    j["mode"] = s.mode;
    j["startExp"] = s.startExp;
    j["startLevel"] = s.startLevel;
    j["startMoney"] = s.startMoney;
    j["bannerCount"] = s.bannerCount;
    j["interstitialCount"] = s.interstitialCount;
    j["menuReturnCount"] = s.menuReturnCount;
    j["playCount"] = s.playCount;
    j["lastExpGain"] = s.lastExpGain;
    return j;
}

Json finalRecord(long frames) {
    Json final;
    final["type"] = "final";
    final["frame"] = frames;
    final["gameData"] = gameDataJson();
    final["gameStatus"] = gameStatusJson();
    return final;
}

}  // namespace headless
