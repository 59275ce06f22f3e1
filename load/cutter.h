#pragma once
// The one field cutter of the trace converters, the format detection and the address
// scan, and the blank positions by which old-format and wired lines are cut.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zk {

// The value of a keyed field: the text that starts offset characters after the first
// occurrence of key in line and ends before the first stop character from there on
// (for "-Is" with offset 4 and stop ' ': the text between "-Is " and the next blank).
// Raises zk::Error when key does not occur or no stop character follows.
std::string_view keyedValue(std::string_view line, std::string_view key, size_t offset, char stop);
// The same, or nothing instead of the error.
std::optional<std::string_view> findKeyedValue(std::string_view line, std::string_view key, size_t offset, char stop);
// The same with the key's first occurrence already found at keyAt (npos: none).
std::optional<std::string_view> findValueAt(std::string_view line, size_t keyAt, size_t offset, char stop);
std::string_view keyedValueAt(std::string_view line, std::string_view key, size_t keyAt, size_t offset, char stop);

// The positions (0-based) of every blank of a line, in ascending order. Blank k counts
// from 1, as a reader of the trace counts them.
class Blanks {
public:
    // Collects the blanks of line (its line end is no blank).
    void of(std::string_view line);
    size_t count() const { return pos_.size(); }
    // Position of blank k (from 1); raises zk::Error when the line has fewer blanks.
    size_t operator()(size_t k) const;
    // Puts a position 0 in front, so that every blank's number grows by one.
    void shiftRight() { pos_.insert(pos_.begin(), 0); }
    // Drops blank k (from 1).
    void drop(size_t k);
    // Text between blanks j and k, both excluded.
    std::string_view between(std::string_view line, size_t j, size_t k) const;
private:
    std::vector<uint32_t> pos_;
};

// Text of line from position a to position b, both included (0-based); empty when b lies
// before a (wherever a lies); raises zk::Error when b lies beyond the line's end.
std::string_view span(std::string_view line, size_t a, size_t b);

// A decimal number text filling the whole text, by the one rule of platform/text.h; nothing
// for any other text (hexadecimal, "inf", "nan", "1e309", an empty text).
std::optional<double> readNumber(std::string_view text);
// A hexadecimal whole number filling the whole text (a leading "-" allowed).
std::optional<int64_t> readHex(std::string_view text);

// True when the line's first character is one of set and its second a blank (the start of
// a trace event line).
bool lineStarts(std::string_view line, std::string_view set);

// A wired line of a mixed trace: it begins with "+", "r", "-" or "d" and a blank and holds
// exactly 11 or 15 blanks, which blanks then holds.
bool isMixedWiredLine(std::string_view line, Blanks& blanks);

// Number of occurrences of c in text.
size_t countOf(std::string_view text, char c);
// The text without its line end (LF, CR LF).
std::string_view withoutLineEnd(std::string_view line);

} // namespace zk
