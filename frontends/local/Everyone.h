// What the local screens show of the online service: everyone's boards, a transfer
// code for carrying the peach to another device, and the device's standing. The
// screens ask and draw what is there now; answers come in later frames (version()
// says when), so no screen ever waits for the network. frontends/online serves it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace local {

struct EveryoneRow {
    int64_t rank = 0;
    std::string name;
    int64_t score = 0;
    bool mine = false;  // the player's own row
};

struct EveryoneBoard {
    enum class State { Loading, Shown, Offline };
    State state = State::Loading;
    std::vector<EveryoneRow> top;     // from the first rank down
    std::vector<EveryoneRow> around;  // the player's neighbours with its own row, when it is on the board
    int64_t players = 0;
    bool unverified = false;  // the player's scores are kept but shown to nobody
};

struct TransferView {
    enum class State { None, Loading, Shown, Offline, Refused };
    State state = State::None;
    std::string code;             // ABCDE-FGHJK
    std::string expires;          // as the player reads it
    std::vector<std::string> qr;  // the code's modules, rows of '0' and '1'
    std::string why;              // Refused: what to tell the player
};

class Everyone {
public:
    virtual ~Everyone() = default;
    // board: 0 Price, 1 Total. The board as it is now; asks the server for it when
    // it was not asked lately.
    virtual const EveryoneBoard& board(size_t board, bool week) = 0;
    // The player's display name, or empty before the service knows the player.
    virtual std::string playerName() const = 0;
    // Asks for a new transfer code (one request per call).
    virtual void requestTransfer() = 0;
    virtual const TransferView& transfer() const = 0;
    // What the player should know about this device's part, or empty ("この端末の
    // データは別の端末に引き継がれました").
    virtual std::string standing() const = 0;
    // Moves on with every answer, so a screen knows when to draw anew.
    virtual uint64_t version() const = 0;
    // Achievements the cloud profile holds that came with a transfer to this device
    // (id, "YYYY/MM/DD" of the first unlock), once each; the local records keep them.
    virtual std::vector<std::pair<std::string, std::string>> takeCloudAchievements() { return {}; }
};

}  // namespace local
