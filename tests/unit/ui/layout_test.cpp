// The window layouts as the rest of the program reads them: the tags, kinds and callbacks of
// the controls, and the way a user's action reaches the window function.
#include "platform/layout.h"
#include "tests/unit/ui/qt_app.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

using namespace zk;

namespace {

// Loads one window for a single test, after setting up the test application, and deletes its
// widget when the test's scope ends.
struct Loaded {
    LoadedWindow w;
    Loaded(const std::string& file, const std::string& window) {
        testApp();
        w = loadWindow(file, window);
    }
    ~Loaded() { delete w.widget; }
    Handles& h() { return *w.handles; }
};

void expectKinds(Handles& h, Kind kind, std::initializer_list<const char*> tags) {
    for (const char* t : tags) {
        Control* c = h.find(t);
        // An ASSERT inside a void helper returns from the helper only, so the remaining tags of
        // this call are skipped but the test goes on.
        ASSERT_NE(c, nullptr) << h.window() << " has no " << t;
        // Kinds are compared as int so that a mismatch prints as two numbers.
        EXPECT_EQ(static_cast<int>(c->kind()), static_cast<int>(kind)) << t;
    }
}

} // namespace

TEST(Layout, MainWindowControls) {
    Loaded m("zelkorn.ui", "zelkorn");
    Handles& h = m.h();
    EXPECT_EQ(h.window(), "zelkorn");
    expectKinds(h, Kind::Figure, {"figure1"});
    expectKinds(h, Kind::Edit, {"aktwez", "startwez", "bandinterval", "starttime", "endtime", "numdelint",
                                "histintervals", "flowid"});
    expectKinds(h, Kind::CheckBox, {"pakcheck", "startcheck", "psizetxt"});
    expectKinds(h, Kind::ListBox, {"listapak", "psize"});
    expectKinds(h, Kind::Button, {"selsizebut", "zamien"});
    expectKinds(h, Kind::Popup, {"stracelevel", "dtracelevel", "sentpkt", "ackpkt"});
    expectKinds(h, Kind::Item, {"timeint", "directcon", "flowidoption", "liczpakietraz", "turbo", "zapisz"});
    expectKinds(h, Kind::Text, {"nazwa_pliku", "nodran", "czasmin", "czasmax", "fidtxt"});
    // every one of the 25 main-window callbacks is some control's callback
    std::set<std::string> callbacks;
    // Collects the callback name of every control; checking against this set allows controls to
    // share a callback and allows callbacks outside the list.
    for (auto& [tag, c] : h.all()) callbacks.insert(c->callback());
    for (const char* cb : {"edit4_Callback", "startwez_Callback", "pakcheck_Callback", "startcheck_Callback",
                           "listapak_Callback", "bandinterval_Callback", "timeint", "starttime_Callback",
                           "endtime_Callback", "directcon", "numdelint_Callback", "liczpakietraz",
                           "histintervals_Callback", "figure1_CloseRequestFcn", "flowid_Callback", "flowidoption",
                           "stracelevel_Callback", "dtracelevel_Callback", "psizetxt_Callback", "psize_Callback",
                           "selsizebut_Callback", "turbo_Callback", "zamien_Callback", "ackpkt_Callback",
                           "sentpkt_Callback", "otworz_plik", "zapisz_plik"})
        EXPECT_TRUE(callbacks.count(cb)) << cb;
    // the shown-later texts start hidden; the menu marks start off
    EXPECT_FALSE(h["nazwa_pliku"].visible());
    EXPECT_FALSE(h["fidtxt"].visible());
    EXPECT_FALSE(h["timeint"].checked());
    // packet types are 15-character texts: the lists use a fixed-width font
    // (measured: some monospaced fonts, Noto Sans Mono among them, do not call themselves
    // fixed-pitch)
    auto* list = qobject_cast<QListWidget*>(h["listapak"].object());
    const QFontMetrics metrics(list->font());
    EXPECT_EQ(metrics.horizontalAdvance("iiiiiiiiiiiiiii"), metrics.horizontalAdvance("WWWWWWWWWWWWWWW"));
}

