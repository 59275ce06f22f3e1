#pragma once
// Saved states of millions of rows in files of a few megabytes, made in a moment: every row
// is the same wired event, and every variable is packed with deflate. A run of equal bytes
// is packed once, a mebibyte of it, and that piece is repeated, so neither the rows nor the
// unpacked bytes are ever held or packed whole.
#include <cstdint>
#include <string>

namespace zktest {

// The bytes of a saved state of the given number of rows (at most 2^31 - 1), each the wired
// event "+ 1 0 1 cbr 1000 ------- 2 0.0 1.0 5 7", with its lists and node count as the
// program writes them: 33,554,432 rows take 4.4 MB.
std::string equalRowsState(uint64_t rows);

// The same, with the packed stream of C2 going on with zerosPastC2 zero bytes past the end its
// element declares (another writer's fault, or a hostile file): 2 GiB of zeros pack into
// about 2 MB.
std::string equalRowsState(uint64_t rows, uint64_t zerosPastC2);
// The saved state of 12 rows so made.
std::string pastItsEndState(uint64_t zeros);

// The saved state of 12 rows, in about 4 MB, with one variable whose element declares about
// 4 GiB and whose stream holds that many bytes, zeros after what is given: before the saved
// state's own, a variable whose array flags, dimensions or name ("junk") declare about
// 4 GiB; or C2, its 12 rows followed by zeros to that end.
enum class Declares { flags, dimensions, name, column };
std::string declaresGibibytesState(Declares what);

// The saved state of 12 rows with count variables before its own that the program does not
// take, each packed, its dimensions declaring 65,536 bytes (16,384 dimensions) in about 130
// bytes of the file: 100,000 of them take 13 MB, and their headers unpack to 6.5 GB.
std::string manyHeadersState(uint64_t count);

// Saved states whose columns declare rows rows that their streams do not hold, every variable
// packed: a few kilobytes for tens of millions of rows. Each holds TRACEFORMAT and C1 whole
// (rows characters), then
// - twelveBeyondC1: every other variable of a wired saved state, each column's stream holding
//   its first 12 elements and ending there;
// - twelveOfC2: C2 alone, its stream holding 12 of its values, and nothing more;
// - c1AndC2: C2 whole, and nothing more.
enum class Holds { twelveBeyondC1, twelveOfC2, c1AndC2 };
std::string declaresRowsState(uint32_t rows, Holds what);
// The same as twelveBeyondC1, C2's stream holding its first heldOfC2 values instead (many
// pieces of the reader's, say) and ending there.
std::string declaresRowsState(uint32_t rows, uint32_t heldOfC2);

// The saved state of 12 rows whose packet-type item text pole holds chars characters, the
// text the program writes followed by blanks, packed: 2,000,000,000 of them take about 2 MB.
std::string longPoleState(uint32_t chars);

} // namespace zktest
