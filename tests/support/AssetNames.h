// Finds the asset files and the drawn texts that game sources name: quoted paths
// with an asset extension, printf-style names ("Moji_%02d.png") and prefixes
// joined with a number ("RouletteMenu/Bet_" + i + ".png") expanded over the
// ranges the game uses, and the characters a formatted text can show.
#pragma once

#include <string>
#include <vector>

#include "support/SourceScan.h"

namespace testsupport {

struct AssetRef {
    std::string path;   // as the game names it (an asset path or a sprite-frame name)
    std::string where;  // file:line of the first mention
};

// Asset references in the statements, sorted by path, without duplicates. A
// formatted name whose range is unknown goes to `problems` (add it to the table
// in AssetNames.cpp) instead of being guessed.
std::vector<AssetRef> collectAssetRefs(const std::vector<SourceStatement>& statements,
                                       std::vector<std::string>& problems);

// True for a literal that names an asset file or frame by its extension.
bool hasAssetExtension(const std::string& s);

// The characters a printf-style text can put on screen: each conversion
// (%d, %02d, %.2f, ...) becomes the characters it may print ("0-9", "-", "."),
// "%%" and a "%" that starts no conversion ("100%を") become "%", and line
// breaks are dropped.
std::string printableChars(const std::string& format);

// UTF-8 to code points.
std::u32string toCodePoints(const std::string& utf8);

}  // namespace testsupport
