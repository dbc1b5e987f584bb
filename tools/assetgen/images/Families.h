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

}  // namespace assetgen::images
