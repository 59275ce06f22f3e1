#include "platform/matfile.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"

#include <matio.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace zk {

namespace {

uint64_t padded(uint64_t n) { return (n + 7) / 8 * 8; }

mat_t* asMat(void* p) { return static_cast<mat_t*>(p); }

// Writes one variable; the system's error seen while writing, 0 for none.
int writeVar(mat_t* mat, const std::string& path, matvar_t* var, bool compress) {
    if (!var) throw Error(message("Cannot write {}: out of memory", path));
    errno = 0;
    int rc = Mat_VarWrite(mat, var, compress ? MAT_COMPRESSION_ZLIB : MAT_COMPRESSION_NONE);
    const int err = errno;
    Mat_VarFree(var);
    if (rc != 0) throw Error(withReason(message("Cannot write {}", path), err));
    return err;
}

size_t sizeOfType(uint32_t t) {
    switch (t) {
    case MAT_T_INT8: case MAT_T_UINT8: case MAT_T_UTF8: return 1;
    case MAT_T_INT16: case MAT_T_UINT16: case MAT_T_UTF16: return 2;
    case MAT_T_INT32: case MAT_T_UINT32: case MAT_T_SINGLE: case MAT_T_UTF32: return 4;
    case MAT_T_INT64: case MAT_T_UINT64: case MAT_T_DOUBLE: return 8;
    default: return 0;
    }
}

bool isNumericClass(uint32_t cls) { return cls >= MAT_C_DOUBLE && cls <= MAT_C_UINT64; }

// The types in which a character array may store its characters: units of one, two or four
// bytes, a character each (UTF-16 and UTF-32 too, a unit a character, as the format counts
// characters), or UTF-8, a character in one to four bytes.
bool holdsCharacters(uint32_t t) {
    switch (t) {
    case MAT_T_INT8: case MAT_T_UINT8: case MAT_T_UTF8:
    case MAT_T_INT16: case MAT_T_UINT16: case MAT_T_UTF16:
    case MAT_T_INT32: case MAT_T_UINT32: case MAT_T_UTF32: return true;
    default: return false;
    }
}

// The code of a valid UTF-8 character of length bytes at p.
uint32_t codePoint(const char* p, size_t length) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(p[i]); };
    if (length == 1) return byte(0);
    uint32_t code = byte(0) & (0x7Fu >> length);
    for (size_t i = 1; i < length; ++i) code = code << 6 | (byte(i) & 0x3Fu);
    return code;
}

// A value of type T stored at p, in the file's byte order.
template <class T>
T load(const char* p, bool swap) {
    char b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = p[swap ? sizeof(T) - 1 - i : i];
    T x;
    std::memcpy(&x, b, sizeof(T));
    return x;
}

// Calls f with a value (of no meaning) of the type in which the elements of data type t are
// stored: a type of whole numbers, float or double.
template <class F>
decltype(auto) withStoredType(uint32_t t, F f) {
    switch (t) {
    case MAT_T_INT8: return f(int8_t{});
    case MAT_T_UINT8: case MAT_T_UTF8: return f(uint8_t{});
    case MAT_T_INT16: return f(int16_t{});
    case MAT_T_UINT16: case MAT_T_UTF16: return f(uint16_t{});
    case MAT_T_INT32: return f(int32_t{});
    case MAT_T_UINT32: case MAT_T_UTF32: return f(uint32_t{});
    case MAT_T_INT64: return f(int64_t{});
    case MAT_T_UINT64: return f(uint64_t{});
    case MAT_T_SINGLE: return f(float{});
    default: return f(double{});
    }
}

// Whether a class of whole numbers T holds a stored value x: a whole number of its range. A
// whole number is compared as it is stored, never through a double, which would round one of
// 64 bits; a fraction type's value as a double (the largest of 64 bits is no double, so the
// range's end is its largest plus one).
template <class T, class S>
bool holdsWhole(S x) {
    if constexpr (std::is_integral_v<S>) {
        return std::in_range<T>(x);
    } else {
        const double d = x;
        return d == std::trunc(d) && d >= double(std::numeric_limits<T>::lowest()) &&
               d < double(std::numeric_limits<T>::max()) + 1;
    }
}

// Whether a class of fractions F (float for single, double) holds a stored value as it
// stands: a whole number of no more significant bits than F's, or a fraction type's value of
// F's range that F does not round (infinities and NaN as they are).
template <class F, class S>
bool fractionHolds(S x) {
    if constexpr (std::is_integral_v<S>) {
        uint64_t m = static_cast<uint64_t>(x);
        if constexpr (std::is_signed_v<S>) m = x < 0 ? 0 - m : m;
        return m == 0 || (m >> std::countr_zero(m)) < (uint64_t{1} << std::numeric_limits<F>::digits);
    } else {
        const double d = x;
        return !std::isfinite(d) || (std::fabs(d) <= std::numeric_limits<F>::max() && double(F(d)) == d);
    }
}

