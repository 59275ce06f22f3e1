/*
 * Checks the text helpers: num2str and fixed byte for byte against C's printf, writeFixed against
 * std::to_chars, the strict readers str2num, str2scalar and decimalNumber, the small string
 * helpers, quoteText's escaping and cutting, and LineReader's splitting into lines. References are
 * built in the test with snprintf or to_chars and compared over many generated hard values, so any
 * difference in rounding, sign or length shows.
 */
#include "platform/text.h"
#include "tests/support/hard_numbers.h"
#include "tests/support/run.h"

#include "platform/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace zk;

TEST(Num2Str, DefaultForm) {
    struct Case { double x; const char* want; };
    // The default form keeps at least five significant digits and four more than the whole part
    // has: 1234.56789 has four whole digits, so eight digits give 1234.5679, while 0.00123456 gets
    // five and gives 0.0012346.
    const Case cases[] = {
        {3.14159, "3.1416"}, {123.456, "123.456"}, {0.00123456, "0.0012346"}, {12.5, "12.5"},
        {0, "0"}, {-0.0, "0"}, {42, "42"}, {-7, "-7"},
        {1e20, "100000000000000000000"}, {123456789, "123456789"},
        {-2.5, "-2.5"}, {1234.56789, "1234.5679"}, {0.1, "0.1"},
    };
    for (auto& c : cases) EXPECT_EQ(num2str(c.x), c.want) << c.x;
}

TEST(Num2Str, DigitForm) {
    // The digit form follows %g: 1e-05 has an exponent below -4 and 1500 at three digits has an
    // exponent of 3, not below the precision, so both take the exponent form.
    EXPECT_EQ(num2str(1e-05, 6), "1e-05");
    EXPECT_EQ(num2str(1500, 3), "1.5e+03");
    EXPECT_EQ(num2str(0.5, 6), "0.5");
    EXPECT_EQ(num2str(2.0 / 3, 10), "0.6666666667");
    // Negative zero is written as 0 in this form too.
    EXPECT_EQ(num2str(-0.0, 4), "0");
}

TEST(Num2Str, FixedForm) {
    // fixed writes exactly the given number of decimals, with trailing zeros kept.
    EXPECT_EQ(fixed(1.5, 3), "1.500");
    EXPECT_EQ(fixed(2.0 / 3, 10), "0.6666666667");
    EXPECT_EQ(fixed(7, 0), "7");
}

namespace {

// The three forms as C's printf writes them: the reference the writers must match byte for
// byte.
std::string printed(const char* format, int digits, double x) {
    // 2048 bytes hold the largest double at 17 decimals (309 whole digits) as well as the 60 and
    // 80 digit cases below.
    char buf[2048];
    const int n = std::snprintf(buf, sizeof buf, format, digits, x);
    return std::string(buf, static_cast<size_t>(n));
}
std::string printedDefault(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0 ? "-Inf" : "Inf";
    // Whole numbers are written in full with no decimals, so 1e20 gives 21 digits; 0 and -0 both
    // give 0.
    if (x == std::floor(x)) return x == 0 ? "0" : printed("%.*f", 0, x);
    const double ax = std::fabs(x);
    // The count of whole digits, e.g. 3 for 123.456, gives %.7g and so 123.456; values below 1
    // count 0 whole digits and get five digits.
    const int intDigits = ax >= 1 ? static_cast<int>(std::floor(std::log10(ax))) + 1 : 0;
    const std::string t = printed("%.*g", std::max(5, intDigits + 4), x);
    return t == "-0" ? "0" : t;
}
std::string printedDigits(double x, int n) {
    // NaN and the infinities are words in every form, not printf's own spellings.
    if (!std::isfinite(x)) return printedDefault(x);
    const std::string t = printed("%.*g", n, x);
    // %g writes negative zero as -0; the writers give 0.
    return t == "-0" ? "0" : t;
}
std::string printedFixed(double x, int prec) {
    if (!std::isfinite(x)) return printedDefault(x);
    return printed("%.*f", prec, x);
}

} // namespace

