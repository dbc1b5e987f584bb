// The engine's ways of writing a file whole. Nothing here ever writes through a
// link or into a file that was there: every file is made anew (O_CREAT | O_EXCL |
// O_NOFOLLOW) under a temporary name of this process and renamed into place once
// its bytes are all written, so a failed write leaves nothing under the final
// name. Nothing here logs: a refusal comes back as the reason for the caller's
// report.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace engine::platform {

// Writes `bytes` as `path`, replacing what the name held (the name itself: a link
// there is replaced, never followed). "" or why not.
std::string writeFileWhole(const std::string& path, std::string_view bytes);

// Opens a file the user named for a program to write as it goes (a log, a
// recording): a new file, or with `replace` an existing plain file emptied; never
// through a link, never a FIFO, device or folder. The descriptor (close-on-exec),
// or -1 and why in `error`.
int openOutputFile(const std::string& path, bool replace, std::string& error);

// Whether the two open descriptors, or the two paths that exist, are one file.
bool sameFile(int a, int b);
bool sameFile(const std::string& a, const std::string& b);

// The files one run writes into one folder it may not leave, for names that come
// from outside the program (a script's `screenshot FILE`): a name is relative and
// stays in the folder (staysInFolder), each folder on its way is entered without
// following a link, and a file is never put where something already is, unless
// this writer made it there (then it is replaced). The folder itself is the
// caller's and may be reached through a link.
class FolderWriter {
public:
    explicit FolderWriter(std::string folder) : folder_(std::move(folder)) {}

    // Why `name` can never be written ("" when it may be): for a check before a
    // run starts. What is on the disk is only known as it is written.
    static std::string refusal(const std::string& name);

    // Writes `bytes` as `name` in the folder. "" or why not.
    std::string write(const std::string& name, std::string_view bytes);

private:
    std::string folder_;
    struct Made {
        dev_t dev;
        ino_t ino;
    };
    std::map<std::string, Made> made_;
};

}  // namespace engine::platform