// Whether an element of the array's class holds a stored value as it stands: a value stored
// wider than its class (a fraction in a class of whole numbers, a number past its range, a
// whole number of 64 bits that a single or a double would round) is not read as another.
template <class S>
bool classHolds(uint32_t cls, S x) {
    switch (cls) {
    case MAT_C_DOUBLE: return fractionHolds<double>(x);
    case MAT_C_SINGLE: return fractionHolds<float>(x);
    case MAT_C_INT8: return holdsWhole<int8_t>(x);
    case MAT_C_UINT8: return holdsWhole<uint8_t>(x);
    case MAT_C_INT16: return holdsWhole<int16_t>(x);
    case MAT_C_UINT16: return holdsWhole<uint16_t>(x);
    case MAT_C_INT32: return holdsWhole<int32_t>(x);
    case MAT_C_UINT32: return holdsWhole<uint32_t>(x);
    case MAT_C_INT64: return holdsWhole<int64_t>(x);
    case MAT_C_UINT64: return holdsWhole<uint64_t>(x);
    default: return true;
    }
}

// A stored value as a message quotes it: a whole number as it is stored, a fraction type's
// value in the shortest text that reads back as it.
template <class S>
std::string valueText(S x) {
    if constexpr (std::is_integral_v<S>) {
        return std::to_string(x);
    } else {
        const double d = x;
        char b[32];
        return std::isfinite(d) ? std::string(b, std::to_chars(b, b + sizeof b, d).ptr) : num2str(d);
    }
}

const char* className(uint32_t cls) {
    switch (cls) {
    case MAT_C_SINGLE: return "single";
    case MAT_C_INT8: return "int8";
    case MAT_C_UINT8: return "uint8";
    case MAT_C_INT16: return "int16";
    case MAT_C_UINT16: return "uint16";
    case MAT_C_INT32: return "int32";
    case MAT_C_UINT32: return "uint32";
    case MAT_C_INT64: return "int64";
    case MAT_C_UINT64: return "uint64";
    default: return "double";
    }
}

// One wanted variable of the file as its header declares it, and where its data lies.
struct Entry {
    MatVariable var;
    uint64_t k = 0;             // its number in the file, from 1
    uint64_t at = 0;            // offset of its element's bytes, after the element's tag
    uint32_t bytes = 0;         // the element's byte count (of a packed one, the packed bytes)
    bool packed = false;
    uint32_t cls = 0;
    uint64_t elements = 0;      // what its dimensions declare
    uint32_t dataType = 0;
    uint64_t units = 0;         // the units of dataType its data is read in: its elements, or
                                // of characters in UTF-8 the bytes that hold them
    uint64_t dataAt = 0;        // offset of its data in its content
    uint64_t dataEnd = 0;       // offset in its content where its elements end
};

// Elements read and converted at a time: 512 KiB as stored (at most 8 bytes each) and as
// many converted. Beside them, within MatReader::kBufferBytes: the window through which the
// walk reads the file (also the packed bytes read at a time) and the unpacking's buffers.
constexpr size_t kPiece = size_t{1} << 16;
constexpr size_t kWindow = size_t{1} << 16;
static_assert(2 * 8 * kPiece + kWindow + (1 << 18) <= MatReader::kBufferBytes);

// The header of a variable: its array flags, which are 8 bytes, its dimensions and its name.
// A dimensions element of more than kHeaderElement bytes (16,384 dimensions) is broken, and
// so is the name element of a wanted variable of more than that: a packed variable can
// declare 4 GiB of header in a few megabytes of a file, which would take seconds to unpack
// before its name or its data is reached. (A variable not taken is stepped over once its name
// shows it, whatever its name element declares.)
constexpr uint32_t kFlagBytes = 8;
constexpr uint32_t kHeaderElement = uint32_t{1} << 16;

// What the headers of a file's packed variables may make the walk unpack, in all: 64 MiB, or
// in a larger file eight bytes a byte of it. Each header is held to kHeaderElement, but a
// packed header of 64 KiB takes about a hundred bytes of a file: 100,000 of them, in 13 MB,
// would unpack to 6.5 GB. A header of another writer unpacks to less than its packed bytes
// take in the file, tag and checksum included, times eight.
constexpr uint64_t kHeaderBudget = uint64_t{64} << 20;
constexpr uint64_t kHeaderBudgetPerByte = 8;

// How far past its data a packed variable is unpacked to reach its stream's end, whose
// checksum shows that what the stream holds is what was packed: a writer pads the data to 8
// bytes; an element that declares a few bytes more is read to its stream's end all the same.
constexpr uint64_t kPastData = uint64_t{1} << 16;

// The tag of a sub-element of a variable: its type and byte count. A small element keeps its
// data, up to four bytes, in its tag.
struct Tag {
    uint32_t type = 0, bytes = 0;
    bool small = false;
    char inTag[4] = {};
};

} // namespace

