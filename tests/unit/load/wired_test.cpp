#include "load/wired.h"
#include "platform/error.h"
#include "tests/support/run.h"
#include "same_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

using namespace zk;
using zktest::expectSameColumns;

namespace {

TraceColumns read(const std::string& text, std::optional<Interval> cut = std::nullopt) {
    return readWired(text.data(), text.data() + text.size(), ReadSource{"t.tr", 1}, cut);
}

std::string readError(const std::string& text, std::optional<Interval> cut = std::nullopt) {
    try {
        read(text, cut);
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(WiredReader, FieldsOfTwelveAndSixteenFieldLines) {
    TraceColumns c = read(
        "r 1.5 3 4 tcp 1000 ------- 1 3.1 4.0 7 42\n"
        "+ 1.6 0 2 cbr 210 ---A--- 2 0.0 3.1 8 43 1 2 3 4\n"
        "- 1.7 0 2 abcdefghijklmno 40 ------- 2 0.0 3.1 9 44\n");
    ASSERT_EQ(c.rows(), 3u);
    EXPECT_EQ(c.C1[0], 'r');
    EXPECT_DOUBLE_EQ(c.C2[0], 1.5);
    EXPECT_EQ(c.C3[0], 3);
    EXPECT_EQ(c.C4[0], 4);
    EXPECT_EQ(c.type(0), "tcp            ");   // type padded to 15 characters
    EXPECT_EQ(c.C6[0], 1000);
    EXPECT_EQ(c.flagText(0), "-------");
    EXPECT_EQ(c.C8[0], 1);
    EXPECT_DOUBLE_EQ(c.C9[0], 3.1);            // node.port, cut to the node later
    EXPECT_DOUBLE_EQ(c.C10[0], 4.0);
    EXPECT_EQ(c.C11[0], 7);
    EXPECT_EQ(c.C12[0], 42);
    EXPECT_EQ(c.flagText(1), "---A---");       // a sixteen-field line: the last four are not read
    EXPECT_EQ(c.C12[1], 43);
    EXPECT_EQ(c.type(2), "abcdefghijklmno");   // exactly 15 characters
    EXPECT_EQ(c.C6[2], 40);
    EXPECT_EQ(c.types.size(), 3u);
    EXPECT_EQ(c.flags.size(), 2u);
}

// Lines off the usual form still read as before: whole numbers written with a sign, a point
// or an exponent, ten digits, a line that ends in a blank.
TEST(WiredReader, NumbersInLessUsualForms) {
    struct Case {
        const char* what;
        const char* line;
        int32_t from, size, flow, seq, id;
        double time;
    };
    const Case cases[] = {
        {.what = "the usual form", .line = "r 1.25 3 4 tcp 1000 ------- 1 3.1 4.0 7 42", .from = 3, .size = 1000, .flow = 1, .seq = 7, .id = 42, .time = 1.25},
        {.what = "plus signs", .line = "r +1.25 +3 4 tcp +1000 ------- 1 3.1 4.0 7 +42", .from = 3, .size = 1000, .flow = 1, .seq = 7, .id = 42, .time = 1.25},
        {.what = "points and exponents", .line = "r 1.25e0 3.0 4 tcp 1e3 ------- 1 3.1 4.0 7.0 42", .from = 3, .size = 1000, .flow = 1, .seq = 7, .id = 42, .time = 1.25},
        {.what = "ten digits", .line = "r 1.25 3 4 tcp 1000 ------- 1 3.1 4.0 -1 2147483647", .from = 3, .size = 1000, .flow = 1, .seq = -1, .id = 2147483647, .time = 1.25},
        {.what = "negative and zero", .line = "r -0 -3 4 tcp 0 ------- -1 3.1 4.0 -0 0", .from = -3, .size = 0, .flow = -1, .seq = 0, .id = 0, .time = -0.0},
        {.what = "a blank at the end", .line = "r 1.25 3 4 tcp 1000 ------- 1 3.1 4.0 7 42 ", .from = 3, .size = 1000, .flow = 1, .seq = 7, .id = 42, .time = 1.25},
    };
    for (const Case& k : cases) {
        TraceColumns c = read(std::string(k.line) + "\n");
        ASSERT_EQ(c.rows(), 1u) << k.what;
        EXPECT_EQ(c.C2[0], k.time) << k.what;
        EXPECT_EQ(c.C3[0], k.from) << k.what;
        EXPECT_EQ(c.C4[0], 4) << k.what;
        EXPECT_EQ(c.type(0), "tcp            ") << k.what;
        EXPECT_EQ(c.C6[0], k.size) << k.what;
        EXPECT_EQ(c.C8[0], k.flow) << k.what;
        EXPECT_EQ(c.C9[0], 3.1) << k.what;
        EXPECT_EQ(c.C11[0], k.seq) << k.what;
        EXPECT_EQ(c.C12[0], k.id) << k.what;
    }
    // types and flags that begin alike are told apart
    TraceColumns t = read(
        "r 1 0 1 tcp 40 ------- 1 1.0 0.0 1 5\n"
        "r 1 0 1 tcpack 40 ---A--- 1 1.0 0.0 1 5\n"
        "r 1 0 1 tc 40 ---A--A 1 1.0 0.0 1 5\n"
        "r 1 0 1 tcp 40 ---A--- 1 1.0 0.0 1 5\n");
    EXPECT_EQ(t.C5, (std::vector<uint16_t>{0, 1, 2, 0}));
    EXPECT_EQ(t.C7, (std::vector<int32_t>{0, 1, 2, 1}));
    EXPECT_EQ(t.type(2), "tc             ");
    EXPECT_NE(readError("r 1 0 1 ack 40 ------- 1 1.0 0.0 1 2147483648\n").find("packet id"), std::string::npos);
    EXPECT_NE(readError("r 1 0 1 ack 40 ------- 1 1.0 0.0 1 --5\n").find("packet id"), std::string::npos);
}

TEST(WiredReader, LineEndsAndLinesThatAreNoEvents) {
    TraceColumns c = read(
        "v 0.1 eval {set sim_annotation {start}}\n"
        "\n"
        "r 1 0 1 ack 40 ------- 1 1.0 0.0 1 5\r\n"
        "r1 2 0 1 ack 40 ------- 1 1.0 0.0 1 5\n"
        "# a comment\n"
        "d 2 1 2 ack 40 ------- 1 1.0 0.0 2 6");   // last line without a line feed
    ASSERT_EQ(c.rows(), 2u);
    EXPECT_EQ(c.C12[0], 5);                      // the CR is no part of the packet id
    EXPECT_EQ(c.C1[1], 'd');
    EXPECT_EQ(c.C12[1], 6);
    EXPECT_TRUE(read("").empty());
}

TEST(WiredReader, MisfitLinesNameTheFileAndTheLine) {
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"r 1 0 1 ack 40 ------- 1 1.0 0.0 1 5\nr 1 0 1 ack 40\n", "t.tr, line 2: the flags field is missing"},
        {"r 1 0 1 averyveryverylongtype 40 ------- 1 1.0 0.0 1 5\n", "line 1: the packet type \"averyveryverylongtype\" is longer than 15 characters"},
        {"+ 1 0 1 ack 40 ---- 1 1.0 0.0 1 5\n", "line 1: the flags field \"----\" is not 7 characters long"},
        {"+ x 0 1 ack 40 ------- 1 1.0 0.0 1 5\n", "line 1: the time field \"x\" is not a number"},
        {"+ 1 0 1 ack 40 ------- 1 1.0 0.0 1 5a\n", "line 1: the packet id field \"5a\" is not a number"},
        {"\n\nd 1 0 1 ack 40 -------  1 1.0 0.0 1 5\n", "t.tr, line 3: the flow id field is empty"},
    };
    for (const Case& k : cases) EXPECT_NE(readError(k.text).find(k.error), std::string::npos) << readError(k.text);
}

TEST(WiredReader, IntervalCut) {
    const std::string trace =
        "+ 1 0 1 cbr 100 ------- 1 0.0 1.0 0 0\n"
        "# comment between events\n"
        "- 2 0 1 cbr 100 ------- 1 0.0 1.0 0 0\n"
        "r 3 0 1 cbr 100 ------- 1 0.0 1.0 0 0\n"
        "\n"
        "+ 4 0 1 cbr 100 ------- 1 0.0 1.0 1 1\n"
        "+ 5 0 1 cbr 100 ------- 1 0.0 1.0 1 1\n"
        "+ 3.5 0 1 cbr 100 ------- 1 0.0 1.0 1 1\n";
    struct Case { double a, b; std::vector<double> times; };
    const Case cases[] = {
        {2, 4, {2, 3, 4}},           // both ends kept
        {0, 100, {1, 2, 3, 4, 5, 3.5}},
        {0, 4.5, {1, 2, 3, 4}},      // 5 stops the cut: 3.5 is not read
        {4.5, 100, {5}},
        {0, 0.5, {}},                // before the first event: the first line ends the cut
        {6, 7, {}},                  // after the last event
        {3.2, 3.7, {}},              // 4 stops before 3.5 is reached
    };
    for (const Case& k : cases) {
        TraceColumns c = read(trace, Interval{k.a, k.b});
        EXPECT_EQ(c.C2, k.times) << k.a << " " << k.b;
    }
    // nothing after the stop is read; an event line whose time is no number is an error
    // where the cut reads it
    EXPECT_EQ(read(trace + "r x\n", Interval{0, 4.5}).rows(), 4u);
    EXPECT_NE(readError("+ 1 0 1 cbr 100 ------- 1 0.0 1.0 0 0\nr x 0 1\n", Interval{0, 5}).find("line 2"), std::string::npos);
}

// Chunks cut on several cores join in file order, with one type table in order of first
// appearance; a fault deep in the file names its line; the cut ends in a late chunk.
TEST(WiredReader, LargeTextParsedInChunks) {
    std::string text;
    const int lines = 120000;
    const char* types[] = {"cbr", "tcp", "ack"};
    for (int i = 0; i < lines; ++i) {
        const char* type = i < 100000 ? types[i % 2] : types[i % 3];
        text += "r " + std::to_string(i) + ".5 1 2 " + type + " " + std::to_string(40 + i % 7) +
                " ------- 1 1.0 2.0 " + std::to_string(i) + " " + std::to_string(i) + "\n";
    }
    TraceColumns c = read(text);
    ASSERT_EQ(c.rows(), static_cast<size_t>(lines));
    for (int i = 0; i < lines; i += 997) {
        ASSERT_EQ(c.C12[static_cast<size_t>(i)], i);
        ASSERT_EQ(c.type(static_cast<size_t>(i)), std::string(i < 100000 ? types[i % 2] : types[i % 3]) + std::string(12, ' '));
    }
    EXPECT_EQ(c.types, (std::vector<std::string>{"cbr            ", "tcp            ", "ack            "}));

    TraceColumns cut = read(text, Interval{1000, 110000});
    ASSERT_EQ(cut.rows(), 109000u);
    EXPECT_EQ(cut.C12.front(), 1000);
    EXPECT_EQ(cut.C12.back(), 109999);

    // the same text from a file, read in blocks: a line across a block's end, a very long
    // line that is no event, the last line without a line feed
    std::string dir = zktest::makeTempDir();
    const size_t at = text.find('\n', 1000000) + 1;
    std::string withLong = text.substr(0, at) + "# " + std::string(700000, 'x') + "\n" + text.substr(at);
    withLong.pop_back();
    zktest::writeFile(dir + "/big.tr", withLong);
    TraceColumns fromFile = readWiredFile(dir + "/big.tr");
    EXPECT_EQ(fromFile.C12, c.C12);
    EXPECT_EQ(fromFile.C2, c.C2);
    EXPECT_EQ(fromFile.C5, c.C5);
    EXPECT_EQ(readWiredFile(dir + "/big.tr", Interval{1000, 110000}).C12, cut.C12);

    std::string broken = text;
    size_t bad = broken.find("r 115000.5");
    broken.replace(bad, 1, "d 1");   // "d 1115000.5 ..." has one field too many at the front
    broken.insert(broken.find('\n', bad), " x");
    EXPECT_NE(readError(broken).find("t.tr, line 115001: "), std::string::npos) << readError(broken);
    zktest::writeFile(dir + "/broken.tr", broken);
    try {
        readWiredFile(dir + "/broken.tr");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("/broken.tr, line 115001: "), std::string::npos) << e.what();
    }
}

