#include "load/convert.h"

#include "load/charscan.h"
#include "load/detect.h"
#include "load/reader.h"
#include "load/source.h"
#include "load/trace.h"
#include "platform/error.h"
#include "platform/text.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace zk {

namespace {

// A whole number in decimal, written into a small buffer.
struct DecimalText {
    char buf[24];
    size_t n = 0;
    explicit DecimalText(int64_t v) { n = static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf); }
    std::string_view text() const { return {buf, n}; }
};

bool isBroadcastMac(int64_t v) { return v == -1 || v == 0xffffffff; }

// A MAC address that is a node number, as far as its value alone tells.
bool macNodeNumber(int64_t v) { return v > 0 && v <= 2147483647; }

// A MAC address (hexadecimal) as a node, as LineWork says: the address when it names a node
// of the trace, else -1.
int64_t macNode(std::string_view t, LineWork& w) {
    auto v = readHex(t);
    if (!v) throw Error(message("the MAC address {} is not a hexadecimal number", Quoted{t}));
    if (*v == 0) return 0;   // the empty MAC header of agent and router lines
    if (isBroadcastMac(*v)) return -1;
    if (w.noteMacs) w.metMacs.add(*v, w.at);
    return macNodeNumber(*v) && (!w.largestNode || *v <= *w.largestNode) ? *v : -1;
}

// Notes a node number: a whole number from 0 up to the multicast groups.
void noteNode(int64_t v, LineWork& w) {
    if (v <= w.namedNode || isGroupAddress(static_cast<double>(v))) return;
    w.namedNode = v;
    for (w.namedDigits = 1; v >= 10; v /= 10) ++w.namedDigits;
}

// Notes a field that names a node. A field of fewer characters than the largest node noted
// has digits is a smaller number (or none): most fields of a trace, passed over unread.
void noteNode(std::string_view t, LineWork& w) {
    if (t.size() < w.namedDigits) return;
    int64_t v = 0;
    const char* e = t.data() + t.size();
    if (!t.empty() && std::from_chars(t.data(), e, v).ptr == e) noteNode(v, w);
}

// The nodes a line of positions names: "M <time> <node> (x, y, z), ..." its node, and the
// header that simulation scripts write first, "M 0.0 nn <count> ..." (or "nn:<count>"),
// every node of the run, 0 to count - 1.
void noteMovementLine(std::string_view l, LineWork& w) {
    auto nextField = [&l]() {
        const size_t b = l.find(' ');
        l = b == std::string_view::npos ? std::string_view() : l.substr(b + 1);
        return l.substr(0, l.find(' '));
    };
    nextField();   // the time
    std::string_view node = nextField();
    std::string_view count;
    if (node.starts_with("nn:")) count = node.substr(3);
    else if (node == "nn") count = nextField();
    else return noteNode(node, w);
    int64_t n = 0;
    const char* e = count.data() + count.size();
    if (!count.empty() && std::from_chars(count.data(), e, n).ptr == e && n > 0) noteNode(n - 1, w);
}

