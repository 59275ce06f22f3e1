/*
 * Cuts trace lines into fields: every keyed lookup goes through findValueAt, and the throwing
 * variants turn its empty result into an error that says which of the two failures occurred.
 * Blanks records a line's blank positions once, so later fields can be cut by blank number;
 * Blanks::of must run for a line before operator() or between are used on it. Small number readers
 * and line tests complete the set.
 */
#include "load/cutter.h"

#include "load/charscan.h"
#include "platform/error.h"
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

namespace zk {

std::optional<std::string_view> findKeyedValue(std::string_view line, std::string_view key, size_t offset, char stop) {
    return findValueAt(line, line.find(key), offset, stop);
}

std::optional<std::string_view> findValueAt(std::string_view line, size_t keyAt, size_t offset, char stop) {
    if (keyAt == std::string_view::npos) return std::nullopt;
    const size_t from = keyAt + offset;
    // from may equal line.size(); the scan then finds no stop and returns nothing, so substr is
    // never reached out of range.
    if (from > line.size()) return std::nullopt;
    // values are short: a plain scan beats a library search here
    size_t to = from;
    while (to < line.size() && line[to] != stop) ++to;
    // A value that runs to the line's end without a stop is refused: "-Is 3" with stop ' ' yields
    // nothing.
    if (to == line.size()) return std::nullopt;
    return line.substr(from, to - from);
}

std::string_view keyedValue(std::string_view line, std::string_view key, size_t offset, char stop) {
    return keyedValueAt(line, key, line.find(key), offset, stop);
}

std::string_view keyedValueAt(std::string_view line, std::string_view key, size_t keyAt, size_t offset, char stop) {
    if (auto v = findValueAt(line, keyAt, offset, stop)) return *v;
    // Separates the two failures of findValueAt: the key is absent, or no stop follows it.
    if (keyAt == std::string_view::npos)
        throw Error(message("the line holds no {} field", key));
    throw Error(message("the {} field has no end (\"{}\" missing)", key, std::string_view(&stop, 1)));
}

void Blanks::of(std::string_view line) {
    pos_.clear();
    forEachPlaceOf(line.data(), line.size(), ' ', [this](size_t i) { pos_.push_back(static_cast<uint32_t>(i)); });
}

size_t Blanks::operator()(size_t k) const {
    if (k < 1 || k > pos_.size())
        throw Error(message("the line has {} blanks, blank {} is needed", pos_.size(), k));
    return pos_[k - 1];
}

void Blanks::drop(size_t k) {
    // An out-of-range k is ignored here, whereas operator() throws for it.
    if (k >= 1 && k <= pos_.size()) pos_.erase(pos_.begin() + static_cast<long>(k - 1));
}

std::string_view Blanks::between(std::string_view line, size_t j, size_t k) const {
    size_t a = (*this)(j), b = (*this)(k);
    // When k is not after j, the text is empty; adjacent blanks give an empty text through substr.
    if (b <= a) return {};
    return line.substr(a + 1, b - a - 1);
}

std::string_view span(std::string_view line, size_t a, size_t b) {
    // a range that ends before it starts holds no character, wherever it lies
    if (a > b) return {};
    if (b >= line.size()) throw Error("the line is too short for its fields");
    return line.substr(a, b + 1 - a);
}

std::optional<double> readNumber(std::string_view t) { return decimalNumber(t); }

std::optional<int64_t> readHex(std::string_view t) {
    if (t.empty()) return std::nullopt;
    const char* b = t.data();
    const char* e = b + t.size();
    bool neg = *b == '-';
    if (neg) ++b;
    uint64_t v = 0;
    auto r = std::from_chars(b, e, v, 16);
    // from_chars takes no "0x" prefix, so "0x1f" stops at 'x' and is refused; "-ff" gives -255.
    // The INT64_MAX limit keeps the negation in range.
    if (b == e || r.ec != std::errc() || r.ptr != e || v > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
}

bool lineStarts(std::string_view line, std::string_view set) {
    return line.size() >= 2 && line[1] == ' ' && set.find(line[0]) != std::string_view::npos;
}

bool isMixedWiredLine(std::string_view line, Blanks& blanks) {
    if (!lineStarts(line, "+r-d")) return false;
    blanks.of(line);
    return blanks.count() == 11 || blanks.count() == 15;
}

size_t countOf(std::string_view text, char c) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), c));
}

std::string_view withoutLineEnd(std::string_view line) {
    // LF is removed before CR, so "a\r\n" becomes "a", and a lone trailing CR also goes.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

} // namespace zk
