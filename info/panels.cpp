/*
 * Builds the fixed table of the ten information panels once and drives them: lookups by menu item
 * or toggle name, finding the windows' records, switching a panel on or off, emptying shown values
 * after a load, and refreshing checked panels. togglePanel is the one switch path: on checks the
 * item, runs the panel's computation and then shows its controls; off unchecks and hides.
 * check_info reruns computations through the table, but handles the two node-pair panels by hand
 * because their condition depends on the start-node filter. State is read and written only through
 * SharedState and the Handles record.
 */
#include "info/panels.h"

#include "platform/controls.h"
#include "platform/error.h"
#include "state/state.h"

namespace zk {

namespace {

// Each entry follows Panel's field order: item, toggle, compute command, scope, needsPair,
// directconOff, controls, (label, value) fields, title, tags, computation. Only "nodedelays" and
// "wez_rtt" need a pair, and only the two hop panels uncheck directcon.
std::vector<Panel> buildPanels() {
    using enum Tag;
    return {
        {"syminfo", "sym_info", "sym_info1", PanelScope::Network, false, false,
         {"frame1", "text1", "text2", "text3", "text4", "text5", "text9", "text10", "text11",
          "text12", "text47", "text49", "nofgp", "nofp", "nofb", "nolp", "wop", "slob", "tmax",
          "lnod", "lpak", "lpakd", "lpakl", "lnad", "lodb", "minpak", "maxpak", "srpak",
          "bajts", "bajtf", "bajtd", "wezlyd", "lpakg", "lpakf"},
         {{"text1", "tmax"}, {"text2", "lnod"}, {"text3", "lnad"}, {"text4", "lodb"},
          {"nofgp", "lpakg"}, {"text5", "lpak"}, {"nofp", "lpakf"}, {"text9", "lpakd"},
          {"nolp", "lpakl"}, {"text10", "minpak"}, {"text11", "maxpak"}, {"text12", "srpak"},
          {"text49", "bajts"}, {"nofb", "bajtf"}, {"slob", "bajtd"}, {"wop", "wezlyd"}},
         "-Simulation info", {PT, ST, ET, FID, IDx1, PS}, sym_info1},
        {"wezinfo", "wez_info", "wez_info1", PanelScope::Node, false, false,
         {"frame2", "text32", "text33", "text36", "text37", "text38", "text39", "text54",
          "text55", "text56", "lob", "aktnogp", "aktnofp", "aktnofb", "aktnolp", "aktlpak",
          "aktlpakg", "aktlpakf", "aktlpakr", "aktlpakd", "aktlpakl", "aktbajts", "aktbajtf",
          "aktbajtr", "aktbajtd", "aktminpak", "aktmaxpak", "aktsrpak"},
         {{"aktnogp", "aktlpakg"}, {"text32", "aktlpak"}, {"aktnofp", "aktlpakf"},
          {"text33", "aktlpakr"}, {"text36", "aktlpakd"}, {"aktnolp", "aktlpakl"},
          {"text37", "aktbajts"}, {"aktnofb", "aktbajtf"}, {"text38", "aktbajtr"},
          {"lob", "aktbajtd"}, {"text54", "aktminpak"}, {"text55", "aktmaxpak"},
          {"text56", "aktsrpak"}},
         "-node %N info", {ON, PT, ST, ET, DC, FID, IDx1, PS}, wez_info1},
        {"simdelays", "sym_delay_txt", "sym_delay", PanelScope::Network, false, false,
         {"frame3", "sd", "mind", "maxd", "avgd", "mindinfo", "maxdinfo", "avgdinfo"},
         {{"mind", "mindinfo"}, {"maxd", "maxdinfo"}, {"avgd", "avgdinfo"}},
         "-Simulation end2end delays", {PT, STL, DTL, ST, ET, FID, TM, PS}, sym_delay},
        {"nodedelays", "wez_delay_txt", "wez_delay", PanelScope::Node, true, false,
         {"frame4", "dbcao", "aktmind", "aktmaxd", "aktavgd", "aktmindinfo", "aktmaxdinfo",
          "aktavgdinfo"},
         {{"aktmind", "aktmindinfo"}, {"aktmaxd", "aktmaxdinfo"}, {"aktavgd", "aktavgdinfo"}},
         "-Delays between node %N and node %M", {PT, STL, DTL, ST, ET, DC, FID, TM, PS},
         wez_delay},
        {"hopnetnr", "hopnet_nr_txt", "hopnet_nr", PanelScope::Network, false, true,
         {"frame5", "avgnettext", "avgnethoprtxt", "avgnethopftxt", "avgnethopr", "avgnethopf"},
         {{"avgnethoprtxt", "avgnethopr"}, {"avgnethopftxt", "avgnethopf"}},
         "-Average number of intermediate nodes for the whole network ", {PT, ST, ET, FID, PS},
         hopnet_nr},
        {"hopnr", "hop_nr_txt", "hop_nr", PanelScope::Node, false, true,
         {"frame6", "avgtext", "avghoprtxt", "avghopftxt", "avghopr", "avghopf"},
         {{"avghoprtxt", "avghopr"}, {"avghopftxt", "avghopf"}},
         "-Average number of intermediate nodes between node %N and node %M",
         {PT, ST, ET, FID, PS}, hop_nr},
        {"netproc", "procnet_txt", "procnet", PanelScope::Network, false, false,
         {"frame7", "netproctxt", "minprocnettxt", "maxprocnettxt", "avgprocnettxt",
          "minprocnet", "maxprocnet", "avgprocnet"},
         {{"minprocnettxt", "minprocnet"}, {"maxprocnettxt", "maxprocnet"},
          {"avgprocnettxt", "avgprocnet"}},
         "-Simulation processing times at intermediate nodes", {PT, ST, ET, FID, PS}, procnet},
        {"proc", "proc_txt", "proc", PanelScope::Node, false, false,
         {"frame8", "proctxt", "minproctxt", "maxproctxt", "avgproctxt", "minproc", "maxproc",
          "avgproc"},
         {{"minproctxt", "minproc"}, {"maxproctxt", "maxproc"}, {"avgproctxt", "avgproc"}},
         "-Processing times at node %N", {ON, PT, ST, ET, FID, PS}, proc},
        {"net_rtt", "net_rtt_txt", "net_rtt", PanelScope::Network, false, false,
         {"frame9", "rtttxt", "minrtttxt", "maxrtttxt", "avgrtttxt", "minrtt", "maxrtt", "avgrtt"},
         {{"minrtttxt", "minrtt"}, {"maxrtttxt", "maxrtt"}, {"avgrtttxt", "avgrtt"}},
         "-Simulation RTT ", {ST, ET, FID, STL, DTL, SPAK, ACK, PS}, net_rtt},
        {"wez_rtt", "wez_rtt_txt", "wez_rtt", PanelScope::Node, true, false,
         {"frame10", "aktrtttxt", "aktminrtttxt", "aktmaxrtttxt", "aktavgrtttxt", "aktminrtt",
          "aktmaxrtt", "aktavgrtt"},
         {{"aktminrtttxt", "aktminrtt"}, {"aktmaxrtttxt", "aktmaxrtt"},
          {"aktavgrtttxt", "aktavgrtt"}},
         "-RTT between node %N and node %M", {ST, ET, FID, STL, DTL, SPAK, ACK, PS}, wez_rtt},
    };
}

// Gives every control of a panel the same visibility, so the panel appears and disappears as one
// block.
void setVisible(Handles& h, const std::vector<std::string>& tags, bool on) {
    for (const auto& t : tags) h[t].setVisible(on);
}

// Start-node filter on and the two nodes differ.
bool pairSet(const SharedState& s) {
    // With equal nodes a pair panel has nothing to describe, so togglePanel refuses to switch it
    // on and check_info skips wez_rtt.
    return s.CHECK.on(Switch::StartNodeFilter) && val(s.AKTWEZ) != val(s.STARTWEZ);
}

} // namespace

const std::vector<Panel>& panels() {
    // A function-local static is built on the first call and never changes afterwards, so
    // references handed out by the lookups stay valid for the whole run.
    static const std::vector<Panel> table = buildPanels();
    return table;
}

const Panel& panelByItem(const std::string& item) {
    // Linear search over ten entries; item names in the table are distinct, so at most one
    // matches.
    for (const Panel& p : panels())
        if (p.item == item) return p;
    // An unknown name throws rather than returning null, so callers always get a usable reference.
    throw Error(message("No information panel {}.", Quoted{item, '\''}));
}

const Panel& panelByToggle(const std::string& toggle) {
    for (const Panel& p : panels())
        if (p.toggle == toggle) return p;
    throw Error(message("No information toggle {}.", Quoted{toggle, '\''}));
}

Handles& statsRecord(SharedState& s, Handles* passed) {
    // The statistics window's record wins; the passed record is used only while that window is
    // closed, and a null one then throws.
    if (s.shandles) return *s.shandles;
    if (passed) return *passed;
    throw Error("The statistics window is not open.");
}

Handles& mainRecord(SharedState& s) {
    if (s.fhandles) return *s.fhandles;
    throw Error("The main window is not open.");
}

void togglePanel(SharedState& s, const Panel& p, Handles& h) {
    Control& item = h[p.item];
    // A checked item always switches off, whatever the pair condition, so a panel can be hidden
    // even when it could not be switched on now.
    if (item.checked()) {
        item.setChecked(false);
        setVisible(h, p.controls, false);
        return;
    }
    // A pair panel without a pair is ignored silently: the item stays unchecked, nothing is
    // computed and no error is raised.
    if (p.needsPair && !pairSet(s)) return;
    // This comes before the item is checked, so a closed main window throws and leaves the panel
    // off.
    if (p.directconOff) mainRecord(s)["directcon"].setChecked(false);
    item.setChecked(true);
    // Computing before showing means the controls appear already holding the new values.
    p.run(s, h);
    setVisible(h, p.controls, true);
}

void empty_info(SharedState& s, Handles* passed) {
    // Same fallback as statsRecord, but a missing record returns quietly instead of throwing.
    Handles* h = s.shandles ? s.shandles : passed;
    if (!h) return;
    // Only panels on show are touched, and only the value control of each field pair is emptied;
    // the labels keep their text.
    for (const Panel& p : panels())
        if ((*h)[p.item].checked())
            for (const auto& field : p.fields) (*h)[field.second].setString("");
}

void check_info(SharedState& s, Handles* passed, double par) {
    // Callers pass their own window's record; only the statistics window's counts.
    (void)passed;
    // Without the statistics window there are no checked panels to refresh.
    if (!s.shandles) return;
    Handles& h = *s.shandles;
    if (!s.CHECK.on(Switch::AutoInfoRefresh)) return;
    // For example, par 1 gives node false and network true, so only Network-scope panels refresh.
    // Any value other than 0, 1 or 2 refreshes nothing.
    const bool node = par == 0 || par == 2;
    const bool network = par == 1 || par == 2;
    auto on = [&](const char* item) { return h[item].checked(); };
    auto refresh = [&](const char* item) {
        const Panel& p = panelByItem(item);
        if (!on(item)) return;
        // The panel's scope picks which of the two flags must hold.
        if (!(p.scope == PanelScope::Node ? node : network)) return;
        p.run(s, h);
    };
    refresh("wezinfo");
    refresh("syminfo");
    refresh("simdelays");
    // nodedelays is refreshed only while the filter is on; with the filter off a checked panel
    // keeps its old values.
    if (on("nodedelays") && node && s.CHECK.on(Switch::StartNodeFilter)) {
        // With the start node equal to the current node the pair panel is switched off.
        if (val(s.AKTWEZ) != val(s.STARTWEZ)) wez_delay(s, h);
        else togglePanel(s, panelByItem("nodedelays"), h);
    }
    refresh("hopnetnr");
    refresh("hopnr");
    refresh("netproc");
    refresh("proc");
    refresh("net_rtt");
    // Unlike nodedelays, a checked wez_rtt with equal nodes stays on show and is only left
    // uncomputed.
    if (on("wez_rtt") && node && pairSet(s)) wez_rtt(s, h);
}

} // namespace zk
