#include "load/convert.h"

#include "load/reader.h"
#include "load/source.h"
#include "platform/error.h"
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zk {

namespace {

// A whole number in decimal, written into a small buffer.
struct Dec {
    char buf[24];
    size_t n = 0;
    explicit Dec(int64_t v) { n = static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf); }
    std::string_view text() const { return {buf, n}; }
};

// A MAC address (hexadecimal) as a node: -1 for the broadcast address and for every value
// above the largest node number, such as the placeholder source ffff0008 that MAC layers
// other than 802.11 write.
int64_t macNode(std::string_view t) {
    auto v = readHex(t);
    if (!v) throw Error("the MAC address \"" + std::string(t) + "\" is not a hexadecimal number");
    return *v > 2147483647 ? -1 : *v;
}

// The record of one line, fields as texts.
struct Record {
    char event;
    std::string_view time, node, level, id, type, size, transmitter, source, destination, nextHop, sequence;
};

void put(std::string& out, const Record& r) {
    const std::string_view fields[] = {r.transmitter, r.source, r.destination, r.nextHop, r.sequence};
    // the type fills 15 characters; a type of 15 or more is followed by one blank
    const size_t pad = r.type.size() < 15 ? 15 - r.type.size() : 1;
    size_t n = 7 + r.time.size() + r.node.size() + r.level.size() + r.id.size() + r.type.size() + pad + r.size.size();
    for (std::string_view f : fields) n += 1 + f.size();
    // built in a buffer first: growing the text would fill it with zeros before the copy
    char small[512];
    std::string large;
    if (n > sizeof small) large.resize(n);
    char* const start = n > sizeof small ? large.data() : small;
    char* p = start;
    auto copy = [&p](std::string_view t) {
        if (!t.empty()) std::memcpy(p, t.data(), t.size());   // an empty view may have no data at all
        p += t.size();
    };
    *p++ = r.event;
    *p++ = ' ';
    copy(r.time);
    *p++ = ' ';
    copy(r.node);
    *p++ = ' ';
    copy(r.level);
    *p++ = ' ';
    copy(r.id);
    *p++ = ' ';
    copy(r.type);
    std::memset(p, ' ', pad);
    p += pad;
    copy(r.size);
    for (std::string_view f : fields) {
        *p++ = ' ';
        copy(f);
    }
    *p = '\n';
    out.append(start, n);
}

// The sequence number after the IP part of an old-format line; "-1" when there is none.
std::string_view oldSequence(std::string_view l, const Blanks& sp) {
    if (sp.count() <= 18) return "-1";
    std::string_view q;
    size_t b18 = sp(18), b19 = sp(19);
    if (b18 + 1 < l.size() && l[b18 + 1] == '[' && l[b19 - 1] == ']')
        q = span(l, b18 + 2, b19 - 2);
    else if (b18 + 1 < l.size() && l[b18 + 1] == '[')
        q = span(l, b18 + 2, b19 - 1);
    else
        q = span(l, b19 + 2, sp(20) - 1);
    return readNumber(q) ? q : std::string_view("-1");
}

// The first two ':' of a line, or with none (when dots may stand for them), its last two '.'.
std::pair<size_t, size_t> addressSeparators(std::string_view l, bool dots) {
    size_t c1 = l.find(':');
    if (c1 != std::string_view::npos || !dots) {
        if (c1 == std::string_view::npos) throw Error("the IP part has no \":\"");
        size_t c2 = l.find(':', c1 + 1);
        if (c2 == std::string_view::npos) throw Error("the line has one \":\" where two are needed");
        return {c1, c2};
    }
    size_t d2 = l.rfind('.');
    size_t d1 = d2 == std::string_view::npos || d2 == 0 ? std::string_view::npos : l.rfind('.', d2 - 1);
    if (d1 == std::string_view::npos) throw Error("the line has neither \":\" nor two \".\" in its addresses");
    return {d1, d2};
}

} // namespace