// The record of one line, fields as texts.
struct Record {
    char event;
    std::string_view time, node, level, id, type, size, transmitter, source, destination, nextHop, sequence;
    // source, destination and next hop come from the line's addresses (not its MAC header)
    bool addressed = true;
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

// The record of a converted line; a survey notes the nodes it names.
void emit(std::string& out, const Record& r, LineWork& w) {
    if (w.noteNodes) {
        noteNode(r.node, w);
        if (r.addressed) {
            noteNode(r.source, w);
            noteNode(r.destination, w);
            noteNode(r.nextHop, w);
        }
    }
    put(out, r);
}

// The MAC header "[duration destination source type]" that follows blank 9 of an old-format
// line (blank 12 stands before its type).
void requireMacHeader(std::string_view l, const Blanks& blanks) {
    const size_t open = blanks(9) + 1;
    const size_t close = open < l.size() && l[open] == '[' ? l.find(']', open) : std::string_view::npos;
    // the "]" ends the field after blank 12
    if (close == std::string_view::npos || blanks.count() < 12 || close < blanks(12) ||
        (blanks.count() > 12 && close > blanks(13)))
        throw Error("the line has no MAC header of four fields ([duration destination source type])");
}

// A last line without a line feed whose MAC header announces an IP packet, but which ends
// before the IP part: what a simulation stopped while it wrote leaves.
void requireIpPartOfOpenLine(std::string_view l, const Blanks& blanks, const LineWork& w) {
    if (!w.openLine) return;
    const std::string_view type = blanks.count() >= 13 ? blanks.between(l, 12, 13) : l.substr(blanks(12) + 1);
    if (type == "800]") throw Error("the IP part is missing");
}

// The sequence number after the IP part of an old-format line; "-1" when there is none.
std::string_view oldSequence(std::string_view l, const Blanks& blanks) {
    if (blanks.count() <= 18) return "-1";
    std::string_view sequence;
    size_t b18 = blanks(18), b19 = blanks(19);
    if (b18 + 1 < l.size() && l[b18 + 1] == '[' && l[b19 - 1] == ']')
        sequence = span(l, b18 + 2, b19 - 2);
    else if (b18 + 1 < l.size() && l[b18 + 1] == '[')
        sequence = span(l, b18 + 2, b19 - 1);
    else
        sequence = span(l, b19 + 2, blanks(20) - 1);
    return readNumber(sequence) ? sequence : std::string_view("-1");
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

// A new-format event line where old-format lines are read; when the trace is read so only
// because detection found no format in the lines it examined, the refusal names those lines
// (and the remedy when there is one). When detection gave up at a line it could not read,
// the load names that line as the cause of every refusal, and says the trace was read as
// old-format.
[[noreturn]] void refuseNewFormatLine(const LineWork& w) {
    const Message text = "the line is a new-format line (an event letter, then \" -t \")";
    if (!w.detection) throw Error(text + ", in a trace read as old-format");
    if (w.detection->stoppedAt > 0) throw Error(text);
    throw Error(message("{}, but {}", text, whyReadAsOldFormat(*w.detection, w.at)));
}

} // namespace

bool convertOldLine(std::string_view l, std::string& out, LineWork& w) {
    if (isNewFormatEventLine(l)) refuseNewFormatLine(w);
    if (!lineStarts(l, "rsfD")) return false;
    if (contains(l, "[energy "))
        throw Error("the line holds an energy block ([energy ...]); lines with energy fields are not read");
    Blanks& blanks = w.blanks;
    blanks.of(l);
    const size_t shift = blanks(4) != blanks(5) - 1 ? 1 : 0;
    if (shift) blanks.shiftRight();
    requireMacHeader(l, blanks);
    if (l[0] == 'r') {
        // a receive whose four MAC header fields all begin with 0 is skipped
        size_t b9 = blanks(9);
        auto first = [&](size_t at) { return at < l.size() ? l[at] : '\0'; };
        if (first(b9 + 2) == '0' && first(blanks(10) + 1) == '0' && first(blanks(11) + 1) == '0' &&
            first(blanks(12) + 1) == '0')
            return false;
    }
    std::string_view nodeField = blanks.between(l, 2 + shift, 3 + shift);
    if (nodeField.size() < 2) throw Error(message("the node field {} has no underscores", Quoted{nodeField}));
    Record r;
    r.event = l[0] == 'D' ? 'd' : l[0];
    r.time = blanks.between(l, 1 + shift, 2 + shift);
    r.node = nodeField.substr(1, nodeField.size() - 2);
    r.level = blanks.between(l, 3 + shift, 4 + shift);
    r.id = blanks.between(l, 6, 7);
    r.type = blanks.between(l, 7, 8);
    r.size = blanks.between(l, 8, 9);
    DecimalText macSource(macNode(blanks.between(l, 11, 12), w));
    r.transmitter = macSource.text();
    if (contains(l, "/") || blanks.count() < 15) {
        // no IP part: the node and the MAC addresses stand for source and destination
        requireIpPartOfOpenLine(l, blanks, w);
        r.addressed = false;
        if (l[0] == 's') {
            DecimalText dest(macNode(blanks.between(l, 10, 11), w));
            r.source = r.node;
            r.destination = dest.text();
            r.nextHop = "0";
            r.sequence = "-1";
            emit(out, r, w);
        } else {
            r.source = macSource.text();
            r.destination = r.node;
            r.nextHop = "0";
            r.sequence = "-1";
            emit(out, r, w);
        }
        return true;
    }
    auto [c1, c2] = addressSeparators(l, false);
    size_t b14 = blanks(14);
    if (b14 + 1 >= l.size() || l[b14 + 1] != '[') blanks.drop(14);
    r.source = span(l, blanks(14) + 2, c1 - 1);
    r.destination = span(l, blanks(15) + 1, c2 - 1);
    r.nextHop = span(l, blanks(17) + 1, blanks(18) - 2);
    r.sequence = oldSequence(l, blanks);
    emit(out, r, w);
    return true;
}

namespace {

// The first occurrence of every key a new-format line is cut at, found in one pass over
// the line's "-" characters.
enum Key { kT, kNi, kNl, kIi, kIt, kIl, kMa, kMd, kMs, kMt, kIs, kId, kHd, kPi, kPs, keyCount };
constexpr std::string_view keyText[keyCount] = {"-t",  "-Ni", "-Nl", "-Ii", "-It", "-Il", "-Ma", "-Md",
                                                "-Ms", "-Mt", "-Is", "-Id", "-Hd", "-Pi", "-Ps"};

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
            case 'M': k = c2 == 'a' ? kMa : c2 == 'd' ? kMd : c2 == 's' ? kMs : c2 == 't' ? kMt : keyCount; break;
            case 'H': k = c2 == 'd' ? kHd : keyCount; break;
            case 'P': k = c2 == 'i' ? kPi : c2 == 's' ? kPs : keyCount; break;
            default: break;
            }
            if (k != keyCount && at[k] == std::string_view::npos) at[k] = i;
        };
        forEachPlaceOf(b, n, '-', visit);
    }
    bool has(Key k) const { return at[k] != std::string_view::npos; }
    // The MAC header fields -Ma, -Md, -Ms and -Mt all begin with 0: the source's own
    // router-level reception of a packet it sends, which the old format does not log.
    bool emptyMacHeader() const {
        for (Key k : {kMa, kMd, kMs, kMt}) {
            std::optional<std::string_view> v = findValueAt(l, at[k], keyText[k].size() + 1, ' ');
            if (!v || v->empty() || (*v)[0] != '0') return false;
        }
        return true;
    }
    // the value after the key and its blank, up to stop
    std::string_view value(Key k, char stop = ' ') const {
        return keyedValueAt(l, keyText[k], at[k], keyText[k].size() + 1, stop);
    }
    // The node of an address (-Is, -Id): its value up to its point. An address without a
    // point in it (a node without its port, "1e-400") is refused naming the field.
    std::string_view node(Key k) const {
        const std::optional<std::string_view> field = findValueAt(l, at[k], keyText[k].size() + 1, ' ');
        if (field && field->find('.') == std::string_view::npos)
            throw Error(message("the {} field {} is no address: a node and a port joined by a point", keyText[k],
                                Quoted{*field}));
        return value(k, '.');
    }
};

} // namespace

