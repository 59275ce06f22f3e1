/*
 * Keeps named commands in one registry, made on first use through registry(). call finds a command
 * by name, checks the input and output counts against its limits, and runs its entry.
 * addWindowCommand wraps a callback that takes a CommandCall. The arg helpers read one argument by
 * position and give a default when it is absent or of another kind.
 */
#include "state/registry.h"

#include "platform/error.h"
#include "platform/text.h"

#include <limits>

namespace zk {

Registry& registry() {
    static Registry r;
    return r;
}

// The name is copied before c is moved into the map; a second command with the same name replaces
// the first.
void Registry::add(Command c) {
    std::string name = c.name;
    rows_[name] = std::move(c);
}

void Registry::addWindowCommand(const std::string& name, WindowCommand fn, int outputs) {
    Command c;
    c.name = name;
    // A negative input count means call checks no input limit.
    c.inputs = -4;
    c.outputs = outputs;
    // Arguments come in the order control, event, handles, then any further ones. One that is
    // missing or of another kind becomes nullptr or stays empty. The command gives no results.
    c.entry = [fn = std::move(fn)](const Args& args, int) -> Results {
        CommandCall call;
        call.h = argControl(args, 0);
        if (args.size() > 1) call.event = args[1];
        call.handles = argHandles(args, 2);
        if (args.size() > 3) call.further.assign(args.begin() + 3, args.end());
        fn(call);
        return {};
    };
    add(std::move(c));
}

const Command* Registry::find(const std::string& name) const {
    auto it = rows_.find(name);
    return it == rows_.end() ? nullptr : &it->second;
}

Results Registry::call(const std::string& name, const Args& args, int nout) const {
    const Command* c = find(name);
    if (!c) throw Error(message("Undefined function {}.", Quoted{name, '\''}));
    // Only a count of 0 or more is a limit.
    if (c->inputs >= 0 && static_cast<int>(args.size()) > c->inputs)
        throw Error("Too many input arguments.");
    if (c->outputs >= 0 && nout > c->outputs)
        throw Error("Too many output arguments.");
    return c->entry(args, nout);
}

void Registry::callWindow(const std::string& name, Control* h, Handles* handles) const {
    // The event is left empty.
    call(name, Args{h, std::monostate{}, handles}, 0);
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    out.reserve(rows_.size());
    for (auto& [k, v] : rows_) out.push_back(k);
    return out;
}

Control* argControl(const Args& a, size_t i) {
    if (i < a.size())
        if (auto p = std::get_if<Control*>(&a[i])) return *p;
    return nullptr;
}

Handles* argHandles(const Args& a, size_t i) {
    if (i < a.size())
        if (auto p = std::get_if<Handles*>(&a[i])) return *p;
    return nullptr;
}

std::string argText(const Args& a, size_t i) {
    if (i < a.size())
        if (auto p = std::get_if<std::string>(&a[i])) return *p;
    return {};
}

bool argEmpty(const Args& a, size_t i) {
    return i >= a.size() || std::holds_alternative<std::monostate>(a[i]);
}

double argNumber(const Args& a, size_t i) {
    if (i < a.size()) {
        if (auto d = std::get_if<double>(&a[i])) return *d;
        // A vector counts only with exactly one element: {2, 3} gives NaN.
        if (auto v = std::get_if<std::vector<double>>(&a[i]); v && v->size() == 1) return v->front();
        if (auto t = std::get_if<std::string>(&a[i]))
            if (auto d = str2scalar(*t)) return *d;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

std::vector<double> argNumbers(const Args& a, size_t i) {
    if (i < a.size()) {
        if (auto v = std::get_if<std::vector<double>>(&a[i])) return *v;
        if (auto d = std::get_if<double>(&a[i])) return {*d};
        // Text is parsed into numbers, as in argNumber.
        if (auto t = std::get_if<std::string>(&a[i])) return str2num(*t);
    }
    return {};
}

} // namespace zk
