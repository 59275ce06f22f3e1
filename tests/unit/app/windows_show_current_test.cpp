// What the windows show is what is in effect: boxes run their callbacks only when the user
// changed them, a load leaves no panel with values of the trace before, a logarithmic axis
// says it holds logarithms, and the menus open from the keyboard.
#include "plot/files.h"
#include "platform/text.h"
#include "tests/unit/app/program_windows.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <qcustomplot.h>

namespace zktest {

namespace {

QLineEdit* box(Handles& h, const char* tag) { return qobject_cast<QLineEdit*>(h[tag].object()); }

// The focus comes into a box and goes on to the next, as a click elsewhere does.
void passThrough(QLineEdit* e) {
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(e, &in);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &out);
}

void pressReturn(QLineEdit* e) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(e, &press);
}

} // namespace

TEST_F(ProgramWindows, ABoxRunsItsCallbackOnlyWhenTheUserChangedItsText) {
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    trigger(graphs(), "autozmwyk");
    trigger(graphs(), "zapisuj_wyk");
    trigger(graphs(), "suma_pak_odb");
    const std::string data = graphDataPath(s(), s().WYKRESY.at(0));
    ASSERT_TRUE(std::filesystem::exists(data)) << data;
    std::filesystem::remove(data);

    // the texts the program set (the bin count at start-up, the values of the load) and the
    // empty edges box: passing through them or pressing Return there runs nothing (a run
    // would redraw the graph and write its file again)
    for (const char* tag : {"numdelint", "aktwez", "startwez", "bandinterval", "flowid", "starttime", "endtime",
                            "histintervals"}) {
        QLineEdit* e = box(main(), tag);
        ASSERT_NE(e, nullptr) << tag;
        testing::internal::CaptureStdout();
        passThrough(e);
        pressReturn(e);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << tag;
        EXPECT_FALSE(std::filesystem::exists(data)) << tag << " ran its callback untouched";
    }
    // a text the program put back after a refusal is no change of the user's either
    EXPECT_NE(type("numdelint", "0"), "");
    EXPECT_EQ(main()["numdelint"].string(), "10");
    passThrough(box(main(), "numdelint"));
    EXPECT_FALSE(std::filesystem::exists(data));

    // the user's change runs the callback once, on Return; leaving the box then runs nothing
    QLineEdit* bins = box(main(), "numdelint");
    bins->setText("12");
    pressReturn(bins);
    EXPECT_EQ(val(s().NUMDELINT), 12);
    EXPECT_TRUE(std::filesystem::exists(data));
    std::filesystem::remove(data);
    passThrough(bins);
    EXPECT_FALSE(std::filesystem::exists(data));
}

TEST_F(ProgramWindows, ALoadLeavesNoPanelWithValuesOfTheTraceBefore) {
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    const std::vector<std::string> values = {"tmax", "lnad", "lodb", "lpakg", "lpak", "lpakd", "bajts",
                                             "aktlpakr", "aktbajtr", "mindinfo", "avgdinfo"};
    for (const char* p : {"syminfo", "wezinfo", "simdelays"}) trigger(stats(), p);
    for (const std::string& v : values) ASSERT_NE(stats()[v].string(), "") << v;

    // automatic refresh off: the node count of the new trace, no value of the old one
    open(zktest::fixture("wired_drops.tr"), "wired_drops.tr");
    EXPECT_EQ(stats()["lnod"].string(), num2str(val(s().LNOD)));
    for (const std::string& v : values) EXPECT_EQ(stats()[v].string(), "") << v;

    // automatic refresh on: the values of the new trace, as switching the panels on gives them
    trigger(stats(), "autozminf");
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    std::map<std::string, std::string> refreshed;
    for (const std::string& v : values) refreshed[v] = stats()[v].string();
    for (const char* p : {"syminfo", "wezinfo", "simdelays"}) {
        trigger(stats(), p);
        trigger(stats(), p);
    }
    for (const std::string& v : values) EXPECT_EQ(refreshed[v], stats()[v].string()) << v;

    // a node-pair panel that the refresh after a load does not compute (the two nodes are
    // both 0 again) is emptied
    mainCallback("startcheck");
    EXPECT_EQ(type("startwez", "1"), "");
    trigger(stats(), "wez_rtt");
    ASSERT_TRUE(stats()["wez_rtt"].checked());
    ASSERT_NE(stats()["aktavgrtt"].string(), "");
    open(zktest::fixture("wired_drops.tr"), "wired_drops.tr");
    EXPECT_TRUE(stats()["wez_rtt"].checked());
    for (const char* v : {"aktminrtt", "aktmaxrtt", "aktavgrtt"}) EXPECT_EQ(stats()[v].string(), "") << v;
}

