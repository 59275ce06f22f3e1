#pragma once
// The option switches (the shared variable CHECK): eight flags, each mirrored by a control.
#include <cstddef>
#include <vector>

namespace zk {

// One switch each, in the order CHECK holds them.
enum class Switch {
    PacketTypeFilter,   // main window's check box pakcheck
    StartNodeFilter,    // main window's check box startcheck
    SeveralGraphs,      // graph window's menu item nwykresy
    AutoRedraw,         // graph window's menu item autozmwyk
    AutoInfoRefresh,    // statistics window's menu item autozminf
    CountOnce,          // main window's menu item liczpakietraz
    PacketSizeFilter,   // main window's check box psizetxt
    Turbo,              // main window's menu item turbo
};

// The switches are 0 (off) or 1 (on); a callback leaves any other value as it is. They are
// unset until the start-up state or a script sets them all off; an unset switch reads 0.
class Switches {
public:
    static constexpr size_t kCount = 8;

    double operator[](Switch w) const { return isSet() ? values_[index(w)] : 0; }
    bool on(Switch w) const { return (*this)[w] == 1; }
    bool isSet() const { return !values_.empty(); }
    void setAllOff() { values_.assign(kCount, 0); }
    // Sets one switch; unset switches are all set off first.
    void set(Switch w, double value) {
        if (!isSet()) setAllOff();
        values_[index(w)] = value;
    }
    // The value of a switch, to change in place; nullptr while the switches are unset.
    double* find(Switch w) { return isSet() ? &values_[index(w)] : nullptr; }
    bool operator==(const Switches&) const = default;

private:
    static size_t index(Switch w) { return static_cast<size_t>(w); }
    std::vector<double> values_;
};

} // namespace zk
