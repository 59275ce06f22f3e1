#include "platform/files.h"

#include "platform/error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zk {

namespace {

std::atomic<unsigned long> unwritten{0};

[[noreturn]] void notRegular(const std::string& path) {
    throw Error(message("Cannot read {}: not a regular file", path));
}

// The folder of a path, ending in "/"; empty for a bare name (the working directory).
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Why path names no file to write: the name after its folder is empty (an empty path, or one
// that ends in "/"), or is "." or "..", the folder itself or the one above it. Nothing for a
// file's name.
std::optional<Message> noFileName(const std::string& path) {
    const std::string_view name = std::string_view(path).substr(folderOf(path).size());
    if (name.empty()) return Message(": the file name is empty.");
    if (name == "." || name == "..") return message(": the file name {} names a folder.", Quoted{name});
    return std::nullopt;
}

// The temporary files of the writes in progress, in fixed places of plain bytes, so that
// the handler of the ending signals can remove them (a handler may read memory and call
// unlink, but not take a lock or allocate). A write that finds no free place still works;
// only a signal during it would leave its temporary file.
struct TempPlace {
    std::atomic<bool> taken{false};
    std::atomic<bool> live{false};   // path holds the name (being made, or made)
    char path[4096];
};
TempPlace tempPlaces[32];

extern "C" void removeTempFilesAndEnd(int sig) {
    for (TempPlace& p : tempPlaces)
        if (p.live.load()) ::unlink(p.path);
    // the handler was reset to the default action on entry, and the signal is not held
    // back while it runs: this ends the process as the signal would have
    ::raise(sig);
}

// A signal's default action (ending the process) gets the temporary files removed first;
// a signal ignored or handled by another part of the process is left alone.
void removeTempFilesOn(int sig) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;
    struct sigaction sa {};
    sa.sa_handler = removeTempFilesAndEnd;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigaction(sig, &sa, nullptr);
}

// The signals whose default action does not end the process, or that no handler can take
// over: every other one, from 1 to the system's highest, ends the process from outside it (a
// key of the terminal, the terminal closed, a console piped into a reader that ended, a timer
// or a limit of CPU time, kill, a real-time signal) and gets its temporary files removed.
constexpr int kNotEndingFromOutside[] = {
    SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU,   // stop the process
    SIGCONT,                              // continues it
    SIGCHLD, SIGURG, SIGWINCH,            // ignored by default
    // faults of the process itself, left to their default action: the memory the handler
    // reads may be what failed
    SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS,
    SIGKILL,                              // cannot be caught
};

bool endsFromOutside(int sig) {
    return std::ranges::find(kNotEndingFromOutside, sig) == std::end(kNotEndingFromOutside);
}

// Once, before the first file is written.
void guardWrites() {
    static std::once_flag once;
    std::call_once(once, [] {
        // past a file size limit a write fails with EFBIG instead of the process ending (so
        // SIGXFSZ, ignored now, is left alone below)
        ::signal(SIGXFSZ, SIG_IGN);
        // the numbers the C library keeps for itself are refused by sigaction and so passed over
        for (int sig = 1; sig <= SIGRTMAX; ++sig)
            if (endsFromOutside(sig)) removeTempFilesOn(sig);
    });
}

// Makes the temporary file from the name pattern temp (ending in "XXXXXX") and returns its
// descriptor; temp gets its name. Its place in the list is in slot (-1: none free). The
// place is live before the file is made, so that there is no moment in which the file
// exists and a signal would not remove it (a name not yet made is removed for nothing).
int makeTempFile(std::string& temp, int& slot) {
    slot = -1;
    if (temp.size() < sizeof tempPlaces[0].path)
        for (int i = 0; i < static_cast<int>(std::size(tempPlaces)); ++i) {
            bool expected = false;
            if (tempPlaces[i].taken.compare_exchange_strong(expected, true)) {
                slot = i;
                break;
            }
        }
    if (slot < 0) return ::mkstemp(temp.data());
    TempPlace& p = tempPlaces[slot];
    std::memcpy(p.path, temp.c_str(), temp.size() + 1);
    p.live.store(true);
    const int fd = ::mkstemp(p.path);
    temp = p.path;
    return fd;
}

void releaseTempPlace(int& slot) {
    if (slot < 0) return;
    tempPlaces[slot].live.store(false);
    tempPlaces[slot].taken.store(false);
    slot = -1;
}

// A name as the file system knows it: the folder it is in, by its device and inode, and its
// last part. Two paths that name the same entry agree here whatever their texts, also when
// one reaches the folder through a link of a folder, a bind mount of it, or after it was
// renamed. A name at the end is that name's own entry (a link there is the link), so another
// hard link of a file is another entry.
struct Entry {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
    bool operator==(const Entry&) const = default;
};

// The entry of path; none when its folder cannot be found.
std::optional<Entry> entryOf(const std::string& path) {
    const std::string folder = folderOf(path);
    struct stat info {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return std::nullopt;
    return Entry{info.st_dev, info.st_ino, path.substr(folder.size())};
}

// The whole path without links of a name; empty when it cannot be found.
std::string resolved(const std::string& path) {
    char* full = ::realpath(path.c_str(), nullptr);
    if (!full) return {};
    std::string out(full);
    std::free(full);
    return out;
}

// The entry of the file a name leads to: the name's own, or that of the last target of its
// links. None when it leads to no file.
std::optional<Entry> fileOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    if (!S_ISLNK(info.st_mode)) return entryOf(path);
    const std::string target = resolved(path);
    return target.empty() ? std::nullopt : entryOf(target);
}

// A file that no file written may replace: the entry of the name it was opened by and the
// entry of the file that name leads to (the same, or the last target of its links); the name
// as it was given, for messages; and the guard that holds it.
struct GuardedFile {
    Entry name, file;
    std::string path;
    const void* owner;
};
std::mutex guardedMutex;
std::vector<GuardedFile> tracesRead;     // of every ReadingTrace alive
std::vector<GuardedFile> tracesLoaded;   // of the trace loaded last
std::vector<GuardedFile> scriptsRun;     // of every RunningScript alive

// Guards the file at path in files, for owner. A name that leads to no file guards nothing:
// there is nothing there to replace.
void guardFile(std::vector<GuardedFile>& files, const std::string& path, const void* owner) {
    const std::optional<Entry> name = entryOf(path), file = fileOf(path);
    if (!name || !file) return;
    std::lock_guard<std::mutex> lock(guardedMutex);
    files.push_back(GuardedFile{*name, *file, path, owner});
}

void releaseFiles(std::vector<GuardedFile>& files, const void* owner) {
    std::lock_guard<std::mutex> lock(guardedMutex);
    std::erase_if(files, [owner](const GuardedFile& f) { return f.owner == owner; });
}

// The guarded file whose name or file the entry is, if any (the lock held).
const GuardedFile* namedIn(const std::vector<GuardedFile>& files, const Entry& entry) {
    for (const GuardedFile& f : files)
        if (f.name == entry || f.file == entry) return &f;
    return nullptr;
}

// Why a file is not written under a name that is a guarded file: "it is the same file as the
// trace T, which is being read; the trace is left as it is."
Message sameFileAs(const char* noun, const std::string& path, const char* use) {
    return message(": it is the same file as the {} {}, which is being {}; the {} is left as it is.", noun, path, use,
                   noun);
}

// Why path may not be written, when it is the name or the file of the trace being read (the
// trace loaded last, while none is) or of the script being run: replacing it would take
// that file away. A link to one of them, or another hard link of its file, is another name
// only, which the rename replaces while the file stays whole.
std::optional<Message> guardedBy(const std::string& path) {
    const std::optional<Entry> entry = entryOf(path);
    if (!entry) return std::nullopt;
    std::lock_guard<std::mutex> lock(guardedMutex);
    if (const GuardedFile* f = namedIn(tracesRead.empty() ? tracesLoaded : tracesRead, *entry))
        return sameFileAs("trace", f->path, "read");
    if (const GuardedFile* f = namedIn(scriptsRun, *entry)) return sameFileAs("script", f->path, "run");
    return std::nullopt;
}

// The folder's entries on the disk, so that a rename into it outlasts a crash of the
// system. The file is in place by then: a folder that cannot be flushed (a file system
// without it) changes nothing.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The process's file-creation mask (read by setting it and setting it back).
mode_t currentUmask() {
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
}

} // namespace

void requireRegularFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw Error(withReason(message("Cannot open {}", path), errno));
    if (!S_ISREG(info.st_mode)) notRegular(path);
}

int openRegularFile(const std::string& path) {
    requireRegularFile(path);
    // without waiting for a writer, should a FIFO have taken the name since the check
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw Error(withReason(message("Cannot open {}", path), errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        notRegular(path);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// A name that holds a device (such as /dev/null), a FIFO or a socket is not replaced:
// renaming over it would take it away. (A folder refuses the rename by itself.)
bool replaceable(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return true;   // no such name, or a fault the write reports
    return S_ISREG(info.st_mode) || S_ISLNK(info.st_mode) || S_ISDIR(info.st_mode);
}

ReadingTrace::ReadingTrace(const std::string& path) { add(path); }

ReadingTrace::~ReadingTrace() { releaseFiles(tracesRead, this); }

void ReadingTrace::add(const std::string& path) { guardFile(tracesRead, path, this); }

void ReadingTrace::keep() {
    std::lock_guard<std::mutex> lock(guardedMutex);
    tracesLoaded.clear();
    for (const GuardedFile& f : tracesRead)
        if (f.owner == this) tracesLoaded.push_back(GuardedFile{f.name, f.file, f.path, nullptr});
}

RunningScript::RunningScript(const std::string& path) { guardFile(scriptsRun, path, this); }

RunningScript::~RunningScript() { releaseFiles(scriptsRun, this); }

NewFile::NewFile(std::string path, std::string kind) : path_(std::move(path)), kind_(std::move(kind)) {
    guardWrites();
    std::optional<Message> why = noFileName(path_);
    if (!why && !replaceable(path_)) why = Message(": not a regular file.");
    if (!why) why = guardedBy(path_);
    if (why) {
        done_ = true;
        ++unwritten;
        throw WriteError(message("Cannot write {}{}", name(), *why));
    }
    // a short name, so that a target name near the system's limit still has a companion
    temp_ = folderOf(path_) + ".zelkorn-XXXXXX";
    fd_ = makeTempFile(temp_, slot_);
    if (fd_ < 0) {
        const int err = errno;
        releaseTempPlace(slot_);
        done_ = true;
        ++unwritten;
        throw WriteError(withReason(message("Cannot write {}", name()), err));
    }
    // the temporary file is private (0600); the file gets the permissions of any new file
    // under the user's umask
    if (::fchmod(fd_, 0666 & ~currentUmask()) != 0) fail("", errno);
}

NewFile::~NewFile() {
    if (done_) return;
    if (fd_ >= 0) ::close(fd_);
    ::unlink(temp_.c_str());
    releaseTempPlace(slot_);
    ++unwritten;
}

void NewFile::fail(const Message& why, int err) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
    releaseTempPlace(slot_);
    done_ = true;
    ++unwritten;
    throw WriteError(withReason(message("Cannot write {}{}", name(), why), err));
}

void NewFile::write(std::string_view bytes) {
    if (done_) throw WriteError(message("Cannot write {}: the file is already closed.", name()));
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("", errno);
        if (n == 0) fail("", ENOSPC);
        bytes.remove_prefix(static_cast<size_t>(n));
        written_ += static_cast<uint64_t>(n);
    }
}

Message NewFile::name() const { return kind_.empty() ? message("{}", path_) : message("{} {}", kind_, path_); }

const std::string& NewFile::tempPath() {
    byName_ = true;
    return temp_;
}

void NewFile::commit(const std::function<void(const std::string& temp, uint64_t size)>& check) {
    if (done_) throw WriteError(message("Cannot write {}: the file is already closed.", name()));
    struct stat info {};
    if (::fstat(fd_, &info) != 0) fail("", errno);
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (!byName_ && size != written_)
        fail(message(": the file holds {} of the {} bytes written.", size, written_), 0);
    if (check) {
        try {
            check(temp_, size);
        } catch (const std::bad_alloc&) {
            throw;   // no fault of the file: the writer's caller says what memory ran out for
        } catch (const std::exception& e) {
            fail(message(": {}", e), 0);
        }
    }
    // the data on the disk before the name leads to it
    if (::fsync(fd_) != 0) fail("", errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail("", errno);
    if (!replaceable(path_)) fail(": not a regular file.", 0);
    if (std::optional<Message> why = guardedBy(path_)) fail(*why, 0);
    if (::rename(temp_.c_str(), path_.c_str()) != 0) fail("", errno);
    releaseTempPlace(slot_);
    done_ = true;
    syncFolder(folderOf(path_));
}

void guardFileWrites() { guardWrites(); }

unsigned long unwrittenFiles() { return unwritten.load(); }

void countUnwrittenFile() { ++unwritten; }

std::string ownFilesDir(const std::string& name, const std::string& probe, const std::string& sourceFolder) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return sourceFolder;
    const std::string beside = (exe.parent_path() / name).string();
    return std::filesystem::exists(beside + "/" + probe, ec) ? beside : sourceFolder;
}

} // namespace zk
