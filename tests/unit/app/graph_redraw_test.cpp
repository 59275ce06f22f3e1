// Several event-count graphs drawn through the graph window's menu, then option changes in
// the main window: the automatic redraw draws every listed graph again, in its slot, colour
// and legend entry; a 3-D graph is not redrawn by a node change. Past seven graphs a new
// graph takes the slot of the oldest, whose curve goes.
#include "tests/unit/app/program_windows.h"

#include <qcustomplot.h>

#include <map>

namespace zktest {

namespace {

std::vector<std::string> colours(GraphView& v) {
    std::vector<std::string> r;
    for (int k = 0; k < v.plot()->plottableCount(); ++k)
        r.push_back(v.plot()->plottable(k)->pen().color().name().toStdString());
    return r;
}

using Points = std::vector<std::pair<double, double>>;

Points pointsOf(QCPAbstractPlottable* p) {
    Points r;
    QCPPlottableInterface1D* data = p->interface1D();
    for (int i = 0; i < data->dataCount(); ++i) r.emplace_back(data->dataMainKey(i), data->dataMainValue(i));
    return r;
}

// What the legend shows, entry by entry: the curve it names.
std::vector<QCPAbstractPlottable*> curvesByLegend(GraphView& v) {
    std::vector<QCPAbstractPlottable*> r;
    for (int k = 0; k < v.plot()->legend->itemCount(); ++k)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(v.plot()->legend->item(k))) r.push_back(item->plottable());
    return r;
}

} // namespace

TEST_F(ProgramWindows, SeveralGraphsRedrawnAfterMainWindowChanges) {
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    ASSERT_GT(s().cols.rows(), 0u);
    EXPECT_EQ(trigger(graphs(), "nwykresy"), "");
    EXPECT_EQ(trigger(graphs(), "autozmwyk"), "");
    EXPECT_EQ(s().CHECK[Switch::SeveralGraphs], 1);
    EXPECT_EQ(s().CHECK[Switch::AutoRedraw], 1);

    for (const char* g : {"suma_pak_odb", "suma_pak_wys_net", "suma_bajt_odrz_net"}) EXPECT_EQ(trigger(graphs(), g), "") << g;
    const std::vector<std::string> tags = {"suma_pak_odb", "suma_pak_wys_net", "suma_bajt_odrz_net"};
    const std::vector<std::string> rgb = {"#0000ff", "#ff00ff", "#00ffff"};
    ASSERT_EQ(val(s().LICZBAWYK), 3);
    EXPECT_EQ(s().WYKRESTAG, tags);
    EXPECT_EQ(colours(*view()), rgb);

    // each change is followed by a redraw of all three graphs under the new options
    auto expectRedrawn = [&](const std::string& code, const std::string& step) {
        EXPECT_EQ(val(s().LICZBAWYK), 3) << step;
        EXPECT_EQ(val(s().COL), 4) << step;
        EXPECT_EQ(s().WYKRESTAG, tags) << step;
        EXPECT_EQ(view()->graphCount(), 3) << step;
        EXPECT_EQ(colours(*view()), rgb) << step;
        EXPECT_EQ(view()->legendEntries(), s().WYKRESY) << step;
        ASSERT_EQ(s().WYKRESY.size(), 3u) << step;
        for (auto& d : s().WYKRESY) EXPECT_NE(d.find(code), std::string::npos) << step << ": " << d;
    };
    EXPECT_EQ(type("aktwez", "2"), "");
    expectRedrawn("", "node");
    EXPECT_NE(s().WYKRESY[0].find("CN:2"), std::string::npos);

    EXPECT_EQ(trigger(main(), "timeint"), "");
    EXPECT_EQ(type("starttime", "1"), "");
    EXPECT_EQ(type("endtime", "3"), "");
    expectRedrawn(" ST:1 ET:3", "time interval");

    EXPECT_EQ(mainCallback("pakcheck"), "");
    main()["listapak"].setValue(1);
    EXPECT_EQ(mainCallback("listapak"), "");
    expectRedrawn(" PT:cbr", "packet type");

    // several-graphs mode off: the axes are cleared, nothing is drawn, the list stays
    EXPECT_EQ(trigger(graphs(), "nwykresy"), "");
    EXPECT_EQ(type("aktwez", "3"), "");
    EXPECT_EQ(view()->graphCount(), 0);
    EXPECT_EQ(s().WYKRESTAG, tags);
}

