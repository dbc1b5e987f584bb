// The image families the image generator writes, one function each; every
// function writes its files under the resources folder it is given and returns
// how many files it failed to write. None of them reads anything but fonts.
#pragma once

#include <string>

namespace assetgen::images {

int makePlayImages(const std::string& out);      // backgrounds, gauge, heart, bubbles, confetti
int makeMenuImages(const std::string& out);      // Menu/: buttons, icons, windows
int makeHelpImages(const std::string& out);      // Help/: the four help pictures
int makeRouletteImages(const std::string& out);  // RouletteMenu/: stage, segments, signs
int makeIconImages(const std::string& out);      // icons/: the application icon at every size
int makeLocalImages(const std::string& out);     // Local/: the local leaderboards' and achievements' screens

// The icon's sizes: the desktop's hicolor sizes and the browser manifest's 192 and 512.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 192, 256, 512};

}  // namespace assetgen::images
