// What the user documents quote is what the program prints and writes: every example of
// docs/outputs.md ("`LINE` writes `FILE`" and the lines of that file) run on the bundled
// trace, the address lists of the README and the converted file it keeps, the counts
// docs/traces.md gives for the two wireless formats of one network, the list marks and file
// names of docs/script.md, and the figures of docs/measures.md.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iomanip>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace zktest;

namespace {

// Splits text at '\n' with getline. A final newline yields no empty last line, so "a\nb" and
// "a\nb\n" both give {"a", "b"}, and empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Whether a file's lines are those an example shows, where a line "..." stands for lines
// left out: the shown lines appear in order, the first at the file's start unless a "..."
// comes before it, the last at its end unless a "..." follows it.
bool shows(const std::vector<std::string>& file, const std::vector<std::string>& shown) {
    // Cuts the shown lines into runs at each "...". There is always a first run, which is empty
    // when the shown lines begin with "...". A trailing "..." leaves an empty last run. For
    // example, {"a", "...", "e"} becomes {{"a"}, {"e"}}.
    std::vector<std::vector<std::string>> runs(1);
    for (const std::string& l : shown) {
        if (l == "...") runs.emplace_back();
        else runs.back().push_back(l);
    }
    // Whether the run matches the file starting at line k. The bounds test comes first, so
    // std::equal never reads past the file's end.
    auto at = [&](const std::vector<std::string>& run, size_t k) {
        return k + run.size() <= file.size() && std::equal(run.begin(), run.end(), file.begin() + static_cast<long>(k));
    };
    // Without any "...", nothing may be left out, so the shown lines must be the whole file.
    if (runs.size() == 1) return file == shown;
    // The first file line a later run may use. It keeps the runs in order and stops two runs from
    // sharing a line.
    size_t from = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::vector<std::string>& run = runs[i];
        // Empty runs come from a leading or trailing "...", or from two in a row. They constrain
        // nothing and leave from unchanged.
        if (run.empty()) continue;
        size_t k = from;
        if (i == 0) {
            if (!at(run, 0)) return false;
        } else if (i + 1 == runs.size()) {
            if (file.size() < run.size()) return false;
            k = file.size() - run.size();
            if (k < from || !at(run, k)) return false;
        } else {
            while (k + run.size() <= file.size() && !at(run, k)) ++k;
            if (k + run.size() > file.size()) return false;
        }
        from = k + run.size();
    }
    return true;
}

// The window whose menu holds a label ("graphs", "stats"), from the menu catalogue.
std::map<std::string, std::string> windowsOfLabels() {
    // Each row of the catalogue is split at tabs. The second cell is the label and the third is
    // the window. Rows with fewer than three cells are skipped, and a label listed twice keeps its
    // last window.
    std::map<std::string, std::string> out;
    for (const std::string& line : linesOf(readFile(sourcePath("ui/menus.tsv")))) {
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string c; std::getline(in, c, '\t');) cells.push_back(c);
        if (cells.size() >= 3) out[cells[1]] = cells[2];
    }
    return out;
}

struct Example {
    std::string line;    // the script line
    std::string file;    // the file it writes
    std::vector<std::string> shown;   // the file's lines as the page shows them
};

// The examples of a page: "`LINE` writes `FILE`", then the first fenced block after it.
std::vector<Example> examplesOf(const std::string& page) {
    // Examples are taken in page order, and each is paired with the first fenced block after it.
    std::vector<Example> out;
    // The backquoted script line must contain a comma, and the file must end in ".zkn". The \s+
    // lets "writes" and the file name sit on separate lines of the page.
    const std::regex writes(R"(`([^`\n]+,[^`\n]*)` writes\s+`([^`\n]+\.zkn)`)");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), writes); it != std::sregex_iterator(); ++it) {
        const size_t after = static_cast<size_t>(it->position() + it->length());
        // The opening fence must be a bare ``` line, with no language name after it.
        const size_t open = page.find("\n```\n", after);
        // The closing fence is searched from open + 5, just past the five characters of "\n```\n",
        // so the opening fence cannot be taken for the closing one.
        const size_t close = open == std::string::npos ? open : page.find("\n```", open + 5);
        // A missing block is recorded as a failure. The example is then skipped rather than
        // aborting the whole page.
        if (close == std::string::npos) {
            ADD_FAILURE() << "no block after the example " << it->str();
            continue;
        }
        // The block text runs up to and including the newline before the closing fence. linesOf
        // drops that final newline, so no empty last line appears.
        out.push_back({(*it)[1], (*it)[2], linesOf(page.substr(open + 5, close + 1 - (open + 5)))});
    }
    return out;
}

// Runs a script on a copy of the bundled trace, with the other options given.
RunResult runOnSample(const std::string& script, RunOptions o = {}) {
    // Appended, so a caller's own copies are kept. run.zks is set last, overriding any script the
    // caller put under that name.
    o.copies.push_back(sourcePath("examples/sample.tr"));
    o.inputs["run.zks"] = script;
    return runZelkorn({"sample.tr", "-script", "run.zks"}, o);
}

// Runs one script line on a copy of the bundled trace, alone, with graph statistics files.
RunResult runLine(const std::string& line, const std::string& window) {
    // "stats" labels belong to the NETWORK INFORMATION section and every other label to GRAPHS.
    // SAVE GRAPHS STATISTICS is turned on so that both kinds of output are written.
    return runOnSample("CLOSE PROGRAM WHEN FINISHED: ON\nSAVE GRAPHS STATISTICS: ON\n%\n%\n%\n%\n" +
                       std::string(window == "stats" ? "NETWORK INFORMATION" : "GRAPHS") + "\n" + line + "\n");
}

// The text of a README section, from its heading to the next, its line breaks as blanks.
std::string readmeSection(const std::string& heading) {
    const std::string readme = readFile(sourcePath("README.md"));
    // The heading must be a whole "## " line, so a longer heading that begins with the same words
    // is not matched.
    const size_t at = readme.find("## " + heading + "\n");
    if (at == std::string::npos) return {};
    // Runs to the next "## " heading. For the last section find returns npos, and substr clamps
    // the too-long length to the README's end.
    std::string text = readme.substr(at, readme.find("\n## ", at + 1) - at);
    // Newlines become blanks so the regexes in the tests can match sentences that wrap.
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

// A page of docs/ with each line break, and the indentation after it, as one blank, so that a
// sentence is found across lines, also in a list item.
std::string pageText(const std::string& page) {
    const std::string file = readFile(sourcePath("docs/" + page));
    std::string text;
    for (size_t k = 0; k < file.size(); ++k) {
        if (file[k] != '\n') {
            text += file[k];
            continue;
        }
        // A newline and the spaces that follow it become one blank. "item\n   more" gives "item
        // more", so quoted text matches across wrapped list items. Tabs are kept as they are.
        text += ' ';
        while (k + 1 < file.size() && file[k + 1] == ' ') ++k;
    }
    return text;
}

// The items of a list box as the controls dump writes them ("-cbr   |+tcp   |..."), without
// the blanks that pad them.
std::vector<std::string> listItems(const std::string& list) {
    std::vector<std::string> out;
    std::istringstream in(list);
    // Items are split at '|', and blanks are trimmed from the end only, so marks like '-' and '+'
    // stay. "-cbr   |+tcp   " gives {"-cbr", "+tcp"}. An all-blank item becomes empty, because
    // npos + 1 is 0.
    for (std::string item; std::getline(in, item, '|');) out.push_back(item.substr(0, item.find_last_not_of(' ') + 1));
    return out;
}

// A figure a page of docs/ gives: what one script line on a trace writes, and what the page
// says of it.
struct PageFigure {
    const char* what;
    std::vector<std::string> copies;   // under tests/fixtures, or the source tree
    std::string trace;                 // the name the run opens
    std::string section, line;         // the script's section and its one line
    std::string file;                  // the file the line writes
    std::vector<std::string> written;  // lines of that file
    std::vector<std::string> quoted;   // what the page says of it
    // Empty by default: no line beginning is forbidden.
    std::vector<std::string> missing = {};  // beginnings of lines that the file has not
    // -1 means the line count is not checked.
    long lines = -1;                        // the lines of the file, when they are counted
    std::vector<std::string> unprinted = {};  // what the console does not hold
};

// Runs each figure's line alone on its trace and compares the file it writes, and the page's
// text, with what the figure says.
void expectPageFigures(const std::string& pageName, const std::vector<PageFigure>& figures) {
    // Loaded once. Every quoted text is then searched in the same newline-collapsed page.
    const std::string page = pageText(pageName);
    for (const PageFigure& c : figures) {
        SCOPED_TRACE(c.what);
        RunOptions o;
        o.copies = c.copies;
        // Each figure runs alone, with its own copies and a script of one line under the given
        // section, so no figure sees another's output.
        o.inputs = {{"run.zks", "CLOSE PROGRAM WHEN FINISHED: ON\n%\n%\n%\n%\n%\n" + c.section + "\n" + c.line + "\n"}};
        const RunResult r = runZelkorn({c.trace, "-script", "run.zks"}, o);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        // An empty file name asserts that the line writes no graph data at all, for example for a
        // panel that must stay off.
        if (c.file.empty()) {
            for (const std::string& f : r.files()) EXPECT_EQ(f.find(".zkn"), std::string::npos) << f;
        } else {
            EXPECT_TRUE(r.hasFile(c.file)) << c.file;
            // The leading "\n" lets the first line match the same "\n" + line + "\n" pattern as
            // the others. A written line only matches when a newline follows it.
            const std::string text = "\n" + r.file(c.file);
            for (const std::string& l : c.written) EXPECT_NE(text.find("\n" + l + "\n"), std::string::npos) << l << text;
            // Forbids any file line starting with the given text, for example a row whose x value
            // is a given packet id.
            for (const std::string& l : c.missing) EXPECT_EQ(text.find("\n" + l), std::string::npos) << l << text;
            if (c.lines >= 0) {
                // The newline count includes the one prepended above, hence the - 1. "\n0\n"
                // counts 2 - 1 = 1 line.
                EXPECT_EQ(std::count(text.begin(), text.end(), '\n') - 1, c.lines) << text;
            }
        }
        // Checks that none of these messages appears on the console.
        for (const std::string& p : c.unprinted) EXPECT_EQ(r.out.find(p), std::string::npos) << p << "\n" << r.out;
        // Each quoted text must appear verbatim in the page, tying the documentation to the figure
        // the run checks.
        for (const std::string& q : c.quoted) EXPECT_NE(page.find(q), std::string::npos) << pageName << " does not say " << q;
    }
}

// Shared setup for the mixed trace: 10 digits of precision, a copy of mixed_new.tr, a 30-second
// timeout, and any input files given. Callers may replace copies afterwards.
RunOptions mixedTrace(std::map<std::string, std::string> inputs = {}) {
    RunOptions o;
    o.config = "PRECISION=10\n";
    o.copies = {fixture("wireless/mixed_new.tr")};
    o.inputs = std::move(inputs);
    o.timeout = std::chrono::seconds(30);
    return o;
}

} // namespace

