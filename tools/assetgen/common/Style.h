// The game's one look: a pastel palette, the fonts every generator draws text
// with, and the sizes buttons and windows share. Generators take colours and
// faces from here rather than inventing their own, so the screens match.
#pragma once

#include <string>

namespace assetgen {

struct Rgb {
    double r, g, b;
    // A colour from 0xRRGGBB.
    static constexpr Rgb hex(unsigned v) {
        return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
    }
    // Mixed toward another colour by t (0 = this, 1 = other).
    Rgb mix(Rgb o, double t) const { return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t}; }
    Rgb lighter(double t) const { return mix({1, 1, 1}, t); }
    Rgb darker(double t) const { return mix({0, 0, 0}, t); }
};

namespace palette {
inline constexpr Rgb kPeach = Rgb::hex(0xffb3c1);
inline constexpr Rgb kPeachDeep = Rgb::hex(0xff7f9c);
inline constexpr Rgb kPeachLight = Rgb::hex(0xffe3e8);
inline constexpr Rgb kCream = Rgb::hex(0xfff8ec);
inline constexpr Rgb kLeaf = Rgb::hex(0x8fd694);
inline constexpr Rgb kLeafDeep = Rgb::hex(0x4fa860);
inline constexpr Rgb kSky = Rgb::hex(0xbfe6ff);
inline constexpr Rgb kSkyDeep = Rgb::hex(0x6cb8ef);
inline constexpr Rgb kLemon = Rgb::hex(0xfff1a6);
inline constexpr Rgb kGold = Rgb::hex(0xffd45a);
inline constexpr Rgb kGoldDeep = Rgb::hex(0xe09a1c);
inline constexpr Rgb kLavender = Rgb::hex(0xd9c8ff);
inline constexpr Rgb kLavenderDeep = Rgb::hex(0x9a7fe0);
inline constexpr Rgb kMint = Rgb::hex(0xb8f0dc);
inline constexpr Rgb kMintDeep = Rgb::hex(0x4cc3a0);
inline constexpr Rgb kCoral = Rgb::hex(0xff9a8a);
inline constexpr Rgb kBrown = Rgb::hex(0x6b4430);  // outlines and text strokes
inline constexpr Rgb kWhite = Rgb::hex(0xffffff);
inline constexpr Rgb kGrey = Rgb::hex(0xb9b3c4);
inline constexpr Rgb kGreyDeep = Rgb::hex(0x7d768a);
}  // namespace palette

namespace fonts {
// Families as fontconfig knows them; both come from Debian font packages listed
// in scripts/deps.sh (fonts-motoya-l-maruberi, fonts-mplus).
inline const std::string kRoundFamily = "MotoyaLMaru";
inline const std::string kBoldFamily = "M PLUS 1";
inline const std::string kRoundFile = "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf";
inline const std::string kBoldFile = "/usr/share/fonts/opentype/mplus/Mplus1-ExtraBold.otf";
inline const std::string kBlackFile = "/usr/share/fonts/opentype/mplus/Mplus1-Black.otf";
}  // namespace fonts

}  // namespace assetgen