bool convertOldLine(std::string_view l, std::string& out, Blanks& sp) {
    if (!lineStarts(l, "rsfD")) return false;
    sp.of(l);
    const size_t shift = sp(4) != sp(5) - 1 ? 1 : 0;
    if (shift) sp.shiftRight();
    if (l[0] == 'r') {
        // a receive whose four MAC header fields all begin with 0 is skipped
        size_t b9 = sp(9);
        auto first = [&](size_t at) { return at < l.size() ? l[at] : '\0'; };
        if (first(b9 + 2) == '0' && first(sp(10) + 1) == '0' && first(sp(11) + 1) == '0' &&
            first(sp(12) + 1) == '0')
            return false;
    }
    std::string_view nodeField = sp.between(l, 2 + shift, 3 + shift);
    if (nodeField.size() < 2) throw Error("the node field \"" + std::string(nodeField) + "\" has no underscores");
    Record r;
    r.event = l[0] == 'D' ? 'd' : l[0];
    r.time = sp.between(l, 1 + shift, 2 + shift);
    r.node = nodeField.substr(1, nodeField.size() - 2);
    r.level = sp.between(l, 3 + shift, 4 + shift);
    r.id = sp.between(l, 6, 7);
    r.type = sp.between(l, 7, 8);
    r.size = sp.between(l, 8, 9);
    Dec macSource(macNode(sp.between(l, 11, 12)));
    r.transmitter = macSource.text();
    if (contains(l, "/") || sp.count() < 15) {
        // no IP part: the node and the MAC addresses stand for source and destination
        if (l[0] == 's') {
            Dec dest(macNode(sp.between(l, 10, 11)));
            r.source = r.node;
            r.destination = dest.text();
            r.nextHop = "0";
            r.sequence = "-1";
            put(out, r);
        } else {
            r.source = macSource.text();
            r.destination = r.node;
            r.nextHop = "0";
            r.sequence = "-1";
            put(out, r);
        }
        return true;
    }
    auto [c1, c2] = addressSeparators(l, false);
    size_t b14 = sp(14);
    if (b14 + 1 >= l.size() || l[b14 + 1] != '[') sp.drop(14);
    r.source = span(l, sp(14) + 2, c1 - 1);
    r.destination = span(l, sp(15) + 1, c2 - 1);
    r.nextHop = span(l, sp(17) + 1, sp(18) - 2);
    r.sequence = oldSequence(l, sp);
    put(out, r);
    return true;
}

namespace {

// The first occurrence of every key a new-format line is cut at, found in one pass over
// the line's "-" characters.
enum Key { kT, kNi, kNl, kIi, kIt, kIl, kMs, kIs, kId, kHd, kPi, kPs, keyCount };
constexpr std::string_view keyText[keyCount] = {"-t",  "-Ni", "-Nl", "-Ii", "-It", "-Il",
                                                "-Ms", "-Is", "-Id", "-Hd", "-Pi", "-Ps"};

struct Keys {
    std::string_view l;
    size_t at[keyCount];

    explicit Keys(std::string_view line) : l(line) {
        std::fill(std::begin(at), std::end(at), std::string_view::npos);
        const char* b = l.data();
        const size_t n = l.size();
        auto visit = [&](size_t i) {
            if (i + 1 >= n) return;
            const char c2 = i + 2 < n ? b[i + 2] : '\0';
            Key k = keyCount;
            switch (b[i + 1]) {
            case 't': k = kT; break;
            case 'N': k = c2 == 'i' ? kNi : c2 == 'l' ? kNl : keyCount; break;
            case 'I':
                k = c2 == 'i' ? kIi : c2 == 't' ? kIt : c2 == 'l' ? kIl : c2 == 's' ? kIs : c2 == 'd' ? kId : keyCount;
                break;
            case 'M': k = c2 == 's' ? kMs : keyCount; break;
            case 'H': k = c2 == 'd' ? kHd : keyCount; break;
            case 'P': k = c2 == 'i' ? kPi : c2 == 's' ? kPs : keyCount; break;
            default: break;
            }
            if (k != keyCount && at[k] == std::string_view::npos) at[k] = i;
        };
        size_t i = 0;
#if defined(__SSE2__)
        // sixteen characters at a time: a mask of the "-" among them
        const __m128i dash = _mm_set1_epi8('-');
        for (; i + 16 <= n; i += 16) {
            auto m = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)), dash)));
            for (; m; m &= m - 1) visit(i + static_cast<size_t>(__builtin_ctz(m)));
        }
#endif
        for (; i < n; ++i)
            if (b[i] == '-') visit(i);
    }
    bool has(Key k) const { return at[k] != std::string_view::npos; }
    // the value after the key and its blank, up to stop
    std::string_view value(Key k, char stop = ' ') const {
        return wytnijAt(l, keyText[k], at[k], keyText[k].size() + 1, stop);
    }
};

} // namespace