TEST(Layout, GraphWindowControls) {
    Loaded g("graphs.ui", "graphs");
    Handles& h = g.h();
    expectKinds(h, Kind::Axes, {"axes1"});
    // The axes control is a plain QWidget, not a subclass of it.
    EXPECT_STREQ(h["axes1"].object()->metaObject()->className(), "QWidget");
    expectKinds(h, Kind::Menu, {"wykresy2d", "wykresy3d", "histograms"});
    expectKinds(h, Kind::Item, {"nwykresy", "autozmwyk", "usehistint", "markgraph", "addminorgrid", "addmajorgrid",
                                "zoomon", "legenda", "zapisuj_wyk", "zapisz_stat_wyk", "logscalex", "logscaley",
                                "logscalez", "kopiuj_do_clip", "laduj_wyk", "nagraj_jpeg", "nagraj_tiff"});
    expectKinds(h, Kind::Edit, {"xlabel", "ylabel", "zlabel", "tytul"});
    expectKinds(h, Kind::Text, {"xlabeltxt", "ylabeltxt", "zlabeltxt", "tytultxt"});
    EXPECT_EQ(h["xlabel"].callback(), "xlabel_Callback");
    EXPECT_EQ(h["tytul"].callback(), "tytul_Callback");
    EXPECT_EQ(h["nwykresy"].callback(), "nwykresy");
    EXPECT_EQ(h["nagraj_tiff"].callback(), "nagraj_tiff");
    EXPECT_EQ(h["figure1"].callback(), "figure1_CloseRequestFcn");
    EXPECT_EQ(h["figure1"].string(), "Graphs");
}

TEST(Layout, GraphWindowLabelBoxesShareItsWidthAndShowTheBeginningOfTheirText) {
    Loaded g("graphs.ui", "graphs");
    Handles& h = g.h();
    // Shows the window and processes events so the layout has given the boxes their real widths
    // before they are measured.
    g.w.widget->show();
    QApplication::processEvents();
    const std::string text = "cumulative sum of numbers of received packets at node 0";
    for (const char* tag : {"xlabel", "ylabel", "zlabel", "tytul"}) {
        auto* box = qobject_cast<QLineEdit*>(h[tag].object());
        ASSERT_NE(box, nullptr) << tag;
        // two boxes to a row: each takes more than a third of the window
        EXPECT_GT(box->width(), g.w.widget->width() / 3) << tag;
        h[tag].setString(text);
        EXPECT_EQ(box->text().toStdString(), text) << tag;
        EXPECT_EQ(box->cursorPosition(), 0) << tag;   // the text is shown from its beginning
    }
}

TEST(Layout, StatisticsWindowPanelsStartHiddenAndOff) {
    Loaded s("stats.ui", "stats");
    Handles& h = s.h();
    // frame1 to frame10 each exist as a Frame and start hidden.
    for (int k = 1; k <= 10; ++k) {
        std::string f = "frame" + std::to_string(k);
        expectKinds(h, Kind::Frame, {f.c_str()});
        EXPECT_FALSE(h[f].visible()) << f;
    }
    const char* toggles[] = {"syminfo", "wezinfo", "simdelays", "nodedelays", "hopnetnr", "hopnr",
                             "netproc", "proc", "net_rtt", "wez_rtt", "zapisuj_info", "autozminf"};
    // The save and automatic-refresh items start unchecked along with the ten information toggles.
    for (const char* t : toggles) {
        expectKinds(h, Kind::Item, {t});
        EXPECT_FALSE(h[t].checked()) << t;
    }
    // label and value controls of every panel, as the information files pair them
    const char* pairs[][2] = {
        {"text1", "tmax"}, {"text2", "lnod"}, {"text3", "lnad"}, {"text4", "lodb"}, {"nofgp", "lpakg"},
        {"text5", "lpak"}, {"nofp", "lpakf"}, {"text9", "lpakd"}, {"nolp", "lpakl"}, {"text10", "minpak"},
        {"text11", "maxpak"}, {"text12", "srpak"}, {"text49", "bajts"}, {"nofb", "bajtf"}, {"slob", "bajtd"},
        {"wop", "wezlyd"}, {"aktnogp", "aktlpakg"}, {"text32", "aktlpak"}, {"aktnofp", "aktlpakf"},
        {"text33", "aktlpakr"}, {"text36", "aktlpakd"}, {"aktnolp", "aktlpakl"}, {"text37", "aktbajts"},
        {"aktnofb", "aktbajtf"}, {"text38", "aktbajtr"}, {"lob", "aktbajtd"}, {"text54", "aktminpak"},
        {"text55", "aktmaxpak"}, {"text56", "aktsrpak"}, {"mind", "mindinfo"}, {"maxd", "maxdinfo"},
        {"avgd", "avgdinfo"}, {"aktmind", "aktmindinfo"}, {"aktmaxd", "aktmaxdinfo"}, {"aktavgd", "aktavgdinfo"},
        {"avgnethoprtxt", "avgnethopr"}, {"avgnethopftxt", "avgnethopf"}, {"avghoprtxt", "avghopr"},
        {"avghopftxt", "avghopf"}, {"minprocnettxt", "minprocnet"}, {"maxprocnettxt", "maxprocnet"},
        {"avgprocnettxt", "avgprocnet"}, {"minproctxt", "minproc"}, {"maxproctxt", "maxproc"},
        {"avgproctxt", "avgproc"}, {"minrtttxt", "minrtt"}, {"maxrtttxt", "maxrtt"}, {"avgrtttxt", "avgrtt"},
        {"aktminrtttxt", "aktminrtt"}, {"aktmaxrtttxt", "aktmaxrtt"}, {"aktavgrtttxt", "aktavgrtt"}};
    for (auto& p : pairs) {
        expectKinds(h, Kind::Text, {p[0], p[1]});
        // The label half of each pair must carry text from the layout, while the value half starts
        // hidden.
        EXPECT_FALSE(h[p[0]].string().empty()) << p[0] << " needs its label text";
        EXPECT_FALSE(h[p[1]].visible()) << p[1];
    }
    expectKinds(h, Kind::Text, {"text47", "text39", "sd", "dbcao", "avgnettext", "avgtext", "netproctxt", "proctxt",
                                "rtttxt", "aktrtttxt"});
}

