// The menu catalogue and the three window layouts: every control the program reads by tag
// exists with its kind and callback, the catalogue's labels follow the rules script writers
// rely on, and docs/labels.md lists exactly the catalogue under the menu names the windows show.
#include "platform/layout.h"
#include "platform/text.h"
#include "tests/support/qt_app.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace zk;

namespace {

// Every graph command of the program (the graph families' commands callable by name).
const char* const kGraphCommands = R"(
bandf_pt bandf_ptn bandfmax_pt bandfmax_ptn bandfmin_pt bandfmin_ptn
bandr_delay bandr_delay_net bandr_jit bandr_jitn bandr_pt bandr_ptn
bandrmax_delay bandrmax_delay_net bandrmax_jit bandrmax_jitn bandrmax_pt bandrmax_ptn
bandrmin_delay bandrmin_delay_net bandrmin_jit bandrmin_jitn bandrmin_pt bandrmin_ptn
bands_delay bands_delay_net bands_jit bands_jitn bandsavg_rtt bandsavg_rttn
bandsmax_delay bandsmax_delay_net bandsmax_jit bandsmax_jitn bandsmax_rtt bandsmax_rttn
bandsmin_delay bandsmin_delay_net bandsmin_jit bandsmin_jitn bandsmin_rtt bandsmin_rttn
bandwidth bandwidthd bandwidthd_net bandwidthd_pak bandwidthd_pak_net bandwidthf
bandwidthf_net bandwidthf_pak bandwidthf_pak_net bandwidthg bandwidthg_net bandwidthg_pak
bandwidthg_pak_net bandwidthr_net bandwidthr_pak bandwidthr_pak_net bandwidths bandwidths_net
bandwidths_pak bandwidths_pak_net eventf_proc eventf_procnet eventr_delay eventr_delay_net
eventr_hop eventr_hop_net eventr_proc eventr_procnet eventr_rtt eventr_rttnet
events_delay events_delay_net events_hop events_hop_net events_rtt events_rttnet
feventr_hop feventr_hop_net fevents_hop fevents_hop_net fid_hop fid_hop_net
id_delay id_delay_net id_hop id_hop_net id_pak_fwd id_pak_fwd_net
id_pak_gen id_pak_gen_net id_pak_odb id_pak_odb_net id_pak_odrz id_pak_odrz_net
id_pak_wys id_pak_wys_net id_proc id_procnet id_rtt id_rttnet
jit_cdf jit_hist jitter_fwd jitter_fwd_net jitter_gen jitter_gen_net
jitter_id jitter_id_net jitter_odb jitter_odb_net jitter_odrz jitter_odrz_net
jitter_r jitter_r_net jitter_s jitter_s_net jitter_wys jitter_wys_net
netjit_cdf netjit_hist netrtt_cdf netrtt_hist proc_cdf proc_hist
procnet_cdf procnet_hist rtt_cdf rtt_hist seq_pak_fwd seq_pak_fwd_net
seq_pak_gen seq_pak_gen_net seq_pak_odb seq_pak_odb_net seq_pak_odrz seq_pak_odrz_net
seq_pak_wys seq_pak_wys_net size_banddbit size_banddnbit size_banddnpak size_banddpak
size_bandfbit size_bandfnbit size_bandfnpak size_bandfpak size_bandgbit size_bandgnbit
size_bandgnpak size_bandgpak size_bandrbit size_bandrnbit size_bandrnpak size_bandrpak
size_bandsbit size_bandsnbit size_bandsnpak size_bandspak size_del_avg size_del_max
size_del_min size_deln_avg size_deln_max size_deln_min size_proc_avg size_proc_max
size_proc_min size_procn_avg size_procn_max size_procn_min size_rtt_avg size_rtt_max
size_rtt_min size_rttn_avg size_rttn_max size_rttn_min smax_banddbit smax_banddnbit
smax_banddnpak smax_banddpak smax_bandfbit smax_bandfnbit smax_bandfnpak smax_bandfpak
smax_bandgbit smax_bandgnbit smax_bandgnpak smax_bandgpak smax_bandrbit smax_bandrnbit
smax_bandrnpak smax_bandrpak smax_bandsbit smax_bandsnbit smax_bandsnpak smax_bandspak
smin_banddbit smin_banddnbit smin_banddnpak smin_banddpak smin_bandfbit smin_bandfnbit
smin_bandfnpak smin_bandfpak smin_bandgbit smin_bandgnbit smin_bandgnpak smin_bandgpak
smin_bandrbit smin_bandrnbit smin_bandrnpak smin_bandrpak smin_bandsbit smin_bandsnbit
smin_bandsnpak smin_bandspak suma_bajt_fwd_3d suma_bajt_fwd_net suma_bajt_gen suma_bajt_gen_3d
suma_bajt_gen_net suma_bajt_lost_3d suma_bajt_odb_3d suma_bajt_odb_net suma_bajt_odrz suma_bajt_odrz_3d
suma_bajt_odrz_net suma_bajt_wys_3d suma_bajt_wys_net suma_bajtow_fwd suma_bajtow_odb suma_bajtow_rys
suma_pak_fwd suma_pak_fwd_3d suma_pak_fwd_net suma_pak_gen suma_pak_gen_3d suma_pak_gen_net
suma_pak_lost_3d suma_pak_odb suma_pak_odb_3d suma_pak_odb_net suma_pak_odrz suma_pak_odrz_3d
suma_pak_odrz_net suma_pak_wys suma_pak_wys_3d suma_pak_wys_net sym_delay_cdf sym_delay_hist
wez_delay_cdf wez_delay_hist
)";

