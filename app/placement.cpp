#include "app/placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace zk {

namespace {

bool fits(const ScreenBox& b, const WindowNeed& n) { return b.w >= n.leastW && b.h >= n.leastH; }

// The window at (x, y) in the size it asks for, cut to the area.
ScreenBox within(const ScreenBox& area, int x, int y, const WindowNeed& n) {
    return {x, y, std::max(0, std::min(n.w, area.right() - x)), std::max(0, std::min(n.h, area.bottom() - y))};
}

} // namespace

WindowPlacement placeWindows(const ScreenBox& area, const WindowNeed& main, const WindowNeed& graphs,
                             const WindowNeed& stats) {
    WindowPlacement p;
    p.main = within(area, area.x, area.y, main);
    p.graphs = within(area, p.main.right(), area.y, graphs);
    p.stats = within(area, area.x, p.main.bottom(), stats);
    // reaching under the graph window: below both windows when it opens whole there, else the
    // graph window ends where the statistics window begins
    if (p.stats.right() > p.graphs.x && p.graphs.bottom() > p.stats.y) {
        const ScreenBox below = within(area, area.x, p.graphs.bottom(), stats);
        if (below.w >= stats.w && below.h >= stats.h) p.stats = below;
        else p.graphs.h = p.stats.y - p.graphs.y;
    }
    if (fits(p.main, main) && fits(p.graphs, graphs) && fits(p.stats, stats)) return p;

    p.cascaded = true;
    p.stats = within(area, area.x, area.y, stats);
    p.graphs = within(area, area.x + kCascadeStep, area.y + kCascadeStep, graphs);
    p.main = within(area, area.x + 2 * kCascadeStep, area.y + 2 * kCascadeStep, main);
    return p;
}

namespace {

// The frame around a window's client area (its platform window is made first; a window
// manager that frames windows only once they are shown gives no frame yet).
QMargins frameOf(QWidget* w) {
    w->winId();
    QWindow* h = w->windowHandle();
    return h ? h->frameMargins() : QMargins();
}

} // namespace

QScrollArea* scrollContent(QWidget* window) {
    auto* mw = qobject_cast<QMainWindow*>(window);
    if (!mw || !mw->centralWidget()) return nullptr;
    if (auto* area = qobject_cast<QScrollArea*>(mw->centralWidget())) return area;
    if (mw->centralWidget()->layout()) return nullptr;
    QWidget* content = mw->centralWidget();
    QSize extent(0, 0);
    for (QWidget* c : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        extent = extent.expandedTo(QSize(c->geometry().right() + 1, c->geometry().bottom() + 1));
    content->setMinimumSize(extent + QSize(10, 10));
    mw->takeCentralWidget();
    auto* area = new QScrollArea;
    area->setObjectName("qt_zk_scroll");
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    mw->setCentralWidget(area);
    return area;
}

namespace {

// The size a window's layout gives it, kept from before its first placement.
QSize layoutSize(QWidget* w) {
    QVariant v = w->property("zkLayoutSize");
    if (!v.isValid()) {
        v = w->size();
        w->setProperty("zkLayoutSize", v);
    }
    return v.toSize();
}

void placeAll(SharedState& s) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect a = screen->availableGeometry();
    // what each window asks for, frame included; the main window keeps all its controls in
    // view, the other two may be smaller
    auto need = [](QWidget* w, int leastW, int leastH) {
        const QMargins f = frameOf(w);
        const int fw = f.left() + f.right(), fh = f.top() + f.bottom();
        const QSize l = layoutSize(w);
        return WindowNeed{l.width() + fw, l.height() + fh, std::min(leastW, l.width()) + fw,
                          std::min(leastH, l.height()) + fh};
    };
    const QSize main = layoutSize(s.fig);
    const WindowPlacement p = placeWindows({a.x(), a.y(), a.width(), a.height()},
                                           need(s.fig, main.width(), main.height()), need(s.gfig, 400, 300),
                                           need(s.sfig, 500, 300));
    auto put = [](QWidget* w, const ScreenBox& b) {
        const QMargins f = frameOf(w);
        const QSize client(b.w - f.left() - f.right(), b.h - f.top() - f.bottom());
        const QSize l = layoutSize(w);
        if (client.width() < l.width() || client.height() < l.height()) scrollContent(w);
        w->resize(client);
        w->move(b.x, b.y);
    };
    put(s.fig, p.main);
    put(s.gfig, p.graphs);
    put(s.sfig, p.stats);
}

// A window manager frames a window only once it is shown: when the main window first
// appears with a frame that was not known at the placement, the windows are placed again.
class PlaceWhenFramed : public QObject {
public:
    PlaceWhenFramed(QWindow* w, SharedState& s) : QObject(w), s_(s), known_(w->frameMargins()) {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Expose || o != parent()) return false;
        auto* w = static_cast<QWindow*>(o);
        if (!w->isExposed()) return false;
        w->removeEventFilter(this);
        if (w->frameMargins() != known_ && s_.fig && s_.gfig && s_.sfig) placeAll(s_);
        deleteLater();
        return false;
    }
private:
    SharedState& s_;
    QMargins known_;
};

} // namespace

void placeStartWindows(SharedState& s) {
    if (!s.fig || !s.gfig || !s.sfig) return;
    placeAll(s);
    if (QWindow* w = s.fig->windowHandle()) new PlaceWhenFramed(w, s);
}

} // namespace zk
