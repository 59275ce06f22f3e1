// The options of a script line (their split, their application and their reset): they set
// the same globals and controls as the main window's callbacks, without their range checks,
// and neither refresh the panels nor redraw.
#include "app/script/engine.h"

#include "app/interval_limit.h"

#include "platform/controls.h"
#include "platform/error.h"
#include "platform/text.h"
#include "state/state.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>

namespace zk::script {

namespace {

// The option's first value; an option without values cannot give one.
const std::string& first(const std::string& code, const std::vector<std::string>& values) {
    if (values.empty()) throw Error(message("Option {} needs a value.", code));
    return values.front();
}

// A value read as a number: the number, or nothing when the text is not one number.
Opt number(const std::string& text) {
    auto v = str2scalar(text);
    return v ? Opt(*v) : Opt();
}

double intervalLength(const SharedState& s, const std::string& text) {
    Opt v = number(text);
    if (!v || !std::isfinite(*v) || *v <= 0) throw Error("Option TIL: must be a number greater than 0.");
    if (tooManyIntervals(s, *v)) throw Error(message("Option TIL: {}", tooManyIntervalsText(text)));
    return *v;
}

double binCount(const std::string& text) {
    Opt v = number(text);
    if (!v || *v < 1 || *v > kMaxHistogramBins || std::floor(*v) != *v)
        throw Error(message("Option HISTINT: must be a whole number from 1 to {}.", num2str(kMaxHistogramBins)));
    return *v;
}

std::vector<double> binEdges(const std::vector<std::string>& values) {
    std::vector<double> edges;
    for (auto& text : values) {
        Opt v = number(text);
        if (!v) throw Error(message("Option HISTEDGES: {} is not a number.", Quoted{text}));
        edges.push_back(*v);
    }
    for (size_t i = 0; i < edges.size(); ++i)
        if (edges[i] < 0 || (i > 0 && edges[i] < edges[i - 1]))
            throw Error("Option HISTEDGES: the edges must be ascending and not negative.");
    return edges;
}

// What an option code does, given (s, main window's record h, graph window's record g,
// code c, values p).
using Apply = std::function<void(SharedState&, Handles&, Handles&, const std::string&,
                                 const std::vector<std::string>&)>;

// A code that only switches a check mark on: (window is graph, tag).
Apply markOn(bool graphWindow, std::string tag) {
    return [graphWindow, tag](SharedState&, Handles& h, Handles& g, const std::string&,
                              const std::vector<std::string>&) {
        (graphWindow ? g : h)[tag].setChecked(true);
    };
}

// A node, time or flow id read from an option's value. A value that is no number is an
// error of the line: some statistics would read it as node (or time) 0 and others as no
// value, and files would be named for a selection that was not made.
double required(const std::string& code, const std::string& text) {
    Opt v = number(text);
    if (!v || std::isnan(*v)) throw Error(message("Option {} needs a number, not {}.", code, Quoted{text}));
    return *v;
}

// A code that sets a node, time or flow-id global from its value and shows the text.
Apply numberInBox(Opt SharedState::*var, std::string box) {
    return [var, box](SharedState& s, Handles& h, Handles&, const std::string& code,
                      const std::vector<std::string>& values) {
        const std::string& text = first(code, values);
        s.*var = required(code, text);
        h[box].setString(text);
    };
}

// A value refused by a popup option: the error names the option ("Option SPAK: ...").
template <class Value>
std::optional<double> named(const std::string& code, const std::vector<std::string>& values, Value value) {
    try {
        return value();
    } catch (const Error& e) {
        first(code, values);
        // the error's text, made as a message, begun in lower case: shown again, it shows the same
        std::string text = e.what();
        if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
        throw Error(message("Option {} {}", code, text));
    }
}

Apply levelPopup(std::string tag) {
    return [tag](SharedState& s, Handles& h, Handles&, const std::string& code,
                 const std::vector<std::string>& values) {
        if (val(s.TRACEFORMAT) != 2) return;
        if (auto v = named(code, values, [&] { return levelValue(s.TRACELEVEL, values); })) h[tag].setValue(*v);
    };
}

Apply packetPopup(std::string tag) {
    return [tag](SharedState& s, Handles& h, Handles&, const std::string& code,
                 const std::vector<std::string>& values) {
        if (auto v = named(code, values, [&] { return packetTypeValue(s.PAKIETY, values); })) h[tag].setValue(*v);
    };
}

const std::map<std::string, Apply>& codeTable() {
    static const std::map<std::string, Apply> table = {
        {"CN:", numberInBox(&SharedState::AKTWEZ, "aktwez")},
        {"ON:", [](SharedState& s, Handles& h, Handles& g, const std::string& c, const std::vector<std::string>& p) {
             numberInBox(&SharedState::STARTWEZ, "startwez")(s, h, g, c, p);
             s.CHECK.set(Switch::StartNodeFilter, 1);
         }},
        {"PT:", [](SharedState& s, Handles& h, Handles&, const std::string&, const std::vector<std::string>& p) {
             s.pole = selectItems(s.pole, p);
             s.CHECK.set(Switch::PacketTypeFilter, 1);
             h["listapak"].setString(s.pole);
         }},
        {"PS:", [](SharedState& s, Handles& h, Handles&, const std::string&, const std::vector<std::string>& p) {
             s.rozpak = selectItems(s.rozpak, p);
             s.CHECK.set(Switch::PacketSizeFilter, 1);
             h["psize"].setString(s.rozpak);
         }},
        {"TM", [](SharedState& s, Handles& h, Handles&, const std::string&, const std::vector<std::string>&) {
             s.CHECK.set(Switch::Turbo, 1);
             h["turbo"].setChecked(true);
         }},
        {"TIL:", [](SharedState& s, Handles& h, Handles&, const std::string& c, const std::vector<std::string>& p) {
             const std::string& text = first(c, p);
             s.BANDI = intervalLength(s, text);
             h["bandinterval"].setString(text);
         }},
        {"FID:", [](SharedState& s, Handles& h, Handles& g, const std::string& c, const std::vector<std::string>& p) {
             if (val(s.TRACEFORMAT) != 1) return;
             numberInBox(&SharedState::FLOWID, "flowid")(s, h, g, c, p);
             h["flowidoption"].setChecked(true);
         }},
        {"STL:", levelPopup("stracelevel")},
        {"DTL:", levelPopup("dtracelevel")},
        {"ST:", [](SharedState& s, Handles& h, Handles& g, const std::string& c, const std::vector<std::string>& p) {
             numberInBox(&SharedState::TSTART, "starttime")(s, h, g, c, p);
             h["timeint"].setChecked(true);
         }},
        {"ET:", [](SharedState& s, Handles& h, Handles& g, const std::string& c, const std::vector<std::string>& p) {
             numberInBox(&SharedState::TEND, "endtime")(s, h, g, c, p);
             h["timeint"].setChecked(true);
         }},
        {"DC", [](SharedState& s, Handles& h, Handles&, const std::string&, const std::vector<std::string>&) {
             s.CHECK.set(Switch::StartNodeFilter, 1);
             s.DC = 1;
             h["directcon"].setChecked(true);
         }},
        {"IDx1", [](SharedState& s, Handles& h, Handles&, const std::string&, const std::vector<std::string>&) {
             s.CHECK.set(Switch::CountOnce, 1);
             h["liczpakietraz"].setChecked(true);
         }},
        {"HISTINT:", [](SharedState& s, Handles& h, Handles& g, const std::string& c, const std::vector<std::string>& p) {
             const std::string& text = first(c, p);
             s.NUMDELINT = binCount(text);
             g["usehistint"].setChecked(false);
             h["numdelint"].setString(text);
         }},
        {"HISTEDGES:", [](SharedState& s, Handles& h, Handles& g, const std::string&, const std::vector<std::string>& p) {
             if (!p.empty()) s.HISTINTERVALS = binEdges(p);
             g["usehistint"].setChecked(true);
             h["histintervals"].setString(num2str(s.HISTINTERVALS));
         }},
        {"MARKPOINTS", markOn(true, "markgraph")},
        {"MINORGRID", markOn(true, "addminorgrid")},
        {"MAJORGRID", markOn(true, "addmajorgrid")},
        {"LSX", markOn(true, "logscalex")},
        {"LSY", markOn(true, "logscaley")},
        {"LSZ", markOn(true, "logscalez")},
        {"SPAK:", packetPopup("sentpkt")},
        {"ACK:", packetPopup("ackpkt")},
    };
    return table;
}

} // namespace

Option splitOption(const std::string& text) {
    Option option;
    auto parts = split(text, ' ');
    option.code = parts.front();
    option.values.assign(parts.begin() + 1, parts.end());
    return option;
}

bool knownCode(const std::string& code) { return codeTable().count(code) > 0; }

void applyOption(SharedState& s, Handles& main, Handles& graph, const std::string& code,
                 const std::vector<std::string>& values) {
    auto it = codeTable().find(code);
    if (it != codeTable().end()) it->second(s, main, graph, code, values);
}

void resetOptions(SharedState& s, Handles& main, Handles& graph) {
    s.CHECK.setAllOff();
    s.DC = 0;
    s.pole = clearMarks(s.pole);
    s.rozpak = clearMarks(s.rozpak);
    main["listapak"].setString(s.pole);
    main["psize"].setString(s.rozpak);
    for (const char* tag : {"flowidoption", "timeint", "directcon", "liczpakietraz", "turbo"})
        main[tag].setChecked(false);
    for (const char* tag : {"usehistint", "markgraph", "addminorgrid", "addmajorgrid"})
        graph[tag].setChecked(false);
}

std::optional<double> levelValue(const std::vector<std::string>& levels,
                                 const std::vector<std::string>& values) {
    switch (levels.size()) {
    case 1:
        return 1.0;
    case 2: {
        const std::string& v = first("level", values);
        if (v == levels[0] && (v == "AGT" || v == "RTR")) return 1.0;
        if (v == levels[1] && (v == "RTR" || v == "MAC")) return 2.0;
        return std::nullopt;
    }
    case 3: {
        const std::string& v = first("level", values);
        if (v == "AGT") return 1.0;
        if (v == "RTR") return 2.0;
        if (v == "MAC") return 3.0;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> packetTypeValue(const std::vector<std::string>& types,
                                      const std::vector<std::string>& values) {
    const std::string& v = first("packet type", values);
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find(' ')); };
    // a type named exactly by the value comes first, so that a short name such as "tcp"
    // is reachable behind a longer one such as "AODV"
    for (size_t i = 0; i < types.size(); ++i)
        if (nameOf(types[i]) == v) return static_cast<double>(i + 1);
    for (size_t i = 0; i < types.size(); ++i) {
        std::string name = nameOf(types[i]);
        if (name.size() > v.size())
            throw Error(message("Packet type {} is shorter than the trace's packet type {} that it is compared with.",
                                Quoted{v}, Quoted{name}));
        if (v.compare(0, name.size(), name) == 0) return static_cast<double>(i + 1);
    }
    if (types.empty()) return std::nullopt;
    return static_cast<double>(types.size());
}

std::string selectItems(const std::string& list, const std::vector<std::string>& values) {
    if (list.empty() || values.empty()) return list;
    auto items = split(list, '|');
    for (auto& item : items) {
        if (item.empty() || item[0] != '-') continue;
        std::string text = trimRight(std::string_view(item).substr(1));
        if (std::find(values.begin(), values.end(), text) != values.end()) item[0] = '+';
    }
    return join(items, "|");
}

std::string clearMarks(const std::string& list) {
    if (list.empty()) return list;
    auto items = split(list, '|');
    for (auto& item : items)
        if (!item.empty() && item[0] == '+') item[0] = '-';
    return join(items, "|");
}

} // namespace zk::script