bool convertNewLine(std::string_view l, std::string& out, LineWork& w) {
    if (!lineStarts(l, "srfd")) return false;
    Keys key(l);
    if (!key.has(kIs)) {
        // no record, but its node field names a node all the same
        if (w.noteNodes)
            if (std::optional<std::string_view> node = findValueAt(l, key.at[kNi], 4, ' ')) noteNode(*node, w);
        return false;
    }
    if (l[0] == 'r' && key.emptyMacHeader()) return false;
    Record r;
    r.event = l[0];
    r.time = key.value(kT);
    r.node = key.value(kNi);
    r.level = key.value(kNl);
    r.id = key.value(kIi);
    r.type = key.value(kIt);
    r.size = key.value(kIl);
    DecimalText macSource(macNode(key.value(kMs), w));
    r.transmitter = macSource.text();
    r.source = key.node(kIs);
    r.destination = key.node(kId);
    r.nextHop = key.value(kHd);
    static const DecimalText none(kNoNextHop);
    if (!r.nextHop.empty() && r.nextHop[0] == '-') r.nextHop = none.text();
    r.sequence = key.has(kPi) ? key.value(kPi) : key.has(kPs) ? key.value(kPs) : std::string_view("-1");
    emit(out, r, w);
    return true;
}

bool convertWiredLine(std::string_view l, std::string& out, LineWork& w) {
    const Blanks& blanks = w.blanks;
    auto [c1, c2] = addressSeparators(l, true);
    std::string_view from = blanks.between(l, 2, 3);
    std::string_view to = blanks.between(l, 3, 4);
    std::string_view src = span(l, blanks(8) + 1, c1 - 1);
    Record r;
    r.time = blanks.between(l, 1, 2);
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
    r.id = blanks.count() == 11 ? withoutLineEnd(l.substr(blanks(11) + 1)) : blanks.between(l, 11, 12);
    r.type = blanks.between(l, 4, 5);
    r.size = blanks.between(l, 5, 6);
    r.source = src;
    r.destination = span(l, blanks(9) + 1, c2 - 1);
    r.sequence = span(l, blanks(10) + 1, blanks(11) - 1);
    emit(out, r, w);
    return true;
}

