#include "platform/matfile.h"

#include "platform/error.h"

#include <matio.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>

namespace zk {

namespace {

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

uint64_t padded(uint64_t n) { return (n + 7) / 8 * 8; }

// The data of v holds at least n elements of type T.
template <class T>
bool holds(const matvar_t* v, size_t n) {
    return v->data && v->data_size == static_cast<int>(sizeof(T)) && v->nbytes / sizeof(T) >= n;
}

template <class T>
bool copyNumbers(const matvar_t* v, size_t n, std::vector<double>& out) {
    if (!holds<T>(v, n)) return false;
    const T* d = static_cast<const T*>(v->data);
    out.resize(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<double>(d[i]);
    return true;
}

bool isNumeric(matio_classes c) {
    switch (c) {
    case MAT_C_DOUBLE: case MAT_C_SINGLE: case MAT_C_INT8: case MAT_C_UINT8: case MAT_C_INT16:
    case MAT_C_UINT16: case MAT_C_INT32: case MAT_C_UINT32: case MAT_C_INT64: case MAT_C_UINT64: return true;
    default: return false;
    }
}

bool readNumbers(const matvar_t* v, size_t n, std::vector<double>& out) {
    switch (v->class_type) {
    case MAT_C_DOUBLE: return copyNumbers<double>(v, n, out);
    case MAT_C_SINGLE: return copyNumbers<float>(v, n, out);
    case MAT_C_INT8: return copyNumbers<int8_t>(v, n, out);
    case MAT_C_UINT8: return copyNumbers<uint8_t>(v, n, out);
    case MAT_C_INT16: return copyNumbers<int16_t>(v, n, out);
    case MAT_C_UINT16: return copyNumbers<uint16_t>(v, n, out);
    case MAT_C_INT32: return copyNumbers<int32_t>(v, n, out);
    case MAT_C_UINT32: return copyNumbers<uint32_t>(v, n, out);
    case MAT_C_INT64: return copyNumbers<int64_t>(v, n, out);
    case MAT_C_UINT64: return copyNumbers<uint64_t>(v, n, out);
    default: return false;
    }
}

bool readChars(const matvar_t* v, size_t n, std::string& out) {
    switch (v->data_type) {
    case MAT_T_UINT8:
    case MAT_T_INT8:
    case MAT_T_UTF8:
        if (!holds<uint8_t>(v, n)) return false;
        out.assign(static_cast<const char*>(v->data), n);
        return true;
    case MAT_T_UINT16:
    case MAT_T_INT16:
    case MAT_T_UTF16: {
        if (!holds<uint16_t>(v, n)) return false;
        out.resize(n);
        const uint16_t* d = static_cast<const uint16_t*>(v->data);
        for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(d[i] & 0xFF);
        return true;
    }
    default: return false;
    }
}

// A variable whose data does not hold its declared dimensions raises zk::Error.
MatArray convert(const matvar_t* v, const std::string& path) {
    MatArray a;
    a.name = v->name ? v->name : "";
    if (v->rank != 2 || v->isComplex) return a;
    a.rows = v->dims[0];
    a.cols = v->dims[1];
    const size_t n = a.size();
    auto short_ = [&] {
        return Error(path + ": the variable " + a.name + " holds fewer elements than its dimensions " +
                     std::to_string(a.rows) + "x" + std::to_string(a.cols));
    };
    if (n > 0 && !v->data) throw short_();
    if (v->class_type == MAT_C_CHAR) {
        if (n > 0 && !readChars(v, n, a.chars)) throw short_();
        a.kind = MatArray::Kind::Char;
    } else if (v->class_type == MAT_C_EMPTY || n == 0) {
        a.kind = MatArray::Kind::Numeric;
    } else if (isNumeric(v->class_type)) {
        if (!readNumbers(v, n, a.numbers)) throw short_();
        a.kind = MatArray::Kind::Numeric;
    }
    return a;
}

// The frame of a MAT-file (version 5), walked before matio reads it, so that matio is
// given no variable whose data is shorter than its dimensions or larger than the file can
// hold: a header, then top-level data elements, each a variable (packed with deflate or
// not) of array flags, dimensions, name and data.
class FrameCheck {
public:
    FrameCheck(const std::string& path, const std::set<std::string>& wanted, uint64_t maxElements)
        : path_(path), wanted_(wanted), maxElements_(maxElements) {}

    const std::vector<std::string>& names() const { return names_; }

    void run() {
        in_.open(path_, std::ios::binary);
        if (!in_) throw Error("Cannot open " + path_);
        std::string head(128, '\0');
        in_.read(head.data(), 128);
        const size_t got = static_cast<size_t>(in_.gcount());
        if (got == 0) throw Error(path_ + " is empty");
        if (got < 128 || head.compare(0, 6, "MATLAB") != 0 ||
            !(head.compare(126, 2, "IM") == 0 || head.compare(126, 2, "MI") == 0))
            throw Error(path_ + " is no MAT-file (version 5)");
        swap_ = head.compare(126, 2, "MI") == 0;
        in_.seekg(0, std::ios::end);
        const uint64_t size = static_cast<uint64_t>(in_.tellg());
        uint64_t p = 128;
        for (int k = 1; p < size; ++k) {
            std::string tag = readAt(p, 8);
            if (tag.size() < 8) throw cut(k);
            const uint32_t type = u32(tag, 0), bytes = u32(tag, 4);
            if (p + 8 + bytes > size) throw cut(k);
            if (type == MAT_T_COMPRESSED) checkPacked(p + 8, bytes, k);
            else if (type == MAT_T_MATRIX) checkVariable(readAt(p + 8, std::min<uint64_t>(bytes, kHead)), bytes, k);
            p += 8 + (type == MAT_T_COMPRESSED ? uint64_t{bytes} : (uint64_t{bytes} + 7) / 8 * 8);
        }
    }

private:
    static constexpr size_t kHead = 4096;   // the flags, dimensions and name of any sound array

    Error cut(int k) const { return Error(path_ + " is cut short inside its variable number " + std::to_string(k)); }
    Error broken(int k, const std::string& what) const {
        return Error(path_ + ": its variable number " + std::to_string(k) + " " + what);
    }

    uint32_t u32(const std::string& b, size_t at) const {
        uint32_t x;
        std::memcpy(&x, b.data() + at, 4);
        return swap_ ? __builtin_bswap32(x) : x;
    }

    std::string readAt(uint64_t at, uint64_t n) {
        std::string b(n, '\0');
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(at));
        in_.read(b.data(), static_cast<std::streamsize>(n));
        b.resize(static_cast<size_t>(in_.gcount()));
        return b;
    }

    // A packed variable: the first bytes of the unpacked stream are checked as a variable,
    // and the stream is unpacked to its end (into a small buffer) to learn its length.
    void checkPacked(uint64_t at, uint32_t bytes, int k) {
        z_stream z{};
        if (inflateInit(&z) != Z_OK) throw Error("Cannot read " + path_ + ": out of memory");
        struct End {
            z_stream& z;
            ~End() { inflateEnd(&z); }
        } end{z};
        std::string head;
        uint64_t total = 0;
        std::vector<unsigned char> out(1 << 16);
        uint64_t left = bytes;
        for (;;) {
            if (z.avail_in == 0 && left > 0) {
                inBuf_ = readAt(at + (bytes - left), std::min<uint64_t>(left, 1 << 16));
                if (inBuf_.empty()) throw cut(k);
                left -= inBuf_.size();
                z.next_in = reinterpret_cast<Bytef*>(inBuf_.data());
                z.avail_in = static_cast<uInt>(inBuf_.size());
            }
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            const int rc = inflate(&z, Z_NO_FLUSH);
            if (rc == Z_BUF_ERROR && z.avail_in == 0 && left == 0) throw cut(k);   // the stream stops early
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) throw broken(k, "is packed wrongly");
            const size_t got = out.size() - z.avail_out;
            if (head.size() < kHead + 8) head.append(reinterpret_cast<char*>(out.data()), std::min(got, kHead + 8 - head.size()));
            total += got;
            if (total > kMaxUnpacked) throw broken(k, "unpacks to more than the program reads");
            if (rc == Z_STREAM_END) break;
        }
        if (head.size() < 8) throw cut(k);
        if (u32(head, 0) != MAT_T_MATRIX) return;
        // the unpacked length counts, not the tag's: some writers give the size the
        // characters would take at two bytes each
        checkVariable(head.substr(8), total - 8, k);
    }

