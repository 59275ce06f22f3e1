#pragma once
// MAT-files (version 5) laid out byte by byte, as writers other than the program may lay them
// out: arrays of any class, dimensions and name, cells and structures, packed with deflate or
// not, and packed streams that go on past the end their element declares. Little-endian.
#include <cstdint>
#include <string>
#include <vector>

namespace zktest::mat {

// Data types and array classes of the format.
constexpr uint32_t kInt8 = 1, kUint8 = 2, kInt16 = 3, kUint16 = 4, kInt32 = 5, kUint32 = 6, kDouble = 9, kInt64 = 12,
                   kUint64 = 13, kMatrix = 14, kPacked = 15, kUtf8 = 16, kUtf16 = 17, kUtf32 = 18;
constexpr uint32_t kCellClass = 1, kStructClass = 2, kObjectClass = 3, kCharClass = 4, kSparseClass = 5,
                   kDoubleClass = 6, kSingleClass = 7, kInt8Class = 8, kUint8Class = 9, kInt32Class = 12,
                   kUint32Class = 13, kInt64Class = 14, kUint64Class = 15;

std::string le32(uint32_t x);

// The 128-byte header.
std::string header();
// A data element: its tag, its bytes and the padding to 8 bytes.
std::string element(uint32_t type, const std::string& bytes);
// An array element (a variable, or a cell or field of one, named ""): its array flags,
// dimensions and name, then its other sub-elements as they stand (the data, the cells, the
// field names and fields).
std::string array(uint32_t cls, const std::vector<int32_t>& dims, const std::string& name, const std::string& rest);
// The bytes of numbers stored as doubles, one after another.
std::string doubles(const std::vector<double>& x);
// The same of whole numbers stored in 64 bits.
std::string int64s(const std::vector<int64_t>& x);
std::string uint64s(const std::vector<uint64_t>& x);
// Numbers stored as doubles and characters as bytes, column-major.
std::string numbers(const std::string& name, const std::vector<int32_t>& dims, const std::vector<double>& x);
std::string chars(const std::string& name, const std::vector<int32_t>& dims, const std::string& text);
// A one-by-one cell holding the number x, and a one-by-one structure whose field "a" holds it.
std::string cell(const std::string& name, double x);
std::string structure(const std::string& name, double x);
// An element packed with deflate, as one zlib stream; the stream goes on with `beyond` zero
// bytes past the end the element declares.
std::string packed(const std::string& element, size_t beyond = 0);
// The same in stored blocks, the element's bytes as they stand, so that a bit of them can be
// flipped that only the stream's checksum shows.
std::string packedStored(const std::string& element);
// The same, its stream stopping after the bytes given, without its end (a file cut there).
std::string packedUnended(const std::string& bytes);
// The tag of an element that declares `bytes` bytes, whatever follows it.
std::string tag(uint32_t type, uint32_t bytes);

} // namespace zktest::mat
