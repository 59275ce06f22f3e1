// The steps of a load called by name from the command line: the normalised copy of a wired
// trace (usun_linie_wired, four words), and the two steps of two arguments, which only the
// window functions' form reaches (zelkorn graphs NAME W1 W2): each word is a text, the folder
// a name that ends in "/".
#include "tests/support/normalised_wired.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>

using namespace zktest;

namespace {

RunOptions withFiles(std::map<std::string, std::string> inputs = {}) {
    RunOptions o;
    o.copies = {fixture("wired_drops.tr")};
    o.inputs = std::move(inputs);
    o.timeout = std::chrono::seconds(30);
    return o;
}

// The blank-separated fields of the trace's event lines.
std::vector<std::vector<std::string>> eventFields(const std::string& trace) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < 2 || line[1] != ' ' || std::string("+-rd").find(line[0]) == std::string::npos) continue;
        std::istringstream words(line);
        std::vector<std::string> f;
        for (std::string w; words >> w;) f.push_back(w);
        rows.push_back(f);
    }
    return rows;
}

double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

} // namespace

// The normalised copy of a trace that ns-2 wrote, with drops, read back with the wired read's
// format, holds the fields of every event line of the trace. Its name, a link to the trace,
// is replaced; the trace stays.
TEST(LoadStepsByName, NormalisedCopyOfAWiredTraceReadsBack) {
    RunOptions o = withFiles();
    o.links = {{"norm.tr", "wired_drops.tr"}};
    RunResult r = runZelkorn({"usun_linie_wired", "wired_drops.tr", "./", "norm.tr"}, o);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "");
    const std::vector<NormalisedRow> back = readNormalisedWired(r.file("norm.tr"));
    const std::vector<std::vector<std::string>> fields = eventFields(r.file("wired_drops.tr"));
    ASSERT_EQ(back.size(), 534u);
    ASSERT_EQ(fields.size(), back.size());
    size_t drops = 0;
    for (size_t i = 0; i < back.size(); ++i) {
        const NormalisedRow& b = back[i];
        const std::vector<std::string>& f = fields[i];
        SCOPED_TRACE("event line " + std::to_string(i + 1));
        ASSERT_EQ(f.size(), 12u);
        EXPECT_EQ(std::string(1, b.event), f[0]);
        drops += b.event == 'd';
        EXPECT_EQ(b.type, f[4] + std::string(15 - f[4].size(), ' '));
        EXPECT_EQ(b.flags, f[6]);
        const double numbers[] = {b.time, b.from, b.to, b.size, b.flow, b.source, b.destination, b.sequence, b.id};
        const size_t at[] = {1, 2, 3, 5, 7, 8, 9, 10, 11};
        for (size_t k = 0; k < std::size(at); ++k) EXPECT_EQ(numbers[k], number(f[at[k]])) << "field " << at[k] + 1;
    }
    EXPECT_EQ(drops, 22u);
    EXPECT_EQ(r.file("wired_drops.tr"), readFile(fixture("wired_drops.tr")));
    EXPECT_TRUE(r.file("norm.tr").starts_with("+ 0.1 1 2 cbr            500 ------- 2 1.0 3.1 0 0\n"));
}

// The line docs/traces.md shows normalised is what the program writes for the bundled trace.
TEST(LoadStepsByName, DocumentedLineOfTheSample) {
    const std::string doc = readFile(sourcePath("docs/traces.md"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(doc, m, std::regex("turns `([^`]*)`\\s+into `([^`]*)`")));
    RunOptions o;
    o.copies = {sourcePath("examples/sample.tr")};
    RunResult r = runZelkorn({"usun_linie_wired", "sample.tr", "./", "norm.tr"}, o);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(r.file("sample.tr").starts_with(m[1].str() + "\n"));
    EXPECT_TRUE(r.file("norm.tr").starts_with(m[2].str() + "\n")) << r.file("norm.tr").substr(0, 60);
}

// The own-format records read into the columns: "temp", the converted file, then deleted (a
// call by name reads no configuration, so the default deletes it); a file of another name
// kept; a first line that is neither the marker line nor a record skipped with a warning.
TEST(LoadStepsByName, TwoArgumentStepsThroughTheWindowFunction) {
    const std::string records = "s 1.0 0 AGT 0 cbr            512 0 0 2 0 0\n"
                                "r 1.5 2 AGT 0 cbr            512 1 0 2 0 0\n";
    const std::string own = "zelkornfmt\n" + records;
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::string file, text;
        std::string out = "";
        bool kept = true;
    };
    const Case cases[] = {
        {.what = "the converted file, deleted", .words = {"graphs", "zmien_kolumny", "temp", "./"}, .file = "temp",
         .text = own, .kept = false},
        {.what = "a file of another name, kept", .words = {"stats", "zmien_kolumny", "kept.zk", "./"}, .file = "kept.zk",
         .text = own},
        {.what = "a damaged first line", .words = {"stats", "zmien_kolumny", "damaged.zk", "./"}, .file = "damaged.zk",
         .text = "zelkornfmx\n" + records,
         .out = "WARNING: ./damaged.zk, line 1: the first line is neither the format marker line (\"zelkornfmt\") nor "
                "a record (the event field \"zelkornfmx\" is not one character) and has been skipped.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = runZelkorn(c.words, withFiles({{c.file, c.text}}));
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.hasFile(c.file), c.kept);
        if (c.kept) {
            EXPECT_EQ(r.file(c.file), c.text);
        }
    }
}

// What a call by name of a step refuses: the console, status 1, and the trace as it was.
TEST(LoadStepsByName, Refusals) {
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::string out;
    };
    const Case cases[] = {
        {"the normalised copy under the trace's own name", {"usun_linie_wired", "wired_drops.tr", "./", "wired_drops.tr"},
         "ERROR: Bad option!\nCannot write ./wired_drops.tr: it is the same file as the trace ./wired_drops.tr, which is "
         "being read; the trace is left as it is.\n"},
        {"an empty name for the normalised copy", {"usun_linie_wired", "wired_drops.tr", "./", ""},
         "ERROR: Bad option!\nCannot write ./: the file name is empty.\n"},
        {"a name for the normalised copy that ends in /", {"usun_linie_wired", "wired_drops.tr", "./", "norm/"},
         "ERROR: Bad option!\nCannot write ./norm/: the file name is empty.\n"},
        {"the folder itself as the normalised copy's name", {"usun_linie_wired", "wired_drops.tr", "./", "."},
         "ERROR: Bad option!\nCannot write ./.: the file name \".\" names a folder.\n"},
        {"a folder named without its /", {"usun_linie_wired", "wired_drops.tr", ".", "norm.tr"},
         "ERROR: Bad option!\nThe folder name . does not end in \"/\", as a folder's name must here (./ for the current "
         "folder).\n"},
        {"a step of two arguments given three", {"usun_czas", "wired_drops.tr", "./", "temp"},
         "ERROR: Bad option!\nToo many input arguments.\n"},
        {"the cut without an interval: a call by name sets none", {"graphs", "usun_czas", "wired_drops.tr", "./"},
         "No time interval is set for usun_czas to cut the trace to.\n"},
        {"a wired trace read as own-format records", {"graphs", "zmien_kolumny", "wired_drops.tr", "./"},
         "./wired_drops.tr, line 2: the level field \"2\" is not 3 characters long\n"},
    };
    const std::string trace = readFile(fixture("wired_drops.tr"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = runZelkorn(c.words, withFiles());
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.file("wired_drops.tr"), trace);
        EXPECT_EQ(r.files(), std::vector<std::string>{"wired_drops.tr"});
    }
}
