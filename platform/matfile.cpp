#include "platform/matfile.h"

#include "platform/error.h"
#include "platform/files.h"

#include <matio.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zk {

namespace {

uint64_t padded(uint64_t n) { return (n + 7) / 8 * 8; }

mat_t* asMat(void* p) { return static_cast<mat_t*>(p); }

// Writes one variable; the system's error seen while writing, 0 for none.
int writeVar(mat_t* mat, const std::string& path, matvar_t* var, bool compress) {
    if (!var) throw Error("Cannot write " + path + ": out of memory");
    errno = 0;
    int rc = Mat_VarWrite(mat, var, compress ? MAT_COMPRESSION_ZLIB : MAT_COMPRESSION_NONE);
    const int err = errno;
    Mat_VarFree(var);
    if (rc != 0) throw Error(withReason("Cannot write " + path, err));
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

// A value of type T stored at p, in the file's byte order.
template <class T>
T load(const char* p, bool swap) {
    char b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = p[swap ? sizeof(T) - 1 - i : i];
    T x;
    std::memcpy(&x, b, sizeof(T));
    return x;
}

// An element stored as type t, as a double.
double storedNumber(const char* p, uint32_t t, bool swap) {
    switch (t) {
    case MAT_T_INT8: return load<int8_t>(p, swap);
    case MAT_T_UINT8: case MAT_T_UTF8: return load<uint8_t>(p, swap);
    case MAT_T_INT16: return load<int16_t>(p, swap);
    case MAT_T_UINT16: case MAT_T_UTF16: return load<uint16_t>(p, swap);
    case MAT_T_INT32: return load<int32_t>(p, swap);
    case MAT_T_UINT32: case MAT_T_UTF32: return load<uint32_t>(p, swap);
    case MAT_T_SINGLE: return load<float>(p, swap);
    case MAT_T_INT64: return static_cast<double>(load<int64_t>(p, swap));
    case MAT_T_UINT64: return static_cast<double>(load<uint64_t>(p, swap));
    default: return load<double>(p, swap);
    }
}

template <class T>
double clamped(double x) {
    if (std::isnan(x)) return 0;
    return std::clamp(std::trunc(x), double(std::numeric_limits<T>::lowest()), double(std::numeric_limits<T>::max()));
}

// A stored value as an element of the array's class holds it: a value stored wider than its
// class is narrowed, whole-number classes dropping the fraction.
double asClass(double x, uint32_t cls) {
    switch (cls) {
    case MAT_C_SINGLE: return static_cast<float>(x);
    case MAT_C_INT8: return clamped<int8_t>(x);
    case MAT_C_UINT8: return clamped<uint8_t>(x);
    case MAT_C_INT16: return clamped<int16_t>(x);
    case MAT_C_UINT16: return clamped<uint16_t>(x);
    case MAT_C_INT32: return clamped<int32_t>(x);
    case MAT_C_UINT32: return clamped<uint32_t>(x);
    case MAT_C_INT64: return clamped<int64_t>(x);
    case MAT_C_UINT64: return clamped<uint64_t>(x);
    default: return x;
    }
}

// One variable of the file as its header declares it, and where its data lies.
struct Entry {
    MatVariable var;
    int k = 0;                  // its number in the file, from 1
    uint64_t at = 0;            // offset of its element's bytes, after the element's tag
    uint32_t bytes = 0;         // the element's byte count (of a packed one, the packed bytes)
    bool packed = false;
    bool wanted = false;
    uint32_t cls = 0;
    uint64_t elements = 0;      // what its dimensions declare
    uint32_t dataType = 0;
    uint64_t dataAt = 0;        // offset of its data in its content
};

// Elements read and converted at a time: 512 KiB as stored (at most 8 bytes each) and as
// many converted, within MatReader::kBufferBytes with the unpacking's buffers.
constexpr size_t kPiece = size_t{1} << 16;
static_assert(2 * 8 * kPiece + (1 << 18) <= MatReader::kBufferBytes);

// One sub-element of a variable at offset p of b: its type, its byte count and the offset
// of its data; the offset after it. Small elements keep up to four bytes in their tag.
struct Sub {
    uint32_t type = 0, bytes = 0;
    size_t data = 0, next = 0;
};

} // namespace

// The frame of a MAT-file (version 5): a header, then top-level data elements, each a
// variable (packed with deflate or not) of array flags, dimensions, name and data.
struct MatReader::Frame {
    std::string path;
    std::set<std::string> wanted;
    uint64_t maxElements = 0;
    int fd = -1;
    uint64_t size = 0;
    bool swap = false;
    std::vector<Entry> entries;
    std::vector<MatVariable> variables;   // the first of each wanted name
    std::vector<std::string> names;

