#pragma once
// Controls of the three windows as the rest of the program sees them: a tag and the
// properties Label, Checked, Enable, Visible, String, Value and Callback. The model held
// here is authoritative; when a Qt object is bound, every property set from code is pushed
// to it with its signals blocked (setting a property never fires a callback), and pull()
// takes over what the user changed in the widget before the control's callback runs.
// A widget shows each text as shownLines (platform/message.h) makes it, so that outside
// text (a packet type of a trace, a graph's description, a name) shows escaped as messages
// show it; the model keeps the text as it was set, and a text the user left as it shows
// stays so. Controls without a Qt object work the same way, so the core runs and is tested
// without any window.
#include <map>
#include <memory>
#include <string>
#include <vector>

class QObject;

namespace zk {

enum class Kind {
    Figure,     // a window; String is its title
    Menu,       // a menu (a QMenu, a submenu or a menu-bar entry)
    Item,       // a menu item (QAction), checkable or not
    Edit,       // an edit box
    Text,       // a static text
    CheckBox,   // Value 0 or 1
    Button,     // a push button
    Popup,      // a popup menu: String holds the items, Value the 1-based chosen item
    ListBox,    // a list box: String holds the items, Value the 1-based selected items
    Frame,      // a frame grouping other controls
    Axes,       // the drawing area
    Other
};

class Control {
public:
    Control(std::string tag, Kind kind, QObject* object = nullptr);

    const std::string& tag() const { return tag_; }
    Kind kind() const { return kind_; }
    QObject* object() const { return object_; }
    void bind(QObject* object);

    // Label: the text of a menu or menu item.
    const std::string& label() const { return label_; }
    void setLabel(const std::string& text);

    // Checked: "on" or "off".
    bool checked() const { return checked_; }
    std::string checkedText() const { return checked_ ? "on" : "off"; }
    void setChecked(bool on);

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool visible() const { return visible_; }
    void setVisible(bool on);

    // String: the text of an edit box, static text, button, check box or window title; for
    // popups and list boxes the items (string() joins them with "|").
    std::string string() const;
    const std::vector<std::string>& items() const { return items_; }
    void setString(const std::string& text);          // popups and list boxes split at "|"
    void setItems(const std::vector<std::string>& items);

    // Value: 1-based item numbers for popups and list boxes, 0/1 for check boxes.
    const std::vector<double>& value() const { return value_; }
    double value1() const { return value_.empty() ? 0 : value_.front(); }
    void setValue(const std::vector<double>& v);
    void setValue(double v) { setValue(std::vector<double>{v}); }

    // Callback: the name of the command the control calls through its window function.
    const std::string& callback() const { return callback_; }
    void setCallback(const std::string& name) { callback_ = name; }

    // Takes over the widget's current state (the user's edit, selection or check box
    // click). A menu item's check mark is not taken over: the callback decides it.
    void pull();

private:
    void push();
    std::string tag_;
    Kind kind_;
    QObject* object_ = nullptr;
    std::string label_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    std::string text_;
    std::vector<std::string> items_;
    std::vector<double> value_;
    std::string callback_;
};

// The controls of one window by tag (a window's handle record).
class Handles {
public:
    explicit Handles(std::string window = {}) : window_(std::move(window)) {}
    const std::string& window() const { return window_; }
    Control& add(const std::string& tag, Kind kind, QObject* object = nullptr);
    // The control of that tag; raises zk::Error naming the tag when there is none.
    Control& operator[](const std::string& tag) const;
    Control* find(const std::string& tag) const;
    bool has(const std::string& tag) const { return find(tag) != nullptr; }
    const std::map<std::string, std::unique_ptr<Control>>& all() const { return controls_; }
private:
    std::string window_;
    std::map<std::string, std::unique_ptr<Control>> controls_;
};

} // namespace zk
