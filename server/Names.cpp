/*
 * Joins one entry of each word list and a number, each drawn separately, and remembers no name it
 * gave, so two calls can return the same one.
 */
#include "Names.h"

#include <iterator>

#include "Secrets.h"

namespace server {

namespace {

constexpr const char* kAdjectives[] = {
    "ふわふわ",     "もちもち", "つやつや", "ぷるぷる", "ほくほく", "きらきら", "ぴかぴか", "ころころ",
    "すべすべ",     "とろとろ", "あまあま", "にこにこ", "のびのび", "ぽかぽか", "さくさく", "しっとり",
    "ほんわか",     "まるまる", "ぴちぴち", "ゆるゆる", "ぷにぷに", "ぽよぽよ", "わくわく", "うきうき",
    "るんるん",     "ほのぼの", "すやすや", "ぬくぬく", "ふかふか", "もふもふ", "つるつる", "ぽっかぽか",
    "みずみずしい", "あまい",   "やさしい", "まあるい", "ちいさな", "おおきな", "げんきな", "あかるい",
};
constexpr const char* kNouns[] = {
    "桃",     "白桃", "黄桃", "水蜜桃",   "ピーチ", "もも",   "桃の実", "桃の花", "桃の葉",
    "桃の種", "果実", "果汁", "若葉",     "つぼみ", "花びら", "農園",   "畑",     "苗木",
    "小枝",   "実り", "朝露", "陽だまり", "そよ風", "木陰",   "桃色",
};
static_assert(std::size(kAdjectives) == 40 && std::size(kNouns) == 25);

}  // namespace

std::string newDisplayName(int digits) {
    // `low` is the smallest number of that many digits and `span` how many there are: 4 gives 1000
    // and 9000, so 1000 to 9999 with no leading zero. From 20 digits on, `span` no longer fits 64
    // bits.
    uint64_t low = 1, span = 9;
    for (int i = 1; i < digits; ++i) {
        low *= 10;
        span *= 10;
    }
    const std::string number = std::to_string(low + randomBelow(span));
    return std::string(kAdjectives[randomBelow(std::size(kAdjectives))]) + kNouns[randomBelow(std::size(kNouns))] +
           " #" + number;
}

// 40 * 25 * 9000 = 9,000,000; the 9000 is the `span` of newDisplayName at four digits and has to
// follow it.
uint64_t displayNameCount() { return uint64_t(std::size(kAdjectives)) * std::size(kNouns) * 9000; }

}  // namespace server
