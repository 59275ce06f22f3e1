/*
 * Loads the program's window layouts with Qt's UI loader, records each named widget or action of a
 * window as a Control in a Handles record the window owns, adds menu items listed in a
 * tab-separated catalogue, and connects the controls' Qt signals to a dispatcher that runs each
 * control's callback. The calls go in order: loadWindow builds the record, buildCatalogueMenus
 * adds catalogue items to it, and wireWindow connects only the controls present when it runs, so
 * items added after it are never wired. handlesOf finds the record again from the window through
 * the holder object's name.
 */
#include "platform/layout.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/message.h"
#include "platform/text.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QUiLoader>
#include <QWidget>

#include <cctype>
#include <map>
#include <fstream>

#ifndef ZELKORN_SOURCE_UI
#define ZELKORN_SOURCE_UI ""
#endif

namespace zk {

namespace {

// Owns a window's handle record; a child of the window, so the record goes with it.
class HandlesHolder : public QObject {
public:
    // The window is the holder's Qt parent, so deleting the window deletes the holder and with it
    // the Handles record and every Control in it.
    HandlesHolder(QWidget* window, std::unique_ptr<Handles> h) : QObject(window), handles(std::move(h)) {
        // handlesOf finds the holder by exactly this name among the window's direct children.
        setObjectName("qt_zk_handles");
    }
    std::unique_ptr<Handles> handles;
};

// Turns the window's close request into its callback; the window itself never closes here.
class CloseFilter : public QObject {
public:
    CloseFilter(QWidget* window, std::function<void()> onClose) : QObject(window), onClose_(std::move(onClose)) {
        setObjectName("qt_zk_close");
    }
    bool eventFilter(QObject* obj, QEvent* ev) override {
        // The filter is installed on its parent window, so close events of other objects pass
        // through untouched.
        if (ev->type() == QEvent::Close && obj == parent()) {
            // Ignoring the event and returning true keeps the window open; only the callback may
            // close it.
            ev->ignore();
            onClose_();
            return true;
        }
        return false;
    }
private:
    std::function<void()> onClose_;
};

// Space pressed in a list: runs `onSpace` instead of Qt's own selection handling.
class SpaceChooses : public QObject {
public:
    SpaceChooses(QObject* list, std::function<void()> onSpace) : QObject(list), onSpace_(std::move(onSpace)) {}
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (obj != parent() || ev->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(ev);
        // Space with a modifier such as Shift or Ctrl goes on to Qt's own handling.
        if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier) return false;
        onSpace_();
        return true;
    }
private:
    std::function<void()> onSpace_;
};

Kind controlKind(QObject* o) {
    if (qobject_cast<QMenu*>(o)) return Kind::Menu;
    if (qobject_cast<QAction*>(o)) return Kind::Item;
    if (qobject_cast<QLineEdit*>(o)) return Kind::Edit;
    if (qobject_cast<QLabel*>(o)) return Kind::Text;
    if (qobject_cast<QCheckBox*>(o)) return Kind::CheckBox;
    if (qobject_cast<QPushButton*>(o)) return Kind::Button;
    if (qobject_cast<QComboBox*>(o)) return Kind::Popup;
    if (qobject_cast<QListWidget*>(o)) return Kind::ListBox;
    // The plot area is known only by its object name, whatever class it has.
    if (o->objectName() == "axes1") return Kind::Axes;
    // The exact class name is compared because QLabel and QListWidget derive from QFrame, and a
    // cast would also take them as frames.
    if (std::string(o->metaObject()->className()) == "QFrame") return Kind::Frame;
    return Kind::Other;
}

// A widget hidden only because its parent is hidden counts as visible; only one hidden explicitly,
// as the layout file does, counts as hidden.
bool explicitlyHidden(QWidget* w) {
    return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
}

// A tag for a submenu that the catalogue creates: its parent's tag and its title.
std::string submenuTag(const std::string& parentTag, const std::string& title) {
    // For example, parent "menu_view" and title "Node Delay-Times" give
    // "menu_view_node_delay_times".
    std::string t = parentTag + "_";
    for (char ch : title) t += (ch == ' ' || ch == '-') ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return t;
}

} // namespace

std::string layoutDir() { return ownFilesDir("ui", "zelkorn.ui", ZELKORN_SOURCE_UI); }

std::string layoutPath(const std::string& file) { return layoutDir() + "/" + file; }

