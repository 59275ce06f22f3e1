#include "app/zelkorn.h"

#include "app/callbacks.h"
#include "app/config.h"
#include "app/panel_columns.h"
#include "app/placement.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/layout.h"
#include "platform/text.h"

#include <QApplication>
#include <QWidget>

#include <cmath>
#include <optional>
#include <variant>

namespace zk {

namespace {

const char* const kConfig = "zelkorn.cfg";

bool is1(const Opt& o) { return o && *o == 1; }

bool isMat(const std::string& name) { return contains(name, ".mat"); }

// The command line's time checks; each failure prints its message (with the key wait) and
// ends the call.
bool timesPass(SharedState& s) {
    if (!s.TSTART || !s.TEND) { bledy(5); return false; }
    if (*s.TSTART >= *s.TEND) { bledy(2); return false; }
    if (*s.TSTART < 0) { bledy(4); return false; }
    return true;
}

// The console mode: the address list file of the trace. podaj_ip reports its own failures;
// a result other than 0 tells that the list could not be written.
int consoleIp(const std::string& file, SharedState& s) {
    readConfig(kConfig, s);
    Results r = registry().call("podaj_ip", Args{file}, 1);
    if (!r.empty())
        if (auto* d = std::get_if<double>(&r.front()); d && *d != 0) return 1;
    return 0;
}

StartPlan ended(int status) { return {StartKind::Ended, status}; }

// A saved-state file (a name that holds ".mat") named with times or with "-ip": it opens
// whole and holds no trace lines. Message 3, the file and why; the run ends.
constexpr const char* kSavedStateWithTimes =
    "with a time interval: a file whose name holds \".mat\" is a saved state, which opens whole.";
constexpr const char* kSavedStateWithIp =
    "with -ip: a file whose name holds \".mat\" is a saved state, which holds no addresses to list.";
StartPlan savedStateRefused(const std::string& name, const char* why) {
    bledy(3);
    say(message("Cannot open {} {}", name, why));
    return ended(1);
}

// What the command-line words ask for.
std::optional<StartPlan> classifyWords(const std::vector<std::string>& a, SharedState& s) {
    auto wholeTrace = [&] {
        if (!isMat(a[0])) { s.TSTART = -1; s.TEND = -1; }
    };
    switch (a.size()) {
    case 0:
        s.PLIKINT = 0;
        break;
    case 1:
        s.OPLIK = 1;
        wholeTrace();
        s.PLIKINT = 0;
        break;
    case 2:
        if (a[1] != "-ip") { bledy(6); return ended(1); }
        if (isMat(a[0])) return savedStateRefused(a[0], kSavedStateWithIp);
        s.TSTART = -1;
        s.TEND = -1;
        return ended(consoleIp(a[0], s));
    case 3:
        if (a[1] == "-script") {
            s.PLIKSKRYPT = a[2];
            s.OPLIK = 1;
            wholeTrace();
            s.PLIKINT = 0;
        } else if (isMat(a[0])) {
            return savedStateRefused(a[0], kSavedStateWithTimes);
        } else {
            s.OPLIK = 1;
            s.TSTART = str2scalar(a[1]);
            s.TEND = str2scalar(a[2]);
            if (!timesPass(s)) return ended(1);
            s.PLIKINT = 1;
        }
        break;
    case 4:
        if (a[1] != "-ip") break;
        if (isMat(a[0])) return savedStateRefused(a[0], kSavedStateWithIp);
        s.TSTART = str2scalar(a[2]);
        s.TEND = str2scalar(a[3]);
        if (!timesPass(s)) return ended(1);
        return ended(consoleIp(a[0], s));
    default:
        break;
    }
    return std::nullopt;
}

// The window function's record of a start argument list: every word is text.
bool allText(const Args& a) {
    for (auto& v : a)
        if (!std::holds_alternative<std::string>(v)) return false;
    return true;
}

void disable(Handles* h, const std::string& tag) {
    if (h && h->has(tag)) (*h)[tag].setEnabled(false);
}

// What a call by name works for, as a message about memory names it: the label of the
// control it was made through ("Node pair matrix of received packets"), else the command.
Message calledFor(const std::string& name, const Control* c) {
    if (c && !c->label().empty()) return message("{}", Quoted{c->label()});
    return message("the command {}", Unquoted{name});
}

// A window from its layout file, its record stored with it, its actions wired to the
// window function.
LoadedWindow openWindow(const std::string& file, const std::string& window) {
    LoadedWindow w = loadWindow(file, window);
    if (window == "graphs") buildCatalogueMenus(w, readCatalogue(layoutPath("menus.tsv")));
    wireWindow(w, [](const std::string& cb, Control& c, Handles& h) {
        try {
            registry().call(h.window(), Args{cb, &c, std::monostate{}, &h});
        } catch (const std::exception& e) {
            sayError(errorText(e, calledFor(cb, &c)));
        }
    });
    if (window == "stats") arrangePanelsInColumns(w.widget);
    return w;
}

Args textArgs(std::vector<std::string>::const_iterator from, std::vector<std::string>::const_iterator to) {
    Args a;
    for (auto it = from; it != to; ++it) a.emplace_back(*it);
    return a;
}

} // namespace

StartPlan classifyStart(const std::vector<std::string>& words, SharedState& s) {
    s.OPLIK = 0;
    s.FWDLENGTH = 4;
    try {
        if (auto plan = classifyWords(words, s)) return *plan;
    } catch (const std::exception&) {
        bledy(6);
    }
    if (words.empty() || is1(s.OPLIK)) return {StartKind::Windowed, 0};
    return {StartKind::CallbackCall, 0};
}

void windowedStart(const std::vector<std::string>& words) {
    SharedState& s = shared();
    readConfig(kConfig, s);
    // the three windows, each with its record
    LoadedWindow stats = openWindow("stats.ui", "stats");
    s.sfig = stats.widget;
    s.shandles = stats.handles;
    LoadedWindow graphs = openWindow("graphs.ui", "graphs");
    s.gfig = graphs.widget;
    s.ghandles = graphs.handles;
    LoadedWindow main = openWindow("zelkorn.ui", "zelkorn");
    s.fig = main.widget;
    s.fhandles = main.handles;
    s.NUMDELINT = 10;
    // what needs a loaded trace or a graph is disabled
    for (const char* tag : {"wykresy2d", "wykresy3d", "histograms"}) disable(s.ghandles, tag);
    disable(s.shandles, "info");
    disable(s.fhandles, "zapisz");
    (*s.fhandles)["numdelint"].setString(num2str(*s.NUMDELINT));
    disable(s.ghandles, "kopiuj_do_clip");
    setInitialState(s);
    placeStartWindows(s);
    s.sfig->show();
    s.gfig->show();
    s.fig->show();
    // the trace named on the command line, loaded into the open windows
    if (!is1(s.OPLIK)) return;
    Args a{&(*s.fhandles)["figure1"], words.front(), s.fhandles};
    Args rest = textArgs(words.begin(), words.end());
    a.insert(a.end(), rest.begin(), rest.end());
    // a batch run's script is run by this load: no file the load or the script writes may
    // take its place
    std::optional<RunningScript> script;
    if (!s.PLIKSKRYPT.empty()) script.emplace(s.PLIKSKRYPT);
    try {
        registry().call("otworz_plik", a);
    } catch (const std::exception& e) {
        sayError(errorText(e, message("the trace {}", words.front())));
    }
}

Results runCallback(const std::string& name, const Args& rest, int nout, const CallbackTable& own) {
    auto it = own.find(name);
    if (it != own.end()) {
        CommandCall c;
        c.h = argControl(rest, 0);
        if (rest.size() > 1) c.event = rest[1];
        c.handles = argHandles(rest, 2);
        if (rest.size() > 3) c.further.assign(rest.begin() + 3, rest.end());
        it->second(c);
        return {};
    }
    return registry().call(name, rest, nout);
}

void commandLineCallback(const std::vector<std::string>& words) {
    try {
        runCallback(words.front(), textArgs(words.begin() + 1, words.end()), 0, mainCallbacks());
    } catch (const std::exception& e) {
        bledy(6);
        sayError(errorText(e, calledFor(words.front(), nullptr)));
    }
}

namespace {

// A call by name from the command line runs without windows and opens none.
void requireWindowPlatform() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw Error("A call by name from the command line opens no window.");
}

Results zelkornFunction(const Args& args, int nout) {
    SharedState& s = shared();
    if (allText(args)) {
        // a start from inside the program: the same classification as the command line
        std::vector<std::string> words;
        for (auto& v : args) words.push_back(std::get<std::string>(v));
        StartPlan p = classifyStart(words, s);
        if (p.kind == StartKind::CallbackCall) commandLineCallback(words);
        if (p.kind != StartKind::Windowed) return {};
        requireWindowPlatform();
        windowedStart(words);
        // the first result of a windowed start is the main window
        if (nout >= 1 && s.fhandles) return {&(*s.fhandles)["figure1"]};
        return {};
    }
    s.OPLIK = 0;
    s.FWDLENGTH = 4;
    std::string name = argText(args, 0);
    if (name.empty()) return {};
    try {
        return runCallback(name, Args(args.begin() + 1, args.end()), nout, mainCallbacks());
    } catch (const std::exception& e) {
        bledy(6);
        sayError(errorText(e, calledFor(name, argControl(args, 1))));
        return {};
    }
}

// A new window of graphs or stats from its layout file, shown; its record is stored with it.
// The first result is the window.
Results newWindow(const std::string& file, const std::string& window, int nout) {
    requireWindowPlatform();
    LoadedWindow w = openWindow(file, window);
    w.widget->show();
    if (nout >= 1) return {&(*w.handles)["figure1"]};
    return {};
}

// graphs and stats: with no argument a new window of their own; with a name their own
// callbacks, then the registry, where an error prints its text alone.
Entry windowFunction(const CallbackTable& own, const char* file, const char* window) {
    return [&own, file, window](const Args& args, int nout) -> Results {
        if (args.empty()) return newWindow(file, window, nout);
        std::string name = argText(args, 0);
        if (name.empty()) return {};
        try {
            return runCallback(name, Args(args.begin() + 1, args.end()), nout, own);
        } catch (const std::exception& e) {
            sayError(errorText(e, calledFor(name, argControl(args, 1))));
            return {};
        }
    };
}

} // namespace

void registerWindowFunctions(Registry& r) {
    r.add({"zelkorn", -1, -1, zelkornFunction});
    r.add({"graphs", -1, -1, windowFunction(graphCallbacks(), "graphs.ui", "graphs")});
    r.add({"stats", -1, -1, windowFunction(statsCallbacks(), "stats.ui", "stats")});
}

void registerShellFunctions(Registry& r) {
    // konfig(file name): the settings of the configuration file
    r.add({"konfig", 1, 0, [](const Args& a, int) -> Results {
               readConfig(argText(a, 0));
               return {};
           }});
    // bledy(number): the numbered message; any number but 1 .. 16 prints nothing
    r.add({"bledy", 1, 0, [](const Args& a, int) -> Results {
               const double nr = argNumber(a, 0);
               if (nr >= 1 && nr <= 16 && nr == std::floor(nr)) bledy(static_cast<int>(nr));
               return {};
           }});
}

} // namespace zk