    // One sub-element of a variable at offset p of b: its type, its byte count and the
    // offset of its data; the offset after it is returned. Small elements keep up to four
    // bytes in their tag.
    struct Sub {
        uint32_t type = 0, bytes = 0;
        size_t data = 0, next = 0;
    };
    Sub sub(const std::string& b, size_t p, uint64_t length, int k) const {
        if (p + 8 > b.size() || p + 8 > length) throw broken(k, "ends inside its header");
        Sub e;
        const uint32_t t = u32(b, p);
        if (t >> 16) {
            e.type = t & 0xFFFF;
            e.bytes = t >> 16;
            if (e.bytes > 4) throw broken(k, "has a broken header");
            e.data = p + 4;
            e.next = p + 8;
            return e;
        }
        e.type = t;
        e.bytes = u32(b, p + 4);
        e.data = p + 8;
        e.next = p + 8 + (uint64_t{e.bytes} + 7) / 8 * 8;
        return e;
    }

    static size_t sizeOfType(uint32_t t) {
        switch (t) {
        case MAT_T_INT8: case MAT_T_UINT8: case MAT_T_UTF8: return 1;
        case MAT_T_INT16: case MAT_T_UINT16: case MAT_T_UTF16: return 2;
        case MAT_T_INT32: case MAT_T_UINT32: case MAT_T_SINGLE: case MAT_T_UTF32: return 4;
        case MAT_T_INT64: case MAT_T_UINT64: case MAT_T_DOUBLE: return 8;
        default: return 0;
        }
    }

