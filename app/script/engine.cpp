// The script engine's run: the start, the check pass, the execute pass, the end and the
// error path.
#include "app/script/engine.h"

#include "platform/console.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "state/registry.h"
#include "state/state.h"

#include <filesystem>
#include <functional>

namespace zk::script {

namespace {

constexpr int kHeaderLines = 7;

enum class Section { Graphs, Info };

// State of one pass over the file.
struct Pass {
    long lineNumber = 0;  // of the line being handled
    bool close = false;   // "CLOSE PROGRAM WHEN FINISHED: ON"
    bool reset = false;   // "RESET OPTIONS: ON"
    std::string running;  // the menu label of the section line being run, while it runs
};

struct Run {
    SharedState& s;
    Handles& main;
    const Registry& reg;
    Pass pass;
};

Handles& window(Handles* h, const char* name) {
    if (!h) throw Error(message("The {} window is not open.", name));
    return *h;
}

void actOnHeader(Run& run, const std::string& line) {
    switch (headerFlag(line)) {
    case Flag::SaveMat:
        run.reg.call("zapisz_plik", Args{0.0, 0.0, 0.0, 1.0}, 0);
        break;
    case Flag::SaveJpeg: run.s.savejpeg = 1; break;
    case Flag::SaveGraphStats: window(run.s.ghandles, "graph")["zapisz_stat_wyk"].setChecked(true); break;
    case Flag::Close: run.pass.close = true; break;
    case Flag::Legend: run.s.legenda = 1; break;
    case Flag::Reset: run.pass.reset = true; break;
    case Flag::None: break;
    }
}

using OnLine = std::function<void(Run&, Section, const std::string&)>;

// The words that open the sections, as a script writes them.
const char* const kGraphsWord = "GRAPHS";
const char* const kInfoWord = "NETWORK INFORMATION";

const char* sectionWord(Section section) { return section == Section::Graphs ? kGraphsWord : kInfoWord; }

bool isComment(const std::string& line) { return !line.empty() && line[0] == '%'; }

// The next line of the file. The line being read is the line handled, so a line that cannot
// be read is named.
std::optional<std::string> readLine(Run& run, LineReader& in) {
    run.pass.lineNumber = in.lineNumber() + 1;
    return in.next();
}

// The section that line 7 opens.
std::optional<Section> sectionOpened(const std::string& line7) {
    if (contains(line7, kGraphsWord)) return Section::Graphs;
    if (contains(line7, kInfoWord)) return Section::Info;
    return std::nullopt;
}

// A section word alone on its line: above line 7 it tells that the header was typed short.
bool sectionWordAlone(const std::string& line) {
    const std::string text = trim(line);
    return text == kGraphsWord || text == kInfoWord;
}

// A line of a script whose line 7 opens no section.
struct StrayLine {
    long number = 0;
    std::string text;
};

// A script whose line 7 opens no section runs no command; that is well only when nothing
// else in the file asks for one: no header line holds a section word alone, and every line
// after the header is a comment or blank. Otherwise the script is malformed, reported as an
// error of line 7.
void requireNothingToRun(Run& run, LineReader& in, std::optional<StrayLine> stray) {
    for (std::optional<std::string> line; !stray && (line = readLine(run, in));)
        if (!isComment(*line) && !trim(*line).empty()) stray = StrayLine{run.pass.lineNumber, *line};
    if (!stray) return;
    run.pass.lineNumber = kHeaderLines;
    throw Error(message("The script opens no section: line 7 must hold {} or {}, yet line {} holds {}.", kGraphsWord,
                        kInfoWord, stray->number, Quoted{stripLineEnd(stray->text)}));
}

// Reads the file from its first line: acts on the header, then hands every section line
// that is not a comment to onLine.
void readPass(Run& run, const OnLine& onLine) {
    run.pass = Pass{};
    run.s.savejpeg = 0;
    run.s.legenda = 0;
    LineReader in(run.s.PLIKSKRYPT, LineEnds::lfOrCr);
    std::optional<std::string> line;
    std::optional<StrayLine> sectionWordInHeader;
    for (int i = 0; i < kHeaderLines && (line = readLine(run, in)); ++i) {
        actOnHeader(run, *line);
        if (!sectionWordInHeader && sectionWordAlone(*line))
            sectionWordInHeader = StrayLine{run.pass.lineNumber, *line};
    }
    std::optional<Section> section = line ? sectionOpened(*line) : std::nullopt;
    if (!section) {
        requireNothingToRun(run, in, sectionWordInHeader);
        return;
    }
    while ((line = readLine(run, in))) {
        if (section == Section::Graphs && contains(*line, kInfoWord)) {
            section = Section::Info;
            continue;
        }
        if (isComment(*line)) continue;
        onLine(run, *section, *line);
    }
}

std::vector<Handles*> allWindows(const SharedState& s, Handles& main) {
    std::vector<Handles*> out{&main};
    for (Handles* h : {s.ghandles, s.shandles})
        if (h && h != &main) out.push_back(h);
    return out;
}

void checkLine(Run& run, Section, const std::string& asRead) {
    SectionLine line = splitSectionLine(asRead);
    if (findMenuItem(allWindows(run.s, run.main), line.label).item)
        for (auto& option : line.options) (void)splitOption(option);
}

// A warning about the line being handled, quoting the text it refused.
void warn(const Run& run, const std::string& what, const std::string& refused) {
    say(message("WARNING: {} in script file: line {}: {}", what, run.pass.lineNumber, Quoted{refused}));
}

// The section whose lines name the items of a window: the graph window's and the statistics
// window's; the main window's items belong to none.
std::optional<Section> sectionOf(const SharedState& s, const Handles* window) {
    if (window && window == s.ghandles) return Section::Graphs;
    if (window && window == s.shandles) return Section::Info;
    return std::nullopt;
}

void executeLine(Run& run, Section section, const std::string& asRead) {
    SharedState& s = run.s;
    SectionLine line = splitSectionLine(asRead);
    MenuItem found = findMenuItem(allWindows(s, run.main), line.label);
    Handles& graph = window(s.ghandles, "graph");
    const std::optional<Section> own = sectionOf(s, found.window);
    if (!found.item) {
        warn(run, "unknown menu label", line.label);
    } else if (own && *own != section) {
        // a graph under NETWORK INFORMATION or a panel under GRAPHS: skipped, and said so
        warn(run, std::string("menu label of the ") + sectionWord(*own) + " section", line.label);
    } else {
        Control* item = found.item;
        run.pass.running = item->label();
        for (auto& text : line.options) {
            Option option = splitOption(text);
            if (!text.empty() && !knownCode(option.code))
                warn(run, "unknown option", text);
            applyOption(s, run.main, graph, option.code, option.values);
        }
        if (item->callback().empty())
            throw Error(message("The menu item {} runs no command.", Quoted{line.label}));
        if (section == Section::Graphs) {
            run.reg.callWindow(item->callback(), item, &graph);
        } else {
            Handles& stats = window(s.shandles, "statistics");
            run.reg.callWindow(item->callback(), item, &stats);
            run.reg.callWindow(item->callback(), item, &stats);
        }
    }
    if (run.pass.reset) resetOptions(s, run.main, graph);
    run.pass.running.clear();
}

// The start of a run: information files and graph files written, no automatic refresh, every
// option switch off (the controls that mirror them keep their look).
void startRun(SharedState& s) {
    Handles& stats = window(s.shandles, "statistics");
    Handles& graph = window(s.ghandles, "graph");
    stats["zapisuj_info"].setChecked(true);
    stats["autozminf"].setChecked(false);
    graph["zapisuj_wyk"].setChecked(true);
    s.CHECK.setAllOff();
}

} // namespace

std::string stripLineEnd(const std::string& line) {
    size_t n = line.size();
    if (n >= 1 && line[n - 1] == '\n') --n;
    while (n >= 1 && line[n - 1] == '\r') --n;
    return line.substr(0, n);
}

SectionLine splitSectionLine(const std::string& asRead) {
    if (asRead.size() < 2) throw Error("A script line may not be empty.");
    std::string text = stripLineEnd(asRead);
    auto parts = split(text, ',');
    if (parts.size() < 2) throw Error("A script line needs a \",\" after its menu label.");
    SectionLine line;
    line.label = parts.front();
    line.options.assign(parts.begin() + 1, parts.end());
    return line;
}

Flag headerFlag(const std::string& line) {
    static const std::pair<const char*, Flag> flags[] = {
        {"SAVE MAT FILE: ON", Flag::SaveMat},
        {"SAVE GRAPHS TO JPEG: ON", Flag::SaveJpeg},
        {"SAVE GRAPHS STATISTICS: ON", Flag::SaveGraphStats},
        {"CLOSE PROGRAM WHEN FINISHED: ON", Flag::Close},
        {"GRAPHS LEGEND: ON", Flag::Legend},
        {"RESET OPTIONS: ON", Flag::Reset},
    };
    for (auto& [text, flag] : flags)
        if (contains(line, text)) return flag;
    return Flag::None;
}

MenuItem findMenuItem(const std::vector<Handles*>& windows, const std::string& label) {
    MenuItem found;
    for (Handles* h : windows) {
        if (!h) continue;
        for (auto& [tag, c] : h->all()) {
            if ((c->kind() != Kind::Item && c->kind() != Kind::Menu) || c->label() != label) continue;
            if (found.item) throw Error(message("More than one menu item bears the label {}.", Quoted{label}));
            found = {c.get(), h};
        }
    }
    return found;
}

Outcome runScript(SharedState& s, Handles& main, const Registry& reg) {
    Outcome out;
    std::error_code ec;
    if (!std::filesystem::exists(s.PLIKSKRYPT, ec)) {
        bledy(10);
        return out;
    }
    out.ran = true;
    // no file the script writes may take its place
    const RunningScript running(s.PLIKSKRYPT);
    Run run{s, main, reg, Pass{}};
    try {
        startRun(s);
        readPass(run, checkLine);
        readPass(run, executeLine);
    } catch (const std::exception& e) {
        const Pass& at = run.pass;
        sayError(errorText(e, at.running.empty() ? message("line {} of the script file", at.lineNumber)
                                                 : message("{}", Quoted{at.running})));
        say(message("Error processing script file: line {} !", run.pass.lineNumber));
        s.PLIKSKRYPT.clear();
        return out;
    }
    s.PLIKSKRYPT.clear();
    s.savejpeg = 0;
    out.ok = true;
    out.close = run.pass.close;
    return out;
}

} // namespace zk::script
