#include "load/open.h"

#include "load/afterload.h"
#include "load/derive.h"
#include "load/detect.h"
#include "load/ip.h"
#include "load/ownformat.h"
#include "load/savedstate.h"
#include "load/source.h"
#include "load/trace.h"
#include "load/wired.h"
#include "platform/console.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/text.h"

#include <cerrno>
#include <cstdint>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace zk {

namespace {

TraceConverter& converter() {
    static TraceConverter c;
    return c;
}

// Why there is no file under the name given on the command line (the name and the system's
// reason), or nothing when there is one.
std::optional<Message> noFileAt(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return std::nullopt;
    return withReason(message("Cannot open {}", path), errno);
}

std::string workingDirectory() {
    std::string buf(4096, '\0');
    if (!::getcwd(buf.data(), buf.size())) return "./";
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    if (buf.empty() || buf.back() != '/') buf += '/';
    return buf;
}

// ", line N" of a message that names a line of a file; nothing when the line is not known (0).
Message linePart(long line) { return line > 0 ? message(", line {}", line) : Message(); }

// The time interval of a load; -1 leaves an end unset.
struct LoadInterval {
    double start, end;
    bool both() const { return start != -1 && end != -1; }
    bool none() const { return start == -1 && end == -1; }
    std::optional<Interval> cut() const { return both() ? std::optional<Interval>(Interval{start, end}) : std::nullopt; }
};

// The rows a load holds, and the bytes of their columns, for its refusal when memory runs out.
struct HeldRows {
    size_t rows = 0;
    uint64_t bytes = 0;
};

// Reads the trace into a fresh LoadedTrace by the reader of the format its marker line
// names; report takes what the reader tells besides the columns, held the rows read.
LoadedTrace readTrace(SharedState& s, const std::string& dir, const std::string& name, const std::string& marker,
                      const std::optional<DetectionWalk>& walk, const LoadInterval& iv, ReadReport& report,
                      HeldRows& held) {
    // with detection on, the marker line is what it found; none makes the trace old-format
    const bool detected = walk.has_value();
    const std::optional<DetectionWalk> noFormat = detected && marker.empty() ? walk : std::nullopt;
    const std::string path = dir + name;
    const std::optional<Interval> cut = iv.cut();
    LoadedTrace t;
    std::optional<CutLine> cutLast;
    std::optional<Message> firstLine;
    const TraceFormat format = chooseFormat(marker, path, detected);
    switch (rulesOf(format).reading) {
    case Reading::own:
        t.cols = readOwnFile(path, cut, &cutLast, &firstLine);
        held = {t.cols.rows(), columnBytes(t.cols)};
        t.TRACEFORMAT = 2;
        t.MAC = deriveWireless(t.cols);
        report.lineOfRow = [path, cut](size_t k) { return ownLineOfRow(path, cut, k); };
        break;
    case Reading::wired:
        if (iv.both() || iv.none()) t.cols = readWiredFile(path, cut, &cutLast);
        held = {t.cols.rows(), columnBytes(t.cols)};
        t.TRACEFORMAT = 1;
        t.MAC = 0;
        t.FID = deriveWired(t.cols);
        report.lineOfRow = [path, cut](size_t k) { return wiredLineOfRow(path, cut, k); };
        break;
    case Reading::converted:
        if (!converter()) throw Error(message("The format of {} is not recognised", path));
        try {
            t.cols = converter()(s, ConvertJob{format, dir, name, marker, cut, &report, noFormat});
        } catch (const Error& e) {
            // a refusal of a trace read as old-format only because detection gave up at a line
            if (!noFormat || noFormat->stoppedAt == 0) throw;
            throw Error(refusalAfterDetectionStopped(*noFormat, path, e));
        }
        held = {t.cols.rows(), columnBytes(t.cols)};
        t.TRACEFORMAT = 2;
        t.MAC = deriveWireless(t.cols);
        break;
    }
    if (firstLine) report.notes.push_back(firstLineWarning(path, *firstLine));
    if (cutLast) report.notes.push_back(cutLineWarning(path, *cutLast));
    if (const std::optional<size_t> row = firstTimeTooLarge(t.cols)) {
        const long line = report.lineOfRow ? report.lineOfRow(*row) : 0;
        throw Error(message("{}{}: {}", path, linePart(line), timeTooLargeText(t.cols.C2[*row])));
    }
    return t;
}

// The note of a load whose destinations hold multicast groups, naming the first line.
Message groupNote(const std::string& path, const ReadReport& report, size_t row) {
    const long line = report.lineOfRow ? report.lineOfRow(row) : 0;
    return message("NOTE: {}{}: the destination is a multicast group; group destinations are read as no node (-1).",
                   path, linePart(line));
}

void restoreSavedState(SharedState& s, Handles& main, const std::string& dir, const std::string& name) {
    applySavedState(s, readSavedState(dir + name));
    s.katalog = dir;
    s.plik = name;
    s.TSTART = -1;
    s.TEND = -1;
    afterload(s, main, dir + name);
}

// The format marker line of the trace: its first line, or what the format detection
// returns when it is on, which tells walk what it read. The first line is read either way:
// a file that cannot be read fails the load here.
std::string formatMarker(SharedState& s, const std::string& dir, const std::string& name,
                         std::optional<DetectionWalk>& walk) {
    std::string marker = firstLine(dir + name);
    if (s.AUTOFORMAT != 1) return marker;
    walk.emplace();
    return autoform(s, name, dir, &*walk);
}

// The console lines of a load that keeps no event.
void sayNoEvents(const LoadInterval& iv, const std::string& path) {
    // without an interval nothing was left out: the file holds no event the program reads
    if (iv.none()) say(message("ERROR: The file {} holds no trace events!", path));
    else bledy(1);
}

// The text of an error of a line of the node-number copy of the trace at path, followed by
// the lines of the address list that gave that line its values.
Message withListLines(const LineError& e, const std::string& path, const LoadInterval& iv) {
    Message text = message("{}", e);
    for (const Message& line : listLinesOfCopyLine(path, ipListName(path, iv.start, iv.end), e.line))
        text += message("\n{}", line);
    return text;
}

// The refusal of a load of the trace at path that ran out of memory (e): the rows it held
// and what their columns take, or the size of the file when it held none yet.
Message memoryShortText(const std::string& path, const std::bad_alloc& e, HeldRows held) {
    if (const auto* beyond = dynamic_cast<const RowsBeyondMemory*>(&e)) held = {beyond->rows, beyond->bytes};
    Message text = message("{}: there is not enough memory for the trace: memory ran out ", path);
    if (held.rows > 0) {
        text += message("while the load read its {} rows, which take {} as columns", held.rows, bytesText(held.bytes));
    } else {
        struct stat info {};
        text += "before the load held any of its rows";
        if (::stat(path.c_str(), &info) == 0)
            text += message(", while it read the file's {}", bytesText(static_cast<uint64_t>(info.st_size)));
    }
    return text + ".";
}

void readAndKeepTrace(SharedState& s, Handles& main, const std::string& dir, std::string name, HeldRows& held) {
    const bool timeint = main["timeint"].checked();
    const bool fromDialog = val(s.OPLIK) == 0;
    LoadInterval iv{val(s.TSTART, -1), val(s.TEND, -1)};
    double cutToInterval = val(s.PLIKINT);
    if (s.cols.empty() && timeint && iv.both()) cutToInterval = 1;
    if (!timeint && (cutToInterval == 0 || fromDialog)) iv = {-1, -1};

    // no file this load writes (the address list, the node-number copy, the converted file,
    // the files of its script) may take the place of the trace
    ReadingTrace reading(dir + name);
    std::optional<DetectionWalk> walk;
    const std::string marker = formatMarker(s, dir, name, walk);
    std::optional<std::string> addressed;   // the trace whose node-number copy is loaded
    if (contains(marker, "ip") && !contains(marker, kOwnFormatMarker)) {
        std::optional<std::string> copy = convertAddresses(s, dir, name, iv.start, iv.end);
        if (!copy) return;
        addressed = dir + name;
        name = *copy;
        reading.add(dir + name);
    }

    ReadReport report;
    LoadedTrace t;
    try {
        t = readTrace(s, dir, name, marker, walk, iv, report, held);
    } catch (const LineError& e) {
        if (!addressed) throw;
        throw Error(withListLines(e, *addressed, iv));
    }
    if (t.cols.empty()) {
        sayNoEvents(iv, dir + name);
        return;
    }
    if (iv.both() && timeint) cutToInterval = 1;
    else if (!timeint && fromDialog) cutToInterval = 0;
    licz_stale(t);
    if (t.firstGroupRow) report.notes.push_back(groupNote(dir + name, report, *t.firstGroupRow));
    for (const Message& note : report.notes) say(note);

    commitTrace(s, std::move(t));
    reading.keep();
    s.katalog = dir;
    s.plik = name;
    s.TSTART = iv.start;
    s.TEND = iv.end;
    s.PLIKINT = cutToInterval;
    afterload(s, main, dir + name);
}

// Loads the trace; a load that runs out of memory is refused naming the trace and what the
// load held.
void loadTrace(SharedState& s, Handles& main, const std::string& dir, const std::string& name) {
    HeldRows held;
    try {
        readAndKeepTrace(s, main, dir, name, held);
    } catch (const std::bad_alloc& e) {
        throw Error(memoryShortText(dir + name, e, held));
    }
}

} // namespace