// The first line is a header and is always skipped, blank lines are passed over, and a file with
// only a header gives no rows.
std::vector<CatalogueRow> readCatalogue(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw Error(message("Cannot read the menu catalogue {}", path));
    std::vector<CatalogueRow> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        // Strips the carriage return of a file saved with CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (header) { header = false; continue; }
        if (line.empty()) continue;
        auto f = split(line, '\t');
        // Each remaining line must split into exactly four tab-separated fields, or the whole read
        // fails.
        if (f.size() != 4) throw Error(message("Bad line in the menu catalogue: {}", Unquoted{line}));
        rows.push_back({f[0], f[1], f[2], f[3]});
    }
    return rows;
}

std::string catalogueCommand(const std::string& tag) {
    static const std::map<std::string, std::string> toggles = {
        {"syminfo", "sym_info"},       {"wezinfo", "wez_info"},      {"simdelays", "sym_delay_txt"},
        {"nodedelays", "wez_delay_txt"}, {"hopnetnr", "hopnet_nr_txt"}, {"hopnr", "hop_nr_txt"},
        {"netproc", "procnet_txt"},    {"proc", "proc_txt"},         {"net_rtt", "net_rtt_txt"},
        {"wez_rtt", "wez_rtt_txt"}};
    auto it = toggles.find(tag);
    // A tag without an entry is its own command: "syminfo" gives "sym_info", while "zoom" stays
    // "zoom".
    return it == toggles.end() ? tag : it->second;
}

LoadedWindow loadWindow(const std::string& file, const std::string& window) {
    // The fonts are set before the loader makes the widgets, because the application font applies
    // only to widgets made afterwards.
    useOwnFonts();
    std::string path = layoutPath(file);
    QFile f(QString::fromStdString(path));
    if (!f.open(QFile::ReadOnly)) throw Error(message("Cannot open the window layout {}", path));
    QUiLoader loader;
    QWidget* w = loader.load(&f, nullptr);
    if (!w) throw Error(message("Cannot load the window layout {}: {}", path, loader.errorString().toStdString()));
    // Closing must not delete the window, since its Handles record is owned by it and is still
    // used after a close request.
    w->setAttribute(Qt::WA_DeleteOnClose, false);

    auto handles = std::make_unique<Handles>(window);
    // The window itself is the control "figure1", and its close request goes to this callback.
    Control& figure = handles->add("figure1", Kind::Figure, w);
    figure.setCallback("figure1_CloseRequestFcn");
    for (QObject* o : w->findChildren<QObject*>()) {
        std::string tag = o->objectName().toStdString();
        // Unnamed objects and Qt's own internal objects ("qt_" or "_q_" names) are not controls.
        if (tag.empty() || tag.rfind("qt_", 0) == 0 || tag.rfind("_q_", 0) == 0) continue;
        auto* a = qobject_cast<QAction*>(o);
        auto* wd = qobject_cast<QWidget*>(o);
        if (!a && !wd) continue;
        if (a && a->isSeparator()) continue;
        Kind kind = controlKind(o);
        if (kind == Kind::ListBox) static_cast<QListWidget*>(o)->setFont(ownFixedFont());
        Control& c = handles->add(tag, kind, o);
        // The callback comes from the layout's "callback" property; a control without one stays
        // empty and wireWindow leaves it unconnected.
        c.setCallback(o->property("callback").toString().toStdString());
        if (a) {
            if (a->isChecked()) c.setChecked(true);
            c.setVisible(a->isVisible());
        } else if (kind != Kind::Menu) {
            c.setVisible(!explicitlyHidden(wd));
        }
    }
    // The raw pointer stays valid for as long as the window exists, since the holder owns the
    // record from here on.
    Handles* h = handles.get();
    new HandlesHolder(w, std::move(handles));
    return {w, h};
}

