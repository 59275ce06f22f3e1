#include "load/formats.h"

#include <limits>

namespace zk {

namespace {

// Rows in the order of TraceFormat. A pure old-format trace takes its times from the lines
// that begin with "s", "r", "f" or "D" while converting, but the address scan reads them as
// it reads a "mixed12" trace.
constexpr FormatRules kFormats[] = {
    {.format = TraceFormat::own,
     .reading = Reading::own,
     .wiredLines = false,
     .wireless = WirelessLines::none,
     .timedLines = "",
     .scanTimedLines = "",
     .marker = "zelkornfmt ",
     .detectedMessage = "Zelkorn format detected"},
    {.format = TraceFormat::mixedOld,
     .reading = Reading::converted,
     .wiredLines = true,
     .wireless = WirelessLines::oldFormat,
     .timedLines = "srfDd+-",
     .scanTimedLines = "srfDd+-",
     .marker = "mixed12 ",
     .detectedMessage = "wired-wireless format detected"},
    {.format = TraceFormat::mixedNew,
     .reading = Reading::converted,
     .wiredLines = true,
     .wireless = WirelessLines::newFormat,
     .timedLines = "+r-d",
     .scanTimedLines = "+r-d",
     .marker = "mixed13 ",
     .detectedMessage = "wired-new trace format detected"},
    {.format = TraceFormat::newWireless,
     .reading = Reading::converted,
     .wiredLines = false,
     .wireless = WirelessLines::newFormat,
     .timedLines = "",
     .scanTimedLines = "",
     .marker = "-t ",
     .detectedMessage = "new trace format detected"},
    {.format = TraceFormat::wired,
     .reading = Reading::wired,
     .wiredLines = true,
     .wireless = WirelessLines::none,
     .timedLines = "",   // the wired reader cuts its own interval
     .scanTimedLines = "+r-d",
     .marker = "           ",   // eleven blanks, as many as a wired line holds
     .detectedMessage = "wired format detected"},
    {.format = TraceFormat::oldWireless,
     .reading = Reading::converted,
     .wiredLines = false,
     .wireless = WirelessLines::oldFormat,
     .timedLines = "srfD",
     .scanTimedLines = "srfDd+-",
     .marker = "wireless ",
     .detectedMessage = "wireless format detected"},
};

constexpr bool inEnumOrder() {
    for (size_t i = 0; i < std::size(kFormats); ++i)
        if (static_cast<size_t>(kFormats[i].format) != i) return false;
    return true;
}
static_assert(inEnumOrder(), "the rows of kFormats follow TraceFormat");

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The text between the first and the second blank, read as a number.
double secondFieldTime(std::string_view line, Blanks& blanks) {
    blanks.of(line);
    if (blanks.count() < 2) return kNaN;
    return readNumber(blanks.between(line, 1, 2)).value_or(kNaN);
}

// The value of the "-t" tag, read as a number.
double taggedTime(std::string_view line) {
    const std::optional<std::string_view> t = findKeyedValue(line, "-t", 3, ' ');
    return t ? readNumber(*t).value_or(kNaN) : kNaN;
}

} // namespace

const FormatRules& rulesOf(TraceFormat format) { return kFormats[static_cast<size_t>(format)]; }

double lineTime(TraceFormat format, TimeRule rule, std::string_view line, Blanks& blanks) {
    const FormatRules& r = rulesOf(format);
    if (r.wireless == WirelessLines::newFormat && contains(line, "-t")) return taggedTime(line);
    const std::string_view timed = rule == TimeRule::conversion ? r.timedLines : r.scanTimedLines;
    return lineStarts(line, timed) ? secondFieldTime(line, blanks) : 0;
}

} // namespace zk
