#include "load/steps.h"

#include "load/cutter.h"
#include "load/derive.h"
#include "load/detect.h"
#include "load/ownformat.h"
#include "load/reader.h"
#include "load/source.h"
#include "load/trace.h"
#include "load/wired.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/files.h"

#include <cerrno>
#include <unistd.h>

namespace zk {

namespace {

// The folder of a step: a text that ends in "/", to which the file's name is joined.
void requireFolder(const std::string& katalog) {
    if (katalog.empty() || katalog.back() != '/')
        throw Error(message("The folder name {} does not end in \"/\", as a folder's name must here (./ for the "
                            "current folder).",
                            katalog));
}

// While a step reads the trace at path, no file it writes takes the place of that trace, nor
// of the trace loaded last.
struct StepReading {
    ReadingTrace reading;
    StepReading(const SharedState& s, const std::string& path) : reading(path) {
        if (!s.cols.empty()) reading.add(s.katalog + s.plik);
    }
};

// A file written line by line: the lines gather in a buffer written out a block at a time.
class LineFile {
public:
    explicit LineFile(const std::string& path) : file_(path) {}
    std::string& text() { return text_; }
    void flushFull() {
        if (text_.size() < kBlock) return;
        file_.write(text_);
        text_.clear();
    }
    void commit() {
        file_.write(text_);
        file_.commit();
    }

private:
    static constexpr size_t kBlock = size_t{1} << 20;
    NewFile file_;
    std::string text_;
};

// The wired event line l (its line end apart) as the normalised copy holds it, appended to
// out; false when its blanks do not cut it into twelve fields.
bool appendNormalised(std::string_view l, std::string_view lineEnd, const Blanks& blanks, std::string& out) {
    const size_t count = blanks.count();
    if (count < 11) return false;
    const size_t typeEnd = blanks(5);
    const size_t typeLength = typeEnd - blanks(4) - 1;
    out.append(l.substr(0, typeEnd + 1));
    if (typeLength < 15) out.append(14 - typeLength, ' ');
    if (count == 11) {
        out.append(l.substr(typeEnd + 1));
        out.append(lineEnd);
    } else {
        out.append(l.substr(typeEnd + 1, blanks(12) - typeEnd - 1));
        out.push_back('\n');
    }
    return true;
}

Message blanksFault(size_t count) {
    return message("the line holds {} blanks, where a wired event line holds 11 (twelve fields) or 12 and more (the "
                   "fields after the twelfth are left out)",
                   count);
}

// Calls visit(line, lineEnd, number) for each line of the text from offset from on; the
// line's number counts the text's lines from 1.
template <class Visit>
void eachLine(const TextSource& text, size_t from, Visit&& visit) {
    long number = static_cast<long>(text.lineFeedsBefore(from));
    text.walkLines(from, text.size(), [&](const char* p, const char* le, size_t at, size_t next) {
        const std::string_view line(p, static_cast<size_t>(le - p));
        const std::string_view lineEnd(le, static_cast<size_t>(p + (next - at) - le));
        return visit(line, lineEnd, ++number);
    });
}

// The interval of usun_czas: TSTART .. TEND, both set.
Interval intervalOf(const SharedState& s) {
    if (!s.TSTART || !s.TEND || *s.TSTART == -1 || *s.TEND == -1)
        throw Error("No time interval is set for usun_czas to cut the trace to.");
    return Interval{*s.TSTART, *s.TEND};
}

// Where usun_czas begins in the trace at path, and which of its lines are events. An
// own-format file's first line holds the marker word or is its first record.
struct CutStart {
    size_t from;
    bool (*isEvent)(const char* p, const char* e);
};
CutStart cutStartOf(const std::string& path, const TextSource& text) {
    const std::string first = firstLine(path);
    switch (isOwnFirstRecord(first) ? TraceFormat::own : chooseFormat(first, path, false)) {
    case TraceFormat::own: return {ownRecordsStart(text), isOwnEventLine};
    case TraceFormat::wired: return {0, isWiredEvent};
    default:
        throw Error(message("{} is no wired trace and no own-format file (whose first line holds \"{}\" or is a "
                            "record): a load of its format applies the interval as it converts it.",
                            path, kOwnFormatMarker));
    }
}

void removeFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) throw Error(withReason(message("Cannot remove {}", path), errno));
}

} // namespace

void usun_linie_wired(const SharedState& s, const std::string& plik, const std::string& katalog,
                      const std::string& temp) {
    requireFolder(katalog);
    const std::string path = katalog + plik;
    StepReading reading(s, path);
    TextSource text(path);
    LineFile out(katalog + temp);
    Blanks blanks;
    eachLine(text, 0, [&](std::string_view line, std::string_view lineEnd, long number) {
        if (!isWiredEvent(line.data(), line.data() + line.size())) return true;
        blanks.of(line);
        if (!appendNormalised(line, lineEnd, blanks, out.text()))
            throw LineError(ReadSource{path}, number, blanksFault(blanks.count()));
        out.flushFull();
        return true;
    });
    out.commit();
}

void usun_czas(const SharedState& s, const std::string& fid, const std::string& katalog) {
    requireFolder(katalog);
    const Interval cut = intervalOf(s);
    StepReading reading(s, fid);
    TextSource text(fid);
    const CutStart start = cutStartOf(fid, text);
    LineFile out(katalog + "temp");
    eachLine(text, start.from, [&](std::string_view line, std::string_view lineEnd, long number) {
        const char* p = line.data();
        const char* e = p + line.size();
        if (!start.isEvent(p, e)) return true;
        switch (cutPlaceOf(p, e, cut)) {
        case CutPlace::before: return true;
        case CutPlace::after: return false;
        case CutPlace::noTime: throw LineError(ReadSource{fid}, number, noTimeFault(p, e));
        case CutPlace::in: break;
        }
        out.text().append(line).append(lineEnd);
        out.flushFull();
        return true;
    });
    out.commit();
}

void zmien_kolumny(SharedState& s, const std::string& plik, const std::string& katalog) {
    if (val(s.TRACEFORMAT) == 1) return;
    requireFolder(katalog);
    const std::string path = katalog + plik;
    const bool temp = plik == "temp";
    std::optional<Message> firstLine;
    TraceColumns cols = readOwnFile(path, std::nullopt, nullptr, &firstLine);
    if (firstLine) say(firstLineWarning(path, *firstLine));
    if (const std::optional<size_t> row = firstTimeTooLarge(cols))
        throw Error(message("{}, line {}: {}", path, ownLineOfRow(path, std::nullopt, *row),
                            timeTooLargeText(cols.C2[*row])));
    if (temp && s.DELTEMP == 1) removeFile(path);
    const bool any = !cols.empty();
    const double mac = deriveWireless(cols);
    s.cols = std::move(cols);
    if (any) s.MAC = mac;
}

} // namespace zk
