/*
 * Adapts the analysis core to the panels: each PanelSources member turns a text mode into a core
 * mode and forwards the call. A core bound by a test is preferred over one built on the panel's
 * state. The table is made on first use and returned by reference, so its members can be replaced.
 */
#include "info/sources.h"

#include "core/services.h"
#include "platform/error.h"

#include <cctype>

namespace zk {

namespace {

Mode modeNamed(const std::string& name) {
    // Empty or letter-led text is looked up by name and anything else is parsed as a number, so
    // both "5" and "pakr" are accepted.
    std::optional<Mode> m = name.empty() || std::isalpha(static_cast<unsigned char>(name[0]))
                                ? modeOf(name)
                                : modeOf(std::stod(name));
    // A name the core does not know raises zk::Error.
    if (!m) throw Error("Unknown row-selection mode " + name + ".");
    return *m;
}

// Runs f on the analysis core: the one a test has bound, else the core on the panel's state.
template <class F>
auto onCore(SharedState& s, F f) {
    // The binding is checked on every call, so a core bound after the table was built still takes
    // effect.
    if (AnalysisCore* bound = boundAnalysisCore()) return f(*bound);
    // Otherwise a core over s is made for this one call only.
    CoreOnState core(s);
    return f(core);
}

PanelSources coreSources() {
    PanelSources p;
    p.typstart = [](SharedState& s, const std::string& mode) {
        return onCore(s, [&](AnalysisCore& c) { return c.typstart(nullptr, modeNamed(mode)); });
    };
    p.sendMac0 = [](SharedState& s) { return onCore(s, [](AnalysisCore& c) { return c.sendMac0(); }); };
    p.typstartNet = [](SharedState& s, const std::string& mode) {
        return onCore(s, [&](AnalysisCore& c) { return c.typstartNet(nullptr, modeNamed(mode)); });
    };
    return p;
}

} // namespace

PanelSources& panelSources() {
    static PanelSources p = coreSources();
    return p;
}

} // namespace zk