bool convertNewLine(std::string_view l, std::string& out) {
    if (!lineStarts(l, "srfd")) return false;
    Keys key(l);
    if (!key.has(kIs)) return false;
    Record r;
    r.event = l[0];
    r.time = key.value(kT);
    r.node = key.value(kNi);
    r.level = key.value(kNl);
    r.id = key.value(kIi);
    r.type = key.value(kIt);
    r.size = key.value(kIl);
    Dec macSource(macNode(key.value(kMs)));
    r.transmitter = macSource.text();
    r.source = key.value(kIs, '.');
    r.destination = key.value(kId, '.');
    // a negative next hop (-1 broadcast, -2 unknown) is none, as in the old format
    r.nextHop = key.value(kHd);
    if (!r.nextHop.empty() && r.nextHop[0] == '-') r.nextHop = "0";
    r.sequence = key.has(kPi) ? key.value(kPi) : key.has(kPs) ? key.value(kPs) : std::string_view("-1");
    put(out, r);
    return true;
}

bool convertWiredLine(std::string_view l, std::string& out, Blanks& sp) {
    auto [c1, c2] = addressSeparators(l, true);
    std::string_view from = sp.between(l, 2, 3);
    std::string_view to = sp.between(l, 3, 4);
    std::string_view src = span(l, sp(8) + 1, c1 - 1);
    Record r;
    r.time = sp.between(l, 1, 2);
    r.node = from;
    r.nextHop = "0";
    switch (l[0]) {
    case '+':
        if (src == from) { r.event = 's'; r.level = "AGT"; r.transmitter = "0"; }
        else { r.event = 'r'; r.level = "RTR"; r.transmitter = "-1"; r.nextHop = to; }
        break;
    case '-':
        if (src == from) { r.event = 's'; r.level = "MAC"; r.transmitter = "0"; }
        else { r.event = 'f'; r.level = "RTR"; r.transmitter = "0"; r.nextHop = to; }
        break;
    case 'd':
        r.event = 'd'; r.level = "RTR"; r.transmitter = "0"; r.nextHop = to;
        break;
    default:  // 'r'
        r.event = 'r'; r.level = "MAC"; r.node = to; r.transmitter = from;
        break;
    }
    r.id = sp.count() == 11 ? withoutLineEnd(l.substr(sp(11) + 1)) : sp.between(l, 11, 12);
    r.type = sp.between(l, 4, 5);
    r.size = sp.between(l, 5, 6);
    r.source = src;
    r.destination = span(l, sp(9) + 1, c2 - 1);
    r.sequence = span(l, sp(10) + 1, sp(11) - 1);
    put(out, r);
    return true;
}

bool convertLine(TraceKind kind, std::string_view l, std::string& out, Blanks& sp) {
    auto wiredCandidate = [&] {
        if (!lineStarts(l, "+r-d")) return false;
        sp.of(l);
        if (sp.count() != 11 && sp.count() != 15) return false;
        return convertWiredLine(l, out, sp);
    };
    switch (kind) {
    case TraceKind::oldWireless: return convertOldLine(l, out, sp);
    case TraceKind::newWireless: return convertNewLine(l, out);
    case TraceKind::mixed12: return contains(l, "[") ? convertOldLine(l, out, sp) : wiredCandidate();
    case TraceKind::mixed13: return convertNewLine(l, out) || wiredCandidate();
    }
    return false;
}

double lineTime(TraceKind kind, std::string_view l, Blanks& sp) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    auto secondField = [&]() -> double {
        sp.of(l);
        if (sp.count() < 2) return nan;
        auto v = readNumber(sp.between(l, 1, 2));
        return v ? *v : nan;
    };
    auto tagged = [&]() -> double {
        auto t = tryWytnij(l, "-t", 3, ' ');
        if (!t) return nan;
        auto v = readNumber(*t);
        return v ? *v : nan;
    };
    switch (kind) {
    case TraceKind::oldWireless: return lineStarts(l, "srfD") ? secondField() : 0;
    case TraceKind::mixed12: return lineStarts(l, "srfDd+-") ? secondField() : 0;
    case TraceKind::newWireless: return contains(l, "-t") ? tagged() : 0;
    case TraceKind::mixed13:
        if (contains(l, "-t")) return tagged();
        return lineStarts(l, "+r-d") ? secondField() : 0;
    }
    return 0;
}

