// --record FILE: the session as a headless runner script. The seed, the host's
// answers and the profile the session started from first, then every touch the game received (in design points, to the
// last bit) and every trip to the background and back, each between the frames
// it came between; at the end the final record, so a replay can be checked:
//   fuwarika-headless --script FILE
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "engine/storage/StoreFormat.h"
#include "frontends/headless/Script.h"

namespace desktop {

class ScriptRecorder {
public:
    ScriptRecorder() = default;
    ~ScriptRecorder();
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    // False (with the reason) when the file cannot be written: a new file, or with
    // `replace` a plain file that is there emptied, never through a link.
    // `profile`: the store's values as the session starts, so the replay starts there too.
    bool open(const std::string& path, bool replace, unsigned seed, const std::map<std::string, bool>& host,
              const std::map<std::string, engine::storage::StoreValue>& profile, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    int descriptor() const;
    // Why the file could not be written, from the first write that failed (a full
    // disk): the recording is incomplete from there, and nothing more is written.
    const std::string& failure() const { return failure_; }

    // One frame stepped (mainLoop called, whether the game ran it or stood still).
    void frame() { ++pendingWaits_; }
    void command(const headless::Command& command);
    // Writes the final record as a comment and closes the file.
    void finish(const std::string& finalRecordJson);

private:
    void line(const std::string& text);
    void flush();
    void fail();
    void flushWaits();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string failure_;
    long pendingWaits_ = 0;
};

}  // namespace desktop
