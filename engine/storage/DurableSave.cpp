#include "engine/storage/DurableSave.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <filesystem>
#include <sys/types.h>
#include <unistd.h>

namespace engine::storage {

namespace {

constexpr int kMaxAsideNames = 10000;

bool noHardLinks(int err) {
    return err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK || err == EXDEV;
}

struct Saving {
    FileOps& ops;
    const SavePlan& plan;
    MainFile& main;
    SaveOutcome out;

    void note(log::Level level, std::string text) { out.notes.push_back({level, std::move(text)}); }

    // Frees a temporary name. What a crash left there is removed; what unlink
    // cannot remove (a directory someone made) is kept aside and reported, so no
    // stray of any kind stops the saves.
    std::optional<IoError> clearTemp(const std::string& temp) {
        if (ops.unlink(temp) == 0 || errno == ENOENT) return std::nullopt;
        const IoError unlinkError{"unlink", temp, errno, {}};
        IoError error;
        auto aside = moveAside(ops, temp, error);
        if (!aside) return error;
        note(log::Level::Error,
             "a stray " + temp + " was in the way of saves (" + unlinkError.describe() + "); kept as " + *aside);
        return std::nullopt;
    }

    // The backup becomes the file the main name holds now: a hard link, renamed into
    // place, so the backup is always one whole file. Without hard links, or when the
    // main file has gone (deleted behind our back), a copy of the bytes known to
    // have been in it.
    std::optional<IoError> backUpMain() {
        if (auto e = clearTemp(plan.backupTemp)) return e;
        if (ops.link(plan.main, plan.backupTemp) != 0) {
            int err = errno;
            if (err == ENOENT) {
                note(log::Level::Info,
                     plan.what + " " + plan.main + " had disappeared; the backup is the last one saved");
            } else if (!noHardLinks(err)) {
                return IoError{"link", plan.main, err, {}};
            }
            if (auto e = writeAndSync(ops, plan.backupTemp, main.bytes)) {
                ops.unlink(plan.backupTemp);
                return e;
            }
        }
        if (ops.rename(plan.backupTemp, plan.backup) != 0) {
            IoError e{"rename", plan.backupTemp, errno, {}};
            ops.unlink(plan.backupTemp);
            return e;
        }
        return std::nullopt;
    }

    // Steps 1 to 3; the first failure, after which the temporary file is gone.
    std::optional<IoError> replaceMain() {
        if (auto e = clearTemp(plan.temp)) return e;
        std::optional<IoError> e = writeAndSync(ops, plan.temp, plan.bytes);
        if (!e && main.good) e = backUpMain();
        if (!e && ops.rename(plan.temp, plan.main) != 0) e = IoError{"rename", plan.temp, errno, {}};
        if (e) ops.unlink(plan.temp);
        return e;
    }
};

}  // namespace

SaveOutcome saveDurably(FileOps& ops, const SavePlan& plan, MainFile& main) {
    Saving s{ops, plan, main, {}};
    if (!plan.refusal.empty()) {
        s.note(log::Level::Error, plan.what + " not saved: " + plan.refusal);
        return std::move(s.out);
    }
    if (auto e = s.replaceMain()) {
        s.note(log::Level::Error, plan.what + " not saved: " + e->describe() + "; " + plan.main + " is left as it was");
        return std::move(s.out);
    }
    main = {true, plan.bytes};
    if (auto e = syncDirectory(ops, directoryOf(plan.main))) {
        s.note(log::Level::Error, plan.what + " saved to " + plan.main + ", but " + e->describe() +
                                      "; the save may not survive a power loss");
        return std::move(s.out);
    }
    s.out.ok = true;
    return std::move(s.out);
}

std::optional<IoError> replaceDurably(FileOps& ops, const std::string& path, const std::string& temp,
                                      std::string_view bytes) {
    ops.unlink(temp);  // what a crash in the middle of a write left
    std::optional<IoError> failed = writeAndSync(ops, temp, bytes);
    if (!failed && ops.rename(temp, path) != 0) failed = IoError{"rename", temp, errno, {}};
    if (failed) {
        ops.unlink(temp);
        return failed;
    }
    return syncDirectory(ops, directoryOf(path));
}

std::optional<std::string> moveAside(FileOps& ops, const std::string& file, IoError& error) {
    for (int n = 0; n < kMaxAsideNames; ++n) {
        std::string aside = file + kCorruptSuffix + std::to_string(n);
        if (ops.exists(aside)) continue;
        if (ops.rename(file, aside) == 0) return aside;
        error = IoError{"rename", file, errno, {}};
        return std::nullopt;
    }
    error = IoError{"rename", file, 0, "no free name"};
    return std::nullopt;
}

std::optional<std::string> copyAside(FileOps& ops, const std::string& file, std::string_view bytes, IoError& error) {
    for (int n = 0; n < kMaxAsideNames; ++n) {
        std::string aside = file + kCorruptSuffix + std::to_string(n);
        if (ops.exists(aside)) continue;
        if (ops.link(file, aside) == 0) return aside;
        if (auto e = writeAndSync(ops, aside, bytes)) {
            ops.unlink(aside);
            error = *e;
            return std::nullopt;
        }
        return aside;
    }
    error = IoError{"link", file, 0, "no free name"};
    return std::nullopt;
}

std::string temporaryFor(const std::string& file) { return file + ".tmp-" + std::to_string(::getpid()); }

void sweepTemporaries(FileOps& ops, const std::string& file) {
    namespace fs = std::filesystem;
    const std::string prefix = fs::path(file).filename().string() + ".tmp";
    std::error_code ec;
    for (fs::directory_iterator it(directoryOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        if (!rest.empty()) {
            pid_t pid = 0;
            if (rest.front() != '-') continue;
            auto [stop, err] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), pid);
            if (err != std::errc() || stop != rest.data() + rest.size() || pid <= 0) continue;
            // EPERM: alive, someone else's. Only a process known to be gone left a stray.
            if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        }
        const fs::file_status st = it->symlink_status(ec);
        if (ec || !(fs::is_regular_file(st) || fs::is_symlink(st))) continue;
        ops.unlink(it->path().string());
    }
}

}  // namespace engine::storage
