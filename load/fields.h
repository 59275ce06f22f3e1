#pragma once
// Hand-written field reading shared by the trace readers: a line is cut at single blanks,
// numbers are read with std::from_chars and must fill their whole field.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

// A fault of one line; the reader adds the file name and the line number.
struct LineFault {
    std::string what;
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
        if (p_ >= e_) throw LineFault{"the " + std::string(name) + " field is missing"};
        const char* s = p_;
        while (p_ < e_ && *p_ != ' ') ++p_;
        std::string_view f(s, static_cast<size_t>(p_ - s));
        if (f.empty()) throw LineFault{"the " + std::string(name) + " field is empty"};
        if (p_ < e_) ++p_;
        lastHadBlank_ = p_ <= e_ && p_[-1] == ' ';
        return f;
    }
    // True when the field read last was followed by a blank.
    bool lastHadBlank() const { return lastHadBlank_; }

    double number(const char* name) { return toDouble(field(name), name); }
    int32_t whole(const char* name) { return toInt(field(name), name); }

    static double toDouble(std::string_view f, const char* name) {
        const char* b = f.data();
        const char* e = b + f.size();
        if (b < e && *b == '+') ++b;
        double v = 0;
        auto r = std::from_chars(b, e, v);
        if (r.ec != std::errc() || r.ptr != e || b == e)
            throw LineFault{"the " + std::string(name) + " field \"" + std::string(f) + "\" is not a number"};
        return v;
    }
    static int32_t toInt(std::string_view f, const char* name) {
        const char* b = f.data();
        const char* e = b + f.size();
        if (b < e && *b == '+') ++b;
        int64_t v = 0;
        auto r = std::from_chars(b, e, v);
        if (r.ec == std::errc() && r.ptr == e && b != e && v >= INT32_MIN && v <= INT32_MAX)
            return static_cast<int32_t>(v);
        // a whole number written with a point or an exponent ("3.0", "1e3") still counts
        double d = toDouble(f, name);
        if (d == static_cast<double>(static_cast<int32_t>(d)) && d >= INT32_MIN && d <= INT32_MAX)
            return static_cast<int32_t>(d);
        throw LineFault{"the " + std::string(name) + " field \"" + std::string(f) + "\" is not a whole number"};
    }

private:
    const char* p_;
    const char* e_;
    bool lastHadBlank_ = false;
};

// A small table of texts (packet types, flags, levels) held once each; rows keep an index.
class TextTable {
public:
    explicit TextTable(std::vector<std::string>& texts) : texts_(texts) {}
    // The index of text, added when new. Tables stay small, so a scan with a one-entry
    // cache beats hashing.
    size_t index(std::string_view text) {
        if (last_ < texts_.size() && texts_[last_] == text) return last_;
        for (size_t i = 0; i < texts_.size(); ++i)
            if (texts_[i] == text) return last_ = i;
        texts_.emplace_back(text);
        return last_ = texts_.size() - 1;
    }
private:
    std::vector<std::string>& texts_;
    size_t last_ = 0;
};

} // namespace zk
