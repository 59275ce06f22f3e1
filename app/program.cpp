#include "app/program.h"

#include "app/callbacks.h"
#include "app/script/commands.h"
#include "app/zelkorn.h"
#include "core/commands.h"
#include "plot/commands.h"
#include "graphs/commands.h"
#include "info/commands.h"
#include "load/commands.h"
#include "platform/console.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/held_errors.h"
#include "platform/layout.h"
#include "platform/pool.h"
#include "state/registry.h"
#include "state/state.h"

#include <QApplication>
#include <QFontInfo>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace zk {

namespace {

const char* kindName(Kind k) {
    switch (k) {
    case Kind::Figure: return "figure";
    case Kind::Menu: return "menu";
    case Kind::Item: return "item";
    case Kind::Edit: return "edit";
    case Kind::Text: return "text";
    case Kind::CheckBox: return "checkbox";
    case Kind::Button: return "button";
    case Kind::Popup: return "popup";
    case Kind::ListBox: return "listbox";
    case Kind::Frame: return "frame";
    case Kind::Axes: return "axes";
    case Kind::Other: return "other";
    }
    return "other";
}

// The family of the font a control's text is drawn in, as found on the machine; empty for a
// control that is no widget (a menu item).
std::string fontFamily(const Control& c) {
    const auto* w = qobject_cast<const QWidget*>(c.object());
    return w ? QFontInfo(w->font()).family().toStdString() : std::string();
}

// Test hook: ZELKORN_CONTROLS_DUMP names a file that receives, right after a windowed start,
// one line per control of the three windows: window, tag, kind, enabled, visible, checked,
// string, font family (tab-separated). The end-to-end tests read the windows' state from it.
void dumpControls(const char* path) {
    std::ofstream out(path);
    SharedState& s = shared();
    for (Handles* h : {s.fhandles, s.ghandles, s.shandles}) {
        if (!h) continue;
        for (auto& [tag, c] : h->all())
            out << h->window() << '\t' << tag << '\t' << kindName(c->kind()) << '\t' << c->enabled() << '\t'
                << c->visible() << '\t' << c->checkedText() << '\t' << c->string() << '\t' << fontFamily(*c) << '\n';
    }
}

// Set while the application object starts its window platform.
bool startingPlatform = false;

// Qt's own notices go to standard error as usual, except the offscreen platform's remark
// on every window it shows, which says nothing to a user of a batch run. A window platform
// that cannot start (a display named but out of reach) is fatal to Qt, which would abort the
// process; the program says so in its own words and ends with status 1 instead. The library
// calls this from anywhere, destructors included: an error of its own (no memory left to
// write the notice) goes no further than the notice.
void qtMessages(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) noexcept {
    const bool platformFailed = type == QtFatalMsg && startingPlatform;
    try {
        if (msg.contains(QLatin1String("does not support propagateSizeHints"))) return;
        if (platformFailed) sayError("ERROR: Cannot open the windows: the window platform could not start!");
        else sayOnStderr(message("{}", qFormatLogMessage(type, ctx, msg).toStdString()));
    } catch (...) {
        // the notice is lost; what it was about goes on as it would have
    }
    if (platformFailed) std::_Exit(1);
}

// Whether the environment names a display, or a window platform, to open windows on.
bool displayNamed() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

// The window a receiver of an event belongs to, as a message names it: a control, menu or
// dialog belongs to the window it was opened from; a receiver of no window (a timer of its
// own) to the program.
Message windowOf(const QObject* receiver) {
    const QWidget* w = nullptr;
    for (const QObject* o = receiver; o && !w; o = o->parent()) w = qobject_cast<const QWidget*>(o);
    if (!w) return "the program";
    while (w->parentWidget()) w = w->parentWidget();
    const SharedState& s = shared();
    if (w == s.fig) return "the main window";
    if (w == s.gfig) return "the graph window";
    if (w == s.sfig) return "the statistics window";
    return "a window of the program";
}

// What an event of a receiver ran, as a message about it names it: "the drawing of the graph
// window". A queued call of a plot is its redraw.
Message eventRun(const QObject* receiver, const QEvent* event) {
    struct Kind {
        QEvent::Type type;
        Message what;
    };
    static const Kind kinds[] = {
        {QEvent::Paint, "the drawing of"},
        {QEvent::UpdateRequest, "the drawing of"},
        {QEvent::Timer, "a timer of"},
        {QEvent::MetaCall, "a step queued in"},
        {QEvent::MouseButtonPress, "a mouse click in"},
        {QEvent::MouseButtonRelease, "a mouse click in"},
        {QEvent::MouseButtonDblClick, "a mouse click in"},
        {QEvent::MouseMove, "a mouse move in"},
        {QEvent::Wheel, "a turn of the mouse wheel in"},
        {QEvent::KeyPress, "a key press in"},
        {QEvent::Shortcut, "a key press in"},
        {QEvent::Resize, "the layout of"},
        {QEvent::LayoutRequest, "the layout of"},
        {QEvent::Close, "the closing of"},
    };
    Message what = "an event of";
    for (const Kind& k : kinds)
        if (event->type() == k.type) what = k.what;
    if (event->type() == QEvent::MetaCall && receiver && receiver->inherits("QCustomPlot")) what = "the drawing of";
    return message("{} {}", what, windowOf(receiver));
}

} // namespace