bool convertLine(TraceFormat format, std::string_view l, std::string& out, LineWork& w) {
    if (lineStarts(l, "M")) {   // positions: no event, in every format
        if (w.noteNodes) noteMovementLine(l, w);
        return false;
    }
    return byLineRule<bool>(
        rulesOf(format), l, [&] { return convertOldLine(l, out, w); }, [&] { return convertNewLine(l, out, w); },
        [&](bool mixed) {
            if (!mixed) throw Error("a wired trace is read, not converted");
            return isMixedWiredLine(l, w.blanks) && convertWiredLine(l, out, w);
        });
}

namespace {

enum class Step { converted, passed, end };

// A line whose time is no number, met by a conversion cut to an interval: a line that gives
// a record is refused as the record's reader refuses it in a whole load (the record holds
// the time as the line writes it); any other line is passed over, as in a whole load.
Step refuseTimeless(TraceFormat format, std::string_view l, std::string& out, LineWork& w) {
    const size_t start = out.size();
    if (!convertLine(format, l, out, w)) return Step::passed;
    // the record: the event character, a blank, the time, a blank
    const std::string_view record = std::string_view(out).substr(start);
    const std::string time(record.substr(2, record.find(' ', 2) - 2));
    out.resize(start);
    throw Error(message("the time field {} is not a number", Quoted{time}));
}

// One line of a conversion: passed over before the interval's start, the end of the
// conversion after its end, else converted (or not) by the line handling of its format.
Step convertStep(TraceFormat format, TimeBounds bounds, std::string_view l, std::string& out, LineWork& w) {
    if (bounds.any()) {
        double t = lineTime(format, TimeRule::conversion, l, w.blanks);
        if (bounds.end != -1 && t > bounds.end) return Step::end;
        if (std::isnan(t)) return refuseTimeless(format, l, out, w);
        if (bounds.start != -1 && !(t >= bounds.start)) return Step::passed;
    }
    return convertLine(format, l, out, w) ? Step::converted : Step::passed;
}

// The conversion of one chunk of the text.
struct Chunk {
    std::string out;
    long lines = 0;       // lines walked
    bool stopped = false; // the interval's end was met
    bool failed = false;
    bool tooLong = false; // the line at fault is longer than a line may be (fault names it)
    size_t faultAt = 0;   // the offset of the line at fault
    Message fault;
    LineWork work;
};

// True when the line at `at`, whose next line starts at `next`, is the text's last and no
// line feed ends it.
bool openLastLine(const TextSource& text, size_t at, size_t next) {
    return next == text.size() && text.lastLineOpenAt(at);
}

// Converts the chunks of the text between cut, each on its own thread, every line with a
// LineWork made from `work`.
void convertChunks(const TextSource& text, TraceFormat format, TimeBounds bounds, const std::vector<size_t>& cut,
                   std::vector<Chunk>& chunks, const LineWork& work) {
    runParallel(chunks.size(), [&](size_t i) {
        Chunk& c = chunks[i];
        c.work = work;
        // a record is shorter than its line, as a rule: room for the whole chunk costs only
        // address space, and the text never moves while it grows
        const size_t room = cut[i + 1] - cut[i] + 4096;
        c.out.reserve(room);
        adviseHugePages(c.out.data(), room);
        try {
            text.walkLines(cut[i], cut[i + 1], [&](const char* p, const char* le, size_t at, size_t next) {
                std::string_view l(p, static_cast<size_t>(le - p));
                ++c.lines;
                c.work.at = at;
                c.work.openLine = openLastLine(text, at, next);
                try {
                    if (convertStep(format, bounds, l, c.out, c.work) != Step::end) return true;
                    c.stopped = true;
                    return false;
                } catch (const Error& err) {
                    c.failed = true;
                    c.faultAt = at;
                    c.fault = message("{}", err);
                    return false;
                }
            });
        } catch (const LongLine& err) {
            c.failed = c.tooLong = true;
            c.faultAt = err.at;
            c.fault = message("{}", err);
        }
    });
}

// The number of chunks that give records: up to the one where the interval's end was met.
// A line that failed is an error naming it, except a last line without a line feed, which
// notes takes when given.
size_t usedChunks(const TextSource& text, std::vector<Chunk>& chunks, const std::string& source, long firstLine,
                  ConvertNotes* notes) {
    long line = firstLine;
    for (size_t i = 0; i < chunks.size(); ++i) {
        Chunk& c = chunks[i];
        if (c.tooLong) throw Error(c.fault);
        if (c.failed) {
            const long at = line + c.lines - 1;
            if (!notes || !text.lastLineOpenAt(c.faultAt))
                throw LineError(ReadSource{source}, at, c.fault);
            notes->cutLast = CutLine{at, c.fault};
            return i + 1;
        }
        line += c.lines;
        if (c.stopped) return i + 1;
    }
    return chunks.size();
}

// The largest node number that the lines of the whole text name, from known on, looked for
// until it reaches enough. Lines that do not convert name nothing.
int64_t largestNamedNode(const TextSource& text, TraceFormat format, const std::vector<size_t>& cut, int64_t known,
                         int64_t enough) {
    std::vector<int64_t> largest(cut.size() - 1, known);
    std::atomic<bool> found{false};
    runParallel(largest.size(), [&](size_t i) {
        LineWork w;
        w.noteNodes = true;
        noteNode(known, w);
        std::string scratch;
        try {
            text.walkLines(cut[i], cut[i + 1], [&](const char* p, const char* le, size_t, size_t) {
                scratch.clear();
                try {
                    convertLine(format, std::string_view(p, static_cast<size_t>(le - p)), scratch, w);
                } catch (const Error&) {
                }
                if (w.namedNode >= enough) found.store(true, std::memory_order_relaxed);
                return !found.load(std::memory_order_relaxed);
            });
        } catch (const LongLine&) {   // a line longer than a line may be names nothing
        }
        largest[i] = w.namedNode;
    });
    return *std::max_element(largest.begin(), largest.end());
}

// What the survey of a conversion tells: the largest node number of the trace, the first
// MAC address (its offset and value) that names no node, and whether the conversion wrote
// such an address as a node (a node number above the largest).
struct MacSurvey {
    int64_t largestNode = -1;
    std::optional<std::pair<size_t, int64_t>> firstForeign;
    bool convertAgain = false;
};

MacSurvey surveyMacs(const TextSource& text, TraceFormat format, TimeBounds bounds, const std::vector<size_t>& cut,
                     const std::vector<Chunk>& chunks, size_t used) {
    MacSurvey survey;
    FirstSeen macs;
    for (size_t i = 0; i < used; ++i) {
        survey.largestNode = std::max(survey.largestNode, chunks[i].work.namedNode);
        macs.join(chunks[i].work.metMacs);
    }
    int64_t largestMac = -1;
    macs.each([&](int64_t v, size_t) {
        if (macNodeNumber(v)) largestMac = std::max(largestMac, v);
    });
    // a conversion cut to an interval has seen the lines inside it only; the rest of the
    // trace is looked at only when it has to tell whether a MAC address names a node
    if (bounds.any() && largestMac > survey.largestNode)
        survey.largestNode = largestNamedNode(text, format, cut, survey.largestNode, largestMac);
    macs.each([&](int64_t v, size_t at) {
        if (macNodeNumber(v) && v <= survey.largestNode) return;
        if (!survey.firstForeign || at < survey.firstForeign->first) survey.firstForeign = {at, v};
        survey.convertAgain = survey.convertAgain || macNodeNumber(v);
    });
    return survey;
}

// The records of the chunks that give them, in order, in one text; the chunks' own texts go.
std::string joinRecords(std::vector<Chunk>& chunks, size_t used) {
    size_t total = 0;
    for (size_t i = 0; i < used; ++i) total += chunks[i].out.size();
    std::string all;
    all.reserve(total);
    adviseHugePages(all.data(), total);
    for (size_t i = 0; i < used; ++i) {
        all += chunks[i].out;
        std::string().swap(chunks[i].out);
    }
    return all;
}

} // namespace