TEST_F(ProgramWindows, TheTimeBoxesShowTheIntervalInEffect) {
    // the simulation panel sets the interval to the span of its rows (here 0.036675876 s to
    // 1.631995333 s, at MAC level) while the time-interval option is off: the boxes show that
    // interval as a load shows its own, with the precision's digits, so that what they show
    // reads back as the interval in effect (not 0.036676 and 1.632)
    open(fixture("wireless/dsdv_old_mac.tr"), "dsdv_old_mac.tr");
    ASSERT_FALSE(main()["timeint"].checked());
    EXPECT_EQ(trigger(stats(), "syminfo"), "");
    const int prec = static_cast<int>(s().PREC);
    for (const auto& [tag, value] : {std::pair{"starttime", val(s().TSTART)}, std::pair{"endtime", val(s().TEND)}}) {
        EXPECT_EQ(main()[tag].string(), num2str(value, prec)) << tag;
        EXPECT_EQ(str2scalar(main()[tag].string()), value) << tag;
    }
}

TEST_F(ProgramWindows, ALogarithmicAxisSaysItHoldsNaturalLogarithms) {
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    trigger(graphs(), "autozmwyk");
    trigger(graphs(), "suma_pak_odb");
    const std::string x = view()->xLabel(), y = view()->yLabel();
    ASSERT_FALSE(x.empty());
    ASSERT_FALSE(y.empty());

    trigger(graphs(), "logscalex");   // the graph on show is drawn again
    EXPECT_EQ(view()->xLabel(), "ln(" + x + ")");
    EXPECT_EQ(view()->yLabel(), y);
    EXPECT_EQ(graphs()["xlabel"].string(), "ln(" + x + ")");
    EXPECT_EQ(view()->plot()->xAxis->label().toStdString().rfind("ln(", 0), 0u) << "the axis of the picture";
    trigger(graphs(), "logscaley");
    EXPECT_EQ(view()->yLabel(), "ln(" + y + ")");
    EXPECT_EQ(graphs()["ylabel"].string(), "ln(" + y + ")");

    trigger(graphs(), "logscalex");
    trigger(graphs(), "logscaley");
    EXPECT_EQ(view()->xLabel(), x);
    EXPECT_EQ(view()->yLabel(), y);
}

TEST_F(ProgramWindows, AltAndTheUnderlinedLetterOpenAMenuOfTheMenuBar) {
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");   // the menus that need data are enabled
    struct Case {
        const char* what;
        Handles* window;
        Qt::Key key;
        const char* menu;
    };
    const Case cases[] = {
        {.what = "Alt+F in the main window", .window = &main(), .key = Qt::Key_F, .menu = "plik"},
        {.what = "Alt+O in the main window", .window = &main(), .key = Qt::Key_O, .menu = "opcje"},
        {.what = "Alt+G in the graph window", .window = &graphs(), .key = Qt::Key_G, .menu = "gplik"},
        {.what = "Alt+O in the graph window", .window = &graphs(), .key = Qt::Key_O, .menu = "gopcje"},
        {.what = "Alt+I in the statistics window", .window = &stats(), .key = Qt::Key_I, .menu = "info"},
    };
    for (const Case& c : cases) {
        auto* w = qobject_cast<QWidget*>((*c.window)["figure1"].object());
        ASSERT_NE(w, nullptr) << c.what;
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << c.what;
        QTest::keyClick(w, c.key, Qt::AltModifier);
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_EQ(popup, (*c.window)[c.menu].object()) << c.what;
        if (popup) popup->close();
    }
}

} // namespace zktest
