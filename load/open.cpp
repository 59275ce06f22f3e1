#include "load/open.h"

#include "load/afterload.h"
#include "load/derive.h"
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
#include "platform/text.h"
#include "state/registry.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace zk {

namespace {

TraceConverter& converter() {
    static TraceConverter c;
    return c;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string workingDirectory() {
    std::string buf(4096, '\0');
    if (!::getcwd(buf.data(), buf.size())) return "./";
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    if (buf.empty() || buf.back() != '/') buf += '/';
    return buf;
}

// The first line of the file with its line end; empty for an empty file.
std::string firstLine(const std::string& path) {
    LineReader r(path);
    return r.next().value_or("");
}

size_t blanks(const std::string& line) { return static_cast<size_t>(std::count(line.begin(), line.end(), ' ')); }

bool isWiredMarker(const std::string& line) {
    size_t n = blanks(line);
    return n == 11 || n == 15;
}

// With detection off: the line that decides between the new wireless, wired and old
// wireless formats. The first line when it begins with "r"; else the first line that begins
// with "r", or with "+" or "-" and a blank; empty when there is none.
std::string decidingLine(const std::string& path, const std::string& marker) {
    if (!marker.empty() && marker[0] == 'r') return marker;
    LineReader r(path);
    while (auto l = r.next()) {
        const std::string& s = *l;
        if (!s.empty() && (s[0] == 'r' || ((s[0] == '+' || s[0] == '-') && s.size() > 1 && s[1] == ' '))) return s;
    }
    return {};
}

enum class Path { Own, Wired, Convert };

struct Choice {
    Path path;
    ConvertedFormat format = ConvertedFormat::OldWireless;
};

Choice choosePath(const SharedState& s, const std::string& path, const std::string& marker, bool detected) {
    if (contains(marker, kOwnFormatMarker)) return {Path::Own};
    if (contains(marker, "mixed12")) return {Path::Convert, ConvertedFormat::Mixed12};
    if (contains(marker, "mixed13")) return {Path::Convert, ConvertedFormat::Mixed13};
    std::string tested = detected ? marker : decidingLine(path, marker);
    if (contains(tested, "-t")) return {Path::Convert, ConvertedFormat::NewWireless};
    if (isWiredMarker(tested)) return {Path::Wired};
    return {Path::Convert, ConvertedFormat::OldWireless};
}

struct Interval3 {
    double start, end;
    bool both() const { return start != -1 && end != -1; }
    bool none() const { return start == -1 && end == -1; }
    std::optional<Interval> cut() const { return both() ? std::optional<Interval>(Interval{start, end}) : std::nullopt; }
};

// Reads the trace into a fresh LoadedTrace by the path its marker line chooses; report
// takes what the path tells besides the columns.
LoadedTrace readTrace(SharedState& s, const std::string& dir, const std::string& name, const std::string& marker,
                      bool detected, const Interval3& iv, ReadReport& report) {
    const std::string path = dir + name;
    const std::optional<Interval> cut = iv.cut();
    LoadedTrace t;
    std::optional<CutLine> cutLast;
    Choice choice = choosePath(s, path, marker, detected);
    switch (choice.path) {
    case Path::Own:
        t.cols = readOwnFile(path, cut, &cutLast);
        t.TRACEFORMAT = 2;
        t.MAC = deriveWireless(t.cols);
        report.lineOfRow = [path, cut](size_t k) { return ownLineOfRow(path, cut, k); };
        break;
    case Path::Wired:
        if (iv.both() || iv.none()) t.cols = readWiredFile(path, cut, &cutLast);
        t.TRACEFORMAT = 1;
        t.MAC = 0;
        t.FID = deriveWired(t.cols);
        report.lineOfRow = [path, cut](size_t k) { return wiredLineOfRow(path, cut, k); };
        break;
    case Path::Convert:
        if (!converter()) throw Error("The format of " + path + " is not recognised");
        t.cols = converter()(s, ConvertJob{choice.format, dir, name, marker, cut, &report});
        t.TRACEFORMAT = 2;
        t.MAC = deriveWireless(t.cols);
        break;
    }
    if (cutLast) report.notes.push_back(cutLineWarning(path, *cutLast));
    return t;
}

// The note of a load whose destinations hold multicast groups, naming the first line.
std::string groupNote(const std::string& path, const ReadReport& report, size_t row) {
    const long line = report.lineOfRow ? report.lineOfRow(row) : 0;
    return "NOTE: " + path + (line > 0 ? ", line " + std::to_string(line) : std::string()) +
           ": the destination is a multicast group; group destinations are read as no node (-1).";
}

void restoreSavedState(SharedState& s, Handles& main, const std::string& dir, const std::string& name) {
    SavedState st = readSavedState(dir + name);
    applySavedState(s, std::move(st));
    s.katalog = dir;
    s.plik = name;
    s.TSTART = -1;
    s.TEND = -1;
    afterload(s, main, dir + name);
}

void loadTrace(SharedState& s, Handles& main, const std::string& dir, std::string name) {
    const bool timeint = main["timeint"].checked();
    const bool fromDialog = val(s.OPLIK) == 0;
    Interval3 iv{val(s.TSTART, -1), val(s.TEND, -1)};
    double plikint = val(s.PLIKINT);
    if (s.cols.empty() && timeint && iv.both()) plikint = 1;
    if (!timeint && (plikint == 0 || fromDialog)) iv = {-1, -1};

    std::string marker = firstLine(dir + name);
    bool detected = false;
    if (val(s.AUTOFORMAT) == 1) {
        Results res = registry().call("autoform", Args{name, dir}, 1);
        marker = res.empty() ? std::string() : argText(res, 0);
        detected = true;
    }
    if (contains(marker, "ip") && !contains(marker, kOwnFormatMarker)) {
        std::optional<std::string> next = convertAddresses(s, dir, name, iv.start, iv.end);
        if (!next) return;
        name = *next;
    }

    ReadReport report;
    LoadedTrace t = readTrace(s, dir, name, marker, detected, iv, report);
    if (t.cols.empty()) {
        // without an interval nothing was left out: the file holds no event the program reads
        if (iv.none()) say("ERROR: The file " + dir + name + " holds no trace events!");
        else bledy(1);
        return;
    }
    if (iv.both() && timeint) plikint = 1;
    else if (!timeint && fromDialog) plikint = 0;
    licz_stale(t);
    if (t.firstGroupRow) report.notes.push_back(groupNote(dir + name, report, *t.firstGroupRow));
    for (const std::string& note : report.notes) say(note);

    commitTrace(s, std::move(t));
    s.katalog = dir;
    s.plik = name;
    s.TSTART = iv.start;
    s.TEND = iv.end;
    s.PLIKINT = plikint;
    afterload(s, main, dir + name);
}

} // namespace

void setTraceConverter(TraceConverter c) { converter() = std::move(c); }

void otworz_plik(SharedState& s, Handles& main, const std::string& eventdata) {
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
        if (!fileExists(eventdata)) {
            bledy(3);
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
        bledy(7);
        say(e.what());
    }
}

void zapisz_plik(SharedState& s, bool scriptMode) {
    std::string path;
    if (!scriptMode) {
        std::optional<ChosenFile> chosen = saveFileDialog("Choose a mat file to save", {"*.mat", "mat files"});
        if (!chosen) return;
        path = chosen->dir + chosen->name;
        if (!contains(chosen->name, ".mat")) path += ".mat";
    } else {
        if (contains(s.plik, ".mat")) return;
        size_t dot = s.plik.rfind('.');
        if (dot == std::string::npos) {
            bledy(8);
            say("The name " + s.plik + " has no \".\" to put \".mat\" in place of its extension.");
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
        say(e.what());
    }
}

} // namespace zk