// Splits on any whitespace, so the newlines and spaces of the raw string both separate names, and
// the blank lines at either end give no empty words.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Reads menus.tsv once per test process. The static keeps the rows at fixed addresses, which the
// tests that store row pointers rely on.
const std::vector<CatalogueRow>& catalogue() {
    static auto rows = readCatalogue(layoutPath("menus.tsv"));
    return rows;
}

// The three windows as the program loads them (graph menus built from the catalogue).
struct Windows {
    // The widgets are owned here; the destructor deletes each window's top-level widget.
    LoadedWindow main, graph, stats;
    Windows() {
        // The test application is set up before any window is loaded.
        testApp();
        main = loadWindow("zelkorn.ui", "zelkorn");
        graph = loadWindow("graphs.ui", "graphs");
        // The graph menus of the graph window are built from the catalogue, so its graph items
        // exist only after this call. The other two windows are used as loaded.
        buildCatalogueMenus(graph, catalogue());
        stats = loadWindow("stats.ui", "stats");
    }
    ~Windows() {
        delete main.widget;
        delete graph.widget;
        delete stats.widget;
    }
    // Any name other than zelkorn or graphs gives the statistics window, an unknown name included.
    Handles& of(const std::string& window) {
        return window == "zelkorn" ? *main.handles : window == "graphs" ? *graph.handles : *stats.handles;
    }
};

} // namespace