// The frame of a MAT-file (version 5): a header, then top-level data elements, each a
// variable (packed with deflate or not) of array flags, dimensions, name and data.
struct MatReader::Frame {
    std::string path;
    std::set<std::string> wanted;
    size_t longestName = 0;               // of the wanted names
    uint64_t maxElements = 0;
    int fd = -1;
    uint64_t size = 0;
    bool swap = false;
    std::vector<Entry> entries;           // the wanted variables taken, in file order
    std::vector<MatVariable> variables;   // their headers
    uint64_t count = 0;                   // every variable of the file
    uint64_t headerBudget = 0;            // what the headers of packed variables may unpack to
    uint64_t headersUnpacked = 0;         // and what those walked so far did
    // The bytes of the file from windowAt on, through which small reads go.
    mutable std::string window;
    mutable uint64_t windowAt = 0;

    ~Frame() {
        if (fd >= 0) ::close(fd);
    }

    Error cut(uint64_t k) const { return Error(message("{} is cut short inside its variable number {}", path, k)); }
    Error broken(uint64_t k, const Message& what) const {
        return Error(message("{}: its variable number {} {}", path, k, what));
    }
    Error ofVariable(const std::string& name, const Message& what) const {
        return Error(message("{}: the variable {} {}", path, name, what));
    }

    // Up to n bytes of the file from offset at into dst; fewer only at its end.
    size_t fileBytes(uint64_t at, char* dst, size_t n) const {
        size_t got = 0;
        while (got < n) {
            const ssize_t r = ::pread(fd, dst + got, n - got, static_cast<off_t>(at + got));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) throw Error(withReason(message("Cannot read {}", path), errno));
            if (r == 0) break;
            got += static_cast<size_t>(r);
        }
        return got;
    }
    // The same; a small read comes from the window, which moves on as the reads do, so that
    // the walk over the tags and headers of many small variables reads the file a window at
    // a time.
    size_t readAt(uint64_t at, char* dst, size_t n) const {
        if (n > kWindow / 2) return fileBytes(at, dst, n);
        if (at < windowAt || at + n > windowAt + window.size()) {
            window.resize(kWindow);
            window.resize(fileBytes(at, window.data(), kWindow));
            windowAt = at;
        }
        const size_t got = std::min<uint64_t>(n, windowAt + window.size() - at);
        std::memcpy(dst, window.data() + (at - windowAt), got);
        return got;
    }

    class Content;
    void walk();
    bool readHead(Content& c, Entry& e);
    void checkDataBytes(Entry& e, uint32_t bytes) const;
    Message place(const Entry& e, uint64_t index) const;
    char character(const Entry& e, uint64_t index, int64_t code) const;
    [[noreturn]] void notHeld(const Entry& e, uint64_t index, const std::string& value) const;
    void utf8Chars(const Entry& e, const TakeChars& take) const;
    const Entry& entry(const std::string& name) const;
    template <class Take>
    void elements(const Entry& e, Take take) const;
};

// The content of one variable, the bytes after its element's tag, read in order up to the
// end its element declares: from the file, or unpacked as they are asked for.
class MatReader::Frame::Content {
public:
    Content(const Frame& f, uint64_t k, uint64_t at, uint32_t bytes, bool packed)
        : f_(f), k_(k), at_(at), bytes_(bytes), packed_(packed), length_(bytes), packedLeft_(bytes) {
        if (!packed) return;
        if (inflateInit(&z_) != Z_OK) throw Error(message("Cannot read {}: out of memory", f.path));
        zInit_ = true;
        try {   // a packed element begins with the tag of what it unpacks to
            char tag[8];
            if (unpack(tag, 8) < 8) throw f.cut(k);
            tagType_ = load<uint32_t>(tag, f.swap);
            length_ = load<uint32_t>(tag + 4, f.swap);
        } catch (...) {
            inflateEnd(&z_);
            throw;
        }
    }
    ~Content() {
        if (zInit_) inflateEnd(&z_);
    }
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    // The type of the element a packed variable unpacks to (a variable: MAT_T_MATRIX).
    uint32_t tagType() const { return packed_ ? tagType_ : uint32_t{MAT_T_MATRIX}; }
    // The bytes unpacked so far, the tag of what it unpacks to included; none when it is not
    // packed.
    uint64_t unpacked() const { return packed_ ? 8 + pos_ : 0; }
    bool packed() const { return packed_; }
    // The bytes of the content as its element declares them, and those read so far.
    uint64_t length() const { return length_; }
    uint64_t pos() const { return pos_; }

