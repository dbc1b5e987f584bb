// The one way the engine reads an asset file whole. It opens without blocking (a
// FIFO or a device in place of an asset must not hang the game), reads regular
// files only, and refuses a file larger than its kind's limit before reading a
// byte of it, so no file can make us wait or take memory it has no right to.
// Nothing here logs or throws: a refusal comes back as a reason for the caller's
// report ("cannot open (No such file or directory)", "is a FIFO, not a regular
// file", "is 1 GiB, larger than the 4 MiB a file of its kind may be").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace engine::platform {

// Reads all of `path` into `out` (an empty file gives empty bytes). False with a
// reason in `error`, and `out` empty, when it is missing, unreadable, not a
// regular file or larger than `maxBytes`.
bool readFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error);
bool readFile(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& out, std::string& error);

// What a file of this st_mode is, in the words of the reasons above ("a folder",
// "a FIFO", "a character device", ...), for readers that check files their own way.
const char* describeFileKind(mode_t mode);

// A size in the words of the reasons above: "300 bytes", "4 MiB", "1.5 GiB".
std::string describeSize(std::uint64_t bytes);

// True when `file`, a path a data file names relative to its own folder, stays in
// that folder's tree: not empty, not absolute, no ".." step, no '\\' or ':' (which
// other systems read as separators or drives).
bool staysInFolder(const std::string& file);

}  // namespace engine::platform