namespace {

enum class Step { converted, passed, end };

// One line of a conversion: passed over before the interval's start, the end of the
// conversion after its end, else converted (or not) by the line handling of its kind.
Step convertStep(TraceKind kind, TimeBounds bounds, std::string_view l, std::string& out, Blanks& sp) {
    if (bounds.any()) {
        double t = lineTime(kind, l, sp);
        if (bounds.end != -1 && t > bounds.end) return Step::end;
        if (std::isnan(t) || (bounds.start != -1 && !(t >= bounds.start))) return Step::passed;
    }
    return convertLine(kind, l, out, sp) ? Step::converted : Step::passed;
}

} // namespace

std::string convertSource(const TextSource& text, TraceKind kind, TimeBounds bounds, const std::string& source,
                          long firstLine) {
    const size_t n = chunkCount(text.size());
    const std::vector<size_t> cut = cutAtLines(text, 0, text.size(), n);

    struct Chunk {
        std::string out;
        long lines = 0;       // lines walked
        bool stopped = false; // the interval's end was met
        bool failed = false;
        std::string fault;
    };
    std::vector<Chunk> chunks(n);
    runParallel(n, [&](size_t i) {
        Chunk& c = chunks[i];
        Blanks sp;
        // a record is shorter than its line, as a rule: room for the whole chunk costs only
        // address space, and the text never moves while it grows
        const size_t room = cut[i + 1] - cut[i] + 4096;
        c.out.reserve(room);
        adviseHugePages(c.out.data(), room);
        text.walkLines(cut[i], cut[i + 1], [&](const char* p, const char* le, size_t, size_t) {
            std::string_view l(p, static_cast<size_t>(le - p));
            ++c.lines;
            try {
                if (convertStep(kind, bounds, l, c.out, sp) != Step::end) return true;
                c.stopped = true;
                return false;
            } catch (const Error& err) {
                c.failed = true;
                c.fault = err.what();
                return false;
            }
        });
    });

    size_t total = 0;
    long line = firstLine;
    size_t used = n;
    for (size_t i = 0; i < n; ++i) {
        Chunk& c = chunks[i];
        if (c.failed) throw Error(source + ", line " + std::to_string(line + c.lines - 1) + ": " + c.fault);
        total += c.out.size();
        line += c.lines;
        if (c.stopped) {
            used = i + 1;
            break;
        }
    }
    std::string all;
    all.reserve(total);
    adviseHugePages(all.data(), total);
    for (size_t i = 0; i < used; ++i) {
        all += chunks[i].out;
        std::string().swap(chunks[i].out);
    }
    return all;
}

std::string convertText(std::string_view text, TraceKind kind, TimeBounds bounds, const std::string& source,
                        long firstLine) {
    TextSource src(text.data(), text.data() + text.size());
    return convertSource(src, kind, bounds, source, firstLine);
}

std::string convertFile(const std::string& path, TraceKind kind, TimeBounds bounds) {
    TextSource src(path);
    return convertSource(src, kind, bounds, path, 1);
}

std::optional<RecordOrigin> recordOrigin(const TextSource& text, TraceKind kind, TimeBounds bounds, size_t k,
                                         long firstLine) {
    // the conversion again, one line after the other, counting records up to the k-th
    std::optional<RecordOrigin> found;
    Blanks sp;
    std::string out;
    size_t records = 0;
    long line = firstLine - 1;
    text.walkLines(0, text.size(), [&](const char* p, const char* le, size_t, size_t) {
        std::string_view l(p, static_cast<size_t>(le - p));
        ++line;
        out.clear();
        Step step = Step::end;
        try {
            step = convertStep(kind, bounds, l, out, sp);
        } catch (const Error&) {
            return false;
        }
        if (step == Step::end) return false;
        if (step == Step::converted && records++ == k) {
            found = RecordOrigin{line, std::string(withoutLineEnd(out))};
            return false;
        }
        return true;
    });
    return found;
}

std::optional<RecordOrigin> recordOriginInFile(const std::string& path, TraceKind kind, TimeBounds bounds, size_t k) {
    TextSource src(path);
    return recordOrigin(src, kind, bounds, k, 1);
}

} // namespace zk
