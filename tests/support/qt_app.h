#pragma once
// One QApplication for the widget tests of a test program (offscreen under ctest), with a
// runtime folder that goes when the program ends.
#include "tests/support/temp_dirs.h"

#include <QApplication>

inline QApplication& testApp() {
    static int argc = 1;
    static char name[] = "zk_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (QApplication::instance()) return static_cast<QApplication*>(QApplication::instance());
        zktest::giveRuntimeDir();
        return new QApplication(argc, argv);
    }();
    return *app;
}
