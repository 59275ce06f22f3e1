#include "platform/text.h"

#include "platform/error.h"
#include "platform/files.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <locale.h>
#include <unistd.h>

namespace zk {

namespace {

std::string_view nonFinite(double x) {
    if (std::isnan(x)) return "NaN";
    return x < 0 ? "-Inf" : "Inf";
}

// One number by std::to_chars, with room on the stack for every usual precision.
void put(std::string& out, double x, std::chars_format form, int prec, bool zeroWithoutSign) {
    char small[numberRoom(40)];
    std::string big;
    char* buf = small;
    size_t room = sizeof small;
    if (numberRoom(prec) > room) {
        big.resize(numberRoom(prec));
        buf = big.data();
        room = big.size();
    }
    auto r = std::to_chars(buf, buf + room, x, form, prec);
    if (zeroWithoutSign && r.ptr - buf == 2 && buf[0] == '-' && buf[1] == '0') {
        out += '0';
        return;
    }
    out.append(buf, r.ptr);
}

// The fixed form by integer arithmetic, for the usual numbers of the data files (times, counts,
// sizes). |x| = i + f with i its whole part and f its fraction, both exact; the decimals are f
// scaled by 10^prec (10^prec is exact) and rounded to the nearest whole number. The scaled value
// is off the exact one by at most half its last bit: when it lies closer than that to a half,
// or the number does not fit the integers, nothing is written and nullptr is returned, and
// std::to_chars writes it (ties are rounded there, to the even digit). The sign is written
// whenever it is set, as std::to_chars does: -0.0 and negatives that round to zero give "-0.0..".
constexpr int kShortDecimals = 18;

constexpr std::array<uint64_t, kShortDecimals + 1> kPowersOfTen = [] {
    std::array<uint64_t, kShortDecimals + 1> p{};
    p[0] = 1;
    for (size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 10;
    return p;
}();

constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> d{};
    for (int k = 0; k < 100; ++k) {
        d[2 * k] = static_cast<char>('0' + k / 10);
        d[2 * k + 1] = static_cast<char>('0' + k % 10);
    }
    return d;
}();

void putPair(char* at, uint32_t v) { std::memcpy(at, &kDigitPairs[2 * v], 2); }

// The decimal digits of v, at least `least` of them (zeros before), ending at end; returns
// their start. Eight digits at a time in 32 bits, in two independent halves.
char* digitsBefore(char* end, uint64_t v, int least) {
    while (v >= 100000000) {
        const uint32_t eight = static_cast<uint32_t>(v % 100000000);
        v /= 100000000;
        const uint32_t high = eight / 10000, low = eight % 10000;
        putPair(end - 2, low % 100);
        putPair(end - 4, low / 100);
        putPair(end - 6, high % 100);
        putPair(end - 8, high / 100);
        end -= 8;
        least -= 8;
    }
    uint32_t w = static_cast<uint32_t>(v);
    for (; w >= 100; w /= 100, least -= 2) {
        end -= 2;
        putPair(end, w % 100);
    }
    if (w >= 10) {
        end -= 2;
        putPair(end, w);
        least -= 2;
    } else {
        *--end = static_cast<char>('0' + w);
        --least;
    }
    for (; least > 0; --least) *--end = '0';
    return end;
}

// The number of decimal digits of v (below 2^63): from its bit length, then one comparison.
int digitCount(uint64_t v) {
    const int t = (std::bit_width(v | 1) * 1233) >> 12;   // 1233 / 4096 is just below log10(2)
    return t + 1 - ((v | 1) < kPowersOfTen[t]);
}

char* shortFixed(char* at, double x, int prec) {
    const double ax = std::fabs(x);
    if (prec > kShortDecimals || !(ax < 0x1p63)) return nullptr;
    const int64_t wholePart = static_cast<int64_t>(ax);
    const double scaled = (ax - static_cast<double>(wholePart)) * static_cast<double>(kPowersOfTen[prec]);
    const int64_t decimalsPart = static_cast<int64_t>(scaled);   // below 10^18
    const double rest = scaled - static_cast<double>(decimalsPart);
    if (!(std::fabs(rest - 0.5) > scaled * 0x1p-52)) return nullptr;
    uint64_t whole = static_cast<uint64_t>(wholePart), decimals = static_cast<uint64_t>(decimalsPart);
    decimals += rest > 0.5;   // no branch: which way a number rounds is anybody's guess
    if (decimals == kPowersOfTen[prec]) {
        decimals = 0;
        ++whole;
    }
    if (std::signbit(x)) *at++ = '-';
    at += digitCount(whole);
    digitsBefore(at, whole, 1);
    if (prec == 0) return at;
    *at++ = '.';
    if (decimals == 0) std::memset(at, '0', static_cast<size_t>(prec));   // whole numbers: counts, ids
    else digitsBefore(at + prec, decimals, prec);
    return at + prec;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// One decimal literal: [+-]digits[.digits][(e|E)[+-]digits], at least one digit in the mantissa.
bool isDecimalLiteral(std::string_view w) {
    size_t i = 0, n = w.size();
    if (i < n && (w[i] == '+' || w[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(w[i]))) { ++i; ++digits; }
    if (i < n && w[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(w[i]))) { ++i; ++digits; }
    }
    if (digits == 0) return false;
    if (i < n && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        if (i < n && (w[i] == '+' || w[i] == '-')) ++i;
        size_t ed = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(w[i]))) { ++i; ++ed; }
        if (ed == 0) return false;
    }
    return i == n;
}

// The value of a decimal literal that from_chars leaves out as past the double range: an
// infinity when it is too large, 0 (with its sign) when it is too small. Read in the C
// locale, whatever the program's locale says a decimal point is.
double pastTheRange(std::string_view literal) {
    static const locale_t c = ::newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return ::strtod_l(std::string(literal).c_str(), nullptr, c);
}

} // namespace