TEST(NumberWriter, MatchesPrintfByteForByte) {
    // Each value is checked in the default form once, in the fixed form at precisions 0 to 17, and
    // in the digit form at 1 to 17.
    const std::vector<double> xs = zktest::hardNumbers(60000);
    size_t checked = 0;
    for (size_t k = 0; k < xs.size(); ++k) {
        const double x = xs[k];
        ASSERT_EQ(num2str(x), printedDefault(x)) << std::hexfloat << x;
        for (int prec = 0; prec <= 17; ++prec) {
            // the largest values at every precision on a part of the set: 300 digits each
            if (std::fabs(x) > 1e30 && k % 16 != 0) continue;
            ASSERT_EQ(fixed(x, prec), printedFixed(x, prec)) << std::hexfloat << x << " PREC " << prec;
            if (prec > 0) {
                ASSERT_EQ(num2str(x, prec), printedDigits(x, prec)) << std::hexfloat << x << " n " << prec;
            }
            ++checked;
        }
    }
    // NaN and both infinities go through all three forms.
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
    // -0.0004 at three decimals keeps its sign as printf does ("-0.000"), and the appends add no
    // separator between the numbers.
    EXPECT_EQ(line, "x -0.0002.51e-05");
    // The floor shows that skipping the large values still leaves most checks in place.
    EXPECT_GT(checked, 500000u);
}

namespace {

// writeFixed against std::to_chars, whose bytes the files had before numbers got a writer of
// their own; the first difference is described.
std::string fixedDifference(double x, int prec) {
    char want[numberRoom(40)], got[numberRoom(40)];
    // The length of each string comes from the end pointer each writer returns.
    const std::string_view a(want, static_cast<size_t>(
                                       std::to_chars(want, want + sizeof want, x, std::chars_format::fixed, prec).ptr - want));
    const std::string_view b(got, static_cast<size_t>(writeFixed(got, x, prec) - got));
    if (a == b) return {};
    // The failing value is shown in hexadecimal float form, so the exact double can be rebuilt.
    char hex[64];
    std::snprintf(hex, sizeof hex, "%a", x);
    return std::string(hex) + " PREC " + std::to_string(prec) + ": " + std::string(b) + " instead of " + std::string(a);
}

// The decimal ties that a double can hold at precision p: the odd multiples of 2^-(p+1).
std::vector<double> ties(int p) {
    std::vector<double> v;
    // An odd multiple of 2^-(p+1) ends in the digit 5 at decimal place p+1: for p = 2, 1 * 2^-3 =
    // 0.125 lies exactly between 0.12 and 0.13.
    for (double odd : {1.0, 3.0, 5.0, 7.0, 19.0, 12345.0, 1048577.0, 4503599627370495.0})
        v.push_back(std::ldexp(odd, -(p + 1)));
    return v;
}

// Each value, its neighbours one and two steps away, and the negatives of all of them (the
// finite ones: infinities are words of their own).
std::vector<double> withNeighbours(std::vector<double> core) {
    std::vector<double> v;
    for (double x : core) {
        const double down = std::nextafter(x, -HUGE_VAL), up = std::nextafter(x, HUGE_VAL);
        for (double y : {x, down, up, std::nextafter(down, -HUGE_VAL), std::nextafter(up, HUGE_VAL)})
            if (std::isfinite(y)) v.insert(v.end(), {y, -y});
    }
    return v;
}

} // namespace

