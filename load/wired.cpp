#include "load/wired.h"

#include "load/charscan.h"

#include <bit>

namespace zk {

namespace {

bool isEventLetter(char c) { return c == '+' || c == '-' || c == 'r' || c == 'd'; }

// The packet type padded with blanks to 15 characters.
std::string_view padType(std::string_view type, char (&buf)[16]) {
    if (type.size() > 15) throw LineFault{message("the packet type {} is longer than 15 characters", Quoted{type})};
    std::memset(buf, ' ', 15);
    std::memcpy(buf, type.data(), type.size());
    return std::string_view(buf, 15);
}

template <class T, size_t W>
T tableIndex(FixedTable<W>& t, std::string_view text, size_t limit, const char* what) {
    size_t i = t.index(text.data());
    if (i >= limit) throw LineFault{message("more than {} distinct {}", limit, what)};
    return static_cast<T>(i);
}

// The usual line read in one sweep, each field converted as it is passed. The sweep stops
// at the line's end, which is e or a line feed before e (a carriage return before the line
// feed is passed over); a fault or an unusual form (the row perhaps half filled) sends the
// line to the field-by-field reader, which fills the row again or names the fault.
class Sweep {
public:
    Sweep(const char* p, const char* e) : q_(p), e_(e) {}
    // A whole number of one to nine digits with an optional minus.
    bool whole(int32_t& v) {
        const bool neg = q_ < e_ && *q_ == '-';
        if (neg) ++q_;
        const char* b = q_;
        int32_t x = 0;
        while (q_ < e_ && static_cast<unsigned>(*q_ - '0') <= 9 && q_ - b < 9) x = x * 10 + (*q_++ - '0');
        if (q_ == b) return false;
        v = neg ? -x : x;
        return next();
    }
    bool number(double& v) {
        std::string_view f = text();
        if (FieldCursor::plainNumber(f.data(), f.data() + f.size(), v)) return true;
        const std::optional<double> d = decimalNumber(f);
        if (d) v = *d;
        return d.has_value();
    }
    // The field up to the next blank or the line end, and the blank after it.
    std::string_view text() {
        const char* b = q_;
        while (q_ < e_ && *q_ != ' ' && *q_ != '\n' && *q_ != '\r') ++q_;
        std::string_view f(b, static_cast<size_t>(q_ - b));
        if (!next()) return {};
        return f;
    }
    // After the last field read: the start of the next line (e when the line ends at e).
    const char* lineEnd() const {
        if (q_ < e_ && *q_ == '\n') return q_ + 1;
        const char* nl = q_ < e_ ? static_cast<const char*>(std::memchr(q_, '\n', static_cast<size_t>(e_ - q_))) : nullptr;
        return nl ? nl + 1 : e_;
    }

private:
    // After a field: its blank is passed over; the line may also end there.
    bool next() {
        if (q_ == e_ || *q_ == '\n') return true;
        if (*q_ == ' ') {
            ++q_;
            return true;
        }
        return *q_ == '\r' && q_ + 1 < e_ && q_[1] == '\n';
    }
    const char* q_;
    const char* e_;
};

struct WiredLayout {
    static constexpr bool withC8 = true;
    static constexpr bool withC13 = false;
    static constexpr bool withFlags = true;

    static bool isEvent(const char* p, const char* e) { return isWiredEvent(p, e); }

    static void parse(const char* p, const char* e, RowSink& sink) {
        if (!sweep(p, e, sink)) careful(p, e, sink);
    }

    static const char* parseLine(const char* p, const char* e, RowSink& sink) {
        if (!isEventLetter(p[0]) || p[1] != ' ') return nullptr;   // p[0] is no line feed: p[1] is before e
        if (e - p >= kSpan + 8)
            if (const char* q = byBlanks(p, sink)) return q;
        return sweep(p, e, sink);
    }

    // A packet type of 1 to 15 characters, and flags of 7, as indexes into the chunk's tables.
    static uint16_t typeIndex(std::string_view type, RowSink& sink) {
        const size_t known = sink.typeTable.find(type);
        if (known != FixedTable<15>::npos) return static_cast<uint16_t>(known);
        char buf[16];
        return tableIndex<uint16_t>(sink.typeTable, padType(type, buf), kMaxTypes, "packet types");
    }
    static int32_t flagIndex(std::string_view flags, RowSink& sink) {
        const size_t known = sink.flagTable.find(flags);
        return known != FixedTable<7>::npos ? static_cast<int32_t>(known)
                                            : tableIndex<int32_t>(sink.flagTable, flags, kMaxFlags, "flags");
    }