void appendNum(std::string& out, double x) {
    if (!std::isfinite(x)) {
        out += nonFinite(x);
    } else if (x == std::floor(x)) {
        if (x == 0) out += '0';
        else put(out, x, std::chars_format::fixed, 0, false);
    } else {
        double ax = std::fabs(x);
        int intDigits = ax >= 1 ? static_cast<int>(std::floor(std::log10(ax))) + 1 : 0;
        put(out, x, std::chars_format::general, std::max(5, intDigits + 4), true);
    }
}

void appendNum(std::string& out, double x, int n) {
    if (!std::isfinite(x)) out += nonFinite(x);
    else put(out, x, std::chars_format::general, std::max(n, 1), true);
}

void appendFixed(std::string& out, double x, int prec) {
    if (!std::isfinite(x)) out += nonFinite(x);
    else put(out, x, std::chars_format::fixed, std::max(prec, 0), false);
}

char* writeFixed(char* at, double x, int prec) {
    if (!std::isfinite(x)) {
        const std::string_view t = nonFinite(x);
        return std::copy(t.begin(), t.end(), at);
    }
    prec = std::max(prec, 0);
    if (char* end = shortFixed(at, x, prec)) return end;
    return std::to_chars(at, at + numberRoom(prec), x, std::chars_format::fixed, prec).ptr;
}

std::string num2str(double x) {
    std::string text;
    appendNum(text, x);
    return text;
}

std::string num2str(double x, int n) {
    std::string text;
    appendNum(text, x, n);
    return text;
}

std::string fixed(double x, int prec) {
    std::string text;
    appendFixed(text, x, prec);
    return text;
}

std::string num2str(const std::vector<double>& row) {
    std::string out;
    for (size_t i = 0; i < row.size(); ++i) {
        if (i) out += "  ";
        out += num2str(row[i]);
    }
    return out;
}

std::optional<double> decimalNumber(std::string_view text) {
    if (!isDecimalLiteral(text)) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    const char* e = text.data() + text.size();
    double v = 0;
    auto r = std::from_chars(text.data(), e, v);
    if (r.ec == std::errc::result_out_of_range) v = pastTheRange(text);
    else if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::vector<double> str2num(std::string_view text) {
    std::vector<double> out;
    size_t i = 0, n = text.size();
    while (i < n) {
        while (i < n && isBlank(text[i])) ++i;
        if (i >= n) break;
        size_t start = i;
        while (i < n && !isBlank(text[i])) ++i;
        const std::optional<double> v = decimalNumber(text.substr(start, i - start));
        if (!v) return {};
        out.push_back(*v);
    }
    return out;
}

std::optional<double> str2scalar(std::string_view text) {
    auto v = str2num(text);
    if (v.size() != 1) return std::nullopt;
    return v[0];
}

std::vector<size_t> findAll(std::string_view text, std::string_view part) {
    std::vector<size_t> out;
    if (part.empty() || part.size() > text.size()) return out;
    for (size_t p = text.find(part); p != std::string_view::npos; p = text.find(part, p + 1))
        out.push_back(p);
    return out;
}

std::vector<std::string> split(std::string_view text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = text.find(sep, start);
        if (p == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, p - start));
        start = p + 1;
    }
}

std::string join(const std::vector<std::string>& items, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += sep;
        out += items[i];
    }
    return out;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    size_t p = 0;
    while ((p = text.find(from, p)) != std::string::npos) {
        text.replace(p, from.size(), to);
        p += to.size();
    }
    return text;
}

std::string padRight(std::string_view text, size_t width) {
    std::string out(text.substr(0, std::min(width, text.size())));
    out.resize(width, ' ');
    return out;
}

std::string trimRight(std::string_view text) {
    size_t e = text.size();
    while (e > 0 && text[e - 1] == ' ') --e;
    return std::string(text.substr(0, e));
}

