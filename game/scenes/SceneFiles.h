// The files each of the game's scenes reads, in one place, so that they can be
// decoded on the engine's worker before the frame that needs them: while the logo
// fades in, the menu's and those the logo's loading step takes (the letters'
// sheet, the effects); while a fade to black runs, the next scene's, with the
// first-time help it will show. A scene still loads its files itself, where it
// always did: a file missing here is only read later, on the frame thread.
#pragma once

#include <string>
#include <vector>

namespace scenes {

struct File {
    enum Kind { Image, Font, Armature, Effect, Music };
    Kind kind;
    std::string path;  // asset path; a font brings its pages, an armature its bones' pictures
};
// In the order they are needed: the worker takes them in this order.
using Files = std::vector<File>;

// What the logo's loading step reads: the letters' sheet, then the effects.
const Files& logoStepFiles();
// What a change to `next` (a SceneChangeScene::NEXT) leads to reading: the help
// picture of `helpType` (-1: none), then the target scene's, for as long as it runs.
Files nextFiles(int next, int helpType);

// Asks the engine to decode them ahead (nothing when its worker is off).
void preload(const Files& files);

}  // namespace scenes
