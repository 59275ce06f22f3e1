#pragma once
// One QApplication for the widget tests of a test program (offscreen under ctest), with a
// runtime and a configuration folder of its own that go when the program ends.
#include "tests/support/temp_dirs.h"

#include <QApplication>

inline QApplication& testApp() {
    static int argc = 1;
    static char name[] = "zk_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (QApplication::instance()) return static_cast<QApplication*>(QApplication::instance());
        zktest::giveOwnFolders();
        return new QApplication(argc, argv);
    }();
    return *app;
}
