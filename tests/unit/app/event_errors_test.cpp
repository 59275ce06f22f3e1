// Errors in what the window event loop runs: a paint, a timer, a queued step and a menu
// action that run out of memory or fail are reported on the console as every failure is,
// naming what ran, and the loop goes on with the windows open; the graph window's plot draws
// again after a drawing that failed, whether the loop ran it or a command drew at once. The
// windows run on the program's own application object, which a process makes once: each run
// is a process of its own (a death test's), which must end with status 0, not abort.
#include "app/callbacks.h"
#include "app/program.h"
#include "app/zelkorn.h"
#include "platform/console.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "plot/export.h"
#include "plot/view.h"
#include "state/registry.h"
#include "state/state.h"
#include "tests/support/temp_dirs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QAction>
#include <QImage>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

using namespace zk;

namespace {

// A graph whose drawing runs out of memory.
class ShortOfMemory : public QCPAbstractPlottable {
public:
    using QCPAbstractPlottable::QCPAbstractPlottable;
    double selectTest(const QPointF&, bool, QVariant* = nullptr) const override { return -1; }
    QCPRange getKeyRange(bool& found, QCP::SignDomain = QCP::sdBoth) const override {
        found = false;
        return {};
    }
    QCPRange getValueRange(bool& found, QCP::SignDomain = QCP::sdBoth, const QCPRange& = QCPRange()) const override {
        found = false;
        return {};
    }

protected:
    void draw(QCPPainter*) override { throw std::bad_alloc(); }
    void drawLegendIcon(QCPPainter*, const QRectF&) const override {}
};

// Puts a graph whose drawing runs out of memory on the graph window's plot.
void addGraphShortOfMemory() {
    GraphView* view = graphView(*shared().ghandles);
    new ShortOfMemory(view->plot()->xAxis, view->plot()->yAxis);
}

// Makes the graph window's menu item "End to end delay frequency distribution in network" run
// `command`, and chooses it at the next turn of the loop: its window's dispatcher runs it.
void chooseMenuItemRunning(void (*command)()) {
    registry().addWindowCommand("sym_delay_hist", [command](const CommandCall&) { command(); });
    auto* item = qobject_cast<QAction*>((*shared().ghandles)["sym_delay_hist"].object());
    QMetaObject::invokeMethod(shared().gfig, [item] { item->trigger(); }, Qt::QueuedConnection);
}

// What fails in the loop, and how many failures it reports.
constexpr unsigned long kFailures = 4;

void failInTheLoop() {
    SharedState& s = shared();
    // the graph window's plot, redrawn at the next turn of the loop, as a new graph is
    addGraphShortOfMemory();
    graphView(*s.ghandles)->plot()->replot(QCustomPlot::rpQueuedReplot);
    // a timer of the main window
    auto* timer = new QTimer(s.fig);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, [] { throw std::bad_alloc(); });
    timer->start(0);
    // a step queued in the statistics window that fails with an error of the program's own
    QMetaObject::invokeMethod(s.sfig, [] { throw Error("The step failed."); }, Qt::QueuedConnection);
    // a menu item whose command runs out of memory: its window's dispatcher reports it
    chooseMenuItemRunning([] { throw std::bad_alloc(); });
}

// The program's windows on its own application object, with the failures `fail` makes in the
// loop; the loop ends once `failures` are reported. The console goes to standard error, where
// the test reads it.
int runTheLoop(void (*fail)(), unsigned long failures) {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    zktest::giveOwnFolders();
    static int argc = 1;
    static char name[] = "zk_test";
    static char* argv[] = {name, nullptr};
    Application app(argc, argv);
    shared() = SharedState{};
    registerAllCommands();
    windowedStart({});
    fail();
    const unsigned long before = failuresReported();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (failuresReported() - before >= failures) QCoreApplication::exit(0);
    });
    watch.start(10);
    const int status = app.exec();
    const SharedState& s = shared();
    std::printf("the loop ended with status %d; windows shown: %d %d %d\n", status, s.fig->isVisible(),
                s.gfig->isVisible(), s.sfig->isVisible());
    // the graph window's plot draws again, its axes among what it shows, once the failing graph is gone
    GraphView* view = graphView(*s.ghandles);
    int redrawn = 0;
    QObject::connect(view->plot(), &QCustomPlot::afterReplot, [&] { ++redrawn; });
    view->plot()->clearPlottables();
    view->replot();
    const QImage picture = view->plot()->grab().toImage();
    long dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) dark += qGray(picture.pixel(x, y)) < 64;
    std::printf("the plot redrawn %d time(s), dark pixels shown: %s\n", redrawn, dark > 0 ? "yes" : "none");
    deleteWindows();
    std::fflush(stdout);
    return status;
}

} // namespace