TEST(Catalogue, HoldsEveryGraphCommandAndTheInformationToggles) {
    std::map<std::string, CatalogueRow> byTag;
    for (auto& r : catalogue()) {
        // emplace returns false for a tag already present, so every repeated tag is reported.
        EXPECT_TRUE(byTag.emplace(r.tag, r).second) << "tag twice: " << r.tag;
    }
    for (auto& name : words(kGraphCommands)) {
        ASSERT_TRUE(byTag.count(name)) << name;
        EXPECT_EQ(byTag[name].window, "graphs") << name;
        std::string top = split(byTag[name].menu, '/').front();
        // Top menu by name: a _3d ending picks wykresy3d, else _hist or _cdf anywhere picks
        // histograms, else wykresy2d. For example, suma_pak_odb_3d goes to wykresy3d and rtt_cdf
        // goes to histograms.
        bool is3d = name.size() > 3 && name.substr(name.size() - 3) == "_3d";
        bool dist = contains(name, "_hist") || contains(name, "_cdf");
        EXPECT_EQ(top, is3d ? "wykresy3d" : dist ? "histograms" : "wykresy2d") << name;
        EXPECT_GE(split(byTag[name].menu, '/').size(), 2u) << "graph items sit in a family submenu: " << name;
    }
    // The raw list must hold exactly 254 names, so a name dropped from or added to it is caught.
    EXPECT_EQ(words(kGraphCommands).size(), 254u);
    const std::map<std::string, std::string> toggles = {
        {"syminfo", "sym_info"}, {"wezinfo", "wez_info"}, {"simdelays", "sym_delay_txt"},
        {"nodedelays", "wez_delay_txt"}, {"hopnetnr", "hopnet_nr_txt"}, {"hopnr", "hop_nr_txt"},
        {"netproc", "procnet_txt"}, {"proc", "proc_txt"}, {"net_rtt", "net_rtt_txt"}, {"wez_rtt", "wez_rtt_txt"}};
    for (auto& [tag, command] : toggles) {
        ASSERT_TRUE(byTag.count(tag)) << tag;
        EXPECT_EQ(byTag[tag].window, "stats");
        // For these statistics toggles the command differs from the tag, e.g. syminfo calls
        // sym_info.
        EXPECT_EQ(catalogueCommand(tag), command);
    }
    for (const char* own : {"nwykresy", "autozmwyk", "usehistint", "markgraph", "addminorgrid", "addmajorgrid",
                            "zoomon", "legenda", "zapisuj_wyk", "zapisz_stat_wyk", "logscalex", "logscaley",
                            "logscalez", "laduj_wyk", "nagraj_jpeg", "nagraj_tiff", "kopiuj_do_clip"})
        EXPECT_TRUE(byTag.count(own)) << own;
    // A graph item's command is its own tag.
    EXPECT_EQ(catalogueCommand("suma_pak_odb"), "suma_pak_odb");
}

TEST(Catalogue, LabelsFollowTheScriptRules) {
    for (auto& r : catalogue()) {
        const std::string& l = r.label;
        SCOPED_TRACE(r.tag + ": " + l);
        EXPECT_FALSE(l.empty());
        // A label may hold none of these separators or whitespace controls, may not start with '%'
        // and may not carry blanks at either end.
        for (char bad : {',', '/', ':', '_', '\n', '\r', '\t'}) EXPECT_EQ(l.find(bad), std::string::npos);
        EXPECT_NE(l.front(), '%');
        EXPECT_FALSE(contains(l, "GRAPHS"));
        EXPECT_FALSE(contains(l, "NETWORK INFORMATION"));
        EXPECT_EQ(l, trim(l));
        // a loaded graph is drawn as a histogram exactly when its description says so
        bool hist = r.tag.size() > 5 && r.tag.substr(r.tag.size() - 5) == "_hist";
        // For example, rtt_hist needs "frequency distribution" in its label, and rtt_cdf must not
        // have it.
        EXPECT_EQ(contains(l, "frequency distribution"), hist);
    }
}

TEST(Catalogue, LabelsAreUniqueAcrossTheThreeWindowsSubmenusIncluded) {
    Windows w;
    std::map<std::string, std::string> seen;
    for (const char* win : {"zelkorn", "graphs", "stats"}) {
        for (auto& [tag, c] : w.of(win).all()) {
            // Only menus and menu items take part; other controls may share a label.
            if (c->kind() != Kind::Menu && c->kind() != Kind::Item) continue;
            std::string where = std::string(win) + "." + tag;
            // The first window.tag to use a label is kept, so a later duplicate is reported
            // together with both places.
            auto [it, fresh] = seen.emplace(c->label(), where);
            EXPECT_TRUE(fresh) << "label \"" << c->label() << "\" of " << where << " also on " << it->second;
            for (char bad : {',', '/', ':', '_'}) EXPECT_EQ(c->label().find(bad), std::string::npos) << where;
        }
    }
    // every catalogue row names an item of its window bearing its label
    for (auto& r : catalogue()) {
        Control* c = w.of(r.window).find(r.tag);
        ASSERT_NE(c, nullptr) << r.tag;
        EXPECT_EQ(c->kind(), Kind::Item) << r.tag;
        EXPECT_EQ(c->label(), r.label) << r.tag;
    }
}

