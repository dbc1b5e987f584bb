// One save's file calls as a plain function of what it was given: the bytes to
// write and what the saves before it left in the main file. It runs on the worker
// (or where the save was asked for, with the workers off) and touches nothing but
// the files and that record; what it has to say comes back as lines for the frame
// thread to log.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/storage/DurableIo.h"
#include "engine/storage/FileOps.h"

namespace engine::storage {

// What the main file holds, as the last save that touched it left it (or the load).
// Each save reads it and updates it after the one before, so it is always what
// that save would have found had they been made one by one.
struct MainFile {
    // Good bytes: the file becomes the backup (a hard link), or these bytes do
    // where it cannot be linked or has gone.
    bool good = false;
    std::string bytes;
};

struct SavePlan {
    std::string main, backup, temp, backupTemp;  // the four names of a save
    std::string bytes;                           // the encoded store
    // Set when the store refuses to save: nothing is touched and this is said.
    std::string refusal;
    std::string what = "profile";  // what the notes call the file
};

struct SaveOutcome {
    bool ok = false;  // the new file is in place and synced
    struct Note {
        log::Level level;
        std::string text;
    };
    std::vector<Note> notes;  // what to log, in order
};

// Free the temporary name, write and sync the new file, back up the main file,
// rename the new one over it, sync the folder (engine/storage/README.md). `main`
// holds the new bytes once they are in place, even if the folder's sync failed.
SaveOutcome saveDurably(FileOps& ops, const SavePlan& plan, MainFile& main);

// One file replaced whole, with no backup (a journal's files, a secret): `temp`
// freed, the bytes written and synced there, renamed over `path`, the folder synced.
// What failed, or nullopt; a failed write or rename leaves `path` as it was and no `temp`.
std::optional<IoError> replaceDurably(FileOps& ops, const std::string& path, const std::string& temp,
                                      std::string_view bytes);

// Damaged files and strays are kept aside as <name>.corrupt-<n>.
inline constexpr const char* kCorruptSuffix = ".corrupt-";

// Renames `file` to the lowest free <file>.corrupt-<n>; its new name, or nullopt and why not.
std::optional<std::string> moveAside(FileOps& ops, const std::string& file, IoError& error);

// Keeps `file` where it is and a copy of it (a hard link, else `bytes`, what it was
// read to hold) as the lowest free <file>.corrupt-<n>; the copy's name, or nullopt.
std::optional<std::string> copyAside(FileOps& ops, const std::string& file, std::string_view bytes, IoError& error);

// The temporary name this process writes `file` through: <file>.tmp-<pid>, so that
// two processes saving the same file at once never meet at one name.
std::string temporaryFor(const std::string& file);

// Removes what crashes left at the temporary names of `file`: <file>.tmp (older
// versions of the game) and <file>.tmp-<pid> of a process that is gone. Only plain
// files and links; anything else there is in nobody's way and stays.
void sweepTemporaries(FileOps& ops, const std::string& file);

}  // namespace engine::storage
