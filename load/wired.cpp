#include "load/wired.h"


namespace zk {

namespace {

// The packet type padded with blanks to 15 characters.
std::string_view padType(std::string_view type, char (&buf)[16]) {
    if (type.size() > 15) throw LineFault{"the packet type \"" + std::string(type) + "\" is longer than 15 characters"};
    std::memset(buf, ' ', 15);
    std::memcpy(buf, type.data(), type.size());
    return std::string_view(buf, 15);
}

template <class T, size_t W>
T tableIndex(FixedTable<W>& t, std::string_view text, size_t limit, const char* what) {
    size_t i = t.index(text.data());
    if (i >= limit) throw LineFault{std::string("more than ") + std::to_string(limit) + " distinct " + what};
    return static_cast<T>(i);
}

// The usual line read in one sweep, each field converted as it is passed; false (with the
// row perhaps half filled) sends the line to the field-by-field reader, which fills the row
// again or names the fault.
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
    bool number(double& v, const char* name) {
        std::string_view f = text();
        if (f.empty()) return false;
        const char* b = f.data() + (f[0] == '+' ? 1 : 0);
        if (FieldCursor::plainNumber(b, f.data() + f.size(), v)) return true;
        try {
            v = FieldCursor::toDouble(f, name);
        } catch (const LineFault&) {
            return false;
        }
        return true;
    }
    // The field up to the next blank or the line end, and the blank after it.
    std::string_view text() {
        const char* b = q_;
        while (q_ < e_ && *q_ != ' ') ++q_;
        std::string_view f(b, static_cast<size_t>(q_ - b));
        if (!next()) return {};
        return f;
    }

private:
    // After a field: its blank is passed over; the line may also end there.
    bool next() {
        if (q_ == e_) return true;
        if (*q_ != ' ') return false;
        ++q_;
        return true;
    }
    const char* q_;
    const char* e_;
};

struct WiredLayout {
    static constexpr bool withC8 = true;
    static constexpr bool withC13 = false;
    static constexpr bool withFlags = true;

    static bool isEvent(const char* p, const char* e) { return isWiredEvent(p, e); }

    static void parse(const char* p, const char* e, RowSink& s) {
        if (!sweep(p, e, s)) careful(p, e, s);
    }

    static bool sweep(const char* p, const char* e, RowSink& s) {
        TraceColumns& c = *s.out;
        const size_t r = s.row;
        if (e - p < 3 || p[1] != ' ') return false;
        c.C1[r] = p[0];
        Sweep f(p + 2, e);
        if (!f.number(c.C2[r], "time") || !f.whole(c.C3[r]) || !f.whole(c.C4[r])) return false;
        const std::string_view type = f.text();
        if (type.empty() || type.size() > 15) return false;
        const size_t known = s.typeTable.find(type);
        if (known != FixedTable<15>::npos) {
            c.C5[r] = static_cast<uint16_t>(known);
        } else {
            char buf[16];
            c.C5[r] = tableIndex<uint16_t>(s.typeTable, padType(type, buf), 0xFFFF, "packet types");
        }
        if (!f.whole(c.C6[r])) return false;
        const std::string_view flags = f.text();
        if (flags.size() != 7) return false;
        const size_t knownFlags = s.flagTable.find(flags);
        c.C7[r] = knownFlags != FixedTable<7>::npos ? static_cast<int32_t>(knownFlags)
                                                    : tableIndex<int32_t>(s.flagTable, flags, 0x7FFFFFFF, "flags");
        return f.whole(c.C8[r]) && f.number(c.C9[r], "source address") &&
               f.number(c.C10[r], "destination address") && f.whole(c.C11[r]) && f.whole(c.C12[r]);
    }

    static void careful(const char* p, const char* e, RowSink& s) {
        TraceColumns& c = *s.out;
        const size_t r = s.row;
        FieldCursor f(p, e);
        c.C1[r] = f.field("event")[0];
        c.C2[r] = f.number("time");
        c.C3[r] = f.whole("from node");
        c.C4[r] = f.whole("to node");
        char buf[16];
        c.C5[r] = tableIndex<uint16_t>(s.typeTable, padType(f.field("packet type"), buf), kMaxTypes, "packet types");
        c.C6[r] = f.whole("size");
        std::string_view flags = f.field("flags");
        if (flags.size() != 7)
            throw LineFault{"the flags field \"" + std::string(flags) + "\" is not 7 characters long"};
        c.C7[r] = tableIndex<int32_t>(s.flagTable, flags, kMaxFlags, "flags");
        c.C8[r] = f.whole("flow id");
        c.C9[r] = f.number("source address");
        c.C10[r] = f.number("destination address");
        c.C11[r] = f.whole("sequence number");
        c.C12[r] = f.whole("packet id");
        // exactly twelve fields (11 blanks), or more fields after a blank, which are cut off
    }
};

} // namespace

bool isWiredEvent(const char* p, const char* e) {
    return e - p >= 2 && p[1] == ' ' && (p[0] == '+' || p[0] == '-' || p[0] == 'r' || p[0] == 'd');
}

TraceColumns readWired(const char* begin, const char* end, const ReadSource& src, const std::optional<Interval>& cut) {
    TextSource text(begin, end);
    return readLines<WiredLayout>(text, 0, text.size(), src, cut);
}

TraceColumns readWiredFile(const std::string& path, const std::optional<Interval>& cut) {
    TextSource text(path);
    return readLines<WiredLayout>(text, 0, text.size(), ReadSource{path, 1}, cut);
}

} // namespace zk
