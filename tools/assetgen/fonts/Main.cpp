// Writes the game's three bitmap fonts under the resources folder given:
//   fonts/Nikumaru.fnt  rounded face for every Japanese text, plus printable ASCII
//   fonts/GoldFont.fnt  gold digits and 円 for prices
//   fonts/GrouwthFont_Area-export.fnt  bold outlined digits . % : for the play
// Usage: assetgen_fonts <resources-dir> [--scale 1|2]
#include <algorithm>
#include <cstdio>
#include <string>

#include "game/app/PlayerNotices.h"
#include "tools/assetgen/common/Canvas.h"
#include "tools/assetgen/common/Style.h"
#include "tools/assetgen/fonts/BitmapFontBuilder.h"

namespace {

using namespace assetgen;
using namespace assetgen::fonts;

// Everything the game writes with the rounded font, as the screens word it; the
// kanji of the font come from here, kana and ASCII are included whole.
const char* const kRoundTexts[] = {
    "獲得EXP",
    "成長率",
    "糖度",
    "サイズ",
    "価格",
    "%.1f度",
    "%.1fg",
    "%d円",
    "広告視聴で\n経験値%d倍!!",
    "広告視聴で\n入手金額%d倍!!",
    "生産者レベル : ",
    "EXP : %02d",
    "所持金",
    "最高価格",
    "累計売上",
    "所持金 : ",
    "大きさ",
    "色",
    "香り",
    "BGM",
    "SE",
    "擬音表示",
    "+%d",
    "成長率%.2f%%　価格%d円の桃が出来たよ!\n#ふわりか！",
    // The desktop's own leaderboard and achievement screens (frontends/local).
    "まだ記録がありません %d位 達成 未達成 実績解除! お知らせ 記録を保存できませんでした 記録を読めませんでした",
    "記録をバックアップから復元しました 読めなかった記録をとばしました ログを保存できませんでした "
    "ゲームはすでに開いています",
    "すくすく育った! ぐんぐん育った! ふわりか名人 交配の才能 交配の達人 交配の神様",
    "成長率100%を超える桃を育てる かんたんで5000円を賭けて大当たり 一時停止中 クリックで再開",
    // The online service on those screens and in its notices (frontends/local, frontends/online).
    "みんな じぶん 今週 ぜんぶ 引き継ぎ あなた: 読み込み中… オフライン サーバーにつながりません 人",
    "じぶんの記録はいつでも見られます このデータのスコアはランキングに載りません",
    "コードを発行しています… 引き継ぎコード 有効期限 まで 新しい端末でQRコードを読み取るか",
    "コードを入力してください 引き継ぐと、この端末のデータは読み取り専用になります",
    "記録がサーバーに認められませんでした この端末のデータは別の端末に引き継がれました",
    "まだサーバーに登録されていません 引き継ぎコードを発行できませんでした コードの有効期限が切れています",
    "この端末で発行したコードです しばらくしてからお試しください コードが見つかりません",
    "この端末にはすでに別のデータがあります 引き継ぎが完了しました",
    // The players' names on everyone's boards: server/Names.cpp's words (the kana are all in).
    "桃 白桃 黄桃 水蜜桃 桃の実 桃の花 桃の葉 桃の種 果実 果汁 若葉 花びら 農園 畑 苗木 小枝 実り 朝露",
    "陽だまり そよ風 木陰 桃色 #",
    // The notices over the game (game/app/PlayerNotices.h).
    kNoticeSaveFailed,
    kNoticeRestoredFromBackup,
    kNoticeResetToDefaults,
    kNoticeSomeRestoredFromBackup,
    kNoticeSomeResetToDefaults,
    // A few more that screens of this kind tend to need.
    "新記録 時間 秒 分 回 当 外 小 中 品質 交配 変更 戻 閉 他 設定 効果 音楽 終了 開始 次 前",
    "×÷…‥♪☆★○●◎△▽→←↑↓〜・、。「」『』【】（）！？＋－＝％＆＠＃：；",
};

std::vector<char32_t> sortedUnique(std::vector<char32_t> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    v.erase(std::remove_if(v.begin(), v.end(), [](char32_t c) { return c < 0x20 || c == 0x7f; }), v.end());
    return v;
}

std::vector<char32_t> range(char32_t a, char32_t b) {
    std::vector<char32_t> v;
    for (char32_t c = a; c <= b; ++c) v.push_back(c);
    return v;
}

void append(std::vector<char32_t>& to, const std::vector<char32_t>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    if (!readPictureArguments(argc, argv, out)) return 2;
    const int scale = pictureScale();
    int failed = 0;

    FontRecipe round;
    round.fntPath = "fonts/Nikumaru.fnt";
    round.faceName = "Nikumaru";
    round.faceFiles = {assetgen::fonts::kRoundFile, assetgen::fonts::kBoldFile};
    round.px = 28;
    round.style = GlyphStyle{0.9, 3.0, palette::kWhite, Rgb::hex(0xfff4f6), palette::kBrown};
    round.pageWidth = 1024;
    round.tightAscii = true;
    std::vector<char32_t> chars = range(0x20, 0x7e);
    chars.push_back(0x3000);  // ideographic space
    for (const char* t : kRoundTexts) append(chars, codePoints(t));
    round.chars = sortedUnique(chars);
    round.optional = range(0x3041, 0x3096);         // hiragana
    append(round.optional, range(0x30a1, 0x30fc));  // katakana, the middle dot and the long-vowel bar
    append(round.optional, range(0xff01, 0xff5e));  // full-width ASCII
    failed += buildBitmapFont(out, round, scale) ? 0 : 1;

    FontRecipe gold;
    gold.fntPath = "fonts/GoldFont.fnt";
    gold.faceName = "GoldFont";
    gold.faceFiles = {assetgen::fonts::kBlackFile, assetgen::fonts::kRoundFile};
    gold.px = 40;
    gold.style = GlyphStyle{0.5, 3.5, Rgb::hex(0xfff7c2), Rgb::hex(0xf0a020), Rgb::hex(0x7a4a12)};
    gold.chars = sortedUnique(codePoints("0123456789円 +-,."));
    gold.lineFitsInk = true;
    failed += buildBitmapFont(out, gold, scale) ? 0 : 1;

    FontRecipe growth;
    growth.fntPath = "fonts/GrouwthFont_Area-export.fnt";
    growth.faceName = "GrouwthFont";
    growth.faceFiles = {assetgen::fonts::kBlackFile};
    // The play scales its growth label up to 4.5 (3, plus the pulse of a gain) with
    // "10000.00%" at the cap: at this size that is about 580 of the screen's 640
    // points, and at scale 1 the label sits inside the 36-point gauge. The time
    // label shares the font and, near the end, no longer meets the growth label.
    growth.px = 17;
    // White with a faint cool shade, so the play's colour tints read true.
    growth.style = GlyphStyle{0.3, 2.5, palette::kWhite, Rgb::hex(0xe4e4ee), Rgb::hex(0x3b2a48)};
    growth.chars = sortedUnique(codePoints("0123456789.%: +-"));
    growth.lineFitsInk = true;
    failed += buildBitmapFont(out, growth, scale) ? 0 : 1;

    if (failed) std::fprintf(stderr, "assetgen_fonts: %d font(s) not written\n", failed);
    return failed ? 1 : 0;
}