std::string convertSource(const TextSource& text, TraceFormat format, TimeBounds bounds, const std::string& source,
                          long firstLine, ConvertNotes* notes, const DetectionWalk* detection) {
    const size_t n = chunkCount(text.size());
    const std::vector<size_t> cut = cutAtLines(text, 0, text.size(), n);
    std::vector<Chunk> chunks(n);
    LineWork survey;
    survey.noteNodes = survey.noteMacs = true;
    survey.detection = detection;
    convertChunks(text, format, bounds, cut, chunks, survey);
    size_t used = usedChunks(text, chunks, source, firstLine, notes);

    // an address that names no node was written as a node when it is a node number: the
    // conversion is run again knowing the largest node number of the trace
    const MacSurvey macs = surveyMacs(text, format, bounds, cut, chunks, used);
    if (macs.convertAgain) {
        LineWork knowing;
        knowing.largestNode = macs.largestNode;
        knowing.detection = detection;
        std::vector<Chunk> second(n);
        convertChunks(text, format, bounds, cut, second, knowing);
        chunks.swap(second);
        used = usedChunks(text, chunks, source, firstLine, notes);
    }
    if (notes && macs.firstForeign) {
        notes->foreignMacLine = firstLine + static_cast<long>(text.lineFeedsBefore(macs.firstForeign->first));
        char hex[24];
        notes->foreignMac.assign(hex, std::to_chars(hex, hex + sizeof hex, macs.firstForeign->second, 16).ptr);
    }
    return joinRecords(chunks, used);
}

