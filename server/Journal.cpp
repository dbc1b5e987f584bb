/*
 * Reduces a save to a hash of its JSON figures, and names the first field, in a fixed order, where
 * two saves disagree.
 */
#include "Journal.h"

#include "Secrets.h"

namespace server {

std::string figuresDigest(const SaveFigures& save) { return sha256Hex(figuresJson(save).dump()); }

std::string firstDifference(const SaveFigures& server, const SaveFigures& client) {
    // The play's own figures first, then what the profile made of them.
    if (server.scene != client.scene) return "scene";
    if (server.growth != client.growth) return "growth";
    if (server.expPoints != client.expPoints) return "expPoints";
    if (server.sent != client.sent) return "sent";
    for (const auto& [key, value] : server.values) {
        auto it = client.values.find(key);
        if (it == client.values.end() || it->second != value) return "values." + key;
    }
    // Every server key has matched by now, so a different size means the client holds extra keys,
    // and no single one is named.
    if (server.values.size() != client.values.size()) return "values";
    if (server.random != client.random) return "random";
    return {};
}

}  // namespace server
