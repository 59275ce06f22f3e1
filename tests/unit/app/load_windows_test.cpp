// The Open and Save items of the real main window, in-process with answered dialogs: the
// trace loads into the windows, its parsed state is saved and opened again.
#include "app/zelkorn.h"
#include "load/commands.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "state/registry.h"
#include "state/state.h"
#include "tests/support/qt_app.h"
#include "tests/support/run.h"
#include "tests/support/stand_ins.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QWidget>

#include <filesystem>

using namespace zk;

TEST(LoadWindows, OpenAndSaveItemsOfTheMainWindow) {
    testApp();
    // Shared state and the command registry start empty, so nothing from an earlier test reaches
    // the windows; the end of the test empties them again.
    shared() = SharedState{};
    registry().clear();
    int refreshes = 0;
    registry().add({"check_info", 2, 0, [&](const Args&, int) -> Results { ++refreshes; return {}; }});
    registerLoadCommands(registry());
    registerWindowFunctions(registry());
    zktest::addQuietStandIns(registry());
    zktest::StandIns graphFramework;
    graphFramework.add(registry(), {"cla"});
    // windowedStart's printed output is captured and dropped, so it does not reach the test log.
    testing::internal::CaptureStdout();
    windowedStart({});
    testing::internal::GetCapturedStdout();
    SharedState& s = shared();
    s.AUTOFORMAT = 0;   // the reader chooses by the trace's first lines
    ASSERT_TRUE(s.fhandles && s.ghandles && s.shandles);

    std::string dir = zktest::makeTempDir() + "/";
    std::filesystem::copy_file(zktest::fixture("wired_drops.tr"), dir + "wired_drops.tr");
    // Each trigger runs the main window's action by its tag and returns what it printed, so every
    // step can expect an empty string.
    auto trigger = [&](const char* tag) {
        testing::internal::CaptureStdout();
        qobject_cast<QAction*>((*s.fhandles)[tag].object())->trigger();
        return testing::internal::GetCapturedStdout();
    };

    // Answers are queued in order and each Open or Save dialog takes the next one, here the trace
    // copied into the temporary directory.
    clearDialogAnswers();
    queueDialogAnswer(ChosenFile{"wired_drops.tr", dir});
    EXPECT_EQ(trigger("otworz"), "");
    EXPECT_EQ(s.cols.rows(), 534u);
    EXPECT_EQ(s.gfig->windowTitle().toStdString(), "Graphs  " + dir + "wired_drops.tr");
    EXPECT_EQ(s.sfig->windowTitle().toStdString(), "Network information  " + dir + "wired_drops.tr");
    EXPECT_TRUE((*s.fhandles)["zapisz"].enabled());
    EXPECT_TRUE((*s.ghandles)["wykresy2d"].enabled());
    EXPECT_EQ((*s.shandles)["lnod"].string(), "4");
    EXPECT_EQ(refreshes, 1);

    queueDialogAnswer(ChosenFile{"parsed.mat", dir});
    EXPECT_EQ(trigger("zapisz"), "");
    ASSERT_TRUE(std::filesystem::exists(dir + "parsed.mat"));

    // Opening the saved file must give back the same 534 rows, and plik then holds the bare file
    // name, without its directory.
    queueDialogAnswer(ChosenFile{"parsed.mat", dir});
    EXPECT_EQ(trigger("otworz"), "");
    EXPECT_EQ(s.cols.rows(), 534u);
    EXPECT_EQ(s.plik, "parsed.mat");
    EXPECT_EQ(s.gfig->windowTitle().toStdString(), "Graphs  " + dir + "parsed.mat");

    // a cancelled dialog changes nothing
    queueDialogAnswer(std::nullopt);
    EXPECT_EQ(trigger("otworz"), "");
    EXPECT_EQ(s.plik, "parsed.mat");

    // The main window is closed before the registry and shared state are emptied, so the next test
    // starts with no windows.
    s.fig->close();
    registry().clear();
    shared() = SharedState{};
}
