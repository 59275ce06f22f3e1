#include "platform/files.h"

#include "platform/error.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zk {

namespace {

std::atomic<unsigned long> unwritten{0};

[[noreturn]] void notRegular(const std::string& path) {
    throw Error("Cannot read " + path + ": not a regular file");
}

// The folder of a path, ending in "/"; empty for a bare name (the working directory).
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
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
    if (::stat(path.c_str(), &info) != 0) throw Error(withReason("Cannot open " + path, errno));
    if (!S_ISREG(info.st_mode)) notRegular(path);
}

int openRegularFile(const std::string& path) {
    requireRegularFile(path);
    // without waiting for a writer, should a FIFO have taken the name since the check
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw Error(withReason("Cannot open " + path, errno));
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

NewFile::NewFile(std::string path, std::string kind) : path_(std::move(path)), kind_(std::move(kind)) {
    if (!replaceable(path_)) {
        done_ = true;
        ++unwritten;
        throw Error("Cannot write " + name() + ": not a regular file.");
    }
    // a short name, so that a target name near the system's limit still has a companion
    temp_ = folderOf(path_) + ".zelkorn-XXXXXX";
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0) {
        const int err = errno;
        done_ = true;
        ++unwritten;
        throw Error(withReason("Cannot write " + name(), err));
    }
    // the temporary file is private (0600); the file gets the permissions of any new file
    // under the user's umask
    if (::fchmod(fd_, 0666 & ~currentUmask()) != 0) fail("", errno);
}

NewFile::~NewFile() {
    if (done_) return;
    if (fd_ >= 0) ::close(fd_);
    ::unlink(temp_.c_str());
    ++unwritten;
}

void NewFile::fail(const std::string& why, int err) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
    done_ = true;
    ++unwritten;
    throw Error(withReason("Cannot write " + name() + why, err));
}

void NewFile::write(std::string_view bytes) {
    if (done_) throw Error("Cannot write " + name() + ": the file is already closed.");
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("", errno);
        if (n == 0) fail("", ENOSPC);
        bytes.remove_prefix(static_cast<size_t>(n));
        written_ += static_cast<uint64_t>(n);
    }
}

std::string NewFile::name() const { return kind_.empty() ? path_ : kind_ + " " + path_; }

const std::string& NewFile::tempPath() {
    byName_ = true;
    return temp_;
}

void NewFile::commit(const std::function<void(const std::string& temp, uint64_t size)>& check) {
    if (done_) throw Error("Cannot write " + name() + ": the file is already closed.");
    struct stat info {};
    if (::fstat(fd_, &info) != 0) fail("", errno);
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (!byName_ && size != written_)
        fail(": the file holds " + std::to_string(size) + " of the " + std::to_string(written_) +
                 " bytes written.",
             0);
    if (check) {
        try {
            check(temp_, size);
        } catch (const std::exception& e) {
            fail(": " + std::string(e.what()), 0);
        }
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail("", errno);
    if (!replaceable(path_)) fail(": not a regular file.", 0);
    if (::rename(temp_.c_str(), path_.c_str()) != 0) fail("", errno);
    done_ = true;
}

unsigned long unwrittenFiles() { return unwritten.load(); }

void countUnwrittenFile() { ++unwritten; }

} // namespace zk
