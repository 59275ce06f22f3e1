/*
 * Parses the own trace format into trace columns. OwnLayout is the line policy that the generic
 * readLines and lineOfRow templates use: it fills one row of the sink's columns and interns each
 * level and packet type into the sink's tables. recordFault runs the same parse on a scratch
 * one-row column set. ownRecordsStart uses that result to decide where readOwnFile and
 * ownLineOfRow begin. parseOwnRecordLine parses one line alone and appends it to existing columns,
 * re-indexing its type and level into their tables.
 */
#include "load/ownformat.h"

#include "load/cutter.h"
#include "platform/text.h"

namespace zk {

namespace {

bool isBlankLine(const char* p, const char* e) {
    for (; p < e; ++p)
        if (*p != ' ' && *p != '\t') return false;
    return true;
}

struct OwnLayout {
    static constexpr bool withC8 = false;
    static constexpr bool withC13 = true;
    static constexpr bool withFlags = false;

    static bool isEvent(const char* p, const char* e) { return isOwnEventLine(p, e); }

    static void parse(const char* p, const char* e, RowSink& sink) {
        TraceColumns& c = *sink.out;
        const size_t r = sink.row;
        FieldCursor f(p, e);
        std::string_view ev = f.field("event");
        // The event is stored as a single character in C1: "r" passes, while "rx" or an empty
        // field is a fault.
        if (ev.size() != 1) throw LineFault{message("the event field {} is not one character", Quoted{ev})};
        c.C1[r] = ev[0];
        c.C2[r] = f.number("time");
        c.C3[r] = f.whole("node");
        std::string_view level = f.field("level");
        if (level.size() != 3) throw LineFault{message("the level field {} is not 3 characters long", Quoted{level})};
        size_t li = sink.levelTable.index(level.data());
        // The index is checked against kMaxLevels before the cast to uint8_t, so a level cannot
        // wrap onto another level's index.
        if (li >= kMaxLevels) throw LineFault{"more than 256 distinct levels"};
        c.C13[r] = static_cast<uint8_t>(li);
        c.C12[r] = f.whole("packet id");
        // the 15-character type field, then the size right after it
        const char* t = f.pos();
        // The type field is a fixed 15 bytes, and the size after it needs at least one more byte,
        // hence 16.
        if (e - t < 16) throw LineFault{"the line ends inside the packet type field"};
        std::string_view type(t, 15);
        size_t name = type.find(' ');
        // A type must start with a non-blank and, after its first blank, hold only blanks: "tcp"
        // followed by 12 blanks passes, while " tcp" or "ab cd" fails.
        if (name == 0 || (name != std::string_view::npos && type.find_first_not_of(' ', name) != std::string_view::npos))
            throw LineFault{message("the packet type field {} is not a name padded to 15 characters", Quoted{type})};
        size_t ti = sink.typeTable.index(type.data());
        if (ti >= kMaxTypes) throw LineFault{"more than 65536 distinct packet types"};
        c.C5[r] = static_cast<uint16_t>(ti);
        const char* z = t + 15;
        // Only a type that fills all 15 characters (no blank found) is followed by a separating
        // blank. A shorter type's padding runs straight into the size, as in "cbr" plus 12 blanks
        // and then "512".
        if (name == std::string_view::npos && *z == ' ') ++z;
        f.skipTo(z);
        c.C6[r] = f.whole("size");
        c.C4[r] = f.whole("transmitting node");
        c.C9[r] = f.number("source node");
        c.C10[r] = f.number("destination node");
        c.C7[r] = f.whole("next hop");
        c.C11[r] = f.whole("sequence number");
        // Only blanks or tabs may follow the sequence number, so an extra field is a fault rather
        // than being ignored.
        if (!isBlankLine(f.pos(), e)) throw LineFault{"the line holds more than twelve fields"};
    }
};

} // namespace

namespace {

// Why a line (its line end removed) does not read as one record; nothing when it does.
std::optional<Message> recordFault(std::string_view line) {
    TraceColumns one;
    // The scratch set is sized as the reader sizes its own columns, so the parse sees the same
    // layout; the interned texts are dropped with the sink.
    sizeColumns(one, 1, OwnLayout::withC8, OwnLayout::withC13);
    RowSink sink;
    sink.out = &one;
    try {
        OwnLayout::parse(line.data(), line.data() + line.size(), sink);
        return std::nullopt;
    } catch (const LineFault& f) {
        return f.what;
    }
}

} // namespace

bool isOwnFirstRecord(std::string_view line) {
    line = withoutLineEnd(line);
    // The marker word disqualifies the line even when the rest of it parses as a record.
    return !contains(line, kOwnFormatMarker) && !recordFault(line);
}

size_t ownRecordsStart(const TextSource& text, std::optional<Message>* passedOver) {
    size_t start = 0;
    text.walkLines(0, text.size(), [&](const char* p, const char* le, size_t, size_t next) {
        const std::string_view line(p, static_cast<size_t>(le - p));
        if (contains(line, kOwnFormatMarker)) {
            start = next;
        } else if (std::optional<Message> fault = recordFault(line)) {
            start = next;
            if (passedOver && !isBlankLine(p, le)) *passedOver = std::move(fault);
        }
        return false;
    });
    return start;
}

Message firstLineWarning(const std::string& file, const Message& fault) {
    return message("WARNING: {}, line 1: the first line is neither the format marker line (\"{}\") nor a record "
                   "({}) and has been skipped.",
                   file, kOwnFormatMarker, fault);
}

bool isOwnEventLine(const char* p, const char* e) { return !isBlankLine(p, e); }

bool isOwnRecordLine(std::string_view line) {
    return countOf(line, '.') == 1 && !contains(line, "_") && lineStarts(line, "rsfd");
}

TraceColumns parseOwnRecords(const char* begin, const char* end, const OwnReadOptions& opt) {
    TextSource text(begin, end);
    return readLines<OwnLayout>(text, 0, text.size(), ReadSource{opt.sourceName, opt.firstLine}, opt.cut);
}

void parseOwnRecordLine(std::string_view line, TraceColumns& cols) {
    TraceColumns one = parseOwnRecords(line.data(), line.data() + line.size(), OwnReadOptions{"record", 1, {}});
    // The line is parsed alone: a blank line yields no rows and is refused, as is any text that
    // yields more than one.
    if (one.rows() != 1) throw Error("record: not one record");
    // The scratch parse's indexes refer to its own tables, so TextTable over cols' tables appends
    // any new text and gives its index there.
    TextTable types(cols.types), levels(cols.levels);
    cols.C1.push_back(one.C1[0]);
    cols.C2.push_back(one.C2[0]);
    cols.C3.push_back(one.C3[0]);
    cols.C4.push_back(one.C4[0]);
    cols.C5.push_back(static_cast<uint16_t>(types.index(one.type(0))));
    cols.C6.push_back(one.C6[0]);
    cols.C7.push_back(one.C7[0]);
    cols.C9.push_back(one.C9[0]);
    cols.C10.push_back(one.C10[0]);
    cols.C11.push_back(one.C11[0]);
    cols.C12.push_back(one.C12[0]);
    cols.C13.push_back(static_cast<uint8_t>(levels.index(one.level(0))));
}

TraceColumns readOwnFile(const std::string& path, const std::optional<Interval>& cut,
                         std::optional<CutLine>* cutLast, std::optional<Message>* firstLine) {
    TextSource text(path);
    return readLines<OwnLayout>(text, ownRecordsStart(text, firstLine), text.size(), ReadSource{path, 1, cutLast},
                                cut);
}

long ownLineOfRow(const std::string& path, const std::optional<Interval>& cut, size_t k) {
    TextSource text(path);
    // Uses the same start and cut as readOwnFile, so k counts exactly the rows that readOwnFile
    // kept.
    return lineOfRow<OwnLayout>(text, ownRecordsStart(text), text.size(), ReadSource{path, 1}, cut, k);
}

} // namespace zk
