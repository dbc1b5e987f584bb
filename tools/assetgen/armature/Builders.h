// The armatures the game plays, one builder each: it draws the bone images and
// writes the .ExportJson beside them. Each returns the number of files it
// could not write (0 on success).
#pragma once

#include <string>

#include "tools/assetgen/common/Canvas.h"

namespace assetgen::armature {

int makeMomoAnim(const std::string& outRoot);
int makeReadyGo(const std::string& outRoot);
int makeGuide(const std::string& outRoot);
int makeEnd(const std::string& outRoot);
int makeCurtainAnim(const std::string& outRoot);

// Warns (on stderr) when anything is drawn on the outermost pixels, which
// means the image was cut off; returns true when the border is clear.
bool checkMargins(Canvas& canvas, const std::string& what);

}  // namespace assetgen::armature