namespace {

// A wired trace of random lines in every form the reader takes: the usual line and its
// numbers in less usual forms, long types and numbers, more fields, a blank at the end,
// carriage returns, lines that are no events; the last line has no line feed.
std::string randomLines(std::mt19937& rng, size_t bytes) {
    auto pick = [&](std::initializer_list<const char*> forms) {
        return std::string(forms.begin()[std::uniform_int_distribution<size_t>(0, forms.size() - 1)(rng)]);
    };
    auto num = [&](int most) { return std::to_string(std::uniform_int_distribution<int>(0, most)(rng)); };
    auto whole = [&] {
        switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
        case 0: return pick({"-5", "+5", "3.0", "1e2", "-0", "0"});
        case 1: return pick({"123456789", "1234567890", "12345678", "-12345678", "2147483647"});
        default: return num(rng() % 2 ? 9 : 99999);
        }
    };
    auto decimal = [&] {
        switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
        case 0: return pick({"+1.5", "1.5e0", "0.1234567890123456", "123456789.1234567", ".5", "5.", "-2.25", "7"});
        case 1: return num(99999999) + "." + num(99999999);
        case 2: return num(99) + ".0";   // an address of port 0
        default: return num(300) + "." + num(999999);
        }
    };
    std::string text;
    while (text.size() < bytes) {
        const int kind = std::uniform_int_distribution<int>(0, 39)(rng);
        if (kind == 0) {
            text += pick({"", "# a comment", "v 0.1 eval {set sim_annotation {start}}", "r1 2 0 1 ack 40", "x 1 2"});
        } else {
            text += pick({"+", "-", "r", "d"}) + " " + decimal() + " " + whole() + " " + whole() + " " +
                    pick({"tcp", "cbr", "ack", "a", "abcdefghijklmno"}) + " " + whole() + " " +
                    pick({"-------", "---A---", "C------"}) + " " + whole() + " " + decimal() + " " + decimal() + " " +
                    whole() + " " + whole();
            if (kind == 1) text += " 1 2 3 4";
            if (kind == 2) text += " ";
        }
        text += kind == 3 ? "\r\n" : "\n";
    }
    text.pop_back();
    return text;
}

} // namespace