TEST(Catalogue, GraphItemsCallTheirCommandThroughTheGraphWindow) {
    Windows w;
    Handles& g = w.of("graphs");
    EXPECT_EQ(g.window(), "graphs");
    // Graph items call the command named by their tag, while statistics toggles call a differently
    // named command.
    EXPECT_EQ(g["suma_pak_odb"].callback(), "suma_pak_odb");
    EXPECT_EQ(g["smax_bandspak"].callback(), "smax_bandspak");
    EXPECT_EQ(w.of("stats")["syminfo"].callback(), "sym_info");
    EXPECT_EQ(w.of("stats")["wez_rtt"].callback(), "wez_rtt_txt");
}

TEST(Catalogue, DocsListEveryLabelInTheMenusOrder) {
    std::ifstream in(std::string(ZK_SOURCE_DIR) + "/docs/labels.md");
    ASSERT_TRUE(in) << "docs/labels.md";
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        if (l.rfind("| ", 0) == 0 && l != "| Label | Tag |") lines.push_back(l);
    std::vector<std::string> expected;
    // Each row must be written exactly as "| label | tag |", and the rows must follow the
    // catalogue's order.
    for (auto& r : catalogue()) expected.push_back("| " + r.label + " | " + r.tag + " |");
    EXPECT_EQ(lines, expected);
}

namespace {

// The menus an item stands in as a user sees them, from the menu bar down: the titles without
// their "&" marks, joined by " > " ("2-D graphs > Cumulative sums").
std::string shownMenus(const Control& item) {
    // An item with no QAction behind it gives a marker string instead of an empty path, so the
    // failure message shows the cause.
    auto* action = qobject_cast<QAction*>(item.object());
    if (!action) return "(no action)";
    std::vector<std::string> titles;
    // Climbs toward the menu bar. At each step it finds a QMenu among the current action's
    // associated objects, puts that menu's title in front, and continues from the menu's own
    // action. It stops once no QMenu holds the action, which happens at a top-level menu on the
    // bar.
    for (QObject* holder = action; holder;) {
        QMenu* menu = nullptr;
        for (QObject* o : qobject_cast<QAction*>(holder)->associatedObjects())
            if ((menu = qobject_cast<QMenu*>(o))) break;
        if (!menu) break;
        titles.insert(titles.begin(), menu->title().remove('&').toStdString());
        holder = menu->menuAction();
    }
    std::string out;
    for (const std::string& t : titles) out += (out.empty() ? "" : " > ") + t;
    return out;
}

} // namespace

TEST(Catalogue, DocsHeadEachGroupWithTheWindowAndTheMenusItShows) {
    // a heading such as "## Graph window: 2-D graphs > Cumulative sums" names the menus as the
    // window shows them, never the tags of the layout files
    const std::map<std::string, std::string> windowNames = {
        {"zelkorn", "Main window"}, {"graphs", "Graph window"}, {"stats", "Statistics window"}};
    std::map<std::string, const CatalogueRow*> byTag;
    for (const auto& r : catalogue()) byTag[r.tag] = &r;
    Windows w;
    std::ifstream in(std::string(ZK_SOURCE_DIR) + "/docs/labels.md");
    ASSERT_TRUE(in) << "docs/labels.md";
    std::string heading;
    size_t rows = 0;
    std::set<std::pair<std::string, std::string>> told;   // (heading, menus): each told once
    for (std::string l; std::getline(in, l);) {
        // A heading line sets the group for the rows that follow; rows before any heading are
        // checked against an empty heading.
        if (l.rfind("## ", 0) == 0) heading = l.substr(3);
        if (l.rfind("| ", 0) != 0 || l == "| Label | Tag |") continue;
        // Splitting "| label | tag |" on '|' is indexed with an empty first cell, then the label,
        // then the tag, so the tag is cell 2.
        const std::vector<std::string> cells = split(l, '|');
        ASSERT_GE(cells.size(), 3u) << l;
        const std::string tag = trim(cells[2]);
        ASSERT_TRUE(byTag.count(tag)) << l;
        const CatalogueRow& r = *byTag[tag];
        const Control* item = w.of(r.window).find(tag);
        ASSERT_NE(item, nullptr) << tag;
        const std::string shown = windowNames.at(r.window) + ": " + shownMenus(*item);
        // Each wrong (heading, shown) pair is reported once, not once for every row of its group.
        if (heading != shown && told.emplace(heading, shown).second)
            ADD_FAILURE() << "\"## " << heading << "\" heads \"" << r.label << "\", which the window shows under \""
                          << shown << "\"";
        ++rows;
    }
    // The row count confirms that every catalogue row was checked here.
    EXPECT_EQ(rows, catalogue().size());
}

