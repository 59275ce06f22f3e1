/*
 * Keeps each Control's properties in its own fields and mirrors them to a bound Qt object. Every
 * setter stores the value and calls push, which writes the whole model to the widget with its
 * signals blocked; pull copies the widget's state back into the model. The Qt type found by
 * qobject_cast decides which properties go where, while Kind decides the starting Value, how
 * String is split, and the handling of Figure windows. Texts go out through toQt and come back
 * through fromQt. Handles owns the Controls of one window in a map by tag.
 */
#include "platform/controls.h"

#include "platform/error.h"
#include "platform/message.h"
#include "platform/text.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWidget>

namespace zk {

namespace {
// A text as a widget shows it.
QString toQt(const std::string& text) { return QString::fromStdString(shownLines(text)); }
// The text a widget holds, taken over: the model's own while the widget shows it as it was
// set, what the user made of it otherwise.
std::string fromQt(const QString& text, const std::string& model) {
    // If the widget still shows exactly what toQt made of the model, the model string is returned
    // unchanged, so the escaping done for display never leaks back into the model.
    return text == toQt(model) ? model : text.toStdString();
}
// An index past the old list gives an empty model text, so an item the user added is taken as it
// stands.
std::string itemOf(const std::vector<std::string>& items, int i) {
    return i < static_cast<int>(items.size()) ? items[static_cast<size_t>(i)] : std::string();
}
} // namespace

Control::Control(std::string tag, Kind kind, QObject* object)
    : tag_(std::move(tag)), kind_(kind), object_(object) {
    // A popup starts at item 1 and a check box at 0. Every other kind starts with an empty Value,
    // which value1 reads as 0.
    if (kind_ == Kind::CheckBox || kind_ == Kind::Popup) value_ = {kind_ == Kind::Popup ? 1.0 : 0.0};
    // When an object is given, the model is first filled from the widget, so the widget's own
    // state replaces these defaults.
    if (object_) pull();
}

void Control::bind(QObject* object) {
    object_ = object;
    if (object_) pull();
}

void Control::setLabel(const std::string& text) { label_ = text; push(); }
void Control::setChecked(bool on) { checked_ = on; push(); }
void Control::setEnabled(bool on) { enabled_ = on; push(); }
void Control::setVisible(bool on) { visible_ = on; push(); }

std::string Control::string() const {
    if (kind_ == Kind::Popup || kind_ == Kind::ListBox) return join(items_, "|");
    return text_;
}

void Control::setString(const std::string& text) {
    if (kind_ == Kind::Popup || kind_ == Kind::ListBox) {
        // An empty string is turned into no items here and is not passed to split.
        items_ = text.empty() ? std::vector<std::string>{} : split(text, '|');
    } else {
        text_ = text;
    }
    push();
}

void Control::setItems(const std::vector<std::string>& items) {
    if (kind_ == Kind::Popup || kind_ == Kind::ListBox) items_ = items;
    else text_ = join(items, "\n");
    push();
}

void Control::setValue(const std::vector<double>& v) { value_ = v; push(); }

void Control::push() {
    if (!object_) return;
    // The blocker lives until push returns, so none of the setters below fires a widget signal and
    // therefore no callback runs.
    QSignalBlocker block(object_);
    if (auto* a = qobject_cast<QAction*>(object_)) {
        a->setText(toQt(label_));
        // An action becomes checkable only when it already is or the model is checked, so an item
        // that was never checked stays uncheckable.
        if (a->isCheckable() || checked_) { a->setCheckable(true); a->setChecked(checked_); }
        a->setEnabled(enabled_);
        a->setVisible(visible_);
        return;
    }
    if (auto* m = qobject_cast<QMenu*>(object_)) {
        m->setTitle(toQt(label_));
        m->menuAction()->setEnabled(enabled_);
        m->setEnabled(enabled_);
        m->menuAction()->setVisible(visible_);
        return;
    }
    auto* w = qobject_cast<QWidget*>(object_);
    if (!w) return;
    w->setEnabled(enabled_);
    // A Figure's visibility is never pushed, so the visible property does not show or hide a
    // window.
    if (kind_ != Kind::Figure) w->setVisible(visible_);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // The text is replaced only when it differs, so pushing an unchanged edit keeps the user's
        // cursor position.
        if (e->text() != toQt(text_)) {
            e->setText(toQt(text_));
            e->setCursorPosition(0);   // a long text shows its beginning
        }
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setTextFormat(Qt::PlainText);   // a text set by the program is never markup
        l->setText(toQt(text_));
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        c->setText(toQt(text_));
        c->setChecked(value1() != 0);
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->setText(toQt(text_));
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        // The combo is rebuilt from items_ on every push. value1 is 1-based, so 0 or a value out
        // of range leaves whatever current item Qt chose while refilling.
        cb->clear();
        for (auto& it : items_) cb->addItem(toQt(it));
        int i = static_cast<int>(value1()) - 1;
        if (i >= 0 && i < cb->count()) cb->setCurrentIndex(i);
    } else if (auto* lw = qobject_cast<QListWidget*>(w)) {
        // The current row is saved before clear and restored with NoUpdate, so the keyboard focus
        // comes back without changing the selection just set from value_.
        const int focus = lw->currentRow();   // where the keyboard left the focus
        lw->clear();
        for (auto& it : items_) lw->addItem(toQt(it));
        // Each value is a 1-based row. Values out of range are skipped, and a duplicate selects
        // the same row again.
        for (double v : value_) {
            int i = static_cast<int>(v) - 1;
            if (i >= 0 && i < lw->count()) lw->item(i)->setSelected(true);
        }
        if (focus >= 0 && focus < lw->count()) lw->setCurrentRow(focus, QItemSelectionModel::NoUpdate);
    } else if (kind_ == Kind::Figure) {
        w->setWindowTitle(toQt(text_));
    }
}