TEST(FixedWriter, HardValuesGiveTheBytesOfToChars) {
    struct Case {
        const char* what;
        std::vector<double> values;
    };
    std::vector<double> tiesEverywhere, nearHalves, carries, everyLength;
    for (int p = 0; p <= 20; ++p) {
        const double power = std::pow(10.0, p);
        // Powers of ten from 1 to 1e20 give whole parts from 1 to 21 digits; power - 1 is all
        // nines, which carry when rounded.
        everyLength.insert(everyLength.end(), {power - 1, power, power + 0.25});
        const std::vector<double> t = ties(p);
        tiesEverywhere.insert(tiesEverywhere.end(), t.begin(), t.end());
        const double unit = std::pow(10.0, -p);
        for (double k : {0.0, 1.0, 2.0, 9.0, 99.0, 123.0, 99999.0, 1e9})
            nearHalves.push_back((k + 0.5) * unit);   // the nearest double to a decimal half
        for (double whole : {0.0, 9.0, 99.0, 999999.0})
            carries.push_back(whole + 1 - 0.4 * unit);   // rounds up into the next whole number
    }
    const Case cases[] = {
        {.what = "exact ties such as 0.5, 2.5, 0.125, rounded to the even digit, and their neighbours",
         .values = withNeighbours(tiesEverywhere)},
        {.what = "values next to decimal halves", .values = withNeighbours(nearHalves)},
        {.what = "values whose decimals carry into the whole part", .values = withNeighbours(carries)},
        {.what = "negative zero and negatives that round to zero",
         .values = {-0.0, -1e-300, -4.9406564584124654e-324, -0.0004, -0.0005, -0.0006, -0.4, -0.5, -1e-18}},
        {.what = "whole parts of every length", .values = withNeighbours(everyLength)},
        {.what = "whole numbers near 2^53 and 2^63",
         .values = withNeighbours({0x1p52, 0x1p53, 0x1p53 + 2, 0x1p63, 0x1p64, 1e15, 1e16, 1e18, 1e19, 123456789012345678.0})},
        {.what = "huge and tiny values",
         .values = withNeighbours({1e22, 1e23, 1e300, 1.7976931348623157e308, 2.2250738585072014e-308,
                                   4.9406564584124654e-324, 1e-5, 1e-17, 1e-19, 1e-20})},
        {.what = "decimals that fill the integers of the scaled fraction",
         .values = withNeighbours({0.9999999999999999, 0.123456789012345678, 0.5000000000000001, 1.0 / 3, 2.0 / 3,
                                   0.1, 0.7, 4503599627370495.5, 1e15 + 0.5})},
    };
    for (const Case& c : cases)
        for (double x : c.values)
            for (int prec = 0; prec <= 25; ++prec) ASSERT_EQ(fixedDifference(x, prec), "") << c.what;
}

TEST(FixedWriter, MillionsOfDataFileNumbersGiveTheBytesOfToChars) {
    // numbers of the shapes the data files hold, each at a few of the precisions in turn
    std::mt19937_64 rng(27);
    std::uniform_real_distribution<double> unit(0, 1);
    // Seven shapes of number in turn by k % 7, from a fixed seed so that a failure repeats.
    auto number = [&](size_t k) -> double {
        switch (k % 7) {
        case 0: return std::round(unit(rng) * 1e9) / 1e6;                                 // times: 123.456789
        case 1: return static_cast<double>(rng() % 10000000);                            // counts, ids
        case 2: return static_cast<double>(40 + rng() % 1461);                           // sizes
        case 3: return unit(rng) * 1000 - 500;                                           // delays, differences
        case 4: return static_cast<double>(rng() % 100000) / static_cast<double>(1 + rng() % 1000);   // means
        case 5: {                                                                        // any finite bit pattern
            double x;
            const uint64_t bits = rng();
            std::memcpy(&x, &bits, sizeof x);
            // Bit patterns of NaN or infinity are replaced by their top 53 bits as a whole number,
            // which a double holds exactly.
            return std::isfinite(x) ? x : static_cast<double>(bits >> 11);
        }
        // Exponents from -70 to 59 spread the values over about 2^-71 to 2^58.
        default: return std::ldexp(unit(rng) - 0.5, static_cast<int>(rng() % 130) - 70);   // every magnitude
        }
    };
    const int precisions[] = {0, 1, 2, 3, 6, 10, 15, 17, 18};
    // Two million numbers, each at 10 decimals and at one of the nine precisions in turn.
    for (size_t k = 0; k < 2000000; ++k) {
        const double x = number(k);
        ASSERT_EQ(fixedDifference(x, 10), "");
        ASSERT_EQ(fixedDifference(x, precisions[k % std::size(precisions)]), "");
    }
}