    // Up to n bytes; fewer only at the end of the content.
    size_t read(char* dst, size_t n) {
        n = static_cast<size_t>(std::min<uint64_t>(n, length_ - pos_));
        const size_t got = packed_ ? unpack(dst, n) : f_.readAt(at_ + pos_, dst, n);
        pos_ += got;
        return got;
    }
    void skip(uint64_t n) {
        n = std::min(n, length_ - pos_);
        if (!packed_) {
            pos_ += n;
            return;
        }
        char scratch[1 << 14];
        while (n > 0 && !ended_) {
            const size_t got = unpack(scratch, static_cast<size_t>(std::min<uint64_t>(n, sizeof scratch)));
            n -= got;
            pos_ += got;
        }
    }
    // A packed variable's values count only when its stream's checksum holds, which zlib
    // checks at the stream's end: past its data (dataEnd) it is unpacked on to that end, at
    // most kPastData bytes further and never past the end its element declares. A stream that
    // goes on past either is refused, its further bytes never unpacked; one that ends before
    // them is whole.
    void finish(const std::string& name, uint64_t dataEnd) {
        if (!packed_) return;
        const uint64_t end = std::min(length_, padded(dataEnd) + kPastData);
        skip(end - std::min(end, pos_));
        char past;
        if (ended_ || unpack(&past, 1) == 0) return;
        if (end == length_)
            throw f_.ofVariable(name, message("unpacks to more than the {} bytes its element declares", length_));
        throw f_.ofVariable(name, message("goes on for more than {} bytes past its data, so the check at its stream's "
                                          "end is not reached",
                                          kPastData));
    }

private:
    size_t unpack(char* dst, size_t n) {
        size_t got = 0;
        while (got < n && !ended_) {
            if (z_.avail_in == 0 && packedLeft_ > 0) {
                in_.resize(static_cast<size_t>(std::min<uint64_t>(packedLeft_, kWindow)));
                in_.resize(f_.readAt(at_ + (bytes_ - packedLeft_), in_.data(), in_.size()));
                if (in_.empty()) throw f_.cut(k_);
                packedLeft_ -= in_.size();
                z_.next_in = reinterpret_cast<Bytef*>(in_.data());
                z_.avail_in = static_cast<uInt>(in_.size());
            }
            z_.next_out = reinterpret_cast<Bytef*>(dst + got);
            z_.avail_out = static_cast<uInt>(std::min<size_t>(n - got, 1 << 30));
            const uInt before = z_.avail_out;
            const int rc = inflate(&z_, Z_NO_FLUSH);
            if (rc == Z_BUF_ERROR && z_.avail_in == 0 && packedLeft_ == 0) throw f_.cut(k_);   // the stream stops early
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) throw f_.broken(k_, "is packed wrongly");
            got += before - z_.avail_out;
            if (rc == Z_STREAM_END) ended_ = true;
        }
        return got;
    }

    const Frame& f_;
    const uint64_t k_, at_;
    const uint32_t bytes_;
    const bool packed_;
    uint64_t length_, pos_ = 0;
    z_stream z_{};
    bool zInit_ = false, ended_ = false;
    uint32_t tagType_ = 0;
    uint64_t packedLeft_;
    std::string in_;
};

void MatReader::Frame::walk() {
    fd = openRegularFile(path);
    for (const std::string& name : wanted) longestName = std::max(longestName, name.size());
    char head[128];
    const size_t got = readAt(0, head, sizeof head);
    if (got == 0) throw Error(message("{} is empty", path));
    if (got < 128 || std::memcmp(head, "MATLAB", 6) != 0 ||
        !(std::memcmp(head + 126, "IM", 2) == 0 || std::memcmp(head + 126, "MI", 2) == 0))
        throw Error(message("{} is no MAT-file (version 5)", path));
    swap = std::memcmp(head + 126, "MI", 2) == 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw Error(withReason(message("Cannot read {}", path), errno));
    size = static_cast<uint64_t>(st.st_size);
    headerBudget = std::max(kHeaderBudget, kHeaderBudgetPerByte * size);
    uint64_t p = 128;
    for (uint64_t k = 1; p < size; ++k) {
        char tag[8];
        if (readAt(p, tag, 8) < 8) throw cut(k);
        const uint32_t type = load<uint32_t>(tag, swap), bytes = load<uint32_t>(tag + 4, swap);
        if (p + 8 + bytes > size) throw cut(k);
        ++count;
        const uint64_t at = p + 8;
        const bool packed = type == MAT_T_COMPRESSED;
        p = at + (packed ? uint64_t{bytes} : padded(bytes));
        if (!packed && type != MAT_T_MATRIX) continue;
        // of a packed variable only the first bytes are unpacked now, the rest when it is read
        Content c(*this, k, at, bytes, packed);
        if (c.tagType() == MAT_T_COMPRESSED) throw broken(k, "is packed twice");
        if (c.tagType() != MAT_T_MATRIX) continue;
        Entry e{.var = {}, .k = k, .at = at, .bytes = bytes, .packed = packed};
        const bool taken = readHead(c, e);
        headersUnpacked += c.unpacked();
        if (!taken) continue;
        e.var.packed = packed;
        variables.push_back(e.var);
        entries.push_back(std::move(e));
    }
}

