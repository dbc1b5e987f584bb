// The mixer tests' sound files: plain tones whose peaks, lengths and loop seams
// the tests can work out by hand.
#pragma once

#include <string>

namespace sounds {

// Writes every fixture into `dir`; false (with the reason printed) on failure.
bool writeFixtures(const std::string& dir);

}  // namespace sounds
