#pragma once
// The program entry: builds the registry, classifies the command line, opens the windows
// when they are needed and runs the event loop while any window exists.
#include <QApplication>

#include <string>
#include <vector>

namespace zk {

class Registry;

// The application object of a windowed start; runProgram builds it, once. Everything the
// window event loop runs (a paint, a menu action, a timer, a queued redraw) is delivered
// through notify: an error that ends one is reported on the console as the error of any
// operation (errorText), naming what ran ("There is not enough memory for the drawing of the
// graph window: memory ran out; ..."), and the loop goes on with the windows as they are. A
// command's own handler reports its errors first, in its own words. An event that the
// program's own call of the window library caused while a HeldEventErrors exists (the paint
// events of a picture being taken, platform/held_errors.h) hands its error to that instead,
// unreported.
class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

// Adds every subsystem's commands to the registry; a call after the registry was emptied or
// changed adds them all again (a name keeps one row).
void registerAllCommands();

// The names the program calls through the registry: the window functions, the commands
// one subsystem calls of another, and the command of every menu-catalogue item.
std::vector<std::string> namesCalled();
// Those of them that the registry lacks (checked once at start-up).
std::vector<std::string> missingCommands(const Registry& r);

// Runs the program with the command-line words; returns the exit status.
int runProgram(int argc, char** argv);

} // namespace zk