// Pins down the "..." rules of shows on a five-line file before the real page examples depend on
// them.
TEST(DocsExamples, ShownLinesLeaveOutOnlyWhereTheyHaveDots) {
    const std::vector<std::string> file = {"a", "b", "c", "d", "e"};
    struct Case {
        const char* what;
        std::vector<std::string> shown;
        bool holds;
    } cases[] = {
        {.what = "the whole file", .shown = file, .holds = true},
        {.what = "a line short without dots", .shown = {"a", "b", "c", "d"}, .holds = false},
        {.what = "head and tail", .shown = {"a", "b", "...", "e"}, .holds = true},
        {.what = "a tail that is not the end", .shown = {"a", "...", "d"}, .holds = false},
        {.what = "a head that is not the start", .shown = {"b", "...", "e"}, .holds = false},
        {.what = "head, middle and tail", .shown = {"a", "...", "c", "...", "e"}, .holds = true},
        {.what = "the middle out of order", .shown = {"a", "...", "d", "c", "...", "e"}, .holds = false},
        {.what = "the head only", .shown = {"a", "b", "..."}, .holds = true},
        {.what = "the tail only", .shown = {"...", "d", "e"}, .holds = true},
        {.what = "head and tail overlapping", .shown = {"a", "b", "c", "...", "c", "d", "e"}, .holds = false},
    };
    // Each case reports its own description, so one wrong verdict does not hide the others.
    for (const Case& c : cases) EXPECT_EQ(shows(file, c.shown), c.holds) << c.what;
}

