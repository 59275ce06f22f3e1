/*
 * Reads a trace's text from memory or from a file by positioned reads, and finds line starts and
 * counts line feeds for line numbers in errors. The file constructor opens the file, takes its
 * size once from fstat and hints the kernel that it will be read. readAt fills its buffer
 * completely and calls the test seam first, if one is set. The search methods scan mem_ when it is
 * set; otherwise they read through readAt in 4096-byte or kBlock pieces.
 */
#include "load/source.h"

#include "platform/error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zk {

namespace {
// A function-local static, so setReadSeam and every readAt share one seam.
ReadSeam& seam() {
    static ReadSeam installed;
    return installed;
}
} // namespace

void setReadSeam(ReadSeam given) { seam() = std::move(given); }

TextSource::TextSource(const std::string& path) : path_(path) {
    fd_ = openRegularFile(path);
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        const int err = errno;
        ::close(fd_);
        throw Error(withReason(message("Cannot read {}", path), err));
    }
    // The size is fixed at open; if the file later shrinks, readAt raises "the file got shorter".
    size_ = static_cast<size_t>(info.st_size);
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_WILLNEED);
}

TextSource::~TextSource() {
    if (fd_ >= 0) ::close(fd_);
}

size_t TextSource::readAt(char* dst, size_t n, size_t off) const {
    if (seam()) seam()(path_, off);
    size_t done = 0;
    while (done < n) {
        ssize_t got = ::pread(fd_, dst + done, n - done, static_cast<off_t>(off + done));
        // An interrupted read is retried; a zero return means the file ended before n bytes.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0)
            throw Error(message("Cannot read {}: {}", path_, got < 0 ? std::strerror(errno) : "the file got shorter"));
        done += static_cast<size_t>(got);
    }
    return done;
}

size_t TextSource::nextLineStart(size_t pos) const {
    return nextLineStartWithin(pos, size_);
}

size_t TextSource::nextLineStartWithin(size_t pos, size_t within) const {
    // end is clamped to size_: for pos 10, within 100 and size 50, end is 50, so finding no line
    // feed gives size_ rather than npos.
    const size_t end = pos < size_ ? pos + std::min(within, size_ - pos) : size_;
    if (mem_) {
        const char* nl = pos < end ? static_cast<const char*>(std::memchr(mem_ + pos, '\n', end - pos)) : nullptr;
        if (nl) return static_cast<size_t>(nl - mem_) + 1;
        return end == size_ ? size_ : std::string::npos;
    }
    char buf[4096];
    while (pos < end) {
        size_t n = readAt(buf, std::min(sizeof buf, end - pos), pos);
        const char* nl = static_cast<const char*>(std::memchr(buf, '\n', n));
        if (nl) return pos + static_cast<size_t>(nl - buf) + 1;
        pos += n;
    }
    return end == size_ ? size_ : std::string::npos;
}

void TextSource::throwLongLine(size_t at) const {
    throw LongLine(longLineText(path_, 1 + static_cast<long>(lineFeedsBefore(at))), at);
}

bool TextSource::lastLineOpenAt(size_t pos) const {
    // Only the text's final line qualifies: the next line start after pos must be the end.
    if (pos >= size_ || nextLineStart(pos) != size_) return false;
    char last = 0;
    if (mem_) last = mem_[size_ - 1];
    else readAt(&last, 1, size_ - 1);
    return last != '\n';
}

size_t TextSource::lineFeedsBefore(size_t pos) const {
    if (mem_) return static_cast<size_t>(std::count(mem_, mem_ + pos, '\n'));
    std::vector<char> buf(kBlock);
    size_t count = 0;
    for (size_t off = 0; off < pos;) {
        size_t n = readAt(buf.data(), std::min(buf.size(), pos - off), off);
        count += static_cast<size_t>(std::count(buf.data(), buf.data() + n, '\n'));
        off += n;
    }
    return count;
}

} // namespace zk