std::string convertText(std::string_view text, TraceFormat format, TimeBounds bounds, const std::string& source,
                        long firstLine, ConvertNotes* notes) {
    TextSource src(text.data(), text.data() + text.size());
    return convertSource(src, format, bounds, source, firstLine, notes);
}

std::string convertFile(const std::string& path, TraceFormat format, TimeBounds bounds, ConvertNotes* notes,
                        const DetectionWalk* detection) {
    TextSource src(path);
    return convertSource(src, format, bounds, path, 1, notes, detection);
}

std::optional<RecordOrigin> recordOrigin(const TextSource& text, TraceFormat format, TimeBounds bounds, size_t k,
                                         long firstLine) {
    // the conversion again, one line after the other, counting records up to the k-th
    std::optional<RecordOrigin> found;
    LineWork w;
    std::string out;
    size_t records = 0;
    long line = firstLine - 1;
    text.walkLines(0, text.size(), [&](const char* p, const char* le, size_t at, size_t next) {
        std::string_view l(p, static_cast<size_t>(le - p));
        ++line;
        out.clear();
        w.openLine = openLastLine(text, at, next);
        Step step = Step::end;
        try {
            step = convertStep(format, bounds, l, out, w);
        } catch (const Error&) {
            return false;
        }
        if (step == Step::end) return false;
        if (step == Step::converted && records++ == k) {
            found = RecordOrigin{line, std::string(withoutLineEnd(out)), w.openLine};
            return false;
        }
        return true;
    });
    return found;
}

std::optional<RecordOrigin> recordOriginInFile(const std::string& path, TraceFormat format, TimeBounds bounds, size_t k) {
    TextSource src(path);
    return recordOrigin(src, format, bounds, k, 1);
}

void FirstSeen::add(int64_t v, size_t at) {
    if (v >= 0 && v < kSmall) {
        const auto i = static_cast<size_t>(v);
        if (i >= small_.size()) small_.resize(i + 1, 0);
        if (!small_[i] || at + 1 < small_[i]) small_[i] = at + 1;
        return;
    }
    auto [it, fresh] = large_.try_emplace(v, at);
    if (!fresh && at < it->second) it->second = at;
}

void FirstSeen::join(const FirstSeen& next) {
    next.each([&](int64_t v, size_t at) { add(v, at); });
}

} // namespace zk
