#pragma once
// The text a trace reader walks: a range in memory, or a file read in blocks with pread
// (each thread with its own small buffer; the kernel copies from its file cache, which costs
// less than touching a mapping of the whole file). Positions are byte offsets from the
// start of the text.
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace zk {

// Test seam: when set, called before every block read of a file with its path and the
// offset read, on whichever thread reads; a test changes the file under the reader with it.
using ReadSeam = std::function<void(const std::string& path, size_t offset)>;
void setReadSeam(ReadSeam seam);

// A line of a file longer than a line may be (LineReader::kMaxLineBytes): the error text
// names the file and the line; at is the offset where the line starts.
struct LongLine : Error {
    LongLine(const Message& text, size_t at) : Error(text), at(at) {}
    size_t at;
};

class TextSource {
public:
    // A text in memory; it must outlive the source.
    TextSource(const char* begin, const char* end) : mem_(begin), size_(static_cast<size_t>(end - begin)) {}
    // A file; raises zk::Error naming it when it cannot be opened.
    explicit TextSource(const std::string& path);
    ~TextSource();
    TextSource(const TextSource&) = delete;
    TextSource& operator=(const TextSource&) = delete;

    size_t size() const { return size_; }
    // The offset after the first line feed at or after pos (size() when there is none).
    size_t nextLineStart(size_t pos) const;
    // The same within the next `within` bytes from pos; npos when none of them is a line feed
    // and the text goes on after them.
    size_t nextLineStartWithin(size_t pos, size_t within) const;
    // The number of line feeds before pos.
    size_t lineFeedsBefore(size_t pos) const;
    // True when the line that starts at pos is the text's last line and no line feed ends
    // it: what a simulation that was stopped while it wrote leaves.
    bool lastLineOpenAt(size_t pos) const;

    // Calls visit(p, le, at, next) for each line of [from, to), in order: p .. le is the line
    // without its line end (a carriage return before the line feed is cut off too), at and
    // next the offsets of the line and of the line after it. Stops when visit returns false.
    template <class Visit>
    void walkLines(size_t from, size_t to, Visit&& visit) const {
        walkBlocks(from, to, [&](const char* b, const char* e, size_t base, bool last) {
            return walkBlock(b, e, base, last, visit);
        });
    }

    // Calls take(b, e, base, last) for successive blocks of [from, to), each beginning at a
    // line start (b at offset base); last is set for the block that reaches to. take returns
    // the bytes it used, whole lines (in the last block: all of them); the rest begins the
    // next block. A return of -1 stops the walk. A line of a file longer than a line may be
    // raises LongLine when the walk comes to it, before any of it is handed out.
    template <class Take>
    void walkBlocks(size_t from, size_t to, Take&& take) const {
        if (mem_) {
            take(mem_ + from, mem_ + to, from, true);
            return;
        }
        std::vector<char> buf(kBlock);
        size_t carry = 0;      // bytes of an unfinished line kept at the start of buf
        size_t off = from;     // the file offset of the next byte to read
        while (off < to) {
            if (carry >= LineReader::kMaxLineBytes) throwLongLine(off - carry);
            if (buf.size() - carry < kBlock / 2)   // a long line: room for it, up to what a line may hold
                buf.resize(std::min(buf.size() * 2, LineReader::kMaxLineBytes));
            size_t got = readAt(buf.data() + carry, std::min(buf.size() - carry, to - off), off);
            off += got;
            const char* b = buf.data();
            const char* e = b + carry + got;
            size_t used = take(b, e, off - carry - got, off == to);
            if (used == static_cast<size_t>(-1)) return;
            carry = static_cast<size_t>(e - b) - used;
            std::memmove(buf.data(), b + used, carry);
        }
    }

private:
    static constexpr size_t kBlock = size_t{256} << 10;

    // Walks the lines of [b, e) starting at offset base; the last line counts only when
    // complete or when last is set. Returns the bytes consumed, or -1 when visit stopped.
    template <class Visit>
    static size_t walkBlock(const char* b, const char* e, size_t base, bool last, Visit& visit) {
        const char* p = b;
        while (p < e) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(e - p)));
            if (!nl && !last) break;
            const char* le = nl ? nl : e;
            const char* next = nl ? nl + 1 : e;
            if (le > p && le[-1] == '\r') --le;
            if (!visit(p, le, base + static_cast<size_t>(p - b), base + static_cast<size_t>(next - b)))
                return static_cast<size_t>(-1);
            p = next;
        }
        return static_cast<size_t>(p - b);
    }
    // Reads n bytes at off into dst (all of them, or raises zk::Error).
    size_t readAt(char* dst, size_t n, size_t off) const;
    [[noreturn]] void throwLongLine(size_t at) const;

    const char* mem_ = nullptr;
    int fd_ = -1;
    size_t size_ = 0;
    std::string path_;
};

} // namespace zk
