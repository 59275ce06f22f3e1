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

struct WiredLayout {
    static constexpr bool withC8 = true;
    static constexpr bool withC13 = false;
    static constexpr bool withFlags = true;

    static bool isEvent(const char* p, const char* e) { return isWiredEvent(p, e); }

    static void parse(const char* p, const char* e, RowSink& s) {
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
