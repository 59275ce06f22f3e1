/*
 * Checks how the load settles on a trace format and which time it reads from a line. The first
 * test builds each format's marker with every mix of the "ip" and "hex" marks and expects
 * chooseFormat, with detection on, to give that format back. The second writes a trace and passes
 * only its first line with detection off, so chooseFormat must read later lines from the path. The
 * third calls lineTime for each format under both TimeRule values, where 0 means the line gives no
 * time and NaN means its time field is not a number.
 */
#include "load/cutter.h"
#include "load/detect.h"
#include "load/formats.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zk;

namespace {

// Six formats; the marker test walks every one of them, so a format added to TraceFormat is only
// covered once it is listed here.
const TraceFormat kAll[] = {TraceFormat::own,         TraceFormat::mixedOld, TraceFormat::mixedNew,
                            TraceFormat::newWireless, TraceFormat::wired,    TraceFormat::oldWireless};

// An old-format wireless send with time 1.0; its IP part in brackets uses node:port pairs.
const std::string oldLine = "s 1.0 _0_ AGT  --- 0 cbr 512 [0 0 0 0] ------- [0:0 1:0 32 0] [0] 0 0\n";
// A wired enqueue at time 0.1: event letter, a blank, then plain fields.
const std::string wiredLine = "+ 0.1 1 2 cbr 500 ------- 2 1.0 5.0 0 0\n";
// A new-format send whose time is the value after the -t tag, 1.0.
const std::string newLine = "s -t 1.0 -Hs 0 -Hd -2 -Ni 0 -Nl AGT -Ms 0 -Is 0.0 -Id 1.0 -It cbr -Il 5 -Ii 0 -Pi 0 \n";

} // namespace

// The marker line the detection writes for a format leads the load back to that format,
// with or without the address and hexadecimal marks after it.
TEST(TraceFormats, DetectedMarkerLeadsBackToItsFormat) {
    // The file is never created, so the test expects the marker string alone to pick the format.
    const std::string path = zktest::makeTempDir() + "/unused.tr";
    for (TraceFormat f : kAll)
        for (const char* marks : {"", "ip", "hex", "iphex"}) {
            // The marks follow the marker with nothing between them, the way detection writes
            // "wireless hex" or "mixed12 ip".
            const std::string marker = std::string(rulesOf(f).marker) + marks;
            EXPECT_EQ(chooseFormat(marker, path, true), f) << '"' << marker << '"';
        }
}

// With the detection off the first line names the own and the mixed formats; otherwise the
// first line that begins with "r", or with "+" or "-" and a blank, decides.
TEST(TraceFormats, FirstLinesDecideWithDetectionOff) {
    struct Case {
        const char* what;
        std::string text;
        TraceFormat format;
    };
    // "send lines do not decide": the new-format line starts with "s", so the wired "+ " line
    // after it picks wired; a "+" glued to its time decides nothing, and with no deciding line the
    // result falls back to old wireless.
    const Case cases[] = {
        {.what = "own marker", .text = "zelkornfmt\n" + wiredLine, .format = TraceFormat::own},
        {.what = "mixed12 marker", .text = "mixed12 hex\n" + newLine, .format = TraceFormat::mixedOld},
        {.what = "mixed13 marker", .text = "mixed13\n" + oldLine, .format = TraceFormat::mixedNew},
        {.what = "wired line first", .text = wiredLine + newLine, .format = TraceFormat::wired},
        {.what = "a comment, then a tagged receive",
         .text = "# made by hand\n" + std::string("r -t 1.0 -Hs 0\n") + wiredLine,
         .format = TraceFormat::newWireless},
        {.what = "send lines do not decide", .text = newLine + wiredLine, .format = TraceFormat::wired},
        {.what = "old-format lines only", .text = oldLine, .format = TraceFormat::oldWireless},
        {.what = "no deciding line at all", .text = "x\n", .format = TraceFormat::oldWireless},
        {.what = "a plus without its blank", .text = "+0.1 1 2 cbr 500 ------- 2 1.0 5.0 0 0\n" + newLine,
         .format = TraceFormat::oldWireless},
    };
    // One folder for all cases; each case overwrites t.tr before the call.
    const std::string dir = zktest::makeTempDir();
    for (const Case& c : cases) {
        const std::string path = dir + "/t.tr";
        zktest::writeFile(path, c.text);
        // The first line with its newline; on text without a newline find gives npos, npos + 1
        // wraps to 0 and the substring is empty.
        const std::string first = c.text.substr(0, c.text.find('\n') + 1);
        // false switches detection off, so only the marker words of the first line and the scan of
        // the file decide.
        EXPECT_EQ(chooseFormat(first, path, false), c.format) << c.what;
    }
}