// The header of a variable, read from its content c: true when it is a wanted one, taken.
// Of every variable only so much is read as shows its name, and of a header element no more
// than the format gives it; a wanted one is checked so far that its data holds what its
// dimensions declare, as far as its header tells.
bool MatReader::Frame::readHead(Content& c, Entry& e) {
    const uint64_t k = e.k;
    auto tag = [&] {
        char t[8];
        if (c.read(t, 8) < 8) throw broken(k, "ends inside its header");
        Tag s;
        const uint32_t w = load<uint32_t>(t, swap);
        if (w >> 16) {
            s.type = w & 0xFFFF;
            s.bytes = w >> 16;
            if (s.bytes > 4) throw broken(k, "has a broken header");
            s.small = true;
            std::memcpy(s.inTag, t + 4, 4);
        } else {
            s.type = w;
            s.bytes = load<uint32_t>(t + 4, swap);
        }
        return s;
    };
    // The first n bytes of a sub-element's data (n at most its byte count) into dst.
    auto first = [&](const Tag& s, char* dst, size_t n) {
        if (s.small) return static_cast<void>(std::memcpy(dst, s.inTag, n));
        if (c.read(dst, n) < n) throw broken(k, "ends inside its header");
    };
    // The rest of a sub-element, after its first n bytes, passed over.
    auto rest = [&](const Tag& s, size_t n) {
        if (!s.small) c.skip(padded(s.bytes) - n);
    };
    // Room for n more bytes of a packed header within what the file's headers may unpack to.
    auto afford = [&](uint64_t n) {
        if (c.packed() && headersUnpacked + c.unpacked() + n > headerBudget)
            throw broken(k, message("would unpack the headers of the file's packed variables to more than {} bytes, "
                                    "the most the program unpacks of them",
                                    headerBudget));
    };
    const Tag flags = tag();
    if (flags.bytes > kFlagBytes)
        throw broken(k, message("declares array flags of {} bytes, not {}", flags.bytes, kFlagBytes));
    char flagBytes[kFlagBytes] = {};
    first(flags, flagBytes, flags.bytes);
    rest(flags, flags.bytes);
    e.cls = load<uint32_t>(flagBytes, swap) & 0xFF;
    const bool complex = load<uint32_t>(flagBytes, swap) & 0x0800;

    // the dimensions: their product, the first two, and whether any after them is not 1
    const Tag dims = tag();
    if (dims.bytes > kHeaderElement)
        throw broken(k, message("declares dimensions of {} bytes, more than the {} that the program reads", dims.bytes,
                                kHeaderElement));
    if (!dims.small) afford(padded(dims.bytes));
    const bool dimsRead = !dims.small && dims.type == MAT_T_INT32 && dims.bytes % 4 == 0 && dims.bytes >= 8;
    uint64_t n = 1;
    uint32_t firstTwo[2] = {0, 0};
    bool negative = false, higher = false;
    if (!dimsRead) {
        rest(dims, 0);
    } else {
        char b[256];
        for (uint32_t i = 0; i < dims.bytes / 4;) {
            const uint32_t m = std::min<uint32_t>(sizeof b / 4, dims.bytes / 4 - i);
            if (c.read(b, 4 * m) < 4 * m) throw broken(k, "ends inside its header");
            for (uint32_t j = 0; j < m; ++j, ++i) {
                const int32_t d = load<int32_t>(b + 4 * j, swap);
                negative = negative || d < 0;
                if (i < 2) firstTwo[i] = static_cast<uint32_t>(d);
                else higher = higher || d != 1;
                if (__builtin_mul_overflow(n, static_cast<uint64_t>(d), &n)) n = UINT64_MAX;
            }
        }
        rest(dims, dims.bytes);
    }

    // the name ends at a NUL byte, as matio reads it; of a name longer than every wanted
    // one only so much is read as shows that, and of a variable not taken nothing more:
    // the walk steps over it by its element's byte count
    const Tag name = tag();
    std::string text(std::min<size_t>(name.bytes, longestName + 1), '\0');
    first(name, text.data(), text.size());
    const size_t nameRead = text.size();
    text.resize(std::strlen(text.c_str()));
    if (text.size() > longestName || !wanted.count(text)) return false;
    if (std::any_of(variables.begin(), variables.end(), [&](const MatVariable& v) { return v.name == text; }))
        return false;
    e.var.name = text;
    if (name.bytes > kHeaderElement)
        throw ofVariable(text, message("declares a name of {} bytes, more than the {} that the program reads", name.bytes,
                                       kHeaderElement));
    if (!name.small) afford(padded(name.bytes) - nameRead);
    rest(name, nameRead);

    if (flags.bytes < kFlagBytes) throw broken(k, "has broken array flags");
    if (!dimsRead) throw broken(k, "has broken dimensions");
    if (negative) throw broken(k, "has a negative dimension");
    e.elements = n;
    const bool numeric = isNumericClass(e.cls);
    if (!higher && !complex && e.cls != MAT_C_EMPTY) {
        e.var.rows = firstTwo[0];
        e.var.cols = firstTwo[1];
        if (e.cls == MAT_C_CHAR) e.var.kind = MatArray::Kind::Char;
        else if (numeric || n == 0) e.var.kind = MatArray::Kind::Numeric;
    }
    if (e.cls == MAT_C_EMPTY) {
        e.var.kind = MatArray::Kind::Numeric;   // of no element
        e.dataEnd = c.pos();
        return true;
    }
    if (!(numeric || e.cls == MAT_C_CHAR) || complex) throw ofVariable(text, "is no numeric or character array");
    if (n > maxElements)
        throw ofVariable(text, message("declares more elements ({}) than the program reads", n));
    if (c.pos() + 8 > c.length()) throw ofVariable(text, "has no data");
    const Tag values = tag();
    const size_t each = sizeOfType(values.type);
    if (each == 0) throw ofVariable(text, "holds data of an unknown type");
    if (e.cls == MAT_C_CHAR && !holdsCharacters(values.type))
        throw ofVariable(text, "holds characters stored as numbers with fractions or of 64 bits");
    e.dataAt = values.small ? c.pos() - 4 : c.pos();
    if (e.dataAt + values.bytes > c.length()) throw Error(message("{}: the data of the variable {} runs past its end", path, text));
    if (values.bytes / each < n)
        throw ofVariable(text, message("declares {} elements but holds {}", n, values.bytes / each));
    e.dataType = values.type;
    e.units = n;
    checkDataBytes(e, values.bytes);
    e.dataEnd = e.dataAt + e.units * each;
    return true;
}