TEST(Str2Num, DecimalLiteralsOnly) {
    struct Case { const char* text; std::vector<double> want; };
    // Only decimal literals separated by spaces or tabs are read, with a trailing CR LF allowed;
    // one bad token, as in "1 abc", empties the whole result, and words, hexadecimal, commas and
    // lone signs or points are refused.
    const Case cases[] = {
        {"5", {5}}, {" -3.5 ", {-3.5}}, {"+2", {2}}, {"1e3", {1000}}, {"2.5E-1", {0.25}},
        {".5", {0.5}}, {"5.", {5}}, {"7\r\n", {7}}, {"1 2  3", {1, 2, 3}}, {"\t4\t", {4}},
        {"", {}}, {"   ", {}}, {"inf", {}}, {"Inf", {}}, {"nan", {}}, {"0x10", {}},
        {"1+1", {}}, {"abc", {}}, {"1 abc", {}}, {"e5", {}}, {"1e", {}}, {"-", {}}, {".", {}},
        {"1,2", {}}, {"--1", {}},
    };
    for (auto& c : cases) EXPECT_EQ(str2num(c.text), c.want) << '"' << c.text << '"';
}

TEST(DecimalNumber, NoInfinityNoNanAndNothingPastTheRange) {
    struct Case {
        const char* what;
        const char* text;
        std::optional<double> want;
    };
    // An overflow, an infinity or a NaN in any spelling gives no value, while an underflow gives
    // 0, however many digits come before the exponent.
    const Case cases[] = {
        {.what = "the largest double", .text = "1.7976931348623157e308", .want = 1.7976931348623157e308},
        {.what = "past the largest double", .text = "1.7976931348623159e308", .want = std::nullopt},
        {.what = "an overflow", .text = "1e309", .want = std::nullopt},
        {.what = "a negative overflow", .text = "-1e400", .want = std::nullopt},
        {.what = "an exponent of many digits", .text = "9e99999999999999999999", .want = std::nullopt},
        {.what = "an underflow rounds to 0", .text = "1e-400", .want = 0.0},
        {.what = "the smallest subnormal", .text = "4.9e-324", .want = 4.9e-324},
        {.what = "half the smallest subnormal rounds to 0", .text = "2.4e-324", .want = 0.0},
        {.what = "many digits before a negative exponent", .text = "123456789e-400", .want = 0.0},
        {.what = "nan", .text = "nan", .want = std::nullopt},
        {.what = "NaN with a sign", .text = "-NaN", .want = std::nullopt},
        {.what = "nan with a payload", .text = "nan(1)", .want = std::nullopt},
        {.what = "inf", .text = "inf", .want = std::nullopt},
        {.what = "infinity with a sign", .text = "+Infinity", .want = std::nullopt},
        {.what = "INFINITY", .text = "-INFINITY", .want = std::nullopt},
        {.what = "two signs", .text = "+-1", .want = std::nullopt},
        {.what = "a sign of plus", .text = "+2.5", .want = 2.5},
    };
    for (const Case& c : cases) {
        const std::optional<double> v = decimalNumber(c.text);
        EXPECT_EQ(v.has_value(), c.want.has_value()) << c.what;
        if (v && c.want) {
            EXPECT_EQ(*v, *c.want) << c.what;
        }
    }
    // 0 keeps the sign of an underflow, as any other rounding does
    EXPECT_TRUE(std::signbit(*decimalNumber("-1e-400")));
    // the same rule in a row
    EXPECT_EQ(str2num("1 1e309"), std::vector<double>{});
    EXPECT_EQ(str2num("1 1e-400"), (std::vector<double>{1, 0}));
}

TEST(Str2Num, Scalar) {
    // Exactly one number is needed; two numbers or none give no value.
    EXPECT_EQ(str2scalar("2.5"), 2.5);
    EXPECT_FALSE(str2scalar("1 2"));
    EXPECT_FALSE(str2scalar(""));
}