TEST(DocsExamples, EveryExampleOfTheOutputsPageIsWhatTheProgramWrites) {
    const std::vector<Example> examples = examplesOf(readFile(sourcePath("docs/outputs.md")));
    // A floor on the number of examples. It catches a page edit or a regex change that silently
    // drops examples.
    EXPECT_GE(examples.size(), 11u);
    // the two information files whose titles end in a blank are quoted with it
    auto quoted = [&](const std::string& part) {
        return std::any_of(examples.begin(), examples.end(),
                           [&](const Example& e) { return e.file.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(quoted("for the whole network .zkn")) << "outputs.md shows no network hop counts file";
    EXPECT_TRUE(quoted("-Simulation RTT  SPAK_")) << "outputs.md shows no network round-trip time file";
    const std::map<std::string, std::string> windows = windowsOfLabels();
    for (const Example& e : examples) {
        SCOPED_TRACE(e.line);
        // The menu label is everything before the first comma. It chooses the section the line
        // must go under.
        const std::string label = e.line.substr(0, e.line.find(','));
        ASSERT_TRUE(windows.count(label)) << "no menu item is labelled " << label;
        // One program run per example, so each example's file is checked without other lines'
        // outputs around it.
        const RunResult r = runLine(e.line, windows.at(label));
        ASSERT_FALSE(r.timedOut) << r.out;
        EXPECT_EQ(r.exitCode, 0) << r.out;
        ASSERT_TRUE(r.hasFile(e.file)) << e.file << " is not among the files written";
        const std::vector<std::string> file = linesOf(r.file(e.file));
        // On a mismatch, the whole written file is printed next to the failure.
        EXPECT_TRUE(shows(file, e.shown)) << e.file << " holds\n" << r.file(e.file);
    }
}

TEST(DocsExamples, TheReadmeQuotesTheAddressMessageAsTheConsolePrintsIt) {
    const std::string section = readmeSection("Traces whose nodes are IP addresses");
    std::smatch quoted;
    // Takes the message the README quotes after "Opening one the first time prints".
    ASSERT_TRUE(std::regex_search(section, quoted, std::regex(R"re(Opening one the first time prints "([^"]+)")re")))
        << section;
    const RunResult r = runZelkorn({"mixed_new.tr", "-ip"}, mixedTrace());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // Surrounded by newlines, so the message must be a whole console line.
    EXPECT_NE(r.out.find("\n" + quoted[1].str() + "\n"), std::string::npos) << quoted[1] << "\n" << r.out;
}

TEST(DocsExamples, TheReadmeNamesTheAddressListOfAnIntervalAsTheProgramDoes) {
    const std::string section = readmeSection("Traces whose nodes are IP addresses");
    std::smatch example;
    // The README example captures the trace, the two interval arguments, and the list file name
    // the run writes.
    ASSERT_TRUE(std::regex_search(section, example, std::regex(R"(`zelkorn (\S+) -ip (\S+) (\S+)` writes `([^`]+)`)")))
        << section;
    const std::string trace = example[1], list = example[4];
    ASSERT_EQ(trace, "mixed_new.tr");
    // Passing -ip with the interval makes the program write the address list for that interval.
    const RunResult written = runZelkorn({trace, "-ip", example[2], example[3]}, mixedTrace());
    EXPECT_EQ(written.exitCode, 0) << written.out;
    EXPECT_TRUE(written.hasFile(list)) << list << "\n" << written.out;
    // an open restricted to the same interval reads that list, once completed
    const std::string completed = readFile(fixture("wireless/mixed_new.tr.ip"));
    // The completed list is supplied under the very name the program wrote, so the next open finds
    // it.
    RunOptions same = mixedTrace({{list, completed}});
    same.env = {{"ZELKORN_EXIT_AFTER_START", "1"}};
    // Opened without -ip but with the same interval: the list is read, and the addresses are
    // converted to node numbers.
    const RunResult read = runZelkorn({trace, example[2], example[3]}, same);
    EXPECT_NE(read.out.find("Converting IPs to nodes numbers ..."), std::string::npos) << read.out;
    EXPECT_TRUE(read.hasFile("mixed_new_no_ip.tr")) << read.out;
    // an open without the interval does not: it looks for the list of no interval, and
    // writes it
    const RunResult opened = runZelkorn({trace, "-script", "none.zks"},
                                        mixedTrace({{list, completed}, {"none.zks", "%\n%\n%\n%\n%\n%\nGRAPHS\n"}}));
    EXPECT_NE(opened.out.find("/" + trace + ".ip does not exist!"), std::string::npos) << opened.out;
    EXPECT_EQ(opened.out.find("Converting IPs to nodes numbers"), std::string::npos) << opened.out;
    EXPECT_FALSE(opened.hasFile("mixed_new_no_ip.tr"));
}

// The README names the converted trace that `REMOVE TEMP FILE=OFF` keeps: a load of a wireless
// or a mixed trace with the key leaves it next to the trace, in place of a file of that name
// from an earlier load; a wired trace, or a load without the key, leaves none.
TEST(DocsExamples, TheReadmeNamesTheConvertedTraceThatTheConfigurationKeeps) {
    const std::string readme = readFile(sourcePath("README.md"));
    std::smatch row;
    // The README's configuration table row for the key must name the file it keeps, between
    // backquotes, followed by "next to the trace".
    ASSERT_TRUE(std::regex_search(readme, row,
                                  std::regex(R"(\| `REMOVE TEMP FILE=OFF` \|[^|\n]*the file `([^`]+)` next to the trace)")))
        << "the README names no file that the key keeps";
    const std::string kept = row[1];
    // The file is seeded with this text. A kept file that differs from it proves the load wrote it
    // anew and did not merely leave the old one.
    const std::string keep = "REMOVE TEMP FILE=OFF\n", earlier = "the file of an earlier load\n";
    struct Case {
        const char* what;
        std::vector<std::string> copies;
        std::string trace, config;
        bool keeps;
    };
    // Wireless traces in both formats and the mixed trace must keep the file. The wired trace and
    // a run without the key must not.
    const Case cases[] = {
        {.what = "a wireless trace, new format", .copies = {fixture("wireless/aodv3_new.tr")}, .trace = "aodv3_new.tr",
         .config = keep, .keeps = true},
        {.what = "a wireless trace, old format", .copies = {fixture("wireless/aodv3_old.tr")}, .trace = "aodv3_old.tr",
         .config = keep, .keeps = true},
        {.what = "a mixed trace, loaded from its node-number copy",
         .copies = {fixture("wireless/mixed_new.tr"), fixture("wireless/mixed_new.tr.ip")}, .trace = "mixed_new.tr",
         .config = keep, .keeps = true},
        {.what = "a wired trace", .copies = {sourcePath("examples/sample.tr")}, .trace = "sample.tr", .config = keep,
         .keeps = false},
        {.what = "a wireless trace without the key", .copies = {fixture("wireless/aodv3_new.tr")},
         .trace = "aodv3_new.tr", .config = "PRECISION=10\n", .keeps = false},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.config = c.config;
        o.copies = c.copies;
        o.inputs = {{"run.zks", "CLOSE PROGRAM WHEN FINISHED: ON\n%\n%\n%\n%\n%\nNETWORK INFORMATION\nSimulation information,\n"}};
        // Seeded only where the file is expected. In the other cases, an absent file then shows
        // that nothing was written, not that a seed was removed.
        if (c.keeps) o.inputs[kept] = earlier;
        const RunResult r = runZelkorn({c.trace, "-script", "run.zks"}, o);
        EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
        EXPECT_EQ(r.hasFile(kept), c.keeps) << c.what;
        if (c.keeps) {
            const std::string text = r.file(kept);
            EXPECT_NE(text, earlier) << c.what;
            // A line beginning with "s " shows that the kept file holds trace rows, not some other
            // content.
            EXPECT_NE(("\n" + text).find("\ns "), std::string::npos) << c.what << ": no send event in\n" << text;
        }
    }
}

// The README tells what to write after each address, port included: each value of its table
// is the one the completed lists of the mixed traces hold, with which the copies load; and a
// value written without its port gives the message the README quotes, which names the lines
// of the list that gave the failing line its values.
TEST(DocsExamples, TheReadmesAddressValuesLoadAndAValueWithoutItsPortNamesItsListLine) {
    const std::string readme = readFile(sourcePath("README.md"));
    const size_t at = readme.find("## Traces whose nodes are IP addresses\n");
    ASSERT_NE(at, std::string::npos);
    // Cut from the heading to the next "## " heading, like readmeSection but keeping its line
    // breaks, which the table regex and the message lines need.
    const std::string section = readme.substr(at, readme.find("\n## ", at + 1) - at);

    // the table's values, each a line of a completed list that loads
    const std::string lists = readFile(fixture("wireless/mixed_new.tr.ip")) + readFile(fixture("wireless/mixed_old.tr.ip"));
    // Matches a table row at a line start. It captures the first cell, the address, and the third
    // cell, the value to write.
    const std::regex row(R"(\n\| `([^`]+)` \|[^|\n]+\| `([^`]+)`)");
    int rows = 0;
    for (std::sregex_iterator it(section.begin(), section.end(), row), end; it != end; ++it, ++rows) {
        const std::string address = (*it)[1], written = (*it)[2];
        // The value begins with its address and a blank, so it is the value for that address.
        EXPECT_TRUE(written.starts_with(address + " ")) << written;
        EXPECT_NE(("\n" + lists).find("\n" + written + "\n"), std::string::npos) << written;
    }
    // The README table must have exactly five rows.
    EXPECT_EQ(rows, 5);
    const std::string script = "%\nCLOSE PROGRAM WHEN FINISHED: ON\n%\n%\n%\n%\nNETWORK INFORMATION\nSimulation information,\n";
    // Each mixed trace loads with its completed list. The info file, named after the "_no_ip"
    // converted trace, shows the load succeeded.
    for (const std::string trace : {"mixed_new", "mixed_old"}) {
        RunOptions o = mixedTrace({{"run.zks", script}});
        o.copies = {fixture("wireless/" + trace + ".tr"), fixture("wireless/" + trace + ".tr.ip")};
        const RunResult r = runZelkorn({trace + ".tr", "-script", "run.zks"}, o);
        EXPECT_EQ(r.exitCode, 0) << trace << "\n" << r.out;
        EXPECT_TRUE(r.hasFile(trace + "_no_ip.tr-Simulation info.zkn")) << trace << "\n" << r.out;
    }

    // the quoted message: the lines indented by four blanks after the table
    std::string quoted;
    // Starts 4 characters before the message to include its indentation. It then keeps the lines
    // that begin with four blanks and strips the blanks.
    std::istringstream in(section.substr(section.find("ERROR: Cannot read the file!") - 4));
    for (std::string l; std::getline(in, l) && l.starts_with("    ");) quoted += l.substr(4) + "\n";
    // The quoted message must be exactly four lines.
    ASSERT_EQ(std::count(quoted.begin(), quoted.end(), '\n'), 4) << quoted;
    std::string list = readFile(fixture("wireless/mixed_new.tr.ip"));
    // Two completed lines are cut so that the second value loses the part after its dot, making a
    // list whose lines lack their ports.
    const std::pair<std::string, std::string> portsLeftOut[] = {{"4194305.255 3.255\n", "4194305.255 3\n"},
                                                                {"2147483647.255 -1.255\n", "2147483647.255 -1\n"}};
    for (const auto& [whole, cut] : portsLeftOut) {
        const size_t p = list.find(whole);
        // Each line must be present, or the list would not change and the run would not fail.
        ASSERT_NE(p, std::string::npos) << whole;
        list.replace(p, whole.size(), cut);
    }
    const RunResult r = runZelkorn({"mixed_new.tr", "-script", "run.zks"},
                                   mixedTrace({{"run.zks", script}, {"mixed_new.tr.ip", list}}));
    // A list that cannot be read makes the run end with exit code 1.
    EXPECT_EQ(r.exitCode, 1) << r.out;
    std::string expected = quoted;
    // The README shows paths under "/data/". Each one is replaced by the run's directory, so the
    // expected text carries the real paths the console prints.
    for (size_t p; (p = expected.find("/data/")) != std::string::npos;) expected.replace(p, 6, r.dir + "/");
    // The message must close the console output.
    EXPECT_TRUE(r.out.ends_with(expected)) << "the README quotes\n" << expected << "the program printed\n" << r.out;
}

// docs/script.md quotes the packet types and sizes as the main window lists them, each with
// its mark, and the forms a script writes: without the mark they select the item, with it
// nothing.
TEST(DocsExamples, TheScriptPageQuotesTheMarksOfTheMainWindowsLists) {
    const std::string page = pageText("script.md");
    std::smatch said;
    ASSERT_TRUE(std::regex_search(
        page, said,
        std::regex(R"(types show as `([^`]+)`, `([^`]+)` and `([^`]+)`, its sizes as `([^`]+)`, `([^`]+)` and `([^`]+)`; a script writes `(PT: [^`]+)` and `(PS: [^`]+)`, after which the lists show `([^`]+)` and `([^`]+)`\. A value written with its mark \(`(PT: [^`]+)`\) names no item)")))
        << "script.md does not quote the lists";
    const std::vector<std::string> types = {said[1], said[2], said[3]}, sizes = {said[4], said[5], said[6]};
    // One run per option set, started with startOnly(). It returns the type list and the size
    // list, items trimmed, taken from the controls dump's zelkorn.listapak and zelkorn.psize
    // entries.
    auto lists = [](const std::string& options) {
        const RunResult r = runOnSample(
            "%\n%\n%\n%\n%\n%\nGRAPHS\nCumulative count of received packets at node,CN: 4" + options + "\n", startOnly());
        EXPECT_EQ(r.exitCode, 0) << options << "\n" << r.out;
        std::map<std::string, ControlState> dump = controlsDump(r, kControlsDump);
        return std::pair{listItems(dump["zelkorn.listapak"].string), listItems(dump["zelkorn.psize"].string)};
    };
    auto has = [](const std::vector<std::string>& items, const std::string& item) {
        return std::find(items.begin(), items.end(), item) != items.end();
    };
    // With no options, the lists must be exactly as the page quotes them after a load.
    const auto [typesAfterLoad, sizesAfterLoad] = lists("");
    EXPECT_EQ(typesAfterLoad, types);
    EXPECT_EQ(sizesAfterLoad, sizes);
    // The two options must each select the item the page names.
    const auto [typesSelected, sizesSelected] = lists("," + said[7].str() + "," + said[8].str());
    EXPECT_TRUE(has(typesSelected, said[9])) << said[9];
    EXPECT_TRUE(has(sizesSelected, said[10])) << said[10];
    // A value written with its mark must leave the type list as it was after load.
    const auto [typesMarked, sizesMarked] = lists("," + said[11].str());
    EXPECT_EQ(typesMarked, types) << said[11] << " selected a type";
}

// docs/script.md names the files of a run on a trace loaded from its node-number copy.
TEST(DocsExamples, TheScriptPageNamesTheFilesOfATraceLoadedFromItsNodeNumberCopy) {
    std::smatch said;
    const std::string page = pageText("script.md");
    ASSERT_TRUE(std::regex_search(page, said,
                                  std::regex(R"(a script run on `([^`]+)` writes `([^`]+)` and the saved state `([^`]+)`)")))
        << "script.md names no such files";
    const std::string trace = said[1];
    // SAVE MAT FILE is on, so the run also writes the saved state the page names.
    RunOptions o = mixedTrace({{"run.zks", "CLOSE PROGRAM WHEN FINISHED: ON\nSAVE MAT FILE: ON\n%\n%\n%\n%\n"
                                           "NETWORK INFORMATION\nSimulation information,\n"}});
    // Both the trace and its completed list are copied, so the load converts the trace.
    o.copies = {fixture("wireless/" + trace), fixture("wireless/" + trace + ".ip")};
    const RunResult r = runZelkorn({trace, "-script", "run.zks"}, o);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(r.hasFile(said[2])) << said[2] << "\n" << r.out;
    EXPECT_TRUE(r.hasFile(said[3])) << said[3] << "\n" << r.out;
    // Output is named after the converted trace, never the one opened.
    EXPECT_FALSE(r.hasFile(trace + "-Simulation info.zkn"));
}

// docs/script.md: a hop-count graph's name carries no send or receive level, so lines at two
// levels write one file, the later replacing the earlier, although the two count differently.
TEST(DocsExamples, HopCountsAtTwoLevelsWriteOneFileAsTheScriptPageSays) {
    std::smatch said;
    const std::string page = pageText("script.md");
    ASSERT_TRUE(std::regex_search(
        page, said, std::regex(R"(`([^`]+),STL: AGT,DTL: AGT` and the same line with `RTR` both write `TRACE(-[^`]+)`)")))
        << "script.md names no such file";
    const std::string trace = "aodv_old_mac.tr", file = trace + said[2].str();
    // Writes one script line per level, in the order given, and requires the shared file to exist
    // after the run.
    auto run = [&](const std::vector<std::string>& levels) {
        std::string script = "CLOSE PROGRAM WHEN FINISHED: ON\n%\n%\n%\n%\n%\nGRAPHS\n";
        for (const std::string& level : levels) script += said[1].str() + ",STL: " + level + ",DTL: " + level + "\n";
        RunOptions o;
        o.copies = {fixture("wireless/" + trace)};
        o.inputs = {{"run.zks", script}};
        const RunResult r = runZelkorn({trace, "-script", "run.zks"}, o);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_TRUE(r.hasFile(file)) << file << "\n" << r.out;
        return r;
    };
    const RunResult agent = run({"AGT"}), router = run({"RTR"}), both = run({"AGT", "RTR"});
    // The two levels must give different files. Otherwise the next comparison could not tell which
    // line wrote the file.
    EXPECT_NE(agent.file(file), router.file(file)) << "the two levels count alike on " << trace;
    // With both lines, the file equals the router-level one, so the later line replaced the
    // earlier.
    EXPECT_EQ(both.file(file), router.file(file));
    const std::vector<std::string> files = both.files();
    // Only one graph data file is written for the two lines.
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const std::string& f) { return f.ends_with(".zkn"); }), 1);
}

TEST(DocsExamples, TheTwoWirelessFormatsOfOneMacLevelNetworkCountAsTheTracesPageSays) {
    std::string page = readFile(sourcePath("docs/traces.md"));
    // Only newlines are replaced, not the indentation after them, so the regex allows any blanks
    // with \s+.
    for (char& c : page)
        if (c == '\n') c = ' ';
    std::smatch said;
    ASSERT_TRUE(std::regex_search(
        page, said,
        std::regex(R"(`tests/fixtures/(wireless/)(\S+)` and `(\S+)`\s+are one network traced in both formats: the simulation panel counts (\d+) generated\s+packets in the first and (\d+) in the second)")))
        << "traces.md names no such pair";
    // Each trace is paired with its count, then run alone and checked against the info file's
    // "Generated packets" line.
    const std::pair<std::string, std::string> traces[] = {{said[2], said[4]}, {said[3], said[5]}};
    for (const auto& [trace, generated] : traces) {
        RunOptions o;
        o.copies = {fixture(said[1].str() + trace)};
        o.inputs = {{"info.zks", "CLOSE PROGRAM WHEN FINISHED: ON\n%\n%\n%\n%\n%\nNETWORK INFORMATION\nSimulation information,\n"}};
        const RunResult r = runZelkorn({trace, "-script", "info.zks"}, o);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_NE(r.file(trace + "-Simulation info.zkn").find("\nGenerated packets: " + generated + "\n"), std::string::npos)
            << trace << "\n" << r.file(trace + "-Simulation info.zkn");
    }
}

// The figures docs/measures.md gives for traces with MAC rows, mixed traces, node-pair
// statistics without the start-node filter, the previous hop of wireless drops, a packet that
// DSR sends again after its source dropped it, the hop counts of a DSDV trace at router level
// and of AODV's packet 0, processing times of 0 and the forwards they come from, and a time
// interval are what the program writes for those traces.
TEST(DocsExamples, TheMeasuresPageCountsAsTheProgramDoes) {
    using Case = PageFigure;
    // Fixture lists shared by several figures below.
    const std::vector<std::string> salvage = {fixture("wireless/dsr_salvage.tr")};
    const std::vector<std::string> aodv = {fixture("wireless/aodv3_new.tr")};
    const std::vector<std::string> relay = {fixture("wireless/dsdv_relay.tr")};
    const std::vector<std::string> sample = {sourcePath("examples/sample.tr")};
    const std::vector<std::string> queueDrops = {fixture("wireless/dsr_queue_drops.tr")};
    const std::vector<std::string> sourceDrops = {fixture("wireless/source_drops.tr")};
    const std::vector<std::string> mixed = {fixture("wireless/mixed_new.tr"), fixture("wireless/mixed_new.tr.ip")};
    // The trailing two blanks belong to the file name. Each figure appends its level suffix and
    // ".zkn".
    const std::string mixedDelays = "mixed_new_no_ip.tr-End to end delay by send time in network X_send event time  ";
    // Used in the missing field, so a file with any row for that packet id fails its figure.
    const std::string salvaged = "12.0000000000 ";   // packet 12: dropped at its source, sent again
    // Each figure is run alone by expectPageFigures and checked against the lines it must write,
    // the line beginnings it must not write, its line count, and the page's wording.
    const std::vector<Case> cases = {
        {.what = "a trace with MAC rows: the time and the sizes of its MAC rows",
         .copies = {fixture("wireless/aodv_old_mac.tr")}, .trace = "aodv_old_mac.tr",
         .section = "NETWORK INFORMATION", .line = "Simulation information,",
         .file = "aodv_old_mac.tr-Simulation info.zkn",
         .written = {"Simulation time [s]: 0.816392234", "Minimal packet size [bytes]: 28",
                     "Maximal packet size [bytes]: 1098"},
         .quoted = {"time is 0.816392234 s", "28 to 1098 bytes"}},
        {.what = "a mixed trace: the wired part's sends only",
         .copies = {fixture("wireless/mixed_new.tr"), fixture("wireless/mixed_new.tr.ip")}, .trace = "mixed_new.tr",
         .section = "NETWORK INFORMATION", .line = "Simulation information,",
         .file = "mixed_new_no_ip.tr-Simulation info.zkn", .written = {"Generated packets: 28"},
         .quoted = {"`Generated packets: 28`"}},
        {.what = "a node-pair graph without the start-node filter: the empty graph",
         .copies = {sourcePath("examples/sample.tr")}, .trace = "sample.tr", .section = "GRAPHS",
         .line = "End to end delay by packet id between nodes,CN: 0",
         .file = "sample.tr-End to end delay by packet id between nodes X_packet id CN_0 ON_0.zkn", .written = {"0"},
         .quoted = {"node-pair graph draws the empty graph", "`ON_0` by default"}},
        {.what = "a node-pair delay panel without the start-node filter stays off",
         .copies = {sourcePath("examples/sample.tr")}, .trace = "sample.tr", .section = "NETWORK INFORMATION",
         .line = "Node pair delays,CN: 0", .file = "", .written = {},
         .quoted = {"those two panels stay off, without a message"}},
        {.what = "a salvaged packet has no delay; the largest is its retransmission's",
         .copies = salvage, .trace = "dsr_salvage.tr", .section = "GRAPHS",
         .line = "End to end delay by packet id in network,",
         .file = "dsr_salvage.tr-End to end delay by packet id in network X_packet id  STL_AGT DTL_AGT.zkn",
         .written = {"19.0000000000 1.9717397200"},
         .quoted = {"Packet 12, TCP segment 4, leaves node 0's agent at 2.3 s, is dropped by node 0's MAC at 2.333765 s",
                    "arrives at node 2 at 4.46194372 s, 2.16194372 s after it left",
                    "largest delay is then 1.97173972 s, that of packet 19"},
         .missing = {salvaged}},
        {.what = "the network delay panel leaves the salvaged packet out", .copies = salvage,
         .trace = "dsr_salvage.tr", .section = "NETWORK INFORMATION", .line = "Network delays,",
         .file = "dsr_salvage.tr-Simulation end2end delays STL_AGT DTL_AGT.zkn",
         .written = {"Maximal delay [s] (source,destination,id): 1.97173972 (0,2,19)"}, .quoted = {}},
        {.what = "a salvaged packet has no jitter value", .copies = salvage, .trace = "dsr_salvage.tr",
         .section = "GRAPHS", .line = "Jitter by packet id in network,",
         .file = "dsr_salvage.tr-Jitter by packet id in network X_packet id  STL_AGT DTL_AGT.zkn",
         .written = {"19.0000000000 0.4078000000"}, .quoted = {"no jitter value"}, .missing = {salvaged}},
        {.what = "a salvaged packet has no hop count, in turbo mode neither", .copies = salvage,
         .trace = "dsr_salvage.tr", .section = "GRAPHS",
         .line = "Intermediate receiving nodes by packet id in network,TM",
         .file = "dsr_salvage.tr-Intermediate receiving nodes by packet id in network X_packet id.zkn",
         .written = {"19.0000000000 1.0000000000"}, .quoted = {"no hop count", "The hop counts and the round-trip times leave the packet out in turbo mode too"},
         .missing = {salvaged}},
        {.what = "a salvaged segment's round-trip time is its retransmission's, in turbo mode too", .copies = salvage,
         .trace = "dsr_salvage.tr", .section = "GRAPHS", .line = "Round trip time by packet id in network,SPAK: tcp,ACK: ack,TM",
         .file = "dsr_salvage.tr-Round trip time by packet id in network X_sent packet id  STL_AGT DTL_AGT SPAK_tcp ACK_ack.zkn",
         .written = {"19.0000000000 2.0454644950"}, .quoted = {"taken from packet 19 too (2.045464495 s)"},
         .missing = {salvaged}},
        {.what = "a salvaged packet has no processing time in the network", .copies = salvage,
         .trace = "dsr_salvage.tr", .section = "GRAPHS", .line = "Processing time by packet id in network,",
         .file = "dsr_salvage.tr-Processing time by packet id in network X_packet id.zkn",
         .written = {"19.0000000000 0.0000250000"}, .quoted = {"no processing time in the network"},
         .missing = {salvaged}},
        {.what = "a salvaged packet keeps its processing times at a node", .copies = salvage,
         .trace = "dsr_salvage.tr", .section = "GRAPHS", .line = "Processing time by packet id at node,CN: 3",
         .file = "dsr_salvage.tr-Processing time by packet id at node X_packet id CN_3.zkn",
         .written = {"12.0000000000 0.0000250000"}, .quoted = {"its processing times at a node stay"}},
        {.what = "turbo mode gives a salvaged packet its delay", .copies = salvage, .trace = "dsr_salvage.tr",
         .section = "GRAPHS", .line = "End to end delay by packet id between nodes,CN: 0,ON: 2,TM",
         .file = "dsr_salvage.tr-End to end delay by packet id between nodes X_packet id CN_0 ON_2  STL_AGT DTL_AGT TM.zkn",
         .written = {"12.0000000000 2.1619437200"}, .quoted = {"(`CN: 0,ON: 2,TM`) packet 12 has its delay of 2.16194372 s"}},
        {.what = "AODV's routing packets, all of id 0, take the arrival of data packet 0", .copies = aodv,
         .trace = "aodv3_new.tr", .section = "GRAPHS", .line = "End to end delay by send time in network,STL: RTR",
         .file = "aodv3_new.tr-End to end delay by send time in network X_send event time  STL_RTR DTL_AGT.zkn",
         .written = {"1.0000000000 0.0253018930", "1.0018698930 0.0234320000", "1.0031385600 0.0221633330",
                     "1.0130578930 0.0122440000"},
         .quoted = {"ns-2's AODV gives every routing packet the id 0 (`-Ii 0`",
                    "arrival of data packet 0 at node 2's agent, at 1.025301893 s",
                    "shows four delays of packet 0, from 1.0 s (0.025301893 s), 1.001869893 s (0.023432 s), 1.00313856 s "
                    "(0.022163333 s) and 1.013057893 s (0.012244 s, the data packet's own send)"}},
        {.what = "the four delays are packet 0's", .copies = aodv, .trace = "aodv3_new.tr", .section = "GRAPHS",
         .line = "End to end delay by packet id in network,STL: RTR",
         .file = "aodv3_new.tr-End to end delay by packet id in network X_packet id  STL_RTR DTL_AGT.zkn",
         .written = {"0.0000000000 0.0253018930", "0.0000000000 0.0234320000", "0.0000000000 0.0221633330",
                     "0.0000000000 0.0122440000", "1.0000000000 0.0116799980"},
         .quoted = {}},
        {.what = "the packet-type filter leaves AODV's routing packets out of the delays", .copies = aodv,
         .trace = "aodv3_new.tr", .section = "GRAPHS", .line = "End to end delay by send time in network,STL: RTR,PT: cbr",
         .file = "aodv3_new.tr-End to end delay by send time in network X_send event time PT_cbr  STL_RTR DTL_AGT.zkn",
         .written = {"1.0130578930 0.0122440000"}, .quoted = {"filter (`PT: cbr`) leaves the routing packets out"},
         .missing = {"1.0000000000 ", "1.0018698930 ", "1.0031385600 "}},
        {.what = "the hop counts of packet 0 take the routing packets' receptions", .copies = aodv,
         .trace = "aodv3_new.tr", .section = "GRAPHS", .line = "Intermediate receiving nodes by packet id in network,",
         .file = "aodv3_new.tr-Intermediate receiving nodes by packet id in network X_packet id.zkn",
         .written = {"0.0000000000 6.0000000000", "1.0000000000 1.0000000000"},
         .quoted = {"data packet 0 has 6 intermediate receiving nodes and 2 forwarding nodes, where packet 1, which takes "
                    "the same way, has 1 and 1",
                    "The 6 are the 9 receptions of id 0 (the trace's ten `r` lines of `-Ii 0` less node 0's own router-level "
                    "reception of its data packet",
                    "less the 3 at the destination they name"}},
        {.what = "the hop counts of packet 0 take the routing packets' forwards", .copies = aodv,
         .trace = "aodv3_new.tr", .section = "GRAPHS", .line = "Intermediate forwarding nodes by packet id in network,",
         .file = "aodv3_new.tr-Intermediate forwarding nodes by packet id in network X_packet id.zkn",
         .written = {"0.0000000000 2.0000000000", "1.0000000000 1.0000000000"}, .quoted = {}},
        {.what = "the hop counts of data packet 0 alone", .copies = aodv, .trace = "aodv3_new.tr", .section = "GRAPHS",
         .line = "Intermediate receiving nodes by packet id in network,PT: cbr",
         .file = "aodv3_new.tr-Intermediate receiving nodes by packet id in network X_packet id PT_cbr.zkn",
         .written = {"0.0000000000 1.0000000000"}, .quoted = {"with `PT: cbr` packet 0 has 1 and 1"}},
        {.what = "turbo mode pairs ids that are not consecutive by position, without a message", .copies = queueDrops,
         .trace = "dsr_queue_drops.tr", .section = "GRAPHS", .line = "End to end delay by packet id in network,TM",
         .file = "dsr_queue_drops.tr-End to end delay by packet id in network X_packet id  STL_AGT DTL_AGT TM.zkn",
         .written = {"11.0000000000 0.6599294340", "13.0000000000 0.0212867670", "15.0000000000 0.0292534340"},
         .quoted = {"gives packet 13, which never arrives, the delay 0.021286767 s (packet 15's arrival less packet 13's send)",
                    "pairs by position instead, without a message"},
         .unprinted = {"Cannot calculate in turbo mode!"}},
        {.what = "without turbo mode the lost packet has no delay", .copies = queueDrops, .trace = "dsr_queue_drops.tr",
         .section = "GRAPHS", .line = "End to end delay by packet id in network,",
         .file = "dsr_queue_drops.tr-End to end delay by packet id in network X_packet id  STL_AGT DTL_AGT.zkn",
         .written = {"11.0000000000 0.6599294340", "15.0000000000 0.0192867670"},
         .quoted = {"without `TM`, packet 13 has no delay and packet 15 has 0.019286767 s"}, .missing = {"13.0000000000 "}},
        {.what = "a mixed trace: from the wired nodes, agent to agent", .copies = mixed, .trace = "mixed_new.tr",
         .section = "GRAPHS", .line = "End to end delay by send time in network,STL: AGT,DTL: AGT",
         .file = mixedDelays + "STL_AGT DTL_AGT.zkn", .written = {},
         .quoted = {"`mixed_new.tr` gives 27 delays with `STL: AGT,DTL: AGT` (the levels a load chooses) or "
                    "`STL: MAC,DTL: AGT`: the 16 CBR packets and the 11 TCP acknowledgements"},
         .lines = 27},
        {.what = "a mixed trace: from the wired nodes' dequeues", .copies = mixed, .trace = "mixed_new.tr",
         .section = "GRAPHS", .line = "End to end delay by send time in network,STL: MAC,DTL: AGT",
         .file = mixedDelays + "STL_MAC DTL_AGT.zkn", .written = {}, .quoted = {}, .lines = 27},
        {.what = "a mixed trace: from the wireless node to the wired node", .copies = mixed, .trace = "mixed_new.tr",
         .section = "GRAPHS", .line = "End to end delay by send time in network,STL: AGT,DTL: MAC",
         .file = mixedDelays + "STL_AGT DTL_MAC.zkn", .written = {},
         .quoted = {"11 with `STL: AGT,DTL: MAC`: the TCP segments that reach wired node 0"}, .lines = 11},
        {.what = "a mixed trace: nothing from the router level", .copies = mixed, .trace = "mixed_new.tr",
         .section = "GRAPHS", .line = "End to end delay by send time in network,STL: RTR,DTL: AGT",
         .file = mixedDelays + "STL_RTR DTL_AGT.zkn", .written = {"0"},
         .quoted = {"none with the router level at either end, nor with MAC at both"}, .lines = 1},
        {.what = "a mixed trace: nothing to the router level", .copies = mixed, .trace = "mixed_new.tr",
         .section = "GRAPHS", .line = "End to end delay by send time in network,STL: AGT,DTL: RTR",
         .file = mixedDelays + "STL_AGT DTL_RTR.zkn", .written = {"0"}, .quoted = {}, .lines = 1},
        {.what = "a mixed trace: nothing from MAC to MAC", .copies = mixed, .trace = "mixed_new.tr",
         .section = "GRAPHS", .line = "End to end delay by send time in network,STL: MAC,DTL: MAC",
         .file = mixedDelays + "STL_MAC DTL_MAC.zkn", .written = {"0"}, .quoted = {}, .lines = 1},
        {.what = "DSR's routing packets carry their route-request flag as sequence number",
         .copies = {fixture("wireless/dsr_old.tr")}, .trace = "dsr_old.tr", .section = "GRAPHS",
         .line = "Sequence numbers of sent packets in network,",
         .file = "dsr_old.tr-Sequence numbers of sent packets in network X_time.zkn",
         .written = {"1.0008342990 1.0000000000", "1.0579739160 1.0000000000", "1.0741067580 0.0000000000"},
         .quoted = {"begins with 1, 1 and 0 at 1.0008, 1.0580 and 1.0741 s (two route requests and a reply)"}},
        {.what = "the TCP packets of a DSR trace alone", .copies = {fixture("wireless/dsr_old.tr")},
         .trace = "dsr_old.tr", .section = "GRAPHS", .line = "Sequence numbers of sent packets in network,PT: tcp",
         .file = "dsr_old.tr-Sequence numbers of sent packets in network X_time PT_tcp.zkn",
         .written = {"1.5000000000 0.0000000000", "1.5930713290 10.0000000000"},
         .quoted = {"with `PT: tcp` it holds the numbers 0 to 10 of the TCP packets alone"}, .lines = 11},
        {.what = "DSDV at router level: no delay, the router logs no reception at the destination", .copies = relay,
         .trace = "dsdv_relay.tr", .section = "GRAPHS", .line = "End to end delay by packet id in network,STL: RTR,DTL: RTR",
         .file = "dsdv_relay.tr-End to end delay by packet id in network X_packet id  STL_RTR DTL_RTR.zkn",
         .written = {"0"}, .quoted = {"with `STL: RTR,DTL: RTR` it has no delay, and its hop counts describe 40 packets, as with `DTL: AGT`"},
         .lines = 1},
        {.what = "DSDV at router level: the hop counts take the receptions of every level", .copies = relay,
         .trace = "dsdv_relay.tr", .section = "GRAPHS",
         .line = "Intermediate receiving nodes by packet id in network,STL: RTR,DTL: RTR",
         .file = "dsdv_relay.tr-Intermediate receiving nodes by packet id in network X_packet id.zkn", .written = {},
         .quoted = {}, .lines = 40},
        {.what = "DSDV: the receive level does not change the hop counts", .copies = relay, .trace = "dsdv_relay.tr",
         .section = "GRAPHS", .line = "Intermediate forwarding nodes by packet id in network,STL: RTR,DTL: AGT",
         .file = "dsdv_relay.tr-Intermediate forwarding nodes by packet id in network X_packet id.zkn", .written = {},
         .quoted = {}, .lines = 40},
        {.what = "processing times of 0 count", .copies = aodv, .trace = "aodv3_new.tr", .section = "GRAPHS",
         .line = "Processing time frequency distribution in network,",
         .file = "aodv3_new.tr-Processing time frequency distribution in network X_processing time.zkn",
         .written = {"0.0000000000 7.0000000000"}, .quoted = {"its 7 processing times in the network are all 0"},
         .lines = 1},
        {.what = "the 7 processing times in the network are node 1's forwards, by packet id", .copies = aodv,
         .trace = "aodv3_new.tr", .section = "GRAPHS", .line = "Processing time by packet id in network,",
         .file = "aodv3_new.tr-Processing time by packet id in network X_packet id.zkn",
         .written = {"0.0000000000 0.0000000000", "1.0000000000 0.0000000000", "3.0000000000 0.0000000000",
                     "25.0000000000 0.0000000000", "26.0000000000 0.0000000000", "27.0000000000 0.0000000000"},
         .quoted = {"The 7 are the trace's 7 forwards, all at node 1: of the route reply with id 0 and of the data "
                    "packets with ids 0, 1, 3, 25, 26 and 27"},
         .lines = 7},
        {.what = "the panel of processing times of 0", .copies = aodv, .trace = "aodv3_new.tr",
         .section = "NETWORK INFORMATION", .line = "Network processing times,",
         .file = "aodv3_new.tr-Simulation processing times at intermediate nodes.zkn",
         .written = {"Minimal processing time [s] (node,id): 0 (1,0)", "Maximal processing time [s] (node,id): 0 (1,0)",
                     "Mean processing time [s]: 0"},
         .quoted = {"shows 0 as the smallest, the largest and the mean"}},
        {.what = "in a time interval, the delays of the packets sent and received within it", .copies = sample,
         .trace = "sample.tr", .section = "GRAPHS", .line = "End to end delay by packet id in network,ST: 1,ET: 2",
         .file = "sample.tr-End to end delay by packet id in network X_packet id ST_1 ET_2.zkn", .written = {},
         .quoted = {"\"End to end delay by packet id in network\" has the 113 delays of the others"}, .lines = 113},
        {.what = "in a time interval, every reception at a destination counts in the received throughput",
         .copies = sample, .trace = "sample.tr", .section = "GRAPHS",
         .line = "Throughput of received bits in network,TIL: 10,ST: 1,ET: 2",
         .file = "sample.tr-Throughput of received bits in network X_time TIL_10 ST_1 ET_2.zkn",
         .written = {"1.0085600000 8320.0000000000", "1.9932800000 499520.0000000000"},
         .quoted = {"The first reception, at 1.00856 s, is the first interval's alone"}, .lines = 2},
        {.what = "the mean delay by received throughput over those receptions", .copies = sample, .trace = "sample.tr",
         .section = "GRAPHS", .line = "Mean delay by received throughput in network,TIL: 10,ST: 1,ET: 2",
         .file = "sample.tr-Mean delay by received throughput in network X_throughput TIL_10 ST_1 ET_2.zkn",
         .written = {"499520.0000000000 0.0997727434"},
         .quoted = {"\"Mean delay by received throughput in network,TIL: 10\" draws their mean, 0.0997727434 s, at 499,520 bits"},
         .lines = 1},
        {.what = "a wireless drop's previous hop is the MAC source of its drop line: the forwarder itself",
         .copies = sourceDrops, .trace = "source_drops.tr", .section = "GRAPHS",
         .line = "Node pair matrix of dropped packets,DC",
         .file = "source_drops.tr-Node pair matrix of dropped packets X_receive and drop node Y_forward node DC.zkn",
         .written = {"1.0000000000 1.0000000000 4.0000000000", "1.0000000000 0.0000000000 0.0000000000"},
         .quoted = {"A wireless drop's previous hop is the MAC source that its drop line names",
                    "with direct connections the dropped matrix counts it in cell (1,1), with packets 17, 19 and 20 (4 drops)"}},
        {.what = "without direct connections a wireless drop counts by its source", .copies = sourceDrops,
         .trace = "source_drops.tr", .section = "GRAPHS", .line = "Node pair matrix of dropped packets,",
         .file = "source_drops.tr-Node pair matrix of dropped packets X_receive and drop node Y_send node.zkn",
         .written = {"1.0000000000 0.0000000000 4.0000000000", "1.0000000000 1.0000000000 0.0000000000"},
         .quoted = {"without direct connections in cell (1,0), by its source"}},
        {.what = "a drop before the MAC header has 0 as previous hop", .copies = mixed, .trace = "mixed_new.tr",
         .section = "NETWORK INFORMATION", .line = "Node information,CN: 2,ON: 0,DC",
         .file = "mixed_new_no_ip.tr-node 2 info ON_0 DC.zkn", .written = {"Dropped packets: 1"},
         .quoted = {"`Node information,CN: 2,ON: 0,DC` shows `Dropped packets: 1`"}},
        {.what = "a drop before the MAC header is none of the node it came from", .copies = mixed,
         .trace = "mixed_new.tr", .section = "NETWORK INFORMATION", .line = "Node information,CN: 2,ON: 1,DC",
         .file = "mixed_new_no_ip.tr-node 2 info ON_1 DC.zkn", .written = {"Dropped packets: 0"},
         .quoted = {"`CN: 2,ON: 1,DC` none (`CN: 2,ON: 1`, by the source, shows it)"}},
        {.what = "a drop before the MAC header counts by its source without direct connections", .copies = mixed,
         .trace = "mixed_new.tr", .section = "NETWORK INFORMATION", .line = "Node information,CN: 2,ON: 1",
         .file = "mixed_new_no_ip.tr-node 2 info ON_1.zkn", .written = {"Dropped packets: 1"}, .quoted = {}},
        {.what = "a mixed trace: the lost packets of its MAC-level rows", .copies = mixed, .trace = "mixed_new.tr",
         .section = "NETWORK INFORMATION", .line = "Simulation information,",
         .file = "mixed_new_no_ip.tr-Simulation info.zkn",
         .written = {"Generated packets: 28", "Dropped packets: 1", "Lost packets: 17"},
         .quoted = {"`mixed_new.tr` shows `Lost packets: 17`: the 28 packets generated, less the 11 TCP segments"}},
    };
    expectPageFigures("measures.md", cases);
    const std::string page = pageText("measures.md");
    // the events the page tells of packet 12 are those of the trace
    const std::string trace = readFile(salvage[0]);
    // Each row must begin a trace line, so only rows whose leading fields match these prefixes
    // count.
    for (const char* row : {"\ns 2.300000000 _0_ AGT  --- 12 tcp ", "\nD 2.333765000 _0_ MAC  RET 12 tcp ",
                            "\nr 4.461943720 _2_ AGT  --- 12 tcp "})
        EXPECT_NE(trace.find(row), std::string::npos) << row;
    // the data packets the page lists for the DSR trace are its agent's first send rows, and
    // packet 13 is dropped at its source
    std::smatch listed;
    // Captures the comma-separated list of packet ids the page gives.
    ASSERT_TRUE(std::regex_search(page, listed, std::regex(R"(has the data packets ((\d+, )+\d+) and on)")));
    std::string ids;
    std::istringstream rows(readFile(queueDrops[0]));
    // Collects agent send ids in trace order until the collected text is at least as long as the
    // page's list. The exact comparison then shows the page lists the first ones.
    for (std::string row; std::getline(rows, row) && ids.size() < listed[1].str().size();) {
        std::istringstream f(row);
        std::string event, time, node, level, reason, id;
        // Only the first six fields are read. A line that lacks them, or is not an "s" row at
        // level "AGT", is skipped.
        if (f >> event >> time >> node >> level >> reason >> id && event == "s" && level == "AGT")
            ids += (ids.empty() ? "" : ", ") + id;
    }
    EXPECT_EQ(ids, listed[1].str());
    // The IFQ drop row of packet 13 at node 0.
    EXPECT_NE(readFile(queueDrops[0]).find("\nD 1.193771101 _0_ IFQ  IFQ 13 cbr "), std::string::npos);

    // the lines the page quotes of the drops: packets 17 to 20 received by node 1 from node 0
    // and dropped there, the base station's drop before a MAC header; and the ten receptions of
    // id 0 in the AODV trace
    const std::string drops = readFile(sourceDrops[0]);
    for (const char* id : {"17", "18", "19", "20"}) {
        // For each id, one row receives it at node 1 with MAC source 0, and one row drops it there
        // with MAC source 1.
        for (const std::string& line : {R"(\nr -t [0-9.]+ -Hs 1 -Hd 1 -Ni 1 [^\n]* -Ms 0 [^\n]* -It cbr [^\n]* -Ii )" + std::string(id) + " ",
                                         R"(\nd -t [0-9.]+ -Hs 1 -Hd 2 -Ni 1 [^\n]* -Nw CBK [^\n]* -Ms 1 [^\n]* -Ii )" + std::string(id) + " "})
            EXPECT_TRUE(std::regex_search(drops, std::regex(line))) << line;
    }
    // The mixed trace's drop at node 2 that names ARP and MAC source 0.
    EXPECT_TRUE(std::regex_search(readFile(mixed[0]), std::regex(R"(\nd -t [0-9.]+ -Hs 2 [^\n]* -Ni 2 [^\n]* -Nw ARP [^\n]* -Ms 0 [^\n]* -Is 2048\.0 )")));
    const std::string aodvTrace = readFile(aodv[0]);
    const std::regex receptionOf0(R"(\nr [^\n]* -Ii 0 )");
    // Exactly ten reception rows of id 0 in the AODV trace.
    EXPECT_EQ(std::distance(std::sregex_iterator(aodvTrace.begin(), aodvTrace.end(), receptionOf0), std::sregex_iterator()), 10);

    // the receptions at a destination from 1 s to 2 s that the page counts in the sample
    // trace, and those of them whose packet left its source (its first dequeue there) before 1 s
    ASSERT_TRUE(std::regex_search(page, listed, std::regex(R"(`ST: 1,ET: 2`, (\d+) packets reach their destination, (\d+) of them sent before 1 s)")));
    // Maps each packet id to the time of its first dequeue at its source. emplace keeps the first
    // time when an id is dequeued again.
    std::map<std::string, double> left;
    int arrived = 0, sentBefore = 0;
    std::istringstream wired(readFile(sample[0]));
    for (std::string row; std::getline(wired, row);) {
        std::istringstream f(row);
        std::string event, from, to, type, size, flags, fid, source, destination, seq, id;
        double time = 0;
        // Reads the twelve fields of a wired trace row. Shorter rows are skipped.
        if (!(f >> event >> time >> from >> to >> type >> size >> flags >> fid >> source >> destination >> seq >> id)) continue;
        // Takes the node part of an address, before the first '.'. "4.0" gives "4".
        auto node = [](const std::string& address) { return address.substr(0, address.find('.')); };
        // A dequeue ("-" event) by the node the packet's source address names.
        if (event == "-" && from == node(source)) left.emplace(id, time);
        // A reception by the destination's node between 1 s and 2 s, both ends included.
        if (event == "r" && to == node(destination) && time >= 1 && time <= 2) {
            ++arrived;
            // The count check comes first, so looking up left[id] never inserts a packet that was
            // never dequeued.
            if (left.count(id) && left[id] < 1) ++sentBefore;
        }
    }
    EXPECT_EQ(std::to_string(arrived), listed[1].str());
    EXPECT_EQ(std::to_string(sentBefore), listed[2].str());
}

// docs/script.md: the hop counts of a DSDV trace at router level, where the delays have
// none, and whatever the receive level.
TEST(DocsExamples, TheScriptPageCountsHopsWhateverTheReceiveLevel) {
    const std::vector<std::string> relay = {fixture("wireless/dsdv_relay.tr")};
    const std::string hops = "dsdv_relay.tr-Intermediate receiving nodes by packet id in network X_packet id.zkn";
    // The same router-level DSDV figures as the measures page, checked against the wording of
    // script.md.
    expectPageFigures(
        "script.md",
        {{.what = "no delay at router level", .copies = relay, .trace = "dsdv_relay.tr", .section = "GRAPHS",
          .line = "End to end delay by packet id in network,STL: RTR,DTL: RTR",
          .file = "dsdv_relay.tr-End to end delay by packet id in network X_packet id  STL_RTR DTL_RTR.zkn",
          .written = {"0"}, .quoted = {"With `STL: RTR,DTL: RTR`, `tests/fixtures/wireless/dsdv_relay.tr`", "has no delay at all"},
          .lines = 1},
         {.what = "the hop counts at router level", .copies = relay, .trace = "dsdv_relay.tr", .section = "GRAPHS",
          .line = "Intermediate receiving nodes by packet id in network,STL: RTR,DTL: RTR", .file = hops, .written = {},
          .quoted = {"while its hop counts describe 40 packets, the same 40 as with `DTL: AGT`"}, .lines = 40},
         {.what = "the hop counts with the agent as receive level", .copies = relay, .trace = "dsdv_relay.tr",
          .section = "GRAPHS", .line = "Intermediate receiving nodes by packet id in network,STL: RTR,DTL: AGT",
          .file = hops, .written = {}, .quoted = {}, .lines = 40}});
}

// docs/traces.md: a LAN's hop lines are passed over and the LAN is a node; the packet-size
// filter takes each row by the size its level writes.
TEST(DocsExamples, TheTracesPageCountsLansAndSizesByLevelAsTheProgramDoes) {
    const std::vector<std::string> lan = {fixture("lan.tr")}, aodv = {fixture("wireless/aodv3_new.tr")};
    // The trailing "PS_" is completed by each figure with its sizes and ".zkn".
    const std::string delays = "aodv3_new.tr-End to end delay by packet id in network X_packet id  STL_AGT DTL_AGT PS_";
    expectPageFigures(
        "traces.md",
        {{.what = "the LAN is a node", .copies = lan, .trace = "lan.tr", .section = "NETWORK INFORMATION",
          .line = "Simulation information,", .file = "lan.tr-Simulation info.zkn",
          .written = {"Number of nodes: 5", "Generated packets: 5", "Forwarded packets: 5"},
          .quoted = {"`tests/fixtures/lan.tr` (nodes 0 and 1 joined by a link, nodes 1, 2 and 3 on a LAN, CBR from node 0 to node 3) has 5 nodes, the LAN being node 4"}},
         {.what = "the hop onto the LAN", .copies = lan, .trace = "lan.tr", .section = "GRAPHS",
          .line = "Node pair matrix of forwarded packets,",
          .file = "lan.tr-Node pair matrix of forwarded packets X_forward node Y_receive node.zkn",
          .written = {"1.0000000000 4.0000000000 5.0000000000"},
          .quoted = {"its node-pair matrices are 5 x 5, node 1 forwards the 5 packets to node 4"}, .lines = 25},
         {.what = "the receptions over the LAN", .copies = lan, .trace = "lan.tr", .section = "GRAPHS",
          .line = "Node pair matrix of received packets,DC",
          .file = "lan.tr-Node pair matrix of received packets X_receive node Y_forward node DC.zkn",
          .written = {"3.0000000000 4.0000000000 5.0000000000"},
          .quoted = {"with direct connections node 3 receives them from node 4"}, .lines = 25},
         {.what = "the router's size", .copies = aodv, .trace = "aodv3_new.tr", .section = "GRAPHS",
          .line = "Cumulative count of sent packets in network,PS: 532",
          .file = "aodv3_new.tr-Cumulative count of sent packets in network X_time  PS_532.zkn",
          .written = {"2.2500000000 6.0000000000"}, .quoted = {"`PS: 532` counts the 6 CBR packets sent"}, .lines = 6},
         {.what = "the receptions' size", .copies = aodv, .trace = "aodv3_new.tr", .section = "GRAPHS",
          .line = "Cumulative count of received packets in network,PS: 532",
          .file = "aodv3_new.tr-Cumulative count of received packets in network X_time  PS_532.zkn",
          .written = {"2.2618396420 6.0000000000"}, .quoted = {}, .lines = 6},
         {.what = "the agent's size counts no send", .copies = aodv, .trace = "aodv3_new.tr", .section = "GRAPHS",
          .line = "Cumulative count of sent packets in network,PS: 512",
          .file = "aodv3_new.tr-Cumulative count of sent packets in network X_time  PS_512.zkn", .written = {"0"},
          .quoted = {"`PS: 512` none"}, .lines = 1},
         {.what = "a delay needs both sizes", .copies = aodv, .trace = "aodv3_new.tr", .section = "GRAPHS",
          .line = "End to end delay by packet id in network,PS: 512 532", .file = delays + "512 532.zkn",
          .written = {}, .quoted = {"only `PS: 512 532` gives the 6 delays"}, .lines = 6},
         {.what = "no delay with the agent's send size alone", .copies = aodv, .trace = "aodv3_new.tr",
          .section = "GRAPHS", .line = "End to end delay by packet id in network,PS: 512", .file = delays + "512.zkn",
          .written = {"0"}, .quoted = {}, .lines = 1},
         {.what = "no delay with the reception's size alone", .copies = aodv, .trace = "aodv3_new.tr",
          .section = "GRAPHS", .line = "End to end delay by packet id in network,PS: 532", .file = delays + "532.zkn",
          .written = {"0"}, .quoted = {}, .lines = 1}});
    // the lines the page quotes are those of the trace
    const std::string page = pageText("traces.md"), trace = readFile(fixture("lan.tr"));
    // Each quoted row must appear in the page between backquotes with "..." after it, and must
    // begin a line of the trace.
    for (const char* row : {"h 0.114 1 4 cbr 500 ", "r 0.128116 4 3 cbr 500 "}) {
        EXPECT_NE(page.find(std::string("`") + row + "...`"), std::string::npos) << row;
        EXPECT_NE(trace.find(std::string("\n") + row), std::string::npos) << row;
    }
}

namespace {

// The width and height of a JPEG image, from its frame header; 0 x 0 when it has none.
std::pair<int, int> jpegSize(const std::string& image) {
    // Reads a byte as 0 to 255 whatever the signedness of char.
    auto byte = [&](size_t k) { return static_cast<int>(static_cast<unsigned char>(image[k])); };
    // Skips the two-byte start-of-image marker, then walks the segments while each starts with
    // 0xFF and enough bytes remain to read a frame header.
    for (size_t k = 2; k + 9 < image.size() && byte(k) == 0xFF;) {
        const int marker = byte(k + 1);
        // Markers 0xC0 to 0xC3 are start-of-frame headers. They hold the height at k + 5 and the
        // width at k + 7, both big-endian, and the pair is returned as {width, height}.
        if (marker >= 0xC0 && marker <= 0xC3) return {byte(k + 7) << 8 | byte(k + 8), byte(k + 5) << 8 | byte(k + 6)};
        // A segment's length counts its own two length bytes but not the marker, so the next
        // segment starts at k + 2 + length. A length of 16 at k = 2 moves to 20.
        k += 2 + static_cast<size_t>(byte(k + 2) << 8 | byte(k + 3));
    }
    return {0, 0};
}

} // namespace

// docs/windows.md: a 3-D graph on a logarithmic z axis has no label saying so, only its title's
// " LSZ"; a script's JPEG images without a display have the size the page gives.
TEST(DocsExamples, TheWindowsPageSaysWhatALogarithmicZAxisAndAScriptsImagesShow) {
    const std::string page = pageText("windows.md");
    std::smatch said;
    // Captures the script line and the value the page says its data file holds.
    ASSERT_TRUE(std::regex_search(page, said, std::regex(R"(`(Node pair matrix of sent packets,LSZ)` on the sample trace draws node 0's 81 packets to node 4 as a bar 4\.39 high \(ln 81\); its graph data file holds that value \(`([^`]+)`\))")))
        << "windows.md does not say it";
    const RunResult r = runOnSample("%\n%\n%\n%\n%\n%\nGRAPHS\n" + said[1].str() + "\n", startOnly());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string data = "sample.tr-Node pair matrix of sent packets X_source node Y_destination node LSZ.zkn";
    // The value must be a whole line of the data file.
    EXPECT_NE(("\n" + r.file(data)).find("\n" + said[2].str() + "\n"), std::string::npos) << r.file(data);
    std::map<std::string, ControlState> dump = controlsDump(r, kControlsDump);
    // A logarithmic z axis must not be labelled as such. The only sign of it is the title's "
    // LSZ".
    EXPECT_EQ(dump["graphs.zlabel"].string, "");
    EXPECT_TRUE(dump["graphs.tytul"].string.ends_with(" LSZ")) << dump["graphs.tytul"].string;

    // Captures the width and height the page gives for images made without a display.
    ASSERT_TRUE(std::regex_search(page, said, std::regex(R"(without a display \(the offscreen platform\) (\d+) x (\d+) pixels)")))
        << "windows.md gives no size";
    // Saves JPEG images of one 2-D and one 3-D graph, and checks each against the page's size.
    const RunResult images = runOnSample("SAVE GRAPHS TO JPEG: ON\nCLOSE PROGRAM WHEN FINISHED: ON\n%\n%\n%\n%\nGRAPHS\n"
                                         "Cumulative count of received packets at node,CN: 4\nNode pair matrix of sent packets,\n");
    ASSERT_EQ(images.exitCode, 0) << images.out;
    const std::pair<int, int> size{std::stoi(said[1]), std::stoi(said[2])};
    for (const char* name : {"sample.tr-Cumulative count of received packets at node X_time CN_4.jpg",
                             "sample.tr-Node pair matrix of sent packets X_source node Y_destination node.jpg"})
        EXPECT_EQ(jpegSize(images.file(name)), size) << name;
}

// docs/outputs.md: the points of the interval grid are the first time plus k times TIL as
// the computer's numbers give them, which the program writes with more digits when asked.
TEST(DocsExamples, TheOutputsPageGivesTheGridPointsAsTheProgramHasThem) {
    const std::string page = pageText("outputs.md");
    std::smatch line;
    ASSERT_TRUE(std::regex_search(page, line, std::regex(R"(`(Throughput of generated packets at node,CN: 1,TIL: 0\.7)` writes `([^`]+)`)")))
        << "outputs.md has no such example";
    RunOptions o;
    // More digits than the default, so the written points keep the values the grid computation
    // gave them.
    o.config = "PRECISION=16\n";
    const RunResult r = runOnSample("CLOSE PROGRAM WHEN FINISHED: ON\n%\n%\n%\n%\n%\nGRAPHS\n" + line[1].str() + "\n", o);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::vector<double> points;
    // Keeps the first column, the grid point, of each line.
    for (const std::string& l : linesOf(r.file(line[2]))) points.push_back(std::stod(l.substr(0, l.find(' '))));
    // Needs enough points for the k values the page's sentences use.
    ASSERT_GE(points.size(), 7u);
    // "0.1 plus 0.7 is ...", "0.1 plus 3 times 0.7 is ..."
    const std::regex said(R"((\d+\.\d+) plus (?:(\d+) times )?(\d+\.\d+) is (\d+\.\d+))");
    int told = 0;
    for (std::sregex_iterator it(page.begin(), page.end(), said), end; it != end; ++it, ++told) {
        const std::smatch& m = *it;
        const size_t k = m[2].matched ? std::stoul(m[2]) : 1;
        // Each sentence must start from the first written point and use the line's TIL of 0.7.
        EXPECT_EQ(std::stod(m[1]), points[0]) << m.str();
        EXPECT_EQ(std::stod(m[3]), 0.7) << m.str();
        // Exact equality: the page gives the point as the program's double holds it.
        EXPECT_EQ(points[k], std::stod(m[4])) << m.str() << ": the program has " << std::setprecision(17) << points[k];
        char written[64];
        std::snprintf(written, sizeof written, "%.10f", points[k]);
        // Rounded to 10 decimals, the point reads back as a different double, so the page's longer
        // value is needed to give it exactly.
        EXPECT_NE(points[k], std::stod(written)) << m.str() << ": the point is the number it is written as";
    }
    // Exactly three such sentences on the page.
    EXPECT_EQ(told, 3);
}

// docs/outputs.md: by sent throughput every send row counts, with a delay or without.
TEST(DocsExamples, TheOutputsPageCountsTheSendRowsOfTheSentThroughputAsTheProgramDoes) {
    const std::string page = pageText("outputs.md");
    std::smatch said;
    // Captures the number of send rows and how many of them have a delay.
    ASSERT_TRUE(std::regex_search(
        page, said,
        std::regex(R"((\d+) send rows leave their sources \(the simulation panel's sent packets\) and (\d+) of them have a delay)")))
        << "outputs.md does not say it";
    const RunResult r = runOnSample("CLOSE PROGRAM WHEN FINISHED: ON\n%\n%\n%\n%\n%\nGRAPHS\n"
                                    "End to end delay by packet id in network,\nNETWORK INFORMATION\nSimulation information,\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The first number must be the panel's sent-packet count.
    EXPECT_NE(r.file("sample.tr-Simulation info.zkn").find("\nSent packets: " + said[1].str() + "\n"), std::string::npos);
    // The second must be the delay file's line count, one line per delayed packet.
    EXPECT_EQ(std::to_string(linesOf(r.file("sample.tr-End to end delay by packet id in network X_packet id.zkn")).size()),
              said[2].str());
}

// docs/outputs.md: the two blanks of a wireless trace's delay file, as the program names it.
TEST(DocsExamples, TheOutputsPageQuotesTheTwoBlanksOfAGraphNameAsWritten) {
    const std::string page = pageText("outputs.md");
    std::smatch said;
    ASSERT_TRUE(std::regex_search(page, said, std::regex(R"(the delays of a wireless trace write\s+`TRACE(-(End to end delay by packet id in network)[^`]+)`)")))
        << "outputs.md names no such file";
    // The captured name must have two blanks before "STL_".
    EXPECT_NE(said[1].str().find("  STL_"), std::string::npos) << said[1];
    RunOptions o;
    o.copies = {fixture("wireless/aodv3_new.tr")};
    o.inputs = {{"run.zks", "CLOSE PROGRAM WHEN FINISHED: ON\n%\n%\n%\n%\n%\nGRAPHS\n" + said[2].str() + ",\n"}};
    const RunResult r = runZelkorn({"aodv3_new.tr", "-script", "run.zks"}, o);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(r.hasFile("aodv3_new.tr" + said[1].str())) << said[1] << "\n" << r.out;
    // the other two: an example of the page each
    const std::vector<Example> examples = examplesOf(readFile(sourcePath("docs/outputs.md")));
    // The other two file names with two blanks, each of which must end some example of the page.
    for (const char* part : {" ON_4  SPAK_tcp ACK_ack.zkn", " PT_tcp  PS_1040.zkn"})
        EXPECT_TRUE(std::any_of(examples.begin(), examples.end(), [&](const Example& e) { return e.file.ends_with(part); }))
            << "outputs.md shows no file named ..." << part;
}

// docs/files.md: a run killed while it writes leaves the hidden temporary file the page names
// beside the file it was writing, which stays as it was.
TEST(DocsExamples, TheFilesPageNamesTheTemporaryFileThatAKilledWriteLeaves) {
    const std::string page = pageText("files.md");
    std::smatch said;
    ASSERT_TRUE(std::regex_search(page, said,
                                  std::regex(R"(`SIGKILL` .{0,200}leaves its hidden temporary\s+file, `(\.zelkorn-)` and six letters or digits \(such as `([^`]+)`\))")))
        << "files.md names no such file";
    // The captured prefix's leading dot is escaped for the regex, so the pattern matches only the
    // prefix followed by six letters or digits.
    const std::regex name("\\" + said[1].str() + "[A-Za-z0-9]{6}");
    EXPECT_TRUE(std::regex_match(said[2].str(), name)) << said[2];
    RunOptions o;
    // The saved-state file already exists with this text. Killing the write must leave it
    // unchanged.
    o.inputs = {{"sample.mat", "the saved state of an earlier run\n"}};
    // The run is killed with SIGKILL at the write's file sync.
    o.signalAtFileSync = SIGKILL;
    const RunResult r = runOnSample("SAVE MAT FILE: ON\nCLOSE PROGRAM WHEN FINISHED: ON\n", o);
    EXPECT_EQ(r.signal, SIGKILL) << r.out;
    EXPECT_EQ(r.file("sample.mat"), "the saved state of an earlier run\n");
    std::vector<std::string> left;
    for (const std::string& f : r.files())
        if (std::regex_match(f, name)) left.push_back(f);
    // Exactly one temporary file is left, and its name matches the page's pattern.
    ASSERT_EQ(left.size(), 1u) << "files left: " << ::testing::PrintToString(r.files());
    // the complete saved state it was to become
    EXPECT_EQ(r.file(left[0]).substr(0, 6), "MATLAB");
}

// docs/script.md quotes the error of an option value that holds a NUL as the console prints it.
TEST(DocsExamples, TheScriptPageQuotesAnOptionValueWithANulAsTheConsolePrintsIt) {
    std::smatch said;
    const std::string page = pageText("script.md");
    // Captures the option before the NUL and the message the page quotes.
    ASSERT_TRUE(std::regex_search(page, said, std::regex(R"(\(`(CN: 4)`, a NUL and `x` give `([^`]+)`)")))
        << "script.md quotes no such message";
    const RunResult r = runOnSample("CLOSE PROGRAM WHEN FINISHED: ON\n%\n%\n%\n%\n%\nGRAPHS\n"
                                    "Cumulative count of received packets at node," + said[1].str() + std::string(1, '\0') +
                                    "x\n");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("\n" + said[2].str() + "\nError processing script file: line 8 !\n"), std::string::npos) << r.out;
}