TEST_F(ProgramWindows, PastSevenGraphsANewGraphTakesTheSlotOfTheOldestAndItsCurveGoes) {
    // the first graph climbs to some 270,000 bytes; the others count packets
    const std::vector<std::string> tags = {"suma_bajt_odb_net", "suma_pak_odb_net", "suma_pak_wys_net", "suma_pak_fwd_net",
                                           "suma_pak_gen_net",  "suma_pak_odrz_net", "suma_pak_wys",      "suma_pak_odb",
                                           "suma_pak_fwd"};
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    std::map<std::string, Points> alone;   // each graph drawn alone
    for (const std::string& tag : tags) {
        EXPECT_EQ(trigger(graphs(), tag), "") << tag;
        ASSERT_EQ(view()->graphCount(), 1) << tag;
        alone[tag] = pointsOf(view()->plot()->plottable(0));
    }
    ASSERT_NE(alone[tags[0]], alone[tags[7]]);

    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    EXPECT_EQ(trigger(graphs(), "nwykresy"), "");
    const char* slotColours[] = {"#0000ff", "#ff00ff", "#00ffff", "#ff0000", "#00ff00", "#000000", "#ffff00"};
    for (size_t k = 0; k < tags.size(); ++k) {
        const std::string step = std::to_string(k + 1) + " graphs";
        EXPECT_EQ(trigger(graphs(), tags[k]), "") << step;
        const size_t shown = std::min<size_t>(k + 1, 7);
        EXPECT_EQ(view()->graphCount(), static_cast<int>(shown)) << step;
        EXPECT_EQ(view()->legendEntries(), s().WYKRESY) << step;
        // every entry of the legend names the curve of its own graph, in its slot's colour
        const std::vector<QCPAbstractPlottable*> curves = curvesByLegend(*view());
        ASSERT_EQ(curves.size(), shown) << step;
        for (size_t slot = 0; slot < shown; ++slot) {
            const std::string& tag = s().WYKRESTAG[slot];
            EXPECT_EQ(pointsOf(curves[slot]), alone[tag]) << step << ", slot " << slot + 1 << " (" << tag << ")";
            EXPECT_EQ(curves[slot]->pen().color().name().toStdString(), slotColours[slot]) << step << ", slot " << slot + 1;
        }
        // the y axis fits the curves on show, not one that has gone
        double top = 0;
        for (QCPAbstractPlottable* curve : curves)
            for (const auto& point : pointsOf(curve)) top = std::max(top, point.second);
        EXPECT_LE(view()->plot()->yAxis->range().upper, 1.1 * top) << step;
    }
    // slots 1 and 2 hold the eighth and ninth graphs; the first two are gone from the view
    EXPECT_EQ(s().WYKRESTAG[0], tags[7]);
    EXPECT_EQ(s().WYKRESTAG[1], tags[8]);
    for (int k = 0; k < view()->plot()->plottableCount(); ++k) {
        const Points p = pointsOf(view()->plot()->plottable(k));
        EXPECT_NE(p, alone[tags[0]]) << "the curve of the first graph is still drawn";
        EXPECT_NE(p, alone[tags[1]]) << "the curve of the second graph is still drawn";
    }
}

TEST_F(ProgramWindows, ThreeDGraphIsNotRedrawnByANodeChange) {
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    trigger(graphs(), "nwykresy");
    trigger(graphs(), "autozmwyk");
    EXPECT_EQ(trigger(graphs(), "suma_pak_odb"), "");
    EXPECT_EQ(trigger(graphs(), "suma_pak_wys_3d"), "");
    EXPECT_EQ(val(s().CZY3D), 1);
    EXPECT_EQ(s().WYKRESTAG, std::vector<std::string>{"suma_pak_wys_3d"});
    EXPECT_TRUE(view()->showing3D());

    EXPECT_EQ(type("aktwez", "3"), "");
    EXPECT_EQ(val(s().AKTWEZ), 3);
    EXPECT_TRUE(view()->showing3D());
    EXPECT_EQ(s().WYKRESTAG, std::vector<std::string>{"suma_pak_wys_3d"});
    // zoom stays off while the 3-D graph shows
    EXPECT_EQ(trigger(graphs(), "zoomon"), "");
    EXPECT_FALSE(graphs()["zoomon"].checked());

    // the next 2-D graph clears the 3-D one and starts a new list
    EXPECT_EQ(trigger(graphs(), "suma_pak_odb"), "");
    EXPECT_EQ(trigger(graphs(), "suma_pak_wys_net"), "");
    EXPECT_FALSE(view()->showing3D());
    EXPECT_EQ(val(s().LICZBAWYK), 2);
    EXPECT_EQ(type("aktwez", "1"), "");
    EXPECT_EQ(view()->graphCount(), 2);
    EXPECT_NE(s().WYKRESY[0].find("CN:1"), std::string::npos);
}

} // namespace zktest
