/*
 * Builds the information file names and writes the files. A name is the panel title with %N
 * replaced by the current node and %M by the start node, then the option tags the panel lists,
 * with slashes turned into underscores, prefixed by s.katalog and s.plik and ending in .zkn.
 * zapisz_info writes one file for each checked panel when saving is on. Each file holds one line
 * per panel field: the label control's text, a blank, then the value control's text.
 */
#include "info/panels.h"

#include "platform/controls.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "state/state.h"

#include <map>

namespace zk {

namespace {

// Dropping blanks lets type names and sizes join a file name as single words.
std::string noBlanks(std::string text) {
    return replaceAll(std::move(text), " ", "");
}

// The entry of list chosen by a popup's 1-based Value, or an empty text.
std::string chosen(const std::vector<std::string>& list, const Control& popup) {
    // A fractional value within range is truncated by the cast; for example, 2.7 picks the second
    // entry.
    double v = popup.value1();
    if (v < 1 || v > static_cast<double>(list.size())) return {};
    return list[static_cast<size_t>(v) - 1];
}

// The names whose own item of a list text ("+name|-name|...") carries the mark "+",
// in the order of names; "empty" when none is.
std::string selectedList(const std::vector<std::string>& names, const std::string& listText) {
    // Each mark is keyed by its trimmed text after the first character; a repeated name keeps its
    // first mark, because emplace does not overwrite.
    std::map<std::string, bool> marks;
    for (const std::string& item : split(listText, '|'))
        if (!item.empty()) marks.emplace(trim(std::string_view(item).substr(1)), item[0] == '+');
    std::string out;
    for (const std::string& name : names) {
        auto it = marks.find(trim(name));
        if (it == marks.end() || !it->second) continue;
        if (!out.empty()) out += ' ';
        out += noBlanks(name);
    }
    return out.empty() ? "empty" : out;
}

// The text of every option tag under the options in force (empty when absent).
std::map<Tag, std::string> optionTags(SharedState& s, Handles& main) {
    std::map<Tag, std::string> t;
    const int prec = static_cast<int>(s.PREC);
    const double format = val(s.TRACEFORMAT);
    const bool rtt = val(s.RTT) == 1;
    if (s.CHECK.on(Switch::PacketTypeFilter)) t[Tag::PT] = " PT_" + selectedList(s.PAKIETY, s.pole);
    if (main["directcon"].checked()) t[Tag::DC] = " DC";
    // The flow id tag needs trace format 1; the trace-level tags below need format 2 together with
    // delay or round-trip mode.
    if (format == 1 && main["flowidoption"].checked()) t[Tag::FID] = " FID_" + num2str(val(s.FLOWID));
    if (main["liczpakietraz"].checked()) t[Tag::IDx1] = " IDx1";
    if (s.CHECK.on(Switch::StartNodeFilter)) t[Tag::ON] = " ON_" + num2str(val(s.STARTWEZ));
    if (main["timeint"].checked()) {
        t[Tag::ST] = " ST_" + num2str(val(s.TSTART), prec);
        t[Tag::ET] = " ET_" + num2str(val(s.TEND), prec);
    }
    if (format == 2 && (val(s.DELAY) == 1 || rtt)) {
        t[Tag::STL] = " STL_" + chosen(s.TRACELEVEL, main["stracelevel"]);
        t[Tag::DTL] = " DTL_" + chosen(s.TRACELEVEL, main["dtracelevel"]);
    }
    if (s.CHECK.on(Switch::Turbo)) t[Tag::TM] = " TM";
    if (rtt) {
        t[Tag::SPAK] = " SPAK_" + noBlanks(chosen(s.PAKIETY, main["sentpkt"]));
        t[Tag::ACK] = " ACK_" + noBlanks(chosen(s.PAKIETY, main["ackpkt"]));
    }
    if (s.CHECK.on(Switch::PacketSizeFilter)) {
        std::vector<std::string> sizes;
        for (double z : s.PAKROZ) sizes.push_back(num2str(z));
        t[Tag::PS] = " PS_" + selectedList(sizes, s.rozpak);
    }
    return t;
}

// tags is taken by reference because operator[] inserts an empty text for each tag the options
// left out, so absent tags add nothing to the name.
std::string fileName(SharedState& s, const Panel& p, std::map<Tag, std::string>& tags) {
    std::string title = replaceAll(p.title, "%N", num2str(val(s.AKTWEZ)));
    title = replaceAll(title, "%M", num2str(val(s.STARTWEZ)));
    std::string name = title;
    for (Tag t : p.tags) name += tags[t];
    // Packet types and levels come from the trace: none of them may lead the file elsewhere.
    return s.katalog + s.plik + replaceAll(name, "/", "_") + ".zkn";
}

void writeFile(const std::string& path, const Panel& p, Handles& h) {
    std::string text;
    for (const auto& [label, value] : p.fields) text += h[label].string() + " " + h[value].string() + "\n";
    NewFile f(path, "the information file");
    f.write(text);
    f.commit();
}

} // namespace

// Reads the options from the main window's record, as zapisz_info does, so both give the same name
// for a panel.
std::string infoFileName(SharedState& s, const Panel& p) {
    auto tags = optionTags(s, mainRecord(s));
    return fileName(s, p, tags);
}

void zapisz_info(SharedState& s, Handles* passed) {
    Handles& h = statsRecord(s, passed);
    if (!h["zapisuj_info"].checked()) return;
    // The tags are built once and shared by every panel written in this call.
    auto tags = optionTags(s, mainRecord(s));
    for (const Panel& p : panels())
        if (h[p.item].checked()) writeFile(fileName(s, p, tags), p, h);
}

} // namespace zk
