#pragma once
// Hand-written field reading shared by the trace readers: a line is cut at single blanks,
// numbers are decimal number texts (platform/text.h) and must fill their whole field.
#include "platform/text.h"

#include <array>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

// A fault of one line; the reader adds the file name and the line number.
struct LineFault {
    Message what;
};

// Walks the blank-separated fields of one line [p, e) (the line end already removed).
class FieldCursor {
public:
    FieldCursor(const char* p, const char* e) : p_(p), e_(e) {}
    const char* pos() const { return p_; }
    const char* end() const { return e_; }
    bool atEnd() const { return p_ >= e_; }
    void skipTo(const char* p) { p_ = p; }

    // The next field up to the next blank or the line end; consumes the blank after it.
    std::string_view field(const char* name) {
        if (p_ >= e_) throw LineFault{message("the {} field is missing", name)};
        const char* start = p_;
        while (p_ < e_ && *p_ != ' ') ++p_;
        std::string_view f(start, static_cast<size_t>(p_ - start));
        if (f.empty()) throw LineFault{message("the {} field is empty", name)};
        if (p_ < e_) ++p_;
        lastHadBlank_ = p_ <= e_ && p_[-1] == ' ';
        return f;
    }
    // True when the field read last was followed by a blank.
    bool lastHadBlank() const { return lastHadBlank_; }

    double number(const char* name) { return toDouble(field(name), name); }
    int32_t whole(const char* name) { return toInt(field(name), name); }

    // The plain forms at once, every other by the decimal number rule of platform/text.h:
    // "nan", "inf" and a number past the range of a double are no number.
    static double toDouble(std::string_view f, const char* name) {
        double v = 0;
        if (plainDecimal(f.data(), f.data() + f.size(), v)) return v;
        if (std::optional<double> d = decimalNumber(f)) return *d;
        throw LineFault{message("the {} field {} is not a number", name, Quoted{f})};
    }
    // The common decimal forms without a sign of plus, read without a library call; false
    // for any other text.
    static bool plainNumber(const char* b, const char* e, double& v) { return plainDecimal(b, e, v); }
    static int32_t toInt(std::string_view f, const char* name) {
        const char* b = f.data();
        const char* e = b + f.size();
        int64_t v = 0;
        if (plainWhole(b, e, v)) return static_cast<int32_t>(v);
        auto r = std::from_chars(b, e, v);
        if (r.ec == std::errc() && r.ptr == e && b != e && v >= INT32_MIN && v <= INT32_MAX)
            return static_cast<int32_t>(v);
        // a whole number written with a sign of plus, a point or an exponent ("+3", "3.0",
        // "1e3") still counts
        double d = toDouble(f, name);
        if (d >= INT32_MIN && d <= INT32_MAX && d == static_cast<double>(static_cast<int32_t>(d)))
            return static_cast<int32_t>(d);
        throw LineFault{message("the {} field {} is not a whole number", name, Quoted{f})};
    }

private:
    // The common forms, read without a library call: at most nine digits with a sign ...
    static bool plainWhole(const char* b, const char* e, int64_t& v) {
        bool neg = b < e && *b == '-';
        if (neg) ++b;
        if (b == e || e - b > 9) return false;
        int64_t x = 0;
        for (; b < e; ++b) {
            unsigned d = static_cast<unsigned char>(*b) - '0';
            if (d > 9) return false;
            x = x * 10 + d;
        }
        v = neg ? -x : x;
        return true;
    }
    // ... and decimals of at most 15 digits without an exponent: the digits as a whole
    // number divided by a power of ten are both exact, so the one division rounds exactly
    // as a full conversion does.
    static bool plainDecimal(const char* b, const char* e, double& v) {
        static constexpr double pow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        bool neg = b < e && *b == '-';
        if (neg) ++b;
        uint64_t m = 0;
        int digits = 0, frac = -1;
        for (; b < e; ++b) {
            char c = *b;
            if (c == '.' && frac < 0) { frac = 0; continue; }
            unsigned d = static_cast<unsigned char>(c) - '0';
            if (d > 9) return false;
            m = m * 10 + d;
            ++digits;
            if (frac >= 0) ++frac;
        }
        if (digits == 0 || digits > 15) return false;
        double x = static_cast<double>(m);
        if (frac > 0) x /= pow10[frac];
        v = neg ? -x : x;
        return true;
    }