void setTraceConverter(TraceConverter c) { converter() = std::move(c); }

void otworz_plik(SharedState& s, Handles& main, const std::optional<std::string>& named) {
    if (val(s.OPLIK) == 1 && !named)
        throw Error("\"Open trace\" is given no file to open: a script runs on the trace named with it on the "
                    "command line (zelkorn TRACE -script SCRIPT).");
    const std::string eventdata = named.value_or(std::string());
    s.HEX = 0;
    s.USUNPLIK = 1;
    std::string dir, name;
    if (val(s.OPLIK) == 0) {
        std::optional<ChosenFile> chosen = openFileDialog(
            "Choose a file to open",
            {{"*.tr", "trace files"}, {"*.mat", "mat files"}, {"*.out", "out trace files"}, {"*.*", "all files"}});
        if (!chosen) return;
        dir = chosen->dir;
        name = chosen->name;
    } else {
        if (std::optional<Message> why = noFileAt(eventdata)) {
            bledy(3);
            say(*why);
            return;
        }
        size_t slash = eventdata.rfind('/');
        if (slash != std::string::npos) {
            dir = eventdata.substr(0, slash + 1);
            name = eventdata.substr(slash + 1);
        } else {
            dir = workingDirectory();
            name = eventdata;
        }
    }
    try {
        requireRegularFile(dir + name);
        if (contains(name, ".mat")) restoreSavedState(s, main, dir, name);
        else loadTrace(s, main, dir, name);
    } catch (const std::exception& e) {
        bledy(failureMessage(e, 7));
        say(errorText(e, contains(name, ".mat") ? message("the saved state {}", dir + name)
                                                : message("the trace {}", dir + name)));
    }
}

void zapisz_plik(SharedState& s, bool scriptMode) {
    std::string path;
    if (!scriptMode) {
        // a name without ".mat" gets it, so that the open command restores the file
        std::optional<ChosenFile> chosen =
            saveFileDialog("Choose a mat file to save", {"*.mat", "mat files"},
                           [](const std::string& typed) { return contains(typed, ".mat") ? typed : typed + ".mat"; });
        if (!chosen) return;
        path = chosen->dir + chosen->name;
    } else {
        if (contains(s.plik, ".mat")) return;
        size_t dot = s.plik.rfind('.');
        if (dot == std::string::npos) {
            bledy(8);
            say(message("The name {} has no \".\" to put \".mat\" in place of its extension.", s.plik));
            countUnwrittenFile();
            return;
        }
        path = s.katalog + s.plik.substr(0, dot) + ".mat";
    }
    try {
        if (s.cols.empty()) throw Error("No trace is loaded");
        writeSavedState(s, path);
    } catch (const std::exception& e) {
        bledy(8);
        say(errorText(e, message("the saved state {}", path)));
    }
}

} // namespace zk