TEST(EventLoopErrors, AreReportedNamingWhatRanAndTheLoopGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using testing::HasSubstr;
    EXPECT_EXIT(std::exit(runTheLoop(failInTheLoop, kFailures)), testing::ExitedWithCode(0),
                testing::AllOf(HasSubstr("There is not enough memory for the drawing of the graph window: memory ran out"),
                               HasSubstr("There is not enough memory for a timer of the main window: memory ran out"),
                               HasSubstr("\nThe step failed.\n"),
                               HasSubstr("There is not enough memory for \"End to end delay frequency distribution in "
                                         "network\": memory ran out"),
                               HasSubstr("the loop ended with status 0; windows shown: 1 1 1\n"),
                               HasSubstr("the plot redrawn 1 time(s), dark pixels shown: yes\n")));
}

// A command that draws the graph window's plot at once, not at the next turn of the loop, meets
// a graph whose drawing runs out of memory: its handler reports it, and the plot draws again.
TEST(EventLoopErrors, APlotDrawsAgainAfterACommandsDrawingFailed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using testing::HasSubstr;
    struct Case {
        const char* what;
        void (*draw)();   // what the command does once the failing graph is on the plot
    };
    static const Case cases[] = {
        {.what = "a redraw of the graph window now", .draw = [] { graphView(*shared().ghandles)->replot(); }},
        {.what = "the picture an image is saved from",
         .draw = [] { (void)grabGraphWindow(shared(), *shared().ghandles); }},
    };
    static const Case* current = nullptr;
    for (const Case& c : cases) {
        current = &c;
        const auto fail = [] {
            chooseMenuItemRunning([] {
                addGraphShortOfMemory();
                current->draw();
            });
        };
        EXPECT_EXIT(std::exit(runTheLoop(fail, 1)), testing::ExitedWithCode(0),
                    testing::AllOf(HasSubstr("There is not enough memory for \"End to end delay frequency distribution "
                                             "in network\": memory ran out"),
                                   HasSubstr("the loop ended with status 0; windows shown: 1 1 1\n"),
                                   HasSubstr("the plot redrawn 1 time(s), dark pixels shown: yes\n")))
            << c.what;
    }
}

namespace {

// A widget whose next paint runs out of memory once `failing` is set.
class PaintsShortOfMemory : public QWidget {
public:
    using QWidget::QWidget;
    static inline bool failing = false;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!std::exchange(failing, false)) return;
        throw std::bad_alloc();
    }
};

} // namespace

// The library draws the graph window into the picture of an image through paint events, which
// run inside its drawing call; the program's event handler caught a paint's error there,
// reported it as an error of the window's drawing, and the picture, lacking what it did not
// draw, was saved all the same. The error is now the picture's: the command that took it
// fails with it, and nothing reports a failed drawing of the window.
TEST(EventLoopErrors, APaintThatFailsInAPictureIsThePicturesError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using testing::HasSubstr;
    using testing::Not;
    const auto fail = [] {
        (new PaintsShortOfMemory(graphView(*shared().ghandles)->plot()->parentWidget()))->show();
        chooseMenuItemRunning([] {
            PaintsShortOfMemory::failing = true;
            (void)grabGraphWindow(shared(), *shared().ghandles);
            std::printf("a picture was taken\n");
        });
    };
    EXPECT_EXIT(std::exit(runTheLoop(fail, 1)), testing::ExitedWithCode(0),
                testing::AllOf(HasSubstr("There is not enough memory for \"End to end delay frequency distribution "
                                         "in network\": memory ran out"),
                               Not(HasSubstr("the drawing of the graph window")), Not(HasSubstr("a picture was taken")),
                               HasSubstr("the loop ended with status 0; windows shown: 1 1 1\n")));
}
