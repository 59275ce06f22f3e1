#pragma once
// The trace formats the loader reads, and in one table what differs between them: how a
// trace of the format is read, which kinds of lines it holds, which lines give the time an
// interval cut compares, and the marker line the format detection writes for it.
#include "load/cutter.h"
#include "platform/text.h"

#include <string_view>

namespace zk {

// In the order in which a format marker line is tested for them (load/detect.h).
enum class TraceFormat {
    own,           // "zelkornfmt": the converted records themselves
    mixedOld,      // "mixed12": wired lines and old-format wireless lines
    mixedNew,      // "mixed13": wired lines and new-format (tagged) wireless lines
    newWireless,   // "-t": new-format wireless lines
    wired,         // wired lines only
    oldWireless,   // old-format wireless lines ("wireless")
};

// How a trace of a format is read.
enum class Reading { own, wired, converted };

// The wireless lines a format holds.
enum class WirelessLines { none, oldFormat, newFormat };

struct FormatRules {
    TraceFormat format;
    Reading reading;
    bool wiredLines;           // the format holds wired lines
    WirelessLines wireless;
    // The lines whose time is the text between their first and second blank: those that
    // begin with one of these characters and a blank. A new-format line (one that holds
    // "-t") gives the value of its "-t" tag instead.
    std::string_view timedLines;       // while converting
    std::string_view scanTimedLines;   // while scanning for addresses (load/ip.h)
    // The marker line the format detection returns for a trace of the format, and what it
    // prints on finding it.
    std::string_view marker;
    std::string_view detectedMessage;
};

const FormatRules& rulesOf(TraceFormat format);

// Wired lines beside wireless ones (the "mixed12" and "mixed13" formats).
inline bool isMixed(const FormatRules& r) { return r.wiredLines && r.wireless != WirelessLines::none; }

// Which rule reads a line of a format with wireless lines, or of the wired format: the
// old-format rule (in "mixed12" only for a line that holds "["; any other line goes to the
// wired rule), the new-format rule (in "mixed13" a line it does not take goes on to the
// wired rule), or the wired rule. wired(mixed) is told whether the line is one of a mixed
// trace, whose wired lines must have a blank second and exactly 11 or 15 blanks. Each rule
// returns what it read, or a value that tests false for a line it does not take.
template <class Result, class Old, class New, class Wired>
Result byLineRule(const FormatRules& r, std::string_view line, Old&& oldRule, New&& newRule, Wired&& wiredRule) {
    switch (r.wireless) {
    case WirelessLines::oldFormat:
        return !r.wiredLines || contains(line, "[") ? oldRule() : wiredRule(true);
    case WirelessLines::newFormat:
        if (Result read = newRule()) return read;
        return r.wiredLines ? wiredRule(true) : Result{};
    case WirelessLines::none: break;
    }
    return wiredRule(false);
}

// An event line of the new format, whatever tags it carries: an event letter (s, r, f or d),
// then " -t ".
inline bool isNewFormatEventLine(std::string_view l) {
    return l.size() >= 5 && std::string_view("srfd").find(l[0]) != std::string_view::npos && l.substr(1, 4) == " -t ";
}

// Whose rules give the time of a line.
enum class TimeRule { conversion, addressScan };

// The time of a line of a format for an interval cut: 0 for a line that gives none, NaN for
// a time that is not a number.
double lineTime(TraceFormat format, TimeRule rule, std::string_view line, Blanks& blanks);

} // namespace zk