// Which lines give the time an interval cut compares, for the conversion and for the address
// scan: 0 for a line that gives none, NaN for one whose time is not a number.
TEST(TraceFormats, TimesOfLines) {
    struct Case {
        const char* what;
        TraceFormat format;
        std::string line;
        double conversion, addressScan;
    };
    // NaN cases are checked with std::isnan below, since NaN never equals itself.
    const double none = 0, nan = NAN;
    // In mixed12 a new-format line gives NaN because the field read as its time is the "-t" tag;
    // in mixed13 an old send gives 0 because neither rule applies to it.
    const Case cases[] = {
        {.what = "old send", .format = TraceFormat::oldWireless, .line = oldLine, .conversion = 1, .addressScan = 1},
        {.what = "old format: a drop times the scan only",
         .format = TraceFormat::oldWireless,
         .line = "d 2.5 x",
         .conversion = none,
         .addressScan = 2.5},
        {.what = "old format: a wired enqueue times the scan only",
         .format = TraceFormat::oldWireless,
         .line = wiredLine,
         .conversion = none,
         .addressScan = 0.1},
        {.what = "mixed12: a wired enqueue", .format = TraceFormat::mixedOld, .line = wiredLine, .conversion = 0.1,
         .addressScan = 0.1},
        {.what = "mixed12: a tag is no time", .format = TraceFormat::mixedOld, .line = newLine, .conversion = nan,
         .addressScan = nan},
        {.what = "mixed13: the -t tag", .format = TraceFormat::mixedNew, .line = newLine, .conversion = 1,
         .addressScan = 1},
        {.what = "mixed13: a wired enqueue", .format = TraceFormat::mixedNew, .line = wiredLine, .conversion = 0.1,
         .addressScan = 0.1},
        {.what = "mixed13: an old send gives none", .format = TraceFormat::mixedNew, .line = oldLine,
         .conversion = none, .addressScan = none},
        {.what = "new format: the -t tag", .format = TraceFormat::newWireless, .line = newLine, .conversion = 1,
         .addressScan = 1},
        {.what = "new format: a -t that is no number", .format = TraceFormat::newWireless,
         .line = "s -t x1 -Ni 0\n", .conversion = nan, .addressScan = nan},
        {.what = "new format: a wired line gives none", .format = TraceFormat::newWireless, .line = wiredLine,
         .conversion = none, .addressScan = none},
        {.what = "wired: the scan times its lines", .format = TraceFormat::wired, .line = wiredLine,
         .conversion = none, .addressScan = 0.1},
        {.what = "wired: a time that is no number", .format = TraceFormat::wired, .line = "r x 1 2 cbr\n",
         .conversion = none, .addressScan = nan},
    };
    // One Blanks object is passed to every call and reused across cases.
    Blanks blanks;
    // For an expected NaN any NaN passes; otherwise the time must match exactly, e.g. 0.1 for the
    // wired enqueue.
    auto same = [](double got, double want) { return std::isnan(want) ? std::isnan(got) : got == want; };
    for (const Case& c : cases) {
        // The conversion rule skips old-format drops and wired lines, which the address-scan rule
        // still times.
        const double conversion = lineTime(c.format, TimeRule::conversion, c.line, blanks);
        const double scan = lineTime(c.format, TimeRule::addressScan, c.line, blanks);
        EXPECT_TRUE(same(conversion, c.conversion)) << c.what << ": " << conversion;
        EXPECT_TRUE(same(scan, c.addressScan)) << c.what << ": " << scan;
    }
}