// The elements of an array fill its data exactly, so that no value is passed over: a unit
// each, or of characters in UTF-8 one to four bytes each, counted as the characters are
// decoded (utf8Chars), so that no character takes the place of another.
void MatReader::Frame::checkDataBytes(Entry& e, uint32_t bytes) const {
    const uint64_t n = e.elements;
    const bool chars = e.cls == MAT_C_CHAR;
    if (chars && e.dataType == MAT_T_UTF8) {
        if (bytes > 4 * n)
            throw ofVariable(e.var.name, message("declares {} characters but its data holds {} bytes, more than they "
                                                 "take in UTF-8",
                                                 n, bytes));
        e.units = bytes;
        return;
    }
    const uint64_t want = n * sizeOfType(e.dataType);
    if (bytes != want)
        throw ofVariable(e.var.name, message("declares {} {} but its data holds {} bytes, not {}", n,
                                             chars ? "characters" : "elements", bytes, want));
}

// Where an element of an array stands: "row R, column C", counted from 1.
Message MatReader::Frame::place(const Entry& e, uint64_t index) const {
    return message("row {}, column {}", index % e.var.rows + 1, index / e.var.rows + 1);
}

// A character as the program keeps it, in one byte: a negative code (of a signed type) and
// one past U+00FF are refused, naming where it stands.
char MatReader::Frame::character(const Entry& e, uint64_t index, int64_t code) const {
    if (code >= 0 && code <= 0xFF) return static_cast<char>(code);
    if (code < 0)
        throw ofVariable(e.var.name, message("holds the negative character code {} in {}", code, place(e, index)));
    char u[16];
    std::snprintf(u, sizeof u, "U+%04X", static_cast<unsigned>(code));
    throw ofVariable(e.var.name, message("holds the character {} in {}, and the program reads characters up to U+00FF "
                                         "only",
                                         u, place(e, index)));
}

// A stored value that the array's class cannot hold, refused naming where it stands (the
// value as valueText quotes it).
void MatReader::Frame::notHeld(const Entry& e, uint64_t index, const std::string& value) const {
    throw ofVariable(e.var.name, message("holds the value {} in {}, which its class ({}) cannot hold", value,
                                         place(e, index), className(e.cls)));
}

// The characters of a character array stored in UTF-8, decoded as they come: a character
// whose bytes a piece cuts waits for the next piece. Its bytes must hold the characters its
// dimensions declare, no fewer and no more, each a valid UTF-8 character.
void MatReader::Frame::utf8Chars(const Entry& e, const TakeChars& take) const {
    const uint64_t n = e.elements;
    auto miscounted = [&](const Message& held) {
        return ofVariable(e.var.name, message("declares {} characters but its {} bytes of UTF-8 hold {}", n, e.units, held));
    };
    std::string bytes;            // those not decoded yet
    std::vector<char> x(kPiece + 4);
    uint64_t count = 0;
    elements(e, [&](size_t first, const char* raw, size_t k) {
        bytes.append(raw, k);
        const bool last = first + k == e.units;
        size_t at = 0, got = 0;
        while (at < bytes.size() && (last || bytes.size() - at >= 4)) {
            if (count == n) throw miscounted("more");
            if (static_cast<unsigned char>(bytes[at]) < 0x80) {   // ASCII, as the program's own texts are
                x[got++] = bytes[at++];
                ++count;
                continue;
            }
            const size_t length = utf8Length(std::string_view(bytes).substr(at));
            if (length == 0)
                throw ofVariable(e.var.name, message("holds bytes that are no UTF-8 character in {}", place(e, count)));
            x[got++] = character(e, count++, codePoint(bytes.data() + at, length));
            at += length;
        }
        bytes.erase(0, at);
        if (got > 0) take(static_cast<size_t>(count - got), x.data(), got);
        if (last && count < n) throw miscounted(message("{}", count));
    });
}