    static constexpr size_t kHead = 4096;   // the flags, dimensions and name of any sound array
    static constexpr uint64_t kMaxUnpacked = uint64_t{1} << 36;

    ~Frame() {
        if (fd >= 0) ::close(fd);
    }

    Error cut(int k) const { return Error(path + " is cut short inside its variable number " + std::to_string(k)); }
    Error broken(int k, const std::string& what) const {
        return Error(path + ": its variable number " + std::to_string(k) + " " + what);
    }
    Error ofVariable(const std::string& name, const std::string& what) const {
        return Error(path + ": the variable " + name + " " + what);
    }

    uint32_t u32(const std::string& b, size_t at) const { return load<uint32_t>(b.data() + at, swap); }

    // Up to n bytes of the file from offset at; fewer only at its end.
    std::string readAt(uint64_t at, uint64_t n) const {
        std::string b(n, '\0');
        size_t got = 0;
        while (got < n) {
            const ssize_t r = ::pread(fd, b.data() + got, n - got, static_cast<off_t>(at + got));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) throw Error(withReason("Cannot read " + path, errno));
            if (r == 0) break;
            got += static_cast<size_t>(r);
        }
        b.resize(got);
        return b;
    }

    class Content;
    void walk();
    void readHead(const std::string& b, std::optional<uint64_t> length, Entry& e);
    const Entry& entry(const std::string& name) const;
    template <class Take>
    void elements(const Entry& e, Take take) const;
};

