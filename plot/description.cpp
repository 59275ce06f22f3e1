/*
 * Builds the text that names a graph from the axis part, the mode flags and the checked controls,
 * and records the graph's tag and label in the 1-based graph list held in the shared state.
 * descriptionCodes appends its codes in a fixed order. czyopis puts the menu or redraw label in
 * front. In several-graphs mode it then compares the text with every slot before the next free one
 * (COL on a fresh call, IND on a redraw) and reports a graph that is already on show. setSlot and
 * slotText are the 1-based accessors both use, and fileStem turns a finished description into a
 * file-name stem.
 */
#include "plot/description.h"

#include "plot/marks.h"
#include "platform/controls.h"
#include "platform/text.h"

#include <algorithm>
#include <cctype>

namespace zk {

namespace {

// The 1-based item that a popup of the main window has chosen, 0 when there is none.
size_t popupChoice(const Handles* record, const char* tag) {
    if (!record) return 0;
    const Control* c = record->find(tag);
    if (!c) return 0;
    double v = c->value1();
    // The control's value is truncated, so 2.7 gives item 2; any value below 1 counts as no
    // choice.
    return v >= 1 ? static_cast<size_t>(v) : 0;
}

template <class T>
std::string entryAt(const std::vector<T>& list, size_t k) {
    // k is 1-based: 0 (no choice) or a k past the end gives an empty text instead of an
    // out-of-range read.
    if (k < 1 || k > list.size()) return {};
    return list[k - 1];
}

std::string withoutBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// The entries of a list whose own item in the marked list text carries "+", joined by one
// blank; "empty" when none is selected.
template <class T, class F>
std::string selectedEntries(const std::vector<T>& entries, const std::string& marked, F toText) {
    // Items pair with entries by position, and entries past the last item count as unselected.
    // Example: marked "+a|b|+c" over entries {A, B, C} gives "A C".
    std::vector<std::string> items = marked.empty() ? std::vector<std::string>{} : split(marked, '|');
    std::string out;
    for (size_t k = 0; k < entries.size(); ++k) {
        if (k >= items.size() || items[k].empty() || items[k][0] != '+') continue;
        if (!out.empty()) out += ' ';
        out += toText(entries[k]);
    }
    return out.empty() ? "empty" : out;
}

// An unset flag matches no value, so is(flag, 0) is false when the flag is unset, while val would
// return its default.
bool is(const Opt& flag, double v) { return flag && *flag == v; }

// Adds at most one line feed, so the RTT and packet-size parts share a second line with each other
// and with the STL part.
void lineFeedOnce(std::string& d) {
    if (d.find('\n') == std::string::npos) d += '\n';
}

} // namespace

const RedrawEvent* redrawEvent(const Value& event) { return std::get_if<RedrawEvent>(&event); }

void setSlot(std::vector<std::string>& list, int k, const std::string& text) {
    // A k below 1 writes slot 1 rather than an index before the start.
    if (k < 1) k = 1;
    if (list.size() < static_cast<size_t>(k)) list.resize(static_cast<size_t>(k));
    list[static_cast<size_t>(k - 1)] = text;
}

std::string slotText(const std::vector<std::string>& list, int k) {
    return k >= 1 && static_cast<size_t>(k) <= list.size() ? list[static_cast<size_t>(k - 1)] : std::string{};
}

std::string descriptionCodes(const SharedState& s, const Axis& x) {
    const Handles* main = s.fhandles;
    const Handles* graph = s.ghandles;
    std::string d;
    bool threeD = is(s.CZY3D, 1);
    bool netMode = is(s.NET, 1) || is(s.NET, 2);

    // axis part
    if (threeD) {
        d += " X:" + x.x + " Y:" + x.y.value_or("");
    } else if (is(s.NET, 0) || netMode) {
        d += " X:" + x.x;
        if (x.interval) d += " TIL:" + num2str(*x.interval, static_cast<int>(val(s.TILNUM, 6)));
        if (is(s.NET, 0)) d += " CN:" + num2str(val(s.AKTWEZ));
    }
    if ((s.CHECK.on(Switch::StartNodeFilter) && is(s.CZY3D, 0) && is(s.NET, 0)) || is(s.HIST, 3))
        d += " ON:" + num2str(val(s.STARTWEZ));
    if (s.CHECK.on(Switch::PacketTypeFilter) && !is(s.RTT, 1))
        d += " PT:" + selectedEntries(s.PAKIETY, s.pole, [](const std::string& t) { return withoutBlanks(t); });
    if (is(s.TRACEFORMAT, 2) && (is(s.DELAY, 1) || is(s.RTT, 1)))
        d += "\n STL:" + entryAt(s.TRACELEVEL, popupChoice(main, "stracelevel")) +
             " DTL:" + entryAt(s.TRACELEVEL, popupChoice(main, "dtracelevel"));
    if (isChecked(main, "timeint"))
        d += " ST:" + num2str(val(s.TSTART)) + " ET:" + num2str(val(s.TEND));
    if ((isChecked(main, "directcon") && !is(s.NET, 1) && is(s.DC, 1)) ||
        (s.CHECK.on(Switch::StartNodeFilter) && is(s.DCONLY, 1)))
        d += " DC";
    if (is(s.TRACEFORMAT, 1) && isChecked(main, "flowidoption"))
        d += " FID:" + num2str(val(s.FLOWID));
    if (isChecked(main, "liczpakietraz") && is(s.IDCOUNT, 1)) d += " IDx1";
    if (isChecked(graph, "logscalex") && is(s.CZY3D, 0)) d += " LSX";
    if (isChecked(graph, "logscaley") && is(s.CZY3D, 0)) d += " LSY";
    if (isChecked(graph, "logscalez") && threeD) d += " LSZ";
    if (s.CHECK.on(Switch::Turbo) && is(s.DELAY, 1)) d += " TM";
    if (is(s.RTT, 1)) {
        lineFeedOnce(d);
        d += " SPAK:" + withoutBlanks(entryAt(s.PAKIETY, popupChoice(main, "sentpkt"))) +
             " ACK:" + withoutBlanks(entryAt(s.PAKIETY, popupChoice(main, "ackpkt")));
    }
    if (s.CHECK.on(Switch::PacketSizeFilter)) {
        lineFeedOnce(d);
        d += " PS:" + selectedEntries(s.PAKROZ, s.rozpak, [](double v) { return num2str(v); });
    }
    return d;
}

Description czyopis(SharedState& s, const Axis& x, const Control* h, const Value& event, const std::string& given) {
    Description r;
    // A given text replaces every code, so the options then play no part in the description.
    r.text = given.empty() ? descriptionCodes(s, x) : given;
    std::string label = h ? h->label() : std::string{};
    std::string tag = h ? h->tag() : std::string{};
    bool threeD = is(s.CZY3D, 1);
    // A 3-D graph always counts as the only graph.
    if (threeD) s.LICZBAWYK = 1;

    const RedrawEvent* redraw = redrawEvent(event);
    if (!redraw) {
        if (given.empty()) r.text = label + r.text;
        if (s.CHECK.on(Switch::SeveralGraphs) && !threeD) {
            // COL is the next free slot. Its default of 1 means the loop below compares nothing.
            int nextSlot = static_cast<int>(val(s.COL, 1));
            for (int k = 1; k < nextSlot; ++k)
                if (slotText(s.WYKRESY, k) == r.text) { r.alreadyShown = true; return r; }
            setSlot(s.WYKRESTAG, nextSlot, tag);
            setSlot(s.WYKRESLAB, nextSlot, label);
        } else {
            resetGraphList(s);
            setSlot(s.WYKRESTAG, 1, tag);
            setSlot(s.WYKRESLAB, 1, label);
            // Slot 1 is now taken, so a 2-D graph's next slot is 2; a 3-D graph keeps COL at 1.
            s.COL = threeD ? 1 : 2;
        }
        return r;
    }

    // In a redraw the redraw's label goes in front even when a text was given.
    r.text = redraw->label + r.text;
    int nextSlot = static_cast<int>(val(s.IND, 1));
    // The duplicate test runs only when IND is beyond slot 1.
    if (s.CHECK.on(Switch::SeveralGraphs) && nextSlot > 1 && !threeD) {
        for (int k = 1; k < nextSlot; ++k)
            if (slotText(s.WYKRESY, k) == r.text) { r.alreadyShown = true; return r; }
    }
    // This step copies the old slot's tag and label to the new slot in the TMP lists, but only
    // when more than one graph is shown.
    if (val(s.LICZBAWYK) > 1 && redraw->slot) {
        setSlot(s.TMPWYKRESTAG, nextSlot, slotText(s.WYKRESTAG, *redraw->slot));
        setSlot(s.TMPWYKRESLAB, nextSlot, slotText(s.WYKRESLAB, *redraw->slot));
    }
    return r;
}

std::string fileStem(const std::string& description, bool dropLineFeeds) {
    std::string stem;
    stem.reserve(description.size());
    for (char c : description) {
        if (c == '\n') {
            if (!dropLineFeeds) stem += ' ';
        } else {
            stem += c == ':' ? '_' : c;
        }
    }
    while (!stem.empty() && std::isspace(static_cast<unsigned char>(stem.back()))) stem.pop_back();
    for (char& c : stem)
        if (c == '/' || static_cast<unsigned char>(c) < 32 || c == 127) c = '_';
    return stem;
}

} // namespace zk
