/*
 * Builds MAT-file version 5 bytes from small parts: le32 gives a 32-bit word in the host's byte
 * order, element wraps bytes in a tag and pads them, and array nests flags, dimensions, a name and
 * the caller's sub-elements inside a matrix element. The named helpers compose array with data
 * elements, and the packed forms wrap finished bytes in a compressed-element tag around a zlib
 * stream.
 */
#include "tests/support/mat_bytes.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace zktest::mat {

namespace {

// Rounds up to a multiple of 8: 5 gives 8, 8 stays 8, 0 stays 0.
size_t padded(size_t n) { return (n + 7) / 8 * 8; }

// The bytes of values, one after another, as the file stores them.
template <class T>
std::string bytesOf(const std::vector<T>& x) {
    std::string b(x.size() * sizeof(T), '\0');
    // The guard keeps memcpy away from the data pointer of an empty vector.
    if (!x.empty()) std::memcpy(b.data(), x.data(), b.size());
    return b;
}

} // namespace

std::string le32(uint32_t x) {
    std::string b(4, '\0');
    std::memcpy(b.data(), &x, 4);
    return b;
}

std::string header() {
    std::string h = "MATLAB 5.0 MAT-file, laid out by a test";
    // The text is cut or padded with blanks to 124 bytes, and the two version bytes and the two
    // byte-order letters make the 128-byte header.
    h.resize(124, ' ');
    return h + std::string("\x00\x01", 2) + "IM";
}

std::string element(uint32_t type, const std::string& bytes) {
    // Example: 3 bytes get a tag declaring 3, then the bytes, then 5 zero bytes, 16 bytes in all;
    // the tag keeps the unpadded length.
    return le32(type) + le32(static_cast<uint32_t>(bytes.size())) + bytes + std::string(padded(bytes.size()) - bytes.size(), '\0');
}

std::string array(uint32_t cls, const std::vector<int32_t>& dims, const std::string& name, const std::string& rest) {
    std::string d;
    for (int32_t x : dims) d += le32(static_cast<uint32_t>(x));
    // a name of up to four bytes is a small element, its bytes in its tag, as most writers write it
    const std::string nameElement = !name.empty() && name.size() <= 4
        ? le32(static_cast<uint32_t>(name.size()) << 16 | kInt8) + name + std::string(4 - name.size(), '\0')
        : element(kInt8, name);
    // The flags take two words, the class and then zero. Dimensions are written as given,
    // unchecked against the data. An empty name goes through element: an 8-byte tag declaring 0
    // bytes and no padding.
    return element(kMatrix, element(kUint32, le32(cls) + le32(0)) + element(kInt32, d) + nameElement + rest);
}

std::string doubles(const std::vector<double>& x) { return bytesOf(x); }
std::string int64s(const std::vector<int64_t>& x) { return bytesOf(x); }
std::string uint64s(const std::vector<uint64_t>& x) { return bytesOf(x); }

std::string numbers(const std::string& name, const std::vector<int32_t>& dims, const std::vector<double>& x) {
    return array(kDoubleClass, dims, name, element(kDouble, doubles(x)));
}

std::string chars(const std::string& name, const std::vector<int32_t>& dims, const std::string& text) {
    return array(kCharClass, dims, name, element(kUint8, text));
}

std::string cell(const std::string& name, double x) {
    // The cell's one entry is an unnamed 1-by-1 double array, nested as the cell's rest.
    return array(kCellClass, {1, 1}, name, numbers("", {1, 1}, {x}));
}

std::string structure(const std::string& name, double x) {
    // the length of each field name (small element), the names in that length, the fields
    const std::string nameLength = le32(uint32_t{4} << 16 | kInt32) + le32(32);
    // Every field name takes the declared 32 bytes, so "a" is followed by 31 zero bytes.
    std::string fieldName = "a";
    fieldName.resize(32, '\0');
    return array(kStructClass, {1, 1}, name, nameLength + element(kInt8, fieldName) + numbers("", {1, 1}, {x}));
}

namespace {

std::string packedAtLevel(const std::string& in, int level) {
    // compressBound sizes the buffer for the worst case; compress2 then sets size to the bytes it
    // wrote, and the resize keeps only those.
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
                  static_cast<uLong>(in.size()), level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return le32(kPacked) + le32(static_cast<uint32_t>(out.size())) + out;
}

} // namespace

std::string packed(const std::string& element, size_t beyond) {
    // The zero bytes are packed into the same stream after the element, so the unpacked data runs
    // past the length the element's tag declares.
    return packedAtLevel(element + std::string(beyond, '\0'), 6);
}

// Level 0 makes deflate write stored blocks, so the element's bytes appear unchanged inside the
// stream.
std::string packedStored(const std::string& element) { return packedAtLevel(element, 0); }

std::string packedUnended(const std::string& bytes) {
    z_stream z{};
    if (deflateInit(&z, 6) != Z_OK) throw std::runtime_error("deflateInit failed");
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_SYNC_FLUSH);   // every byte given can be unpacked, and no end follows
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    // deflateEnd runs before the check, so the stream's memory is freed whether or not it throws;
    // without Z_FINISH the stream has no final block or checksum.
    if (rc != Z_OK || z.avail_in != 0) throw std::runtime_error("deflate failed");
    return le32(kPacked) + le32(static_cast<uint32_t>(out.size())) + out;
}

// Unlike element, writes no bytes and no padding, so a test can declare a length the bytes that
// follow do not match.
std::string tag(uint32_t type, uint32_t bytes) { return le32(type) + le32(bytes); }

} // namespace zktest::mat
