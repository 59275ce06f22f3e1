#include "app/script/commands.h"

#include "app/script/skrypt.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "state/registry.h"
#include "state/state.h"

#include <QCoreApplication>
#include <QWidget>

namespace zk {

namespace {

// Deletes the statistics, graph and main windows, in this order, and ends the event loop
// once it runs. The handle records stay usable without their widgets.
void deleteWindows(SharedState& s) {
    QWidget* windows[] = {s.sfig, s.gfig, s.fig};
    s.sfig = s.gfig = s.fig = nullptr;
    for (Handles* h : {s.shandles, s.ghandles, s.fhandles})
        if (h)
            for (auto& [tag, c] : h->all()) c->bind(nullptr);
    for (QWidget* w : windows) {
        if (!w) continue;
        w->hide();
        w->deleteLater();
    }
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace

void registerScriptCommands(Registry& r) {
    // skrypt(handles): runs the pending script with the main window's record.
    r.add(Command{"skrypt", 1, 0, [](const Args& args, int) -> Results {
        SharedState& s = shared();
        Handles* handles = argHandles(args, 0);
        if (!handles) handles = s.fhandles;
        if (!handles) throw Error("The main window is not open.");
        script::Outcome o = script::skrypt(s, *handles, registry());
        if (o.close) deleteWindows(s);
        return {};
    }});
}

} // namespace zk
