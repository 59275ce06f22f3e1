#pragma once
// One QApplication for the widget tests of a test program (offscreen under ctest).
#include <QApplication>

inline QApplication& testApp() {
    static int argc = 1;
    static char name[] = "zk_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance() ? static_cast<QApplication*>(QApplication::instance())
                                                        : new QApplication(argc, argv);
    return *app;
}
