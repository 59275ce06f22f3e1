#include "tests/support/packed_state.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

namespace zktest {

namespace {

// MAT-file (version 5) data types and array classes
constexpr uint32_t kInt8 = 1, kUint8 = 2, kInt32 = 5, kUint32 = 6, kDouble = 9, kMatrix = 14, kPacked = 15;
constexpr uint32_t kCharClass = 4, kDoubleClass = 6;

std::string le32(uint32_t x) {
    std::string b(4, '\0');
    std::memcpy(b.data(), &x, 4);
    return b;
}

std::string bytesOf(double x) {
    std::string b(8, '\0');
    std::memcpy(b.data(), &x, 8);
    return b;
}

uint64_t padded(uint64_t n) { return (n + 7) / 8 * 8; }

// Part of a variable's unpacked bytes: count repeats of unit.
struct Run {
    std::string unit;
    uint64_t count;
    uint64_t bytes() const { return unit.size() * count; }
};

// Deflates bytes given to a raw stream; flush Z_FULL_FLUSH leaves the output at a byte
// boundary with no reference to what came before, Z_FINISH ends it with the last block.
void deflateInto(z_stream& z, const std::string& in, int flush, std::string& out) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    unsigned char buf[1 << 14];
    int rc;
    do {
        z.next_out = buf;
        z.avail_out = sizeof buf;
        rc = deflate(&z, flush);
        if (rc == Z_STREAM_ERROR) throw std::runtime_error("deflate failed");
        out.append(reinterpret_cast<char*>(buf), sizeof buf - z.avail_out);
    } while (z.avail_in > 0 || z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
}

void rawDeflater(z_stream& z) {
    z = z_stream{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2 failed");
}

// A zlib stream put together from raw deflate pieces: a long run is one packed mebibyte of
// it, repeated, and its checksum is combined rather than computed over every byte.
class PackedStream {
public:
    PackedStream() { rawDeflater(z_); }
    ~PackedStream() { deflateEnd(&z_); }

    void add(const Run& r) {
        if (r.bytes() < 2 * kPiece) return addBytes(repeated(r.unit, r.count));
        const uint64_t perPiece = kPiece / r.unit.size();
        const std::string& piece = packedPiece(r.unit, perPiece);
        deflateInto(z_, {}, Z_FULL_FLUSH, out_);
        const uLong pieceSum = adler32(adler32(0, nullptr, 0),
                                       reinterpret_cast<const Bytef*>(repeated(r.unit, perPiece).data()),
                                       static_cast<uInt>(perPiece * r.unit.size()));
        for (uint64_t k = 0; k < r.count / perPiece; ++k) {
            out_ += piece;
            sum_ = adler32_combine(sum_, pieceSum, static_cast<z_off_t>(perPiece * r.unit.size()));
        }
        addBytes(repeated(r.unit, r.count % perPiece));
    }
    void addBytes(const std::string& b) {
        deflateInto(z_, b, Z_NO_FLUSH, out_);
        sum_ = adler32(sum_, reinterpret_cast<const Bytef*>(b.data()), static_cast<uInt>(b.size()));
    }
    // The zlib stream: its header, the blocks and the checksum of the unpacked bytes.
    std::string finish() {
        deflateInto(z_, {}, Z_FINISH, out_);
        return std::string("\x78\x01", 2) + out_ +
               std::string{char(sum_ >> 24), char(sum_ >> 16), char(sum_ >> 8), char(sum_)};
    }

private:
    static constexpr uint64_t kPiece = 1 << 20;

    static std::string repeated(const std::string& unit, uint64_t count) {
        std::string s;
        s.reserve(unit.size() * count);
        for (uint64_t i = 0; i < count; ++i) s += unit;
        return s;
    }
    // The raw deflate blocks of count repeats of unit, ending at a byte boundary.
    static const std::string& packedPiece(const std::string& unit, uint64_t count) {
        static std::map<std::string, std::string> pieces;
        auto [it, fresh] = pieces.try_emplace(unit);
        if (fresh) {
            z_stream z;
            rawDeflater(z);
            deflateInto(z, repeated(unit, count), Z_FULL_FLUSH, it->second);
            deflateEnd(&z);
        }
        return it->second;
    }

    z_stream z_;
    std::string out_;
    uLong sum_ = adler32(0, nullptr, 0);
};

// One variable of rows x cols elements, its bytes given as runs, packed as the top-level
// element of a MAT-file; its stream goes on with `beyond` zero bytes past the end its element
// declares. An element that declares more bytes than the variable takes (`declares`) is
// filled with zeros to that end. A variable whose data declares dataDeclared bytes (its
// elements') holds the runs given and ends after them.
std::string variable(const std::string& name, uint32_t cls, uint32_t rows, uint32_t cols, uint32_t dataType,
                     const std::vector<Run>& data, uint64_t beyond = 0, uint32_t declares = 0,
                     uint64_t dataDeclared = 0) {
    uint64_t dataBytes = 0;
    for (const Run& r : data) dataBytes += r.bytes();
    const bool whole = dataDeclared == 0;
    if (!whole) dataBytes = dataDeclared;
    const std::string nameElement = name.size() <= 4
        ? le32(uint32_t(name.size()) << 16 | kInt8) + name + std::string(4 - name.size(), '\0')
        : le32(kInt8) + le32(uint32_t(name.size())) + name + std::string(padded(name.size()) - name.size(), '\0');
    const std::string head = le32(kUint32) + le32(8) + le32(cls) + le32(0) + le32(kInt32) + le32(8) + le32(rows) +
                             le32(cols) + nameElement + le32(dataType) + le32(uint32_t(dataBytes));
    const uint64_t content = head.size() + padded(dataBytes);
    if (content > UINT32_MAX) throw std::runtime_error("a variable of more than 4 GiB");
    const uint32_t declared = std::max(declares, uint32_t(content));
    PackedStream z;
    z.addBytes(le32(kMatrix) + le32(declared) + head);
    for (const Run& r : data) z.add(r);
    if (whole) z.addBytes(std::string(padded(dataBytes) - dataBytes, '\0'));
    if (whole && declared > content) z.add({std::string(1, '\0'), declared - content});
    if (beyond > 0) z.add({std::string(1, '\0'), beyond});
    const std::string packed = z.finish();
    return le32(kPacked) + le32(uint32_t(packed.size())) + packed;
}

std::string numbers(const std::string& name, uint32_t rows, double x, uint64_t beyond = 0) {
    return variable(name, kDoubleClass, rows, rows ? 1 : 0, kDouble, {{bytesOf(x), rows}}, beyond);
}

// A character matrix of rows equal rows of the text, column-major.
std::string chars(const std::string& name, uint32_t rows, const std::string& text) {
    std::vector<Run> runs;
    for (char c : text) runs.push_back({std::string(1, c), rows});
    return variable(name, kCharClass, rows, uint32_t(text.size()), kUint8, runs);
}

// A column of rows numbers, or a character matrix of rows rows and width columns, whose stream
// holds its first 12 elements (each x, or the character c) and ends there; of numbers, held
// elements when they are given.
std::string twelveNumbers(const std::string& name, uint32_t rows, double x, uint32_t held = 12) {
    return variable(name, kDoubleClass, rows, 1, kDouble, {{bytesOf(x), held}}, 0, 0, uint64_t{8} * rows);
}
std::string twelveChars(const std::string& name, uint32_t rows, uint32_t width, char c) {
    return variable(name, kCharClass, rows, width, kUint8, {{std::string(1, c), 12}}, 0, 0, uint64_t{width} * rows);
}

// An element packed as the top-level element of a MAT-file: the bytes given, then `zeros`
// zero bytes.
std::string packedWithZeros(const std::string& bytes, uint64_t zeros) {
    PackedStream z;
    z.addBytes(bytes);
    z.add({std::string(1, '\0'), zeros});
    const std::string packed = z.finish();
    return le32(kPacked) + le32(uint32_t(packed.size())) + packed;
}

// The saved state of n equal rows whose C2 is the one given, with another writer's variables
// before its own; and its pole, when one is given.
std::string stateOf(uint32_t n, const std::string& c2, const std::string& before, const std::string& pole = "") {
    std::string head = "MATLAB 5.0 MAT-file, a saved state of equal rows";
    head.resize(124, ' ');
    head += std::string("\x00\x01", 2) + "IM";
    const std::string type = "cbr            ";
    const std::string vars[] = {
        chars("C1", n, "+"), c2, numbers("C3", n, 0), numbers("C4", n, 1), chars("C5", n, type),
        numbers("C6", n, 1000), chars("C7", n, "-------"), numbers("C8", n, 2), numbers("C9", n, 0),
        numbers("C10", n, 1), numbers("C11", n, 5), numbers("C12", n, 7),
        variable("C13", kDoubleClass, 0, 0, kDouble, {}), numbers("LNOD", 1, 2), chars("PAKIETY", 1, type),
        numbers("TRACEFORMAT", 1, 1), pole.empty() ? chars("pole", 1, "-" + type) : pole, numbers("MAC", 1, 0),
        numbers("PLIKINT", 1, 0),
        numbers("FID", n, 2), numbers("PAKROZ", 1, 1000), chars("rozpak", 1, "-1000"),
    };
    std::string file = head + before;
    for (const std::string& v : vars) file += v;
    return file;
}

// The saved states of declaresRowsState, C2's stream holding heldOfC2 of its values where it
// holds only some of them.
std::string declaresRows(uint32_t rows, Holds what, uint32_t heldOfC2) {
    std::string file = "MATLAB 5.0 MAT-file, a saved state that declares more than it holds";
    file.resize(124, ' ');
    file += std::string("\x00\x01", 2) + "IM";
    file += numbers("TRACEFORMAT", 1, 1) + chars("C1", rows, "+");
    if (what == Holds::c1AndC2) return file + numbers("C2", rows, 0.5);
    file += twelveNumbers("C2", rows, 0.5, heldOfC2);
    if (what == Holds::twelveOfC2) return file;
    const std::string type = "cbr            ";
    for (const char* name : {"C3", "C4"}) file += twelveNumbers(name, rows, 1);
    file += twelveChars("C5", rows, 15, 'c') + twelveNumbers("C6", rows, 1) + twelveChars("C7", rows, 7, '-');
    for (const char* name : {"C8", "C9", "C10", "C11", "C12"}) file += twelveNumbers(name, rows, 1);
    return file + numbers("LNOD", 1, 2) + chars("PAKIETY", 1, type) + chars("pole", 1, "-" + type) +
           numbers("MAC", 1, 0) + numbers("PLIKINT", 1, 0) + twelveNumbers("FID", rows, 0) +
           numbers("PAKROZ", 1, 1000) + chars("rozpak", 1, "-1000");
}

} // namespace

std::string declaresRowsState(uint32_t rows, Holds what) { return declaresRows(rows, what, 12); }

std::string declaresRowsState(uint32_t rows, uint32_t heldOfC2) {
    return declaresRows(rows, Holds::twelveBeyondC1, heldOfC2);
}

std::string equalRowsState(uint64_t rows) { return equalRowsState(rows, 0); }

std::string pastItsEndState(uint64_t zeros) { return equalRowsState(12, zeros); }

std::string equalRowsState(uint64_t rows, uint64_t zerosPastC2) {
    if (rows > INT32_MAX) throw std::runtime_error("too many rows");
    const uint32_t n = static_cast<uint32_t>(rows);
    return stateOf(n, numbers("C2", n, 1, zerosPastC2), "");
}

std::string declaresGibibytesState(Declares what) {
    // the element of a variable declares 4 GiB less 16 bytes, the largest whole number of
    // 8-byte units; one of its header elements about 4 GiB (0xFFFFFF00 bytes)
    constexpr uint32_t kContent = 0xFFFFFFF0, kElement = 0xFFFFFF00;
    const std::string matrix = le32(kMatrix) + le32(kContent);
    const std::string flags = le32(kUint32) + le32(8) + le32(kDoubleClass) + le32(0);
    const std::string dims = le32(kInt32) + le32(8) + le32(1) + le32(1);
    switch (what) {
    case Declares::flags:
        return stateOf(12, numbers("C2", 12, 1), packedWithZeros(matrix + le32(kUint32) + le32(kElement), kElement));
    case Declares::dimensions:
        return stateOf(12, numbers("C2", 12, 1), packedWithZeros(matrix + flags + le32(kInt32) + le32(kElement), kElement));
    case Declares::name:
        return stateOf(12, numbers("C2", 12, 1),
                       packedWithZeros(matrix + flags + dims + le32(kInt8) + le32(kElement) + "junk", kElement - 4));
    case Declares::column:
        break;
    }
    return stateOf(12, variable("C2", kDoubleClass, 12, 1, kDouble, {{bytesOf(1), 12}}, 0, kContent), "");
}

std::string manyHeadersState(uint64_t count) {
    constexpr uint32_t kDimsBytes = 65536;
    const std::string head = le32(kUint32) + le32(8) + le32(kDoubleClass) + le32(0) + le32(kInt32) + le32(kDimsBytes);
    const std::string rest = le32(1u << 16 | kInt8) + "u" + std::string(3, '\0') + le32(kDouble) + le32(8) + bytesOf(1);
    PackedStream z;
    z.addBytes(le32(kMatrix) + le32(uint32_t(head.size() + kDimsBytes + rest.size())) + head);
    z.add({le32(1), kDimsBytes / 4});
    z.addBytes(rest);
    const std::string stream = z.finish();
    const std::string one = le32(kPacked) + le32(uint32_t(stream.size())) + stream;
    std::string before;
    before.reserve(one.size() * count);
    for (uint64_t i = 0; i < count; ++i) before += one;
    return stateOf(12, numbers("C2", 12, 1), before);
}

std::string longPoleState(uint32_t chars) {
    const std::string text = "-cbr";
    std::vector<Run> runs;
    for (char c : text) runs.push_back({std::string(1, c), 1});
    runs.push_back({" ", chars - text.size()});
    return stateOf(12, numbers("C2", 12, 1), "", variable("pole", kCharClass, 1, chars, kUint8, runs));
}

} // namespace zktest