std::string trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

namespace {

// The well-formed UTF-8 sequences by their first byte: their length and the range of their
// second byte (no overlong form, no surrogate, nothing past U+10FFFF); further bytes are 80-bf.
struct Utf8Lead {
    unsigned char first, last;
    size_t length;
    unsigned char lo, hi;
};
constexpr Utf8Lead kUtf8Leads[] = {
    {0xc2, 0xdf, 2, 0x80, 0xbf}, {0xe0, 0xe0, 3, 0xa0, 0xbf}, {0xe1, 0xec, 3, 0x80, 0xbf},
    {0xed, 0xed, 3, 0x80, 0x9f}, {0xee, 0xef, 3, 0x80, 0xbf}, {0xf0, 0xf0, 4, 0x90, 0xbf},
    {0xf1, 0xf3, 4, 0x80, 0xbf}, {0xf4, 0xf4, 4, 0x80, 0x8f},
};

} // namespace

size_t utf8Length(std::string_view text) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    if (byte(0) < 0x80) return 1;
    for (const Utf8Lead& lead : kUtf8Leads) {
        if (byte(0) < lead.first || byte(0) > lead.last) continue;
        if (text.size() < lead.length || byte(1) < lead.lo || byte(1) > lead.hi) return 0;
        for (size_t i = 2; i < lead.length; ++i)
            if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
        return lead.length;
    }
    return 0;
}

namespace {

// A control character of n bytes: C0 (below 0x20), DEL, or C1 (U+0080 to U+009F, c2 80 to
// c2 9f), which a terminal may take as the start of a command.
bool isControl(std::string_view text, size_t n) {
    const auto u = static_cast<unsigned char>(text[0]);
    if (n == 1) return u < 0x20 || u == 0x7f;
    return n == 2 && u == 0xc2 && static_cast<unsigned char>(text[1]) <= 0x9f;
}

} // namespace

std::string quoteText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    size_t at = 0;
    while (at < text.size()) {
        const std::string_view rest = text.substr(at);
        const size_t n = utf8Length(rest);
        const bool shown = n > 0 && !isControl(rest, n);
        const size_t taken = n > 0 ? n : 1;
        if (at + taken > kQuoteChars) break;   // a character is quoted whole or not at all
        if (shown) {
            out += rest.substr(0, n);
        } else {
            // a NUL would end the message where it stands, a CR or a tab would hide what
            // follows, an escape byte or a C1 control would command the terminal, a byte of
            // no character would show as none
            for (const char c : rest.substr(0, taken)) {
                const auto u = static_cast<unsigned char>(c);
                out += "\\x";
                out += kHex[u >> 4];
                out += kHex[u & 15];
            }
        }
        at += taken;
    }
    out += at < text.size() ? "\"..." : "\"";
    return out;
}

std::string longLineText(const std::string& file, long line) {
    return file + ", line " + std::to_string(line) + ": the line is longer than " +
           std::to_string(LineReader::kMaxLineBytes) + " bytes, the most a line may hold.";
}

LineReader::LineReader(const std::string& path, LineEnds ends)
    : path_(path), fd_(openRegularFile(path)), buf_(new char[kBlock]) {
    try {
        if (ends == LineEnds::lfOrCr && !holdsLf()) endByte_ = '\r';
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

LineReader::~LineReader() {
    if (fd_ >= 0) ::close(fd_);
}

// Reads the next block; false at the end of the file.
bool LineReader::fill() {
    for (;;) {
        const ssize_t n = ::read(fd_, buf_.get(), kBlock);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Error(withReason("Cannot read " + path_, errno));
        begin_ = 0;
        end_ = static_cast<size_t>(n);
        if (n == 0) atEnd_ = true;
        return n > 0;
    }
}

bool LineReader::holdsLf() {
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd_, buf_.get(), kBlock, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Error(withReason("Cannot read " + path_, errno));
        if (n == 0) return false;
        if (std::memchr(buf_.get(), '\n', static_cast<size_t>(n))) return true;
        at += n;
    }
}

std::optional<size_t> LineReader::lineEnd(const char* p, size_t n) const {
    const char* e = static_cast<const char*>(std::memchr(p, endByte_, n));
    if (!e) return std::nullopt;
    return static_cast<size_t>(e - p) + 1;
}

std::optional<std::string> LineReader::next() {
    std::string line;
    while (begin_ < end_ || (!atEnd_ && fill())) {
        const char* p = buf_.get() + begin_;
        const size_t n = end_ - begin_;
        const std::optional<size_t> end = lineEnd(p, n);
        const size_t take = end.value_or(n);
        if (line.size() + take > kMaxLineBytes) throw Error(longLineText(path_, line_ + 1));
        line.append(p, take);
        begin_ += take;
        if (end) break;
    }
    if (line.empty()) return std::nullopt;
    ++line_;
    return line;
}

} // namespace zk
