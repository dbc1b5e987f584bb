// Whole-file reads and durable writes on top of FileOps: the steps an atomic save is
// made of. Each step says exactly which call failed, on which path, with which errno;
// none of them logs, renames or deletes anything on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/FileOps.h"

namespace engine::storage {

struct IoError {
    std::string op;  // "open", "write", "fsync", "close", "rename", ...
    std::string path;
    int err = 0;         // errno
    std::string detail;  // said instead of the errno text when set
    // "cannot <op> <path>: <errno text or detail>"
    std::string describe() const;
};

struct ReadResult {
    enum class Status { Ok, Missing, Failed };
    Status status = Status::Missing;
    std::string bytes;  // when Ok; at most maxBytes + 1 bytes, so an oversized file shows
    IoError error;      // when Failed
};

// Reads the whole file; Missing only when the path does not exist. Only a regular
// file is read: the open never waits (a FIFO with no writer would hang the game),
// and a directory, FIFO, device or socket at the path is Failed, saying what it is.
ReadResult readWholeFile(FileOps& ops, const std::string& path, std::size_t maxBytes);

// Creates `path`, which must not exist (not even as a link: it is never followed),
// writes all of `bytes`, fsyncs and closes it.
std::optional<IoError> writeAndSync(FileOps& ops, const std::string& path, std::string_view bytes);

// Makes the renames inside `dir` durable.
std::optional<IoError> syncDirectory(FileOps& ops, const std::string& dir);

// The directory part of `path` ("." when there is none).
std::string directoryOf(const std::string& path);

}  // namespace engine::storage
