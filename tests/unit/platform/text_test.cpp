#include "platform/text.h"
#include "tests/support/hard_numbers.h"

#include "platform/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

using namespace zk;

TEST(Num2Str, DefaultForm) {
    struct Case { double x; const char* want; };
    const Case cases[] = {
        {3.14159, "3.1416"}, {123.456, "123.456"}, {0.00123456, "0.0012346"}, {12.5, "12.5"},
        {0, "0"}, {-0.0, "0"}, {42, "42"}, {-7, "-7"},
        {1e20, "100000000000000000000"}, {123456789, "123456789"},
        {-2.5, "-2.5"}, {1234.56789, "1234.5679"}, {0.1, "0.1"},
    };
    for (auto& c : cases) EXPECT_EQ(num2str(c.x), c.want) << c.x;
}

TEST(Num2Str, DigitForm) {
    EXPECT_EQ(num2str(1e-05, 6), "1e-05");
    EXPECT_EQ(num2str(1500, 3), "1.5e+03");
    EXPECT_EQ(num2str(0.5, 6), "0.5");
    EXPECT_EQ(num2str(2.0 / 3, 10), "0.6666666667");
    EXPECT_EQ(num2str(-0.0, 4), "0");
}

TEST(Num2Str, FixedForm) {
    EXPECT_EQ(fixed(1.5, 3), "1.500");
    EXPECT_EQ(fixed(2.0 / 3, 10), "0.6666666667");
    EXPECT_EQ(fixed(7, 0), "7");
}

namespace {

// The three forms as C's printf writes them: the reference the writers must match byte for
// byte.
std::string printed(const char* format, int digits, double x) {
    char buf[2048];
    const int n = std::snprintf(buf, sizeof buf, format, digits, x);
    return std::string(buf, static_cast<size_t>(n));
}
std::string printedDefault(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0 ? "-Inf" : "Inf";
    if (x == std::floor(x)) return x == 0 ? "0" : printed("%.*f", 0, x);
    const double ax = std::fabs(x);
    const int intDigits = ax >= 1 ? static_cast<int>(std::floor(std::log10(ax))) + 1 : 0;
    const std::string t = printed("%.*g", std::max(5, intDigits + 4), x);
    return t == "-0" ? "0" : t;
}
std::string printedDigits(double x, int n) {
    if (!std::isfinite(x)) return printedDefault(x);
    const std::string t = printed("%.*g", n, x);
    return t == "-0" ? "0" : t;
}
std::string printedFixed(double x, int prec) {
    if (!std::isfinite(x)) return printedDefault(x);
    return printed("%.*f", prec, x);
}

} // namespace

TEST(NumberWriter, MatchesPrintfByteForByte) {
    const std::vector<double> xs = zktest::hardNumbers(60000);
    size_t checked = 0;
    for (size_t k = 0; k < xs.size(); ++k) {
        const double x = xs[k];
        ASSERT_EQ(num2str(x), printedDefault(x)) << std::hexfloat << x;
        for (int prec = 0; prec <= 17; ++prec) {
            // the largest values at every precision on a part of the set: 300 digits each
            if (std::fabs(x) > 1e30 && k % 16 != 0) continue;
            ASSERT_EQ(fixed(x, prec), printedFixed(x, prec)) << std::hexfloat << x << " PREC " << prec;
            if (prec > 0) ASSERT_EQ(num2str(x, prec), printedDigits(x, prec)) << std::hexfloat << x << " n " << prec;
            ++checked;
        }
    }
    for (double x : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        EXPECT_EQ(num2str(x), printedDefault(x));
        EXPECT_EQ(fixed(x, 4), printedFixed(x, 4));
        EXPECT_EQ(num2str(x, 4), printedDigits(x, 4));
    }
    // precisions past the usual ones, and numbers appended to a text
    EXPECT_EQ(fixed(0.1, 60), printedFixed(0.1, 60));
    EXPECT_EQ(num2str(1.0 / 3, 80), printedDigits(1.0 / 3, 80));
    std::string line = "x ";
    appendFixed(line, -0.0004, 3);
    appendNum(line, 2.5);
    appendNum(line, 1e-5, 3);
    EXPECT_EQ(line, "x -0.0002.51e-05");
    EXPECT_GT(checked, 500000u);
}

TEST(Str2Num, DecimalLiteralsOnly) {
    struct Case { const char* text; std::vector<double> want; };
    const Case cases[] = {
        {"5", {5}}, {" -3.5 ", {-3.5}}, {"+2", {2}}, {"1e3", {1000}}, {"2.5E-1", {0.25}},
        {".5", {0.5}}, {"5.", {5}}, {"7\r\n", {7}}, {"1 2  3", {1, 2, 3}}, {"\t4\t", {4}},
        {"", {}}, {"   ", {}}, {"inf", {}}, {"Inf", {}}, {"nan", {}}, {"0x10", {}},
        {"1+1", {}}, {"abc", {}}, {"1 abc", {}}, {"e5", {}}, {"1e", {}}, {"-", {}}, {".", {}},
        {"1,2", {}}, {"--1", {}},
    };
    for (auto& c : cases) EXPECT_EQ(str2num(c.text), c.want) << '"' << c.text << '"';
}

TEST(Str2Num, Scalar) {
    EXPECT_EQ(str2scalar("2.5"), 2.5);
    EXPECT_FALSE(str2scalar("1 2"));
    EXPECT_FALSE(str2scalar(""));
}

TEST(TextHelpers, SplitKeepsEmptyFields) {
    EXPECT_EQ(split("a||b", '|'), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(split("", '|'), (std::vector<std::string>{""}));
    EXPECT_EQ(split("x|", '|'), (std::vector<std::string>{"x", ""}));
}

TEST(TextHelpers, SubstringsAreCaseSensitive) {
    EXPECT_TRUE(contains("run.mat.tr", ".mat"));
    EXPECT_FALSE(contains("run.MAT", ".mat"));
    EXPECT_EQ(findAll("aaa", "aa"), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(padRight("tcp", 5), "tcp  ");
    EXPECT_EQ(replaceAll("a:b:c", ":", "_"), "a_b_c");
}

TEST(LineReader, KeepsLineEndsAndLastLineWithoutOne) {
    std::string path = testing::TempDir() + "/lines.txt";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("one\r\ntwo\nthree", f);
        std::fclose(f);
    }
    LineReader in(path);
    EXPECT_EQ(in.next(), "one\r\n");
    EXPECT_EQ(in.next(), "two\n");
    EXPECT_EQ(in.next(), "three");
    EXPECT_FALSE(in.next());
    EXPECT_EQ(in.lineNumber(), 3);
    EXPECT_THROW(LineReader(path + ".missing"), Error);
}

TEST(LineReader, KeepsNulBytesInsideALine) {
    std::string path = testing::TempDir() + "/nul.txt";
    const std::string text("a\0b\n\0\nend\0", 10);
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    LineReader in(path);
    EXPECT_EQ(in.next(), std::string("a\0b\n", 4));
    EXPECT_EQ(in.next(), std::string("\0\n", 2));
    EXPECT_EQ(in.next(), std::string("end\0", 4));
    EXPECT_FALSE(in.next());
    EXPECT_EQ(in.lineNumber(), 3);
}