// A whole read finds the line ends as it parses and cuts the usual line at its blanks at
// once; a read with an interval takes every line on its own through the field-by-field
// reader. With an interval that holds every time both give the same columns, from memory
// and from a file read in blocks, and a misfit line is named alike.
TEST(WiredReader, WholeReadAgreesWithTheLineByLineRead) {
    const Interval all{-1e300, 1e300};
    std::string dir = zktest::makeTempDir();
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        const std::string text = randomLines(rng, seed <= 2 ? size_t{3} << 20 : 20000);
        const std::string what = "seed " + std::to_string(seed);
        TraceColumns whole = read(text);
        ASSERT_GT(whole.rows(), 0u) << what;
        expectSameColumns(whole, read(text, all), what + ", line by line");
        zktest::writeFile(dir + "/random.tr", text);
        expectSameColumns(readWiredFile(dir + "/random.tr"), whole, what + ", from a file");

        // a misfit line somewhere after the first third
        std::string broken = text;
        const size_t at = broken.find('\n', broken.size() / 3) + 1;
        broken.insert(at, "r 1 0 1 ack 40 ------- 1 1.0 0.0 1 5x\n");
        const long line = 1 + static_cast<long>(std::count(broken.begin(), broken.begin() + static_cast<long>(at), '\n'));
        const std::string want = "t.tr, line " + std::to_string(line) + ": the packet id field \"5x\" is not a number";
        EXPECT_EQ(readError(broken), want) << what;
        EXPECT_EQ(readError(broken, all), want) << what;
    }
}