const Entry& MatReader::Frame::entry(const std::string& name) const {
    for (const Entry& e : entries)
        if (e.var.name == name) return e;
    throw Error(message("{} holds no variable {}", path, name));
}

// Hands the stored bytes of a variable's elements to take(first, bytes, count), a piece at
// a time, then reads the variable to the end its element declares. The values of a packed
// variable count only when its stream's checksum holds: a fault that take finds in them (an
// error it raises) is raised only once the stream was read to its end and found whole, and
// nothing more is handed over after it; a fault of the stream is raised in its place.
template <class Take>
void MatReader::Frame::elements(const Entry& e, Take take) const {
    Content c(*this, e.k, e.at, e.bytes, e.packed);
    std::exception_ptr valueFault;
    if (e.var.kind != MatArray::Kind::Other && e.var.size() > 0) {
        const size_t each = sizeOfType(e.dataType);
        c.skip(e.dataAt);
        std::vector<char> raw(kPiece * each);
        for (uint64_t first = 0; first < e.units;) {
            const size_t k = static_cast<size_t>(std::min<uint64_t>(kPiece, e.units - first));
            if (c.read(raw.data(), k * each) < k * each)
                throw Error(message("{}: the data of the variable {} runs past its end", path, e.var.name));
            if (!e.packed) {
                take(static_cast<size_t>(first), raw.data(), k);
            } else if (!valueFault) {
                try {
                    take(static_cast<size_t>(first), raw.data(), k);
                } catch (const Error&) {
                    valueFault = std::current_exception();
                }
            }
            first += k;
        }
    }
    c.finish(e.var.name, e.dataEnd);
    if (valueFault) std::rethrow_exception(valueFault);
}

MatReader::MatReader(const std::string& path, const std::set<std::string>& wanted, size_t maxElements)
    : frame_(std::make_unique<Frame>()) {
    frame_->path = path;
    frame_->wanted = wanted;
    frame_->maxElements = maxElements;
    frame_->walk();
}

MatReader::~MatReader() = default;

const std::vector<MatVariable>& MatReader::variables() const { return frame_->variables; }

const MatVariable* MatReader::find(const std::string& name) const {
    for (const MatVariable& v : frame_->variables)
        if (v.name == name) return &v;
    return nullptr;
}

uint64_t MatReader::count() const { return frame_->count; }

void MatReader::numbers(const std::string& name, const TakeNumbers& take) const {
    const Entry& e = frame_->entry(name);
    if (e.var.kind != MatArray::Kind::Numeric) throw frame_->ofVariable(name, "is no numeric array");
    const bool swap = frame_->swap;
    std::vector<double> x(kPiece);
    if (e.dataType == MAT_T_DOUBLE && e.cls == MAT_C_DOUBLE && !swap)   // what the writer writes
        return frame_->elements(e, [&](size_t first, const char* raw, size_t k) {
            std::memcpy(x.data(), raw, k * sizeof(double));
            take(first, x.data(), k);
        });
    withStoredType(e.dataType, [&](auto type) {
        using S = decltype(type);
        frame_->elements(e, [&](size_t first, const char* raw, size_t k) {
            for (size_t i = 0; i < k; ++i) {
                const S stored = load<S>(raw + i * sizeof(S), swap);
                if (!classHolds(e.cls, stored)) frame_->notHeld(e, first + i, valueText(stored));
                x[i] = static_cast<double>(stored);
            }
            take(first, x.data(), k);
        });
    });
}

std::string MatReader::storedText(const std::string& name, uint64_t index) const {
    const Entry& e = frame_->entry(name);
    if (e.var.kind != MatArray::Kind::Numeric) throw frame_->ofVariable(name, "is no numeric array");
    const size_t each = sizeOfType(e.dataType);
    Frame::Content c(*frame_, e.k, e.at, e.bytes, e.packed);
    c.skip(e.dataAt + index * each);
    char raw[8];
    if (index >= e.units || c.read(raw, each) < each)
        throw Error(message("{}: the data of the variable {} runs past its end", frame_->path, name));
    return withStoredType(e.dataType, [&](auto type) { return valueText(load<decltype(type)>(raw, frame_->swap)); });
}

