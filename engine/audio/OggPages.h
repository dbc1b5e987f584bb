// A check of an Ogg file's page structure and checksums before the Vorbis decoder
// sees it: the decoder trusts its input, so a damaged file is turned away here.
#pragma once

#include <string>

#include "engine/audio/SoundData.h"

namespace engine::audio {

// True when the bytes are whole Ogg pages of one stream, each with a correct
// checksum; false with a reason otherwise.
bool checkOggPages(const FileBytes& bytes, std::string& error);

}  // namespace engine::audio