// The content of one variable, the bytes after its element's tag, read in order: from the
// file, or unpacked as they are asked for.
class MatReader::Frame::Content {
public:
    Content(const Frame& f, const Entry& e) : f_(f), e_(e) {
        if (!e.packed) return;
        if (inflateInit(&z_) != Z_OK) throw Error("Cannot read " + f.path + ": out of memory");
        zInit_ = true;
        try {   // a packed element begins with the tag of what it unpacks to
            char tag[8];
            if (unpack(tag, 8) < 8) throw f.cut(e.k);
            tagType_ = load<uint32_t>(tag, f.swap);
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
    uint32_t tagType() const { return e_.packed ? tagType_ : uint32_t{MAT_T_MATRIX}; }

    // Up to n bytes; fewer only at the end of the content.
    size_t read(char* dst, size_t n) {
        if (e_.packed) return unpack(dst, n);
        const std::string b = f_.readAt(e_.at + pos_, std::min<uint64_t>(n, e_.bytes - pos_));
        std::memcpy(dst, b.data(), b.size());
        pos_ += b.size();
        return b.size();
    }
    void skip(uint64_t n) {
        if (!e_.packed) {
            pos_ = std::min<uint64_t>(e_.bytes, pos_ + n);
            return;
        }
        char scratch[1 << 14];
        while (n > 0 && !ended_) n -= unpack(scratch, std::min<uint64_t>(n, sizeof scratch));
    }
    // A packed variable is unpacked to the end of its stream.
    void drain() {
        char scratch[1 << 14];
        while (e_.packed && !ended_) unpack(scratch, sizeof scratch);
    }

private:
    size_t unpack(char* dst, size_t n) {
        size_t got = 0;
        while (got < n && !ended_) {
            if (z_.avail_in == 0 && packedLeft_ > 0) {
                in_ = f_.readAt(e_.at + (e_.bytes - packedLeft_), std::min<uint64_t>(packedLeft_, 1 << 16));
                if (in_.empty()) throw f_.cut(e_.k);
                packedLeft_ -= in_.size();
                z_.next_in = reinterpret_cast<Bytef*>(in_.data());
                z_.avail_in = static_cast<uInt>(in_.size());
            }
            z_.next_out = reinterpret_cast<Bytef*>(dst + got);
            z_.avail_out = static_cast<uInt>(std::min<size_t>(n - got, 1 << 30));
            const uInt before = z_.avail_out;
            const int rc = inflate(&z_, Z_NO_FLUSH);
            if (rc == Z_BUF_ERROR && z_.avail_in == 0 && packedLeft_ == 0) throw f_.cut(e_.k);   // the stream stops early
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) throw f_.broken(e_.k, "is packed wrongly");
            got += before - z_.avail_out;
            total_ += before - z_.avail_out;
            if (total_ > kMaxUnpacked) throw f_.broken(e_.k, "unpacks to more than the program reads");
            if (rc == Z_STREAM_END) ended_ = true;
        }
        return got;
    }

    const Frame& f_;
    const Entry& e_;
    uint64_t pos_ = 0;
    z_stream z_{};
    bool zInit_ = false, ended_ = false;
    uint32_t tagType_ = 0;
    uint64_t packedLeft_ = e_.bytes, total_ = 0;
    std::string in_;
};

void MatReader::Frame::walk() {
    fd = openRegularFile(path);
    const std::string head = readAt(0, 128);
    if (head.empty()) throw Error(path + " is empty");
    if (head.size() < 128 || head.compare(0, 6, "MATLAB") != 0 ||
        !(head.compare(126, 2, "IM") == 0 || head.compare(126, 2, "MI") == 0))
        throw Error(path + " is no MAT-file (version 5)");
    swap = head.compare(126, 2, "MI") == 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw Error(withReason("Cannot read " + path, errno));
    size = static_cast<uint64_t>(st.st_size);
    uint64_t p = 128;
    for (int k = 1; p < size; ++k) {
        const std::string tag = readAt(p, 8);
        if (tag.size() < 8) throw cut(k);
        const uint32_t type = u32(tag, 0), bytes = u32(tag, 4);
        if (p + 8 + bytes > size) throw cut(k);
        Entry e{.var = {}, .k = k, .at = p + 8, .bytes = bytes, .packed = type == MAT_T_COMPRESSED};
        p += 8 + (e.packed ? uint64_t{bytes} : padded(bytes));
        if (e.packed) {
            // only the first bytes are unpacked now, the rest when the variable is read
            Content c(*this, e);
            if (c.tagType() != MAT_T_MATRIX) continue;
            std::string b(kHead, '\0');
            b.resize(c.read(b.data(), kHead));
            readHead(b, b.size() < kHead ? std::optional<uint64_t>(b.size()) : std::nullopt, e);
        } else if (type == MAT_T_MATRIX) {
            readHead(readAt(e.at, std::min<uint64_t>(bytes, kHead)), bytes, e);
        } else {
            continue;
        }
        if (e.wanted && !std::any_of(variables.begin(), variables.end(), [&](auto& v) { return v.name == e.var.name; }))
            variables.push_back(e.var);
        entries.push_back(std::move(e));
    }
}

// The header of a variable: b holds the first bytes of its content, length all of them when
// known (a packed variable's length is known only once it is unpacked to its end). Every
// variable is checked so far that passing over it is safe; a wanted one so far that its data
// holds what its dimensions declare, as far as its header tells.
void MatReader::Frame::readHead(const std::string& b, std::optional<uint64_t> length, Entry& e) {
    const int k = e.k;
    const uint64_t len = length.value_or(UINT64_MAX);
    auto sub = [&](size_t p) {
        if (p + 8 > b.size() || p + 8 > len) throw broken(k, "ends inside its header");
        Sub s;
        const uint32_t t = u32(b, p);
        if (t >> 16) {
            s.type = t & 0xFFFF;
            s.bytes = t >> 16;
            if (s.bytes > 4) throw broken(k, "has a broken header");
            s.data = p + 4;
            s.next = p + 8;
            return s;
        }
        s.type = t;
        s.bytes = u32(b, p + 4);
        s.data = p + 8;
        s.next = p + 8 + padded(s.bytes);
        return s;
    };
    const Sub flags = sub(0);
    if (flags.bytes < 8 || flags.data + 8 > b.size()) throw broken(k, "has broken array flags");
    e.cls = u32(b, flags.data) & 0xFF;
    const bool complex = u32(b, flags.data) & 0x0800;
    const Sub dims = sub(flags.next);
    if (dims.type != MAT_T_INT32 || dims.bytes % 4 != 0 || dims.bytes < 8 || dims.data + dims.bytes > b.size())
        throw broken(k, "has broken dimensions");
    uint64_t n = 1;
    for (size_t i = 0; i < dims.bytes / 4; ++i) {
        const int32_t d = static_cast<int32_t>(u32(b, dims.data + 4 * i));
        if (d < 0) throw broken(k, "has a negative dimension");
        if (__builtin_mul_overflow(n, static_cast<uint64_t>(d), &n)) n = UINT64_MAX;
    }
    e.elements = n;
    const Sub name = sub(dims.next);
    if (name.data + name.bytes > b.size()) throw broken(k, "has a name too long");
    std::string text = b.substr(name.data, name.bytes);
    text = text.substr(0, text.find('\0'));   // a name ends at a NUL byte, as matio reads it
    names.push_back(text);
    e.var.name = text;
    const bool numeric = isNumericClass(e.cls);
    // a saved state holds no cell, field or object, and a reader that passes over one may
    // have to lay it out at the size its dimensions give
    if (!(numeric || e.cls == MAT_C_CHAR || e.cls == MAT_C_EMPTY || e.cls == MAT_C_SPARSE))
        throw ofVariable(text, "is no numeric or character array");
    if (!wanted.count(text)) return;
    e.wanted = true;
    if (dims.bytes == 8 && !complex && e.cls != MAT_C_EMPTY) {
        e.var.rows = u32(b, dims.data);
        e.var.cols = u32(b, dims.data + 4);
        if (e.cls == MAT_C_CHAR) e.var.kind = MatArray::Kind::Char;
        else if (numeric || n == 0) e.var.kind = MatArray::Kind::Numeric;
    }
    if (e.cls == MAT_C_EMPTY) e.var.kind = MatArray::Kind::Numeric;   // of no element
    if (e.cls == MAT_C_EMPTY) return;
    if (!(numeric || e.cls == MAT_C_CHAR) || complex) throw ofVariable(text, "is no numeric or character array");
    if (n > maxElements)
        throw ofVariable(text, "declares more elements (" + std::to_string(n) + ") than the program reads");
    if (name.next + 8 > len) throw ofVariable(text, "has no data");
    const Sub data = sub(name.next);
    const size_t each = sizeOfType(data.type);
    if (each == 0) throw ofVariable(text, "holds data of an unknown type");
    if (e.cls == MAT_C_CHAR && each > 2) throw ofVariable(text, "holds characters of more than two bytes");
    if (data.data + uint64_t{data.bytes} > len) throw Error(path + ": the data of the variable " + text + " runs past its end");
    if (data.bytes / each < n)
        throw ofVariable(text, "declares " + std::to_string(n) + " elements but holds " + std::to_string(data.bytes / each));
    e.dataType = data.type;
    e.dataAt = data.data;
}

const Entry& MatReader::Frame::entry(const std::string& name) const {
    for (const Entry& e : entries)
        if (e.wanted && e.var.name == name) return e;
    throw Error(path + " holds no variable " + name);
}

// Hands the stored bytes of a variable's elements to take(first, bytes, count), a piece at
// a time, then reads the variable to its end.
template <class Take>
void MatReader::Frame::elements(const Entry& e, Take take) const {
    Content c(*this, e);
    if (e.var.kind == MatArray::Kind::Other || e.var.size() == 0) return c.drain();
    const size_t each = sizeOfType(e.dataType);
    c.skip(e.dataAt);
    std::vector<char> raw(kPiece * each);
    for (uint64_t first = 0; first < e.elements;) {
        const size_t k = static_cast<size_t>(std::min<uint64_t>(kPiece, e.elements - first));
        if (c.read(raw.data(), k * each) < k * each)
            throw Error(path + ": the data of the variable " + e.var.name + " runs past its end");
        take(static_cast<size_t>(first), raw.data(), k);
        first += k;
    }
    c.drain();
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

const std::vector<std::string>& MatReader::names() const { return frame_->names; }

void MatReader::numbers(const std::string& name, const TakeNumbers& take) const {
    const Entry& e = frame_->entry(name);
    if (e.var.kind != MatArray::Kind::Numeric) throw frame_->ofVariable(name, "is no numeric array");
    const size_t each = sizeOfType(e.dataType);
    const bool swap = frame_->swap;
    std::vector<double> x(kPiece);
    const bool asStored = e.dataType == MAT_T_DOUBLE && e.cls == MAT_C_DOUBLE && !swap;   // what the writer writes
    frame_->elements(e, [&](size_t first, const char* raw, size_t k) {
        if (asStored) std::memcpy(x.data(), raw, k * sizeof(double));
        else
            for (size_t i = 0; i < k; ++i) x[i] = asClass(storedNumber(raw + i * each, e.dataType, swap), e.cls);
        take(first, x.data(), k);
    });
}

void MatReader::chars(const std::string& name, const TakeChars& take) const {
    const Entry& e = frame_->entry(name);
    if (e.var.kind != MatArray::Kind::Char) throw frame_->ofVariable(name, "is no character array");
    const bool wide = sizeOfType(e.dataType) == 2, swap = frame_->swap;
    std::vector<char> x(kPiece);
    frame_->elements(e, [&](size_t first, const char* raw, size_t k) {
        if (!wide) return take(first, raw, k);
        for (size_t i = 0; i < k; ++i) x[i] = static_cast<char>(load<uint16_t>(raw + 2 * i, swap) & 0xFF);
        take(first, x.data(), k);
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
    for (const Entry& e : frame_->entries)
        if (e.wanted) frame_->elements(e, [](size_t, const char*, size_t) {});
}

MatWriter::MatWriter(const std::string& path, bool compress) : compress_(compress), path_(path) {
    errno = 0;
    mat_ = Mat_CreateVer(path.c_str(), nullptr, MAT_FT_MAT5);
    if (!mat_) throw Error(withReason("Cannot create " + path, errno));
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
    if (rc != 0) throw Error(withReason("Cannot write " + path_, errno));
    if (errno != 0) lastError_ = errno;
}

std::vector<std::string> checkMatFile(const std::string& path, const std::set<std::string>& wanted,
                                      size_t maxElements) {
    MatReader r(path, wanted, maxElements);
    r.checkData();
    return r.names();
}

std::vector<MatArray> readMatFile(const std::string& path, const std::set<std::string>& wanted, size_t maxElements) {
    MatReader r(path, wanted, maxElements);
    std::vector<MatArray> out;
    for (const MatVariable& v : r.variables()) out.push_back(r.array(v.name));
    return out;
}

} // namespace zk
