#pragma once
// What the per-packet measure end-to-end tests share: a case is one script line with the
// stem of the files it should write and what they should hold; a run puts every case of a
// test into one script on one trace and checks each case's files.
#include "counts_e2e.h"
#include "tests/support/reference/measures.h"
#include "tests/support/reference/shapes.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace measures_e2e {

using reference::Points;

enum class Expect {
    Graph,        // two columns, the points of want
    EmptyGraph,   // the single value 0
    NoRows,       // a data file without rows (a series of no points)
    NoFile        // nothing written at all: no file whose name begins with the stem
};

struct Case {
    std::string what;
    std::string line;   // the script line
    std::string stem;   // the description with ":" as "_" and line feeds as blanks
    Expect expect = Expect::Graph;
    Points want;
};

// Describes the case from the reference points: the empty graph when there are none.
inline Case graphCase(std::string what, std::string line, std::string stem, Points want) {
    Case c{std::move(what), std::move(line), std::move(stem), Expect::Graph, std::move(want)};
    if (c.want.x.empty()) c.expect = Expect::EmptyGraph;
    return c;
}

// The menu label of a command.
inline const std::string& label(const std::string& tag) {
    static const auto labels = counts_e2e::labels();
    return labels.at(tag);
}

// A script line: the command's label and its options (each with its own comma).
inline std::string line(const std::string& tag, const std::string& options = "") {
    return label(tag) + "," + options;
}

// A stem: the command's label, " X_" and the description input, then further codes.
inline std::string stem(const std::string& tag, const std::string& input, const std::string& codes = "") {
    return label(tag) + " X_" + input + codes;
}

inline std::string nodes(int a, int s) { return " CN_" + std::to_string(a) + " ON_" + std::to_string(s); }

inline void check(const zktest::RunResult& r, const std::string& plik, const Case& c) {
    SCOPED_TRACE(c.what + ": " + c.stem);
    const std::string data = plik + "-" + c.stem + ".zkn";
    if (c.expect == Expect::NoFile) {
        for (const std::string& name : r.files())
            for (const std::string& head : {plik + "-" + c.stem, plik + "-STATS-" + c.stem})
                EXPECT_NE(name.rfind(head, 0), 0u) << name;
        return;
    }
    ASSERT_TRUE(r.hasFile(data)) << r.out;
    if (c.expect == Expect::NoRows) {
        EXPECT_EQ(r.file(data), "");
        return;
    }
    if (c.expect == Expect::EmptyGraph) {
        EXPECT_EQ(r.file(data), "0\n");
        return;
    }
    counts_e2e::expectPoints(r, plik, c.stem, c.want);
}

// Runs every case in one script on the trace (a fixture path) and checks each.
inline void runCases(const std::string& tracePath, const std::vector<Case>& cases, bool jpeg = false,
                     std::chrono::seconds timeout = std::chrono::seconds(180)) {
    const std::string plik = tracePath.substr(tracePath.find_last_of('/') + 1);
    std::vector<std::string> lines;
    for (const Case& c : cases) lines.push_back(c.line);
    const auto r = counts_e2e::runGraphScript(tracePath, lines, jpeg, timeout);
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out;
    for (const Case& c : cases) check(r, plik, c);
}

} // namespace measures_e2e
