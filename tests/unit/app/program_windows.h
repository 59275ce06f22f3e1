#pragma once
// The program's three windows in-process, offscreen, with every command registered and a
// trace loaded through the Open item; menu items, boxes and the console as a user meets them.
#include "app/callbacks.h"
#include "app/program.h"
#include "app/zelkorn.h"
#include "plot/view.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "state/registry.h"
#include "state/state.h"
#include "tests/support/qt_app.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

#include <filesystem>
#include <string>

namespace zktest {

using namespace zk;

class ProgramWindows : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        testApp();
        shared() = SharedState{};
        registerAllCommands();
        testing::internal::CaptureStdout();
        windowedStart({});
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(shared().fhandles && shared().ghandles && shared().shandles);
        dir = zktest::makeTempDir() + "/";
    }

    void TearDown() override {
        deleteWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shared() = SharedState{};
    }

    SharedState& s() { return shared(); }
    Handles& main() { return *shared().fhandles; }
    Handles& graphs() { return *shared().ghandles; }
    Handles& stats() { return *shared().shandles; }
    GraphView* view() { return graphView(graphs()); }

    // A copy of the file in the test's folder, opened through the main window's Open item.
    std::string open(const std::string& source, const std::string& name) {
        std::filesystem::copy_file(source, dir + name, std::filesystem::copy_options::overwrite_existing);
        clearDialogAnswers();
        queueDialogAnswer(ChosenFile{name, dir});
        return trigger(main(), "otworz");
    }

    // A click on a menu item; returns what the console shows.
    std::string trigger(Handles& h, const std::string& tag) {
        auto* a = qobject_cast<QAction*>(h[tag].object());
        if (!a) { ADD_FAILURE() << tag << " is no menu item"; return {}; }
        testing::internal::CaptureStdout();
        a->trigger();
        return testing::internal::GetCapturedStdout();
    }

    // Text typed into a box of the main window, then the box left.
    std::string type(const std::string& tag, const std::string& text) { return type(main(), tag, text); }

    // Text typed into a box of a window, then the box left.
    std::string type(Handles& h, const std::string& tag, const std::string& text) {
        auto* e = qobject_cast<QLineEdit*>(h[tag].object());
        if (!e) { ADD_FAILURE() << tag << " is no edit box"; return {}; }
        e->setText(QString::fromStdString(text));
        testing::internal::CaptureStdout();
        emit e->editingFinished();
        return testing::internal::GetCapturedStdout();
    }

    // A main-window callback run through the window function, as its control does.
    std::string mainCallback(const std::string& tag) {
        Control& c = main()[tag];
        testing::internal::CaptureStdout();
        registry().call("zelkorn", Args{c.callback(), &c, std::monostate{}, &main()});
        return testing::internal::GetCapturedStdout();
    }

    std::string list(const std::vector<std::string>& v) {
        std::string r;
        for (auto& x : v) r += x + "|";
        return r;
    }
};

} // namespace zktest