void Control::pull() {
    if (!object_) return;
    if (auto* a = qobject_cast<QAction*>(object_)) {
        // Only the label and the enabled state come back from an action. checked_ and visible_ are
        // never read from any widget.
        label_ = fromQt(a->text(), label_);
        enabled_ = a->isEnabled();
        return;
    }
    if (auto* m = qobject_cast<QMenu*>(object_)) {
        label_ = fromQt(m->title(), label_);
        enabled_ = m->menuAction()->isEnabled();
        return;
    }
    auto* w = qobject_cast<QWidget*>(object_);
    if (!w) return;
    enabled_ = w->isEnabled();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        text_ = fromQt(e->text(), text_);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        text_ = fromQt(l->text(), text_);
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        text_ = fromQt(c->text(), text_);
        value_ = {c->isChecked() ? 1.0 : 0.0};
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        text_ = fromQt(b->text(), text_);
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        std::vector<std::string> items;
        // Each text is compared with the old model item at the same index, so unchanged items keep
        // their exact model text.
        for (int i = 0; i < cb->count(); ++i) items.push_back(fromQt(cb->itemText(i), itemOf(items_, i)));
        items_ = std::move(items);
        // An empty combo has currentIndex -1, which gives Value 0.
        value_ = {static_cast<double>(cb->currentIndex() + 1)};
    } else if (auto* lw = qobject_cast<QListWidget*>(w)) {
        std::vector<std::string> items;
        value_.clear();
        for (int i = 0; i < lw->count(); ++i) {
            items.push_back(fromQt(lw->item(i)->text(), itemOf(items_, i)));
            // value_ lists the selected rows, 1-based, in row order.
            if (lw->item(i)->isSelected()) value_.push_back(i + 1);
        }
        items_ = std::move(items);
    } else if (kind_ == Kind::Figure) {
        text_ = fromQt(w->windowTitle(), text_);
    }
}

Control& Handles::add(const std::string& tag, Kind kind, QObject* object) {
    auto c = std::make_unique<Control>(tag, kind, object);
    Control& ref = *c;
    // Adding a tag that already exists destroys the previous Control, so any reference to the old
    // one dangles.
    controls_[tag] = std::move(c);
    return ref;
}

Control& Handles::operator[](const std::string& tag) const {
    Control* c = find(tag);
    if (!c) throw Error(message("Reference to non-existent field {}.", Quoted{tag, '\''}));
    return *c;
}

Control* Handles::find(const std::string& tag) const {
    auto it = controls_.find(tag);
    return it == controls_.end() ? nullptr : it->second.get();
}

} // namespace zk