TEST(Layout, UserActionsReachTheWindowFunctionWithTheModelDecidingMarks) {
    Loaded g("graphs.ui", "graphs");
    std::vector<std::string> calls;
    // Starts true, so the check below passes only if the callback ran and saw the mark off.
    bool markSeenByCallback = true;
    // Records each call as "window:callback" so that the order of all three actions can be checked
    // at the end.
    wireWindow(g.w, [&](const std::string& cb, Control& c, Handles& h) {
        calls.push_back(h.window() + ":" + cb);
        if (cb == "markgraph") markSeenByCallback = c.checked();
    });
    g.w.widget->show();
    auto* mark = qobject_cast<QAction*>(g.h()["markgraph"].object());
    mark->trigger();  // Qt toggles the check mark; the model puts it back before the callback
    EXPECT_FALSE(markSeenByCallback);
    EXPECT_FALSE(mark->isChecked());
    auto* edit = qobject_cast<QLineEdit*>(g.h()["xlabel"].object());
    edit->setText("time");
    // setText does not emit editingFinished, so the signal is emitted by hand; the wiring then
    // copies the text into the control's string.
    emit edit->editingFinished();
    EXPECT_EQ(g.h()["xlabel"].string(), "time");
    g.w.widget->close();  // the close request runs the callback; the window stays
    EXPECT_TRUE(g.w.widget->isVisible());
    EXPECT_EQ(calls, (std::vector<std::string>{"graphs:markgraph", "graphs:xlabel_Callback",
                                               "graphs:figure1_CloseRequestFcn"}));
}

TEST(Layout, ListClickSetsTheClickedItemAsValue) {
    Loaded m("zelkorn.ui", "zelkorn");
    Control& list = m.h()["psize"];
    // The '|'-separated string fills the list with the three items the click below uses.
    list.setString("-40|-400|-1040");
    list.setEnabled(true);
    std::vector<double> seen;
    wireWindow(m.w, [&](const std::string& cb, Control& c, Handles&) {
        if (cb == "psize_Callback") seen = c.value();
    });
    auto* lw = qobject_cast<QListWidget*>(list.object());
    lw->setCurrentRow(1);
    emit lw->itemClicked(lw->item(1));
    // Lets any queued handling of the click run before the value is read.
    QCoreApplication::processEvents();
    // Row 1 is the second item and the value counts from 1, so the callback sees 2.
    EXPECT_EQ(seen, std::vector<double>{2});
}

TEST(Layout, EveryTextShowsWholeAtTheDefaultSize) {
    // labels, check boxes and buttons at the windows' default size: no text runs into its
    // neighbour or is clipped
    struct Case { const char* file; const char* window; };
    for (const Case c : {Case{"zelkorn.ui", "zelkorn"}, Case{"graphs.ui", "graphs"}, Case{"stats.ui", "stats"}}) {
        Loaded l(c.file, c.window);
        l.w.widget->show();
        QApplication::processEvents();
        int texts = 0;
        // Only labels and buttons (check boxes among them) that have text are checked; every other
        // widget is skipped.
        for (QWidget* w : l.w.widget->findChildren<QWidget*>()) {
            QString text;
            if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
            if (text.isEmpty()) continue;
            ++texts;
            // A widget narrower than its size hint clips its text or runs it into a neighbour.
            EXPECT_GE(w->width(), w->sizeHint().width())
                << c.window << "." << w->objectName().toStdString() << " \"" << text.toStdString() << "\"";
        }
        // Requires more than three texts per window, so a failed load or an empty layout cannot
        // pass with nothing checked.
        EXPECT_GT(texts, 3) << c.window;
    }
}