    // The usual line whose line feed lies within kSpan bytes of p (and kSpan + 8 bytes are
    // readable), cut at its blanks all at once: twelve non-empty fields between single
    // blanks, plain numbers in every numeric field, no carriage return. The start of the next
    // line, or nullptr (the sweep then reads the line again).
    static const char* byBlanks(const char* p, RowSink& sink) {
        Cuts cuts;
        if (!cuts.find(p) || cuts.at[0] != 1) return nullptr;
        TraceColumns& c = *sink.out;
        const size_t r = sink.row;
        c.C1[r] = p[0];
        if (!cuts.decimal(p, 1, c.C2[r]) || !cuts.whole(p, 2, c.C3[r]) || !cuts.whole(p, 3, c.C4[r])) return nullptr;
        const std::string_view type = cuts.field(p, 4);
        if (type.size() > 15) return nullptr;
        c.C5[r] = typeIndex(type, sink);
        if (!cuts.whole(p, 5, c.C6[r])) return nullptr;
        const std::string_view flags = cuts.field(p, 6);
        if (flags.size() != 7) return nullptr;
        c.C7[r] = flagIndex(flags, sink);
        if (!cuts.whole(p, 7, c.C8[r]) || !cuts.decimal(p, 8, c.C9[r]) || !cuts.decimal(p, 9, c.C10[r]) ||
            !cuts.whole(p, 10, c.C11[r]) || !cuts.whole(p, 11, c.C12[r]))
            return nullptr;
        return p + cuts.at[11] + 1;
    }

    static constexpr ptrdiff_t kSpan = 64;

    // The fields of a line of at most kSpan bytes with exactly eleven single blanks, none
    // first or last, and no carriage return, and the numbers in them.
    struct Cuts {
        uint8_t at[12];     // the places of the eleven blanks and of the line feed
        uint64_t dots = 0;  // the places of the points

        // False for any other line.
        bool find(const char* p) {
            const Bytes64 bytes(p);
            uint64_t blank = bytes.placesOf(' ');
            const uint64_t nl = bytes.placesOf('\n'), cr = bytes.placesOf('\r');
            dots = bytes.placesOf('.');
            if (!nl) return false;
            const uint64_t end = nl & (~nl + 1);   // the line feed
            blank &= end - 1;
            if ((cr & (end - 1)) || (blank & (blank << 1)) || (blank & 1) || (blank & (end >> 1))) return false;
            for (int k = 0; k < 11; ++k) {
                if (!blank) return false;
                at[k] = static_cast<uint8_t>(__builtin_ctzll(blank));
                blank &= blank - 1;
            }
            at[11] = static_cast<uint8_t>(__builtin_ctzll(end));
            return blank == 0;
        }
        size_t begin(int k) const { return at[k - 1] + 1u; }
        size_t size(int k) const { return at[k] - begin(k); }
        std::string_view field(const char* p, int k) const { return std::string_view(p + begin(k), size(k)); }

        // A whole field of one to nine digits with an optional minus, as the sweep reads it.
        bool whole(const char* p, int k, int32_t& v) const {
            const char* b = p + begin(k);
            size_t n = size(k);
            if (*b != '-' && n <= 8) {
                const int64_t x = digits(b, n);
                if (x < 0) return false;
                v = static_cast<int32_t>(x);
                return true;
            }
            const bool neg = *b == '-';
            b += neg;
            n -= neg;
            if (n == 0 || n > 9) return false;
            int32_t x = 0;
            for (size_t i = 0; i < n; ++i) {
                const unsigned d = static_cast<unsigned char>(b[i]) - '0';
                if (d > 9) return false;
                x = x * 10 + static_cast<int32_t>(d);
            }
            v = neg ? -x : x;
            return true;
        }