bool Application::notify(QObject* receiver, QEvent* event) {
    // no error may leave an event handler through the window library; one of an event that
    // the program's own call of the library caused goes back to that call
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (!HeldEventErrors::hold()) sayError(errorText(e, eventRun(receiver, event)));
        return false;
    }
}

void registerAllCommands() {
    Registry& r = registry();
    registerLoadCommands(r);
    registerCoreCommands(r);
    registerGraphCommands(r);
    registerInfoCommands(r);
    registerGraphsCommands(r);
    registerScriptCommands(r);
    registerWindowFunctions(r);
    registerShellFunctions(r);
}

std::vector<std::string> namesCalled() {
    std::vector<std::string> names = {"zelkorn", "graphs", "stats", "podaj_ip", "autoform", "otworz_plik",
                                      "zapisz_plik", "check_info", "empty_info", "zapisz_info", "odrysuj", "cla", "skrypt"};
    std::vector<CatalogueRow> rows;
    try {
        rows = readCatalogue(layoutPath("menus.tsv"));
    } catch (const std::exception&) {
        return names;   // no catalogue: the windowed start reports it
    }
    for (const CatalogueRow& row : rows) {
        const CallbackTable& own = row.window == "graphs" ? graphCallbacks() : statsCallbacks();
        if (!own.count(row.tag)) names.push_back(catalogueCommand(row.tag));
    }
    return names;
}

std::vector<std::string> missingCommands(const Registry& r) {
    std::vector<std::string> missing;
    for (const std::string& name : namesCalled())
        if (!r.has(name)) missing.push_back(name);
    return missing;
}

int runProgram(int argc, char** argv) {
    guardFileWrites();
    registerAllCommands();
    if (const std::vector<std::string> missing = missingCommands(registry()); !missing.empty()) {
        std::string list;
        for (const std::string& name : missing) list += " " + name;
        say(message("ERROR: The program lacks the commands{}!", list));
        return 1;
    }
    std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    StartPlan plan = classifyStart(words);
    if (plan.kind == StartKind::Ended) return plan.status;
    if (plan.kind == StartKind::CallbackCall) {
        // One rule for every function called so: a call that reported a failure on the console
        // ends with status 1, whether its error ended the call or the function (a window
        // function's dispatcher, a file writer, a nested start) reported it and returned.
        commandLineCallback(words);
        return failuresReported() > 0 ? 1 : 0;
    }

    // Without any display (cron, ssh without a forwarded display) a script run, which needs
    // no window on screen, runs on the offscreen platform; a window start cannot open its
    // windows and says why.
    const bool batch = !shared().PLIKSKRYPT.empty();
    if (!displayNamed()) {
        if (!batch) {
            sayError("ERROR: Cannot open the windows without a display (DISPLAY and WAYLAND_DISPLAY are not set)! "
                     "A script run (zelkorn FILE -script SCRIPT) needs none.");
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    // Only a windowed start needs the application object; Qt must not read the trace's
    // words as its own options.
    int qargc = 1;
    qInstallMessageHandler(qtMessages);
    endOnMemoryFailureOfLibraryThreads();
    startingPlatform = true;
    Application app(qargc, argv);
    startingPlatform = false;
    app.setQuitOnLastWindowClosed(false);
    // every return from here goes through endOfRun: the application's end waits for the
    // window library's pool, which never ends where one of its threads could not start
    try {
        windowedStart(words);
    } catch (const std::exception& e) {  // a layout file that cannot be loaded
        sayError(errorText(e, "the windows"));
        return endOfRun(1);
    }
    const bool windowsOpen = shared().fig || shared().gfig || shared().sfig;
    if (const char* dump = std::getenv("ZELKORN_CONTROLS_DUMP"); dump && windowsOpen) dumpControls(dump);
    // A batch run whose trace could not be loaded or whose script failed, or whose script
    // ended well without closing the program, leaves its windows open for the user; without
    // a display nobody could close them, so the run ends here. A run that could not write a
    // file its script asked for (reported, while the script went on) did not end well either.
    if (batch && !hasDisplay(QGuiApplication::platformName())) {
        const bool well = scriptEndedWell() && unwrittenFiles() == 0;
        deleteWindows();
        return endOfRun(well ? 0 : 1);
    }

    // The event loop runs while any window exists.
    SharedState& s = shared();
    auto live = std::make_shared<int>(0);
    for (QWidget* w : {s.sfig, s.gfig, s.fig}) {
        if (!w) continue;
        ++*live;
        QObject::connect(w, &QObject::destroyed, &app, [live] {
            if (--*live == 0) QCoreApplication::quit();
        });
    }
    if (*live == 0) return endOfRun(batch && unwrittenFiles() > 0 ? 1 : 0);

    // Test hook: ZELKORN_EXIT_AFTER_START=1 sends the main window a close request as soon as
    // the event loop runs, so a test sees a windowed start end through the window's own
    // close handling.
    if (const char* e = std::getenv("ZELKORN_EXIT_AFTER_START"); e && std::string(e) == "1")
        QTimer::singleShot(0, &app, [] { if (shared().fig) shared().fig->close(); });
    const int status = app.exec();
    return endOfRun(batch && unwrittenFiles() > 0 && status == 0 ? 1 : status);
}

} // namespace zk