    // A variable's content (b: its first bytes; length: all its bytes). Only the variables
    // that will be read are checked: numeric or character arrays whose data holds what
    // their dimensions promise, within the program's limit.
    void checkVariable(const std::string& b, uint64_t length, int k) {
        Sub flags = sub(b, 0, length, k);
        if (flags.bytes < 8 || flags.data + 8 > b.size()) throw broken(k, "has broken array flags");
        const uint32_t cls = u32(b, flags.data) & 0xFF;
        const bool complex = u32(b, flags.data) & 0x0800;
        Sub dims = sub(b, flags.next, length, k);
        if (dims.type != MAT_T_INT32 || dims.bytes % 4 != 0 || dims.bytes < 8 || dims.data + dims.bytes > b.size())
            throw broken(k, "has broken dimensions");
        uint64_t n = 1;
        for (size_t i = 0; i < dims.bytes / 4; ++i) {
            const int32_t d = static_cast<int32_t>(u32(b, dims.data + 4 * i));
            if (d < 0) throw broken(k, "has a negative dimension");
            if (__builtin_mul_overflow(n, static_cast<uint64_t>(d), &n)) n = UINT64_MAX;
        }
        Sub name = sub(b, dims.next, length, k);
        if (name.data + name.bytes > b.size()) throw broken(k, "has a name too long");
        std::string text = b.substr(name.data, name.bytes);
        text = text.substr(0, text.find('\0'));   // matio reads the name as a C string
        names_.push_back(text);
        const bool numeric = cls >= MAT_C_DOUBLE && cls <= MAT_C_UINT64;
        // matio lays out every cell, field or object of a variable even to pass it over, at
        // a size its dimensions give; a saved state holds none of them
        if (!(numeric || cls == MAT_C_CHAR || cls == MAT_C_EMPTY || cls == MAT_C_SPARSE))
            throw Error(path_ + ": the variable " + text + " is no numeric or character array");
        if (!wanted_.count(text)) return;
        if (cls == MAT_C_EMPTY) return;
        if (!(numeric || cls == MAT_C_CHAR) || complex)
            throw Error(path_ + ": the variable " + text + " is no numeric or character array");
        if (n > maxElements_)
            throw Error(path_ + ": the variable " + text + " declares more elements (" + std::to_string(n) +
                        ") than the program reads");
        if (name.next + 8 > length) throw Error(path_ + ": the variable " + text + " has no data");
        Sub data = sub(b, name.next, length, k);
        const size_t each = sizeOfType(data.type);
        if (each == 0) throw Error(path_ + ": the variable " + text + " holds data of an unknown type");
        if (data.data + uint64_t{data.bytes} > length)
            throw Error(path_ + ": the data of the variable " + text + " runs past its end");
        if (data.bytes / each < n)
            throw Error(path_ + ": the variable " + text + " declares " + std::to_string(n) + " elements but holds " +
                        std::to_string(data.bytes / each));
    }

    static constexpr uint64_t kMaxUnpacked = uint64_t{1} << 36;
    std::string path_;
    const std::set<std::string>& wanted_;
    uint64_t maxElements_;
    std::ifstream in_;
    std::string inBuf_;
    bool swap_ = false;
    std::vector<std::string> names_;
};
} // namespace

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
    FrameCheck check(path, wanted, maxElements);
    check.run();
    return check.names();
}

std::vector<MatArray> readMatFile(const std::string& path, const std::set<std::string>& wanted, size_t maxElements) {
    FrameCheck(path, wanted, maxElements).run();
    mat_t* mat = Mat_Open(path.c_str(), MAT_ACC_RDONLY);
    if (!mat) throw Error("Cannot read " + path + " as a MAT-file");
    struct Closer {
        mat_t* m;
        ~Closer() { Mat_Close(m); }
    } closer{mat};
    std::vector<std::string> names;
    while (matvar_t* info = Mat_VarReadNextInfo(mat)) {
        std::string name = info->name ? info->name : "";
        Mat_VarFree(info);
        if (wanted.count(name)) names.push_back(std::move(name));
    }
    std::vector<MatArray> out;
    for (const std::string& name : names) {
        matvar_t* v = Mat_VarRead(mat, name.c_str());
        if (!v) throw Error("Cannot read the variable " + name + " of " + path);
        try {
            out.push_back(convert(v, path));
        } catch (...) {
            Mat_VarFree(v);
            throw;
        }
        Mat_VarFree(v);
    }
    return out;
}

} // namespace zk