void buildCatalogueMenus(const LoadedWindow& w, const std::vector<CatalogueRow>& rows) {
    Handles& h = *w.handles;
    for (const auto& row : rows) {
        // Rows of other windows are skipped, and so is a tag the record already has, so a layout's
        // own item wins and a second call adds nothing twice.
        if (row.window != h.window() || h.has(row.tag)) continue;
        auto path = split(row.menu, '/');
        Control& top = h[path.front()];
        auto* menu = qobject_cast<QMenu*>(top.object());
        if (!menu) throw Error(message("{} is no menu", Quoted{path.front(), '\''}));
        std::string parentTag = path.front();
        // Each further part of the menu path is a submenu, made once and reused:
        // "menu_view/Delays" ends in the submenu tagged "menu_view_delays".
        for (size_t i = 1; i < path.size(); ++i) {
            std::string tag = submenuTag(parentTag, path[i]);
            Control* sub = h.find(tag);
            if (!sub) {
                QMenu* m = menu->addMenu(QString::fromStdString(path[i]));
                m->setObjectName(QString::fromStdString(tag));
                sub = &h.add(tag, Kind::Menu, m);
            }
            menu = qobject_cast<QMenu*>(sub->object());
            parentTag = tag;
        }
        QAction* a = menu->addAction(QString::fromStdString(row.label));
        a->setObjectName(QString::fromStdString(row.tag));
        h.add(row.tag, Kind::Item, a).setCallback(catalogueCommand(row.tag));
    }
}

Handles* handlesOf(QWidget* window) {
    // A null window, or one not loaded by loadWindow, has no record.
    if (!window) return nullptr;
    auto* holder = window->findChild<HandlesHolder*>("qt_zk_handles", Qt::FindDirectChildrenOnly);
    return holder ? holder->handles.get() : nullptr;
}

void wireWindow(const LoadedWindow& w, Dispatcher dispatch) {
    Handles* h = w.handles;
    auto fire = [dispatch, h](Control* c) {
        // The control's state is pulled before the dispatcher gets its callback name, the control
        // and the whole record.
        c->pull();
        dispatch(c->callback(), *c, *h);
    };
    for (auto& [tag, ptr] : h->all()) {
        Control* c = ptr.get();
        // Controls without a callback, or without a Qt object, get no connection.
        if (c->callback().empty() || !c->object()) continue;
        QObject* o = c->object();
        if (c->kind() == Kind::Figure) {
            o->installEventFilter(new CloseFilter(w.widget, [fire, c] { fire(c); }));
        } else if (auto* a = qobject_cast<QAction*>(o)) {
            QObject::connect(a, &QAction::triggered, a, [fire, c] {
                c->setChecked(c->checked());  // Qt has toggled the mark; the callback decides it
                fire(c);
            });
        } else if (auto* e = qobject_cast<QLineEdit*>(o)) {
            // Return pressed or the focus gone: the callback runs only when the user changed
            // the text since the program last set it or the callback last took it
            QObject::connect(e, &QLineEdit::editingFinished, e, [fire, c, e] {
                if (e->text().toStdString() != shownLines(c->string())) fire(c);
            });
        } else if (auto* b = qobject_cast<QCheckBox*>(o)) {
            QObject::connect(b, &QCheckBox::clicked, b, [fire, c] { fire(c); });
        } else if (auto* p = qobject_cast<QPushButton*>(o)) {
            QObject::connect(p, &QPushButton::clicked, p, [fire, c] { fire(c); });
        } else if (auto* cb = qobject_cast<QComboBox*>(o)) {
            // activated is emitted only for the user's choice, not when the program sets the
            // current index, so program changes never run the callback.
            QObject::connect(cb, &QComboBox::activated, cb, [fire, c] { fire(c); });
        } else if (auto* lw = qobject_cast<QListWidget*>(o)) {
            lw->setSelectionMode(QAbstractItemView::SingleSelection);
            auto choose = [fire, c, lw](QListWidgetItem* item) {
                // the item is always chosen: a Ctrl-click would otherwise leave the list
                // without a value
                if (item && !item->isSelected()) {
                    // The blocker keeps this selection change from emitting the list's selection
                    // signals.
                    QSignalBlocker block(lw);
                    item->setSelected(true);
                }
                // the callback rebuilds the list's items: let the event's own handling end first
                QTimer::singleShot(0, lw, [fire, c] { fire(c); });
            };
            QObject::connect(lw, &QListWidget::itemClicked, lw, choose);
            // Space on the focused item does what a click on it does
            lw->installEventFilter(new SpaceChooses(lw, [choose, lw] {
                // With no current item, Space does nothing.
                if (QListWidgetItem* item = lw->currentItem()) choose(item);
            }));
        }
    }
}

AxesOps& axesOps() {
    // Created on the first call and shared by every window of the process.
    static AxesOps ops;
    return ops;
}

} // namespace zk
