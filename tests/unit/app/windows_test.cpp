// The windowed start in-process: the three windows, the initial state, and a user's actions
// on the real widgets reaching the callbacks through the window functions.
#include "app/zelkorn.h"
#include "platform/layout.h"
#include "state/registry.h"
#include "state/state.h"
#include "tests/support/qt_app.h"
#include "tests/support/stand_ins.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

using namespace zk;

TEST(Windows, StartOpensTheThreeWindowsAndWiresTheirControls) {
    testApp();
    shared() = SharedState{};
    registry().clear();
    std::vector<double> scopes;
    registry().add({"check_info", 2, 0, [&](const Args& a, int) -> Results {
                        scopes.push_back(std::get<double>(a[1]));
                        return {};
                    }});
    registerWindowFunctions(registry());
    zktest::addQuietStandIns(registry());
    testing::internal::CaptureStdout();  // the configuration's messages
    windowedStart({});
    testing::internal::GetCapturedStdout();

    SharedState& s = shared();
    ASSERT_TRUE(s.fig && s.gfig && s.sfig);
    ASSERT_TRUE(s.fhandles && s.ghandles && s.shandles);
    EXPECT_EQ(handlesOf(s.fig), s.fhandles);
    EXPECT_EQ(s.CHECK, zktest::switchesOn({}));
    EXPECT_EQ(s.NUMDELINT, 10);
    EXPECT_EQ(s.LICZBAWYK, 0);
    EXPECT_EQ(s.KOLORY, "bmcrgky");
    EXPECT_EQ(s.TILNUM, 6);
    EXPECT_EQ(s.WYKRESTAG, std::vector<std::string>{""});
    EXPECT_FALSE(s.AKTWEZ.has_value());
    EXPECT_FALSE((*s.ghandles)["wykresy2d"].enabled());
    EXPECT_FALSE((*s.shandles)["info"].enabled());

    // typing a bin count
    auto* bins = qobject_cast<QLineEdit*>((*s.fhandles)["numdelint"].object());
    bins->setText("7");
    emit bins->editingFinished();
    EXPECT_EQ(s.NUMDELINT, 7);
    // a menu item whose callback decides the mark
    auto* turbo = qobject_cast<QAction*>((*s.fhandles)["turbo"].object());
    turbo->trigger();
    EXPECT_TRUE(turbo->isChecked());
    EXPECT_EQ(s.CHECK[Switch::Turbo], 1);
    EXPECT_EQ(scopes, std::vector<double>{2});
    // the start-node filter's check box
    (*s.fhandles)["startcheck"].object()->setProperty("checked", true);
    QMetaObject::invokeMethod((*s.fhandles)["startcheck"].object(), "click");
    EXPECT_EQ(s.CHECK[Switch::StartNodeFilter], 1);
    // a graph-window flag item
    qobject_cast<QAction*>((*s.ghandles)["nwykresy"].object())->trigger();
    EXPECT_EQ(s.CHECK[Switch::SeveralGraphs], 1);
    EXPECT_TRUE((*s.ghandles)["nwykresy"].checked());

    // the graph and statistics windows refuse to close; the main window's close ends all three
    s.gfig->close();
    s.sfig->close();
    EXPECT_TRUE(s.gfig->isVisible());
    EXPECT_TRUE(s.sfig->isVisible());
    QPointer<QWidget> f = s.fig, g = s.gfig, st = s.sfig;
    s.fig->close();
    EXPECT_EQ(s.fig, nullptr);
    EXPECT_EQ(s.gfig, nullptr);
    EXPECT_EQ(s.sfig, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull() && g.isNull() && st.isNull());
    registry().clear();
    shared() = SharedState{};
}