// The short forms read without a library call give exactly what a full conversion gives.
TEST(FieldNumbers, ShortFormsAgreeWithAFullConversion) {
    std::vector<std::string> texts = {"0", "-0", "7", "-1", "123456789", "1234567890", "-2147483648", "0.1", "1.0",
                                      "3.1", "-1.255", "12.345678", "0.000001", "99999.999999999", "1e3",
                                      "1.5E-2", "123456789012345.6", ".5", "5.", "+4"};
    unsigned seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1103515245u + 12345u;
        std::string t = std::to_string(seed % 100000) + "." + std::to_string(seed % 9973);
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        double want = std::strtod(t.c_str(), nullptr);
        EXPECT_EQ(FieldCursor::toDouble(t, "x"), want) << t;
    }
    EXPECT_EQ(FieldCursor::toInt("-2147483648", "x"), INT32_MIN);
    EXPECT_EQ(FieldCursor::toInt("3.0", "x"), 3);
    EXPECT_THROW(FieldCursor::toInt("2147483648", "x"), LineFault);
    EXPECT_THROW(FieldCursor::toInt("1.5", "x"), LineFault);
    EXPECT_THROW(FieldCursor::toDouble("1..5", "x"), LineFault);
    EXPECT_THROW(FieldCursor::toDouble("-", "x"), LineFault);
}