void MatReader::chars(const std::string& name, const TakeChars& take) const {
    const Entry& e = frame_->entry(name);
    if (e.var.kind != MatArray::Kind::Char) throw frame_->ofVariable(name, "is no character array");
    if (e.dataType == MAT_T_UTF8) return frame_->utf8Chars(e, take);
    if (e.dataType == MAT_T_UINT8)   // what the writer writes: the bytes are the characters
        return frame_->elements(e, [&](size_t first, const char* raw, size_t k) { take(first, raw, k); });
    const bool swap = frame_->swap;
    std::vector<char> x(kPiece);
    withStoredType(e.dataType, [&](auto type) {
        using S = decltype(type);
        // characters stored as fractions or in 64 bits are refused with the header (holdsCharacters)
        if constexpr (std::is_integral_v<S> && sizeof(S) <= 4)
            frame_->elements(e, [&](size_t first, const char* raw, size_t k) {
                for (size_t i = 0; i < k; ++i)
                    x[i] = frame_->character(e, first + i, load<S>(raw + i * sizeof(S), swap));
                take(first, x.data(), k);
            });
    });
}

MatArray MatReader::array(const std::string& name) const {
    const Entry& e = frame_->entry(name);
    MatArray a;
    a.name = name;
    a.kind = e.var.kind;
    a.rows = e.var.rows;
    a.cols = e.var.cols;
    if (a.kind == MatArray::Kind::Numeric) {
        a.numbers.resize(a.size());
        numbers(name, [&](size_t first, const double* x, size_t n) { std::copy(x, x + n, a.numbers.begin() + first); });
    } else if (a.kind == MatArray::Kind::Char) {
        a.chars.resize(a.size());
        chars(name, [&](size_t first, const char* x, size_t n) { std::copy(x, x + n, a.chars.begin() + first); });
    }
    return a;
}

void MatReader::checkData() const {
    for (const Entry& e : frame_->entries) frame_->elements(e, [](size_t, const char*, size_t) {});
}

MatWriter::MatWriter(const std::string& path, bool compress) : compress_(compress), path_(path) {
    errno = 0;
    mat_ = Mat_CreateVer(path.c_str(), nullptr, MAT_FT_MAT5);
    if (!mat_) throw Error(withReason(message("Cannot create {}", path), errno));
}

MatWriter::~MatWriter() {
    if (mat_) Mat_Close(asMat(mat_));
}

void MatWriter::numbers(const std::string& name, size_t rows, size_t cols, const double* data) {
    size_t dims[2] = {rows, cols};
    matvar_t* v = Mat_VarCreate(name.c_str(), MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, const_cast<double*>(data),
                                MAT_F_DONT_COPY_DATA);
    if (int err = writeVar(asMat(mat_), path_, v, compress_)) lastError_ = err;
    written(name, rows * cols * sizeof(double));
}

void MatWriter::chars(const std::string& name, size_t rows, size_t cols, const char* data) {
    size_t dims[2] = {rows, cols};
    matvar_t* v = Mat_VarCreate(name.c_str(), MAT_C_CHAR, MAT_T_UINT8, 2, dims, const_cast<char*>(data),
                                MAT_F_DONT_COPY_DATA);
    if (int err = writeVar(asMat(mat_), path_, v, compress_)) lastError_ = err;
    written(name, rows * cols);
}

// An uncompressed variable of two dimensions takes its tag, its array flags, its
// dimensions, its name (within its tag up to four characters) and its data, each element
// padded to 8 bytes.
void MatWriter::written(const std::string& name, size_t dataBytes) {
    names_.push_back(name);
    bytes_ += 8 + 16 + 16 + (name.size() <= 4 ? 8 : 8 + padded(name.size())) + 8 + padded(dataBytes);
}

std::optional<uint64_t> MatWriter::bytes() const {
    if (compress_) return std::nullopt;
    return bytes_;
}

void MatWriter::close() {
    if (!mat_) return;
    errno = 0;
    int rc = Mat_Close(asMat(mat_));
    mat_ = nullptr;
    if (rc != 0) throw Error(withReason(message("Cannot write {}", path_), errno));
    if (errno != 0) lastError_ = errno;
}

MatContents checkMatFile(const std::string& path, const std::set<std::string>& wanted, size_t maxElements) {
    MatReader r(path, wanted, maxElements);
    r.checkData();
    MatContents out{.names = {}, .count = r.count()};
    for (const MatVariable& v : r.variables()) out.names.push_back(v.name);
    return out;
}

std::vector<MatArray> readMatFile(const std::string& path, const std::set<std::string>& wanted, size_t maxElements) {
    MatReader r(path, wanted, maxElements);
    std::vector<MatArray> out;
    for (const MatVariable& v : r.variables()) out.push_back(r.array(v.name));
    return out;
}

} // namespace zk