namespace {

// Where a label stands by its meaning: the rank of the first of the phrases (compared
// without case) that the label holds, per aspect; -1 when it holds none of them.
struct Aspect {
    const char* what;
    // Phrases are tried in list order and the first one found gives the rank; several phrases may
    // share a rank, e.g. "bytes" and "bits" both rank 1.
    std::vector<std::pair<const char*, int>> phrases;
};
const std::vector<Aspect>& aspects() {
    static const std::vector<Aspect> list = {
        {"measure", {{"delay", 0}, {"jitter", 1}, {"intermediate receiving", 2}, {"intermediate forwarding", 3},
                     {"processing time", 4}, {"round trip time", 5}, {"throughput", 6}}},
        {"event kind", {{"generated", 0}, {"sent", 1}, {"forwarded", 2}, {"received", 3}, {"dropped", 4},
                        {"lost", 5}}},
        {"packets before bytes", {{"bytes", 1}, {"bits", 1}, {"packets", 0}}},
        {"statistic", {{"minimal", 0}, {"mean", 1}, {"maximal", 2}}},
        {"x axis", {{"packet id", 0}, {"sequence number", 0}, {"send time", 1}, {"receive time", 2},
                    {"forward time", 3}}},
        {"at node before in network", {{"at node", 0}, {"between nodes", 0}, {"in network", 1}}},
    };
    return list;
}

// Gives one rank per aspect, in aspect order. For example, "Cumulative count of generated packets
// at node" gives {-1,0,0,-1,-1,0}, and the same label with "in network" gives {-1,0,0,-1,-1,1}.
std::vector<int> meaning(const std::string& label) {
    std::string low = label;
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    for (char& ch : low) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::vector<int> key;
    for (const Aspect& a : aspects()) {
        int rank = -1;
        for (const auto& [phrase, r] : a.phrases)
            if (low.find(phrase) != std::string::npos) {
                rank = r;
                break;
            }
        key.push_back(rank);
    }
    return key;
}

} // namespace

TEST(Catalogue, GraphSubmenusAreOrderedByMeaning) {
    // event kind (generated, sent, forwarded, received, dropped), packets before bytes, at node
    // before in network; the measure, statistic and x axis keep twins side by side elsewhere
    std::map<std::string, std::vector<const CatalogueRow*>> submenus;
    for (const auto& r : catalogue())
        if (r.window == "graphs" && r.menu.find('/') != std::string::npos) submenus[r.menu].push_back(&r);
    EXPECT_GE(submenus.size(), 18u);
    for (const auto& [menu, rows] : submenus)
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_LE(meaning(rows[i - 1]->label), meaning(rows[i]->label))
                << menu << ": \"" << rows[i - 1]->label << "\" before \"" << rows[i]->label << "\"";
    // the example of the Cumulative sums submenu
    const auto& sums = submenus["wykresy2d/Cumulative sums"];
    // Worked order: count at node {-1,0,0,-1,-1,0} comes before count in network {…,0,0,…,1},
    // which comes before bytes at node {…,0,1,…,0}. The last row, dropped bytes in network, has
    // the key {-1,4,1,-1,-1,1}.
    ASSERT_EQ(sums.size(), 20u);
    EXPECT_EQ(sums[0]->label, "Cumulative count of generated packets at node");
    EXPECT_EQ(sums[1]->label, "Cumulative count of generated packets in network");
    EXPECT_EQ(sums[2]->label, "Cumulative bytes of generated packets at node");
    EXPECT_EQ(sums[19]->label, "Cumulative bytes of dropped packets in network");
}