    const char* p_;
    const char* e_;
    bool lastHadBlank_ = false;
};

// A hash of texts that also takes string views, so a lookup builds no string.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A table of texts of one width (packet types, flags, levels) held once each; rows keep an
// index. Most tables are small: a one-entry cache and a scan of fixed-width compares serve
// them; past kScan entries a hash map keeps every lookup constant, however many texts the
// trace holds.
template <size_t W>
class FixedTable {
public:
    explicit FixedTable(std::vector<std::string>& texts) : texts_(texts) {}
    // The index of a text of at most W characters without blanks, held padded with blanks
    // to W; npos when it is not held yet.
    size_t find(std::string_view raw) {
        if (raw.size() > W) return npos;
        auto same = [&](size_t i) {
            const std::array<char, W>& k = keys_[i];
            for (size_t c = 0; c < raw.size(); ++c)
                if (k[c] != raw[c]) return false;
            return raw.size() == W || k[raw.size()] == ' ';
        };
        if (last_ < keys_.size() && same(last_)) return last_;
        if (keys_.size() <= kScan) {
            for (size_t i = 0; i < keys_.size(); ++i)
                if (same(i)) return last_ = i;
            return npos;
        }
        char padded[W];
        std::memcpy(padded, raw.data(), raw.size());
        std::memset(padded + raw.size(), ' ', W - raw.size());
        auto it = byText_.find(std::string_view(padded, W));
        return it == byText_.end() ? npos : last_ = it->second;
    }
    static constexpr size_t npos = static_cast<size_t>(-1);

    // The index of the W characters at p, added when new.
    size_t index(const char* p) {
        if (last_ < keys_.size() && std::memcmp(keys_[last_].data(), p, W) == 0) return last_;
        if (keys_.size() <= kScan) {
            for (size_t i = 0; i < keys_.size(); ++i)
                if (std::memcmp(keys_[i].data(), p, W) == 0) return last_ = i;
        } else if (auto it = byText_.find(std::string_view(p, W)); it != byText_.end()) {
            return last_ = it->second;
        }
        keys_.emplace_back();
        std::memcpy(keys_.back().data(), p, W);
        texts_.emplace_back(p, W);
        byText_.emplace(std::string_view(keys_.back().data(), W), keys_.size() - 1);
        return last_ = keys_.size() - 1;
    }
private:
    static constexpr size_t kScan = 16;
    std::deque<std::array<char, W>> keys_;       // a deque: the map's views stay valid
    std::unordered_map<std::string_view, size_t> byText_;
    std::vector<std::string>& texts_;
    size_t last_ = 0;
};

// A table of texts held once each; rows keep an index. Texts already in the table are
// indexed first.
class TextTable {
public:
    explicit TextTable(std::vector<std::string>& texts) : texts_(texts) {
        for (size_t i = 0; i < texts_.size(); ++i) byText_.emplace(texts_[i], i);
    }
    // The index of text, added when new.
    size_t index(std::string_view text) {
        if (last_ < texts_.size() && texts_[last_] == text) return last_;
        if (auto it = byText_.find(text); it != byText_.end()) return last_ = it->second;
        texts_.emplace_back(text);
        byText_.emplace(texts_.back(), texts_.size() - 1);
        return last_ = texts_.size() - 1;
    }
private:
    std::vector<std::string>& texts_;
    std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> byText_;
    size_t last_ = 0;
};

} // namespace zk