        // A field of at most 15 digits with at most one point and no sign, as the sweep reads
        // it: the digits as a whole number divided by the power of ten of the places after
        // the point (when those are all zeros, the quotient is the whole part exactly).
        bool decimal(const char* p, int k, double& v) const {
            static constexpr double pow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            static constexpr uint64_t ten[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
            const size_t b = begin(k), n = size(k);
            const uint64_t inField = (dots >> b) & ((uint64_t{1} << n) - 1);
            if (inField & (inField - 1)) return false;   // a second point
            const size_t point = inField ? static_cast<size_t>(__builtin_ctzll(inField)) : n;
            const size_t fracDigits = n - point - (inField != 0);
            // one to fifteen digits, at most eight on either side of the point
            if (std::max(point, fracDigits) > 8 || point + fracDigits - 1 > 14) return false;
            const int64_t whole = point ? digits(p + b, point) : 0;
            if (fracDigits == 0) {
                if (whole < 0) return false;
                v = static_cast<double>(whole);
                return true;
            }
            const int64_t frac = digits(p + b + point + 1, fracDigits);
            if ((whole | frac) < 0) return false;
            v = frac == 0 ? static_cast<double>(whole)
                          : static_cast<double>(static_cast<uint64_t>(whole) * ten[fracDigits] + static_cast<uint64_t>(frac)) /
                                pow10[fracDigits];
            return true;
        }

        // The value of the n digits at b (1 to 8; 8 bytes readable), eight at a time; -1 when
        // one of them is no digit.
        static int64_t digits(const char* b, size_t n) {
            if (n == 1) {   // node numbers, ports, flow ids: mostly one digit
                const unsigned d = static_cast<unsigned char>(*b) - '0';
                return d <= 9 ? static_cast<int64_t>(d) : -1;
            }
            uint64_t v;
            std::memcpy(&v, b, 8);
            if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap64(v);
            v ^= 0x3030303030303030ull;   // digits become 0 to 9
            v <<= (8 - n) * 8;            // the first digit in the low byte: zeros before it
            if (((v + 0x7676767676767676ull) | v) & 0x8080808080808080ull) return -1;
            v = (v * 10) + (v >> 8);
            v = (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
                 (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >> 32;
            return static_cast<uint32_t>(v);
        }
    };

    // The event lines of the whole lines [b, e): those that begin with an event letter and a
    // blank.
    static size_t countEvents(const char* b, const char* e) {
        const size_t n = static_cast<size_t>(e - b);
        size_t count = n >= 2 && isEventLetter(b[0]) && b[1] == ' ';
        // then every line feed followed by an event letter and a blank, 16 places at a time
        typedef signed char V __attribute__((vector_size(16)));
        const V nl = V{} + '\n', plus = V{} + '+', minus = V{} + '-', recv = V{} + 'r', drop = V{} + 'd',
                blank = V{} + ' ';
        size_t i = 0;
        while (i + 18 <= n) {
            V sum{};   // each lane counts at most 127 places
            for (int k = 0; k < 127 && i + 18 <= n; ++k, i += 16) {
                V a, c, d;
                std::memcpy(&a, b + i, 16);
                std::memcpy(&c, b + i + 1, 16);
                std::memcpy(&d, b + i + 2, 16);
                sum -= (a == nl) & ((c == plus) | (c == minus) | (c == recv) | (c == drop)) & (d == blank);
            }
            for (int k = 0; k < 16; ++k) count += static_cast<size_t>(sum[k]);
        }
        for (; i + 2 < n; ++i) count += b[i] == '\n' && isEventLetter(b[i + 1]) && b[i + 2] == ' ';
        return count;
    }

    // Reads the line at p; the start of the next line, or nullptr.
    static const char* sweep(const char* p, const char* e, RowSink& sink) {
        TraceColumns& c = *sink.out;
        const size_t r = sink.row;
        if (e - p < 3 || p[1] != ' ') return nullptr;
        c.C1[r] = p[0];
        Sweep f(p + 2, e);
        if (!f.number(c.C2[r]) || !f.whole(c.C3[r]) || !f.whole(c.C4[r])) return nullptr;
        const std::string_view type = f.text();
        if (type.empty() || type.size() > 15) return nullptr;
        c.C5[r] = typeIndex(type, sink);
        if (!f.whole(c.C6[r])) return nullptr;
        const std::string_view flags = f.text();
        if (flags.size() != 7) return nullptr;
        c.C7[r] = flagIndex(flags, sink);
        if (!f.whole(c.C8[r]) || !f.number(c.C9[r]) || !f.number(c.C10[r]) ||
            !f.whole(c.C11[r]) || !f.whole(c.C12[r]))
            return nullptr;
        return f.lineEnd();   // more fields after a blank are cut off
    }

    static void careful(const char* p, const char* e, RowSink& sink) {
        TraceColumns& c = *sink.out;
        const size_t r = sink.row;
        FieldCursor f(p, e);
        c.C1[r] = f.field("event")[0];
        c.C2[r] = f.number("time");
        c.C3[r] = f.whole("from node");
        c.C4[r] = f.whole("to node");
        char buf[16];
        c.C5[r] = tableIndex<uint16_t>(sink.typeTable, padType(f.field("packet type"), buf), kMaxTypes, "packet types");
        c.C6[r] = f.whole("size");
        std::string_view flags = f.field("flags");
        if (flags.size() != 7)
            throw LineFault{message("the flags field {} is not 7 characters long", Quoted{flags})};
        c.C7[r] = tableIndex<int32_t>(sink.flagTable, flags, kMaxFlags, "flags");
        c.C8[r] = f.whole("flow id");
        c.C9[r] = f.number("source address");
        c.C10[r] = f.number("destination address");
        c.C11[r] = f.whole("sequence number");
        c.C12[r] = f.whole("packet id");
        // exactly twelve fields (11 blanks), or more fields after a blank, which are cut off
    }
};

} // namespace

bool isWiredEvent(const char* p, const char* e) { return e - p >= 2 && p[1] == ' ' && isEventLetter(p[0]); }

TraceColumns readWired(const char* begin, const char* end, const ReadSource& src, const std::optional<Interval>& cut) {
    TextSource text(begin, end);
    return readLines<WiredLayout>(text, 0, text.size(), src, cut);
}

TraceColumns readWiredFile(const std::string& path, const std::optional<Interval>& cut,
                           std::optional<CutLine>* cutLast) {
    TextSource text(path);
    return readLines<WiredLayout>(text, 0, text.size(), ReadSource{path, 1, cutLast}, cut);
}

long wiredLineOfRow(const std::string& path, const std::optional<Interval>& cut, size_t k) {
    TextSource text(path);
    return lineOfRow<WiredLayout>(text, 0, text.size(), ReadSource{path, 1}, cut, k);
}

} // namespace zk