TEST(TextHelpers, SplitKeepsEmptyFields) {
    // Empty fields stay: an empty text gives one empty field, and a trailing separator gives a
    // trailing empty field.
    EXPECT_EQ(split("a||b", '|'), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(split("", '|'), (std::vector<std::string>{""}));
    EXPECT_EQ(split("x|", '|'), (std::vector<std::string>{"x", ""}));
}

TEST(TextHelpers, SubstringsAreCaseSensitive) {
    EXPECT_TRUE(contains("run.mat.tr", ".mat"));
    EXPECT_FALSE(contains("run.MAT", ".mat"));
    // Matches may overlap: "aa" is found in "aaa" at 0 and at 1.
    EXPECT_EQ(findAll("aaa", "aa"), (std::vector<size_t>{0, 1}));
    // padRight fills with spaces up to the width.
    EXPECT_EQ(padRight("tcp", 5), "tcp  ");
    EXPECT_EQ(replaceAll("a:b:c", ":", "_"), "a_b_c");
}

TEST(TextHelpers, QuotedInputIsCutAfterAHundredCharactersAndShowsItsControlBytes) {
    EXPECT_EQ(quoteText("CN: x"), "\"CN: x\"");
    EXPECT_EQ(quoteText(""), "\"\"");
    const std::string hundred(100, 'a');
    EXPECT_EQ(quoteText(hundred), "\"" + hundred + "\"");
    // Past 100 bytes the first 100 are kept, the closing quote follows and then "...".
    EXPECT_EQ(quoteText(hundred + "b" + std::string(5000000, 'c')), "\"" + hundred + "\"...");
    // control bytes are written as \x and two hexadecimal digits, so that a NUL does not
    // end the message; the hundred characters are those of the text
    EXPECT_EQ(quoteText(std::string("1\0x", 3)), "\"1\\x00x\"");
    // Tab, CR, 0x1f and DEL are escaped, while the valid two-byte character at the end stays as it
    // is.
    EXPECT_EQ(quoteText("a\tb\rc\x1f\x7f\xc3\xa9"), "\"a\\x09b\\x0dc\\x1f\\x7f\xc3\xa9\"");
    std::string nuls;
    for (int i = 0; i < 100; ++i) nuls += "\\x00";
    // The limit counts bytes of the input, not of the escaped output: 100 NULs become 400
    // characters.
    EXPECT_EQ(quoteText(std::string(100, '\0') + "b"), "\"" + nuls + "\"...");
}

// Valid UTF-8 text stays as it is; what would command a terminal, reorder or break the line,
// or show as no character is escaped byte by byte; the cut never splits a character.
TEST(TextHelpers, QuotedInputEscapesControlsBidiControlsAndBytesOfNoCharacterAndKeepsValidUtf8) {
    struct Case {
        const char* what;
        std::string text;
        std::string quoted;   // without the quotes around it
    };
    // Ninety-nine bytes leave room for only one more, so a character of two or three bytes that
    // starts at byte 100 crosses the limit.
    const std::string a99(99, 'a');
    const Case cases[] = {
        {.what = "two-, three- and four-byte characters", .text = "\xc3\xa9\xe2\x82\xac\xf0\x9f\x93\x88",
         .quoted = "\xc3\xa9\xe2\x82\xac\xf0\x9f\x93\x88"},
        {.what = "the first and the last C1 control", .text = "a\xc2\x80" "b\xc2\x9f",
         .quoted = "a\\xc2\\x80b\\xc2\\x9f"},
        {.what = "CSI (U+009B) followed by a command", .text = "\xc2\x9b" "2J", .quoted = "\\xc2\\x9b2J"},
        {.what = "the escape sequence of ESC", .text = "4\x1b[2J", .quoted = "4\\x1b[2J"},
        {.what = "the no-break space after the C1 controls stays", .text = "\xc2\xa0\xc2\xbf",
         .quoted = "\xc2\xa0\xc2\xbf"},
        {.what = "a lone C1 byte, as Latin-1 writes CSI", .text = "x\x9b" "2J", .quoted = "x\\x9b2J"},
        {.what = "a Latin-1 letter", .text = "caf\xe9", .quoted = "caf\\xe9"},
        {.what = "a lead byte without its continuation", .text = "\xc3(", .quoted = "\\xc3("},
        {.what = "a character cut at the end", .text = "\xe2\x82", .quoted = "\\xe2\\x82"},
        {.what = "an overlong slash", .text = "\xc0\xaf", .quoted = "\\xc0\\xaf"},
        {.what = "an overlong C1 control", .text = "\xe0\x82\x9b", .quoted = "\\xe0\\x82\\x9b"},
        {.what = "a surrogate", .text = "\xed\xa0\x80", .quoted = "\\xed\\xa0\\x80"},
        {.what = "past U+10FFFF", .text = "\xf4\x90\x80\x80", .quoted = "\\xf4\\x90\\x80\\x80"},
        {.what = "the last code point", .text = "\xf4\x8f\xbf\xbf", .quoted = "\xf4\x8f\xbf\xbf"},
        {.what = "a character across the hundredth byte is left out whole", .text = a99 + "\xc3\xa9",
         .quoted = a99 + "\"..."},
        {.what = "a C1 control across the hundredth byte is left out whole", .text = a99 + "\xc2\x85",
         .quoted = a99 + "\"..."},
        {.what = "a character ending at the hundredth byte is kept", .text = std::string(98, 'a') + "\xc3\xa9",
         .quoted = std::string(98, 'a') + "\xc3\xa9"},
        // the controls that would show the rest of the line turned around or on a line of its own
        {.what = "the right-to-left override turns no text around", .text = "CN: 4\xe2\x80\xaex",
         .quoted = "CN: 4\\xe2\\x80\\xaex"},
        {.what = "the first and the last embedding or override", .text = "\xe2\x80\xaa" "a\xe2\x80\xae",
         .quoted = "\\xe2\\x80\\xaaa\\xe2\\x80\\xae"},
        {.what = "the first and the last isolate", .text = "\xe2\x81\xa6" "a\xe2\x81\xa9",
         .quoted = "\\xe2\\x81\\xa6a\\xe2\\x81\\xa9"},
        {.what = "the line and the paragraph separator", .text = "a\xe2\x80\xa8" "b\xe2\x80\xa9",
         .quoted = "a\\xe2\\x80\\xa8b\\xe2\\x80\\xa9"},
        {.what = "their neighbours stay: U+2027, U+202F, U+2065, U+206A",
         .text = "\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa",
         .quoted = "\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
        {.what = "an override across the hundredth byte is left out whole", .text = a99 + "\xe2\x80\xae",
         .quoted = a99 + "\"..."},
    };
    for (const Case& c : cases) {
        // A cut case already ends in the closing quote and "...", so the closing quote is added
        // only to the others.
        const std::string want = "\"" + c.quoted + (c.quoted.ends_with("\"...") ? "" : "\"");
        EXPECT_EQ(quoteText(c.text), want) << c.what;
    }
}

TEST(LineReader, KeepsLineEndsAndLastLineWithoutOne) {
    std::string path = zktest::makeTempDir() + "/lines.txt";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("one\r\ntwo\nthree", f);
        std::fclose(f);
    }
    LineReader in(path);
    // Each line comes with its own ending, the last line without one; after it next gives no
    // value, and lineNumber counts the lines read.
    EXPECT_EQ(in.next(), "one\r\n");
    EXPECT_EQ(in.next(), "two\n");
    EXPECT_EQ(in.next(), "three");
    EXPECT_FALSE(in.next());
    EXPECT_EQ(in.lineNumber(), 3);
    // A file that cannot be opened makes the constructor throw Error.
    EXPECT_THROW(LineReader(path + ".missing"), Error);
}

namespace {

// Lines as a failure shows them: a line of a block's length by its length and its ends.
std::vector<std::string> shortened(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        out.push_back(l.size() <= 40 ? l : l.substr(0, 8) + "...(" + std::to_string(l.size()) + " bytes)..." + l.substr(l.size() - 8));
    return out;
}

} // namespace

// With LineEnds::lfOrCr a file that holds an LF is read as by LF alone: the CRs directly
// before an LF stay with it (CR LF, CR CR LF, also where a block of 64 KiB that the reader takes
// from the file ends between them) and a CR alone stays inside its line. Only in a file that
// holds no LF anywhere, whatever block it would come in, does a CR alone end a line.
TEST(LineReader, ACarriageReturnAloneEndsALineOnlyInAFileWithoutLf) {
    // In "the only LF lies in the second block" the file starts with "a\r" and 65535 x's, 65537
    // bytes, so the first block holds a lone CR but no LF, and that CR must still not end a line.
    const std::string block(65535, 'x');   // with one more byte, one whole block
    struct Case {
        const char* what;
        std::string text;
        LineEnds ends;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {.what = "CR alone in a file without LF; the last line ends in a CR",
         .text = "a\rb\r\rd\r",
         .ends = LineEnds::lfOrCr,
         .lines = {"a\r", "b\r", "\r", "d\r"}},
        {.what = "LF, CR LF and CR CR LF in one file",
         .text = "a\nb\r\nc\r\r\nd",
         .ends = LineEnds::lfOrCr,
         .lines = {"a\n", "b\r\n", "c\r\r\n", "d"}},
        {.what = "a CR alone in a file with an LF stays in its line",
         .text = "a\rb\r\nc\r",
         .ends = LineEnds::lfOrCr,
         .lines = {"a\rb\r\n", "c\r"}},
        {.what = "the only LF lies in the second block",
         .text = "a\r" + block + "\nb\r",
         .ends = LineEnds::lfOrCr,
         .lines = {"a\r" + block + "\n", "b\r"}},
        {.what = "CR LF split over two blocks", .text = block + "\r\nnext", .ends = LineEnds::lfOrCr,
         .lines = {block + "\r\n", "next"}},
        {.what = "CR CR LF split over two blocks", .text = block.substr(1) + "\r\r\nnext",
         .ends = LineEnds::lfOrCr, .lines = {block.substr(1) + "\r\r\n", "next"}},
        {.what = "a CR alone at the end of a block of a file without LF", .text = block + "\rnext",
         .ends = LineEnds::lfOrCr, .lines = {block + "\r", "next"}},
        {.what = "read by LF alone", .text = "a\rb\nc\r", .ends = LineEnds::lf, .lines = {"a\rb\n", "c\r"}},
        {.what = "read by LF alone, a file without LF", .text = "a\rb\r", .ends = LineEnds::lf, .lines = {"a\rb\r"}},
    };
    // One path serves every case; each case writes the file anew.
    const std::string path = zktest::makeTempDir() + "/cr_lines.txt";
    for (const Case& c : cases) {
        {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(c.text.data(), 1, c.text.size(), f);
            std::fclose(f);
        }
        std::vector<std::string> lines;
        LineReader in(path, c.ends);
        while (std::optional<std::string> line = in.next()) lines.push_back(*line);
        // The line count must equal the number of lines returned.
        EXPECT_EQ(in.lineNumber(), static_cast<long>(lines.size())) << c.what;
        // The shortened form keeps a failure message readable; the exact comparison follows.
        EXPECT_EQ(shortened(lines), shortened(c.lines)) << c.what;
        EXPECT_TRUE(lines == c.lines) << c.what;
    }
}

TEST(LineReader, KeepsNulBytesInsideALine) {
    std::string path = zktest::makeTempDir() + "/nul.txt";
    // The length is given because a string literal read up to its first NUL would stop after "a".
    const std::string text("a\0b\n\0\nend\0", 10);
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    LineReader in(path);
    // NUL bytes stay inside a line; only LF ends it.
    EXPECT_EQ(in.next(), std::string("a\0b\n", 4));
    EXPECT_EQ(in.next(), std::string("\0\n", 2));
    EXPECT_EQ(in.next(), std::string("end\0", 4));
    EXPECT_FALSE(in.next());
    EXPECT_EQ(in.lineNumber(), 3);
}
