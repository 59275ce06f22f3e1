// The MAT-file reader's walk over files that other writers lay out (tests/support/mat_bytes.h):
// the variables it does not take are stepped over whatever they are, without being kept;
// dimensions of 1 after the first two are no dimension; characters are read as their type
// stores them, one by one, whatever their width; a packed variable is unpacked no further than
// the reader needs (the name of one not taken; of a wanted one its data and on to its stream's
// end, whose checksum must hold, a little way past it at most); a header that declares more
// than the format gives, headers that unpack to more than a file may, and a variable packed
// twice, are refused naming the variable.
#include "platform/error.h"
#include "platform/matfile.h"
#include "tests/support/error_of.h"
#include "tests/support/mat_bytes.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zk;
using zktest::errorOf;
namespace mat = zktest::mat;

namespace {

struct Written {
    std::string path;
};

Written writeMat(const std::string& body) {
    const std::string path = zktest::makeTempDir() + "/t.mat";
    zktest::writeFile(path, mat::header() + body);
    return {path};
}

const std::vector<double> kTimes = {0.5, 1.5, 2.5};

} // namespace

TEST(MatFile, VariablesNotTakenAreSteppedOverWhateverTheyAre) {
    // C2 before and after the other variable, packed and not: each is read as it stands
    struct Case {
        const char* what;
        std::string other;
    };
    std::vector<int32_t> manyDims(3000, 1);
    const Case cases[] = {
        {.what = "a cell", .other = mat::cell("info", 1)},
        {.what = "a structure", .other = mat::structure("info", 1)},
        {.what = "an object, its content no array of ours",
         .other = mat::array(mat::kObjectClass, {1, 1}, "obj", mat::element(mat::kInt8, "SomeClass") + "\x01\x02")},
        {.what = "a sparse array", .other = mat::array(mat::kSparseClass, {2, 2}, "sp", "")},
        {.what = "a name of 5000 bytes", .other = mat::numbers(std::string(5000, 'n'), {1, 1}, {1})},
        {.what = "a name of 5000 bytes that begins as a wanted one", .other = mat::numbers("C2" + std::string(4998, 'x'), {1, 1}, {1})},
        {.what = "3000 dimensions", .other = mat::numbers("d", manyDims, {1})},
        {.what = "a negative dimension", .other = mat::array(mat::kDoubleClass, {-1, 1}, "neg", "")},
        {.what = "a wanted name a second time", .other = mat::numbers("C1", {1, 1}, {7})},
    };
    for (const Case& c : cases)
        for (bool packed : {false, true}) {
            const std::string other = packed ? mat::packed(c.other) : c.other;
            const Written f = writeMat(mat::chars("C1", {3, 1}, "+-r") + other + mat::numbers("C2", {3, 1}, kTimes) + other);
            const std::string what = std::string(c.what) + (packed ? ", packed" : "");
            try {
                MatReader r(f.path, {"C1", "C2"});
                ASSERT_EQ(r.variables().size(), 2u) << what;
                EXPECT_EQ(r.variables()[0].name, "C1") << what;
                EXPECT_EQ(r.variables()[1].name, "C2") << what;
                EXPECT_EQ(r.count(), 4u) << what;
                EXPECT_EQ(r.array("C2").numbers, kTimes) << what;
                EXPECT_EQ(r.array("C1").chars, "+-r") << what;
            } catch (const Error& e) {
                ADD_FAILURE() << what << ": " << e.what();
            }
        }
}

TEST(MatFile, ManyVariablesNotTakenAreCountedAndNotKept) {
    std::string body = mat::numbers("C2", {3, 1}, kTimes);
    for (int i = 0; i < 20000; ++i) body += mat::numbers("u", {1, 1}, {1});
    const Written f = writeMat(body);
    MatReader r(f.path, {"C2"});
    EXPECT_EQ(r.count(), 20001u);
    ASSERT_EQ(r.variables().size(), 1u);
    EXPECT_EQ(r.array("C2").numbers, kTimes);
    const MatContents c = checkMatFile(f.path, {"C2"});
    EXPECT_EQ(c.names, std::vector<std::string>{"C2"});
    EXPECT_EQ(c.count, 20001u);
}

TEST(MatFile, DimensionsOfOneAfterTheFirstTwoAreNoDimension) {
    struct Case {
        const char* what;
        std::string variable;
        MatArray::Kind kind;
        size_t rows, cols;
    };
    const Case cases[] = {
        {.what = "characters 3 x 1 x 1", .variable = mat::chars("v", {3, 1, 1}, "abc"), .kind = MatArray::Kind::Char,
         .rows = 3, .cols = 1},
        {.what = "characters 1 x 3 x 1 x 1", .variable = mat::chars("v", {1, 3, 1, 1}, "abc"),
         .kind = MatArray::Kind::Char, .rows = 1, .cols = 3},
        {.what = "numbers 3 x 1 x 1", .variable = mat::numbers("v", {3, 1, 1}, kTimes), .kind = MatArray::Kind::Numeric,
         .rows = 3, .cols = 1},
        {.what = "numbers 1 x 3 x 1", .variable = mat::numbers("v", {1, 3, 1}, kTimes), .kind = MatArray::Kind::Numeric,
         .rows = 1, .cols = 3},
        {.what = "numbers 3 x 1 x 2: three dimensions", .variable = mat::numbers("v", {3, 1, 2}, {1, 2, 3, 4, 5, 6}),
         .kind = MatArray::Kind::Other, .rows = 0, .cols = 0},
        {.what = "numbers 1 x 1 x 3: three dimensions", .variable = mat::numbers("v", {1, 1, 3}, kTimes),
         .kind = MatArray::Kind::Other, .rows = 0, .cols = 0},
    };
    for (const Case& c : cases) {
        MatReader r(writeMat(c.variable).path, {"v"});
        ASSERT_EQ(r.variables().size(), 1u) << c.what;
        const MatVariable& v = r.variables()[0];
        EXPECT_EQ(v.kind, c.kind) << c.what;
        EXPECT_EQ(v.rows, c.rows) << c.what;
        EXPECT_EQ(v.cols, c.cols) << c.what;
        if (c.kind == MatArray::Kind::Char) {
            EXPECT_EQ(r.array("v").chars, "abc") << c.what;
        } else if (c.kind == MatArray::Kind::Numeric) {
            EXPECT_EQ(r.array("v").numbers, kTimes) << c.what;
        }
    }
}

TEST(MatFile, APackedVariableIsUnpackedToTheEndItsElementDeclares) {
    const std::string c2 = mat::numbers("C2", {3, 1}, kTimes);   // an element of 8 + 72 bytes
    // its stream ends where the element does: read
    const Written whole = writeMat(mat::packed(c2));
    EXPECT_EQ(MatReader(whole.path, {"C2"}).array("C2").numbers, kTimes);
    EXPECT_EQ(errorOf([&] { checkMatFile(whole.path, {"C2"}); }), "");

    // its stream goes on past that end, by one byte or by a mebibyte: refused, naming it,
    // whether its values are read or only checked
    for (size_t beyond : {size_t{1}, size_t{1} << 20}) {
        const Written past = writeMat(mat::packed(c2, beyond) + mat::chars("C1", {3, 1}, "+-r"));
        const std::string refusal = past.path + ": the variable C2 unpacks to more than the 72 bytes its element declares";
        EXPECT_EQ(errorOf([&] { MatReader(past.path, {"C1", "C2"}).array("C2"); }), refusal) << beyond;
        EXPECT_EQ(errorOf([&] { checkMatFile(past.path, {"C1", "C2"}); }), refusal) << beyond;
        // nothing of it is unpacked when it is not taken
        MatReader other(past.path, {"C1"});
        EXPECT_EQ(other.array("C1").chars, "+-r") << beyond;
        EXPECT_EQ(other.count(), 2u) << beyond;
    }
}

namespace {

// Parts of hand-made variables: array flags of a double array, dimensions 3 x 1, a tag that
// declares about 4 GiB and a kibibyte of zeros to stand for what follows it.
const std::string kFlags = mat::tag(mat::kUint32, 8) + mat::le32(mat::kDoubleClass) + mat::le32(0);
const std::string kDims = mat::tag(mat::kInt32, 8) + mat::le32(3) + mat::le32(1);
constexpr uint32_t k4GiB = 0xFFFFFF00, kContent4GiB = 0xFFFFFFF0;
const std::string kZeros(1024, '\0');

// C2 (3 x 1 numbers) whose element declares about 4 GiB: its content as it stands, then
// what is given.
std::string c2Declaring4GiB(const std::string& after) {
    return mat::tag(mat::kMatrix, kContent4GiB) + mat::numbers("C2", {3, 1}, kTimes).substr(8) + after;
}

} // namespace

TEST(MatFile, HeadersOfMoreThanTheFormatGivesAndVariablesPackedTwiceAreRefusedNamingThem) {
    // array flags are 8 bytes; dimensions or a name of more than 64 KiB are no header of an
    // array. Packed, such a header of about 4 GiB takes a few kilobytes of a file, and would
    // take seconds to unpack: the variable is refused by its tag, before its name is known
    // (by its number) or, of a name that shows a wanted variable, naming it.
    std::vector<int32_t> dims16385(16385, 1);
    struct Case {
        const char* what;
        std::string variable;   // the file's second variable, after C1 and before C2
        std::string refusal;
    };
    const Case cases[] = {
        {.what = "array flags of about 4 GiB, packed",
         .variable = mat::packed(mat::tag(mat::kMatrix, kContent4GiB) + mat::tag(mat::kUint32, k4GiB) + kZeros),
         .refusal = "its variable number 2 declares array flags of 4294967040 bytes, not 8"},
        {.what = "array flags of 16 bytes",
         .variable = mat::element(mat::kMatrix, mat::element(mat::kUint32, std::string(16, '\0')) + kDims +
                                                    mat::element(mat::kInt8, "u") + mat::element(mat::kDouble, kZeros)),
         .refusal = "its variable number 2 declares array flags of 16 bytes, not 8"},
        {.what = "dimensions of about 4 GiB, packed",
         .variable = mat::packed(mat::tag(mat::kMatrix, kContent4GiB) + kFlags + mat::tag(mat::kInt32, k4GiB) + kZeros),
         .refusal = "its variable number 2 declares dimensions of 4294967040 bytes, more than the 65536 that the "
                    "program reads"},
        {.what = "dimensions of about 4 GiB of another type, packed",
         .variable = mat::packed(mat::tag(mat::kMatrix, kContent4GiB) + kFlags + mat::tag(mat::kDouble, k4GiB) + kZeros),
         .refusal = "its variable number 2 declares dimensions of 4294967040 bytes, more than the 65536 that the "
                    "program reads"},
        {.what = "16385 dimensions of 1", .variable = mat::numbers("u", dims16385, {1}),
         .refusal = "its variable number 2 declares dimensions of 65540 bytes, more than the 65536 that the program "
                    "reads"},
        {.what = "a wanted name of about 4 GiB, packed",
         .variable = mat::packed(mat::tag(mat::kMatrix, kContent4GiB) + kFlags + kDims + mat::tag(mat::kInt8, k4GiB) +
                                 "C2" + kZeros),
         .refusal = "the variable C2 declares a name of 4294967040 bytes, more than the 65536 that the program reads"},
        {.what = "C2 packed twice", .variable = mat::packed(mat::packed(mat::numbers("C2", {3, 1}, kTimes))),
         .refusal = "its variable number 2 is packed twice"},
        {.what = "a variable not taken packed twice", .variable = mat::packed(mat::packed(mat::numbers("u", {1, 1}, {1}))),
         .refusal = "its variable number 2 is packed twice"},
    };
    for (const Case& c : cases) {
        const Written f = writeMat(mat::chars("C1", {3, 1}, "+-r") + c.variable + mat::numbers("C2", {3, 1}, kTimes));
        EXPECT_EQ(errorOf([&] { MatReader(f.path, {"C1", "C2"}); }), f.path + ": " + c.refusal) << c.what;
    }
}

TEST(MatFile, WhatAVariableDeclaresPastWhatTheReaderNeedsIsNotUnpacked) {
    // a variable not taken is stepped over once its name shows it, whatever its name element
    // declares (a stream that stops there without its end shows that nothing past it is
    // unpacked); a wanted one is unpacked past its data only to its stream's end, whatever its
    // element declares past that.
    std::vector<int32_t> dims16384(16384, 1);
    struct Case {
        const char* what;
        std::string before = {};   // before C1
        std::string c2;       // C2, holding kTimes
    };
    const std::string c2 = mat::numbers("C2", {3, 1}, kTimes);
    const Case cases[] = {
        {.what = "a variable not taken whose name declares about 4 GiB, its stream stopping after the name",
         .before = mat::packedUnended(mat::tag(mat::kMatrix, kContent4GiB) + kFlags + kDims +
                                      mat::tag(mat::kInt8, k4GiB) + "junk" + kZeros),
         .c2 = c2},
        {.what = "a variable not taken of 16384 dimensions of 1, the most the program reads",
         .before = mat::numbers("u", dims16384, {1}), .c2 = c2},
        {.what = "the same, packed", .before = mat::packed(mat::numbers("u", dims16384, {1})), .c2 = c2},
    };
    for (const Case& c : cases) {
        const Written f = writeMat(c.before + mat::chars("C1", {3, 1}, "+-r") + c.c2);
        try {
            MatReader r(f.path, {"C1", "C2"});
            ASSERT_EQ(r.variables().size(), 2u) << c.what;
            EXPECT_EQ(r.array("C2").numbers, kTimes) << c.what;
            EXPECT_EQ(r.array("C1").chars, "+-r") << c.what;
            EXPECT_EQ(errorOf([&] { checkMatFile(f.path, {"C1", "C2"}); }), "") << c.what;
        } catch (const Error& e) {
            ADD_FAILURE() << c.what << ": " << e.what();
        }
    }
}

namespace {

// The first error of reading every wanted variable of the file whole, or "" and the
// characters of v when there is none.
struct Read {
    std::string error, chars;
};
Read readChars(const std::string& path) {
    Read out;
    out.error = errorOf([&] {
        MatReader r(path, {"C1", "v"});
        out.chars = r.array("v").chars;
        (void)r.array("C1");
    });
    return out;
}

std::string le16(uint16_t x) { return mat::le32(x).substr(0, 2); }

// Text in units of two or four bytes, one a character.
std::string units16(std::initializer_list<uint16_t> u) {
    std::string b;
    for (uint16_t x : u) b += le16(x);
    return b;
}
std::string units32(std::initializer_list<uint32_t> u) {
    std::string b;
    for (uint32_t x : u) b += mat::le32(x);
    return b;
}

} // namespace

TEST(MatFile, CharactersAreReadAsTheirTypeStoresThemAndNoneTakesAnothersPlace) {
    // v: 3 x 1 characters "+", "é" (U+00E9), "-", as each type stores them; beside it, packed
    // and not. A negative code (of any signed type), a character past U+00FF, bytes of no UTF-8
    // character and data that holds other characters than the dimensions declare are refused,
    // naming v and where it stands.
    struct Case {
        const char* what;
        std::vector<int32_t> dims = {3, 1};
        uint32_t type;
        std::string stored;
        const char* refusal = nullptr;   // none: read as `read`
        const char* read = "+\xe9-";
    };
    const Case cases[] = {
        {.what = "one byte each", .type = mat::kUint8, .stored = "+\xe9-"},
        {.what = "signed bytes", .type = mat::kInt8, .stored = "+r-", .read = "+r-"},
        {.what = "signed bytes, the é as the byte e9: the code -23", .type = mat::kInt8, .stored = "+\xe9-",
         .refusal = "the variable v holds the negative character code -23 in row 2, column 1"},
        {.what = "signed 16-bit units, -23", .type = mat::kInt16, .stored = units16({'+', 0xffe9, '-'}),
         .refusal = "the variable v holds the negative character code -23 in row 2, column 1"},
        {.what = "signed 32-bit units, -23", .type = mat::kInt32, .stored = units32({'+', 0xffffffe9, '-'}),
         .refusal = "the variable v holds the negative character code -23 in row 2, column 1"},
        {.what = "UTF-8, as SciPy writes it: the é in two bytes", .type = mat::kUtf8, .stored = "+\xc3\xa9-"},
        {.what = "UTF-16", .type = mat::kUtf16, .stored = units16({'+', 0xe9, '-'})},
        {.what = "16-bit units", .type = mat::kUint16, .stored = units16({'+', 0xe9, '-'})},
        {.what = "UTF-32", .type = mat::kUtf32, .stored = units32({'+', 0xe9, '-'})},
        {.what = "32-bit units", .type = mat::kUint32, .stored = units32({'+', 0xe9, '-'})},
        {.what = "UTF-8 holding 2 characters in the 3 bytes 3 ASCII ones would take", .type = mat::kUtf8,
         .stored = "+\xc3\xa9", .refusal = "the variable v declares 3 characters but its 3 bytes of UTF-8 hold 2"},
        {.what = "UTF-8 holding a character more", .type = mat::kUtf8, .stored = "+\xc3\xa9-r",
         .refusal = "the variable v declares 3 characters but its 5 bytes of UTF-8 hold more"},
        {.what = "UTF-8 of more bytes than 3 characters can take", .type = mat::kUtf8, .stored = std::string(13, 'r'),
         .refusal = "the variable v declares 3 characters but its data holds 13 bytes, more than they take in UTF-8"},
        {.what = "UTF-8 with a lone continuation byte", .type = mat::kUtf8, .stored = "+\xa9-",
         .refusal = "the variable v holds bytes that are no UTF-8 character in row 2, column 1"},
        {.what = "UTF-8 whose last character is cut", .type = mat::kUtf8, .stored = "+-\xc3",
         .refusal = "the variable v holds bytes that are no UTF-8 character in row 3, column 1"},
        {.what = "UTF-8 holding U+4E2D", .type = mat::kUtf8, .stored = "+\xe4\xb8\xad-",
         .refusal = "the variable v holds the character U+4E2D in row 2, column 1, and the program reads characters "
                    "up to U+00FF only"},
        {.what = "UTF-16 holding U+0100, in a matrix of 2 x 2", .dims = {2, 2}, .type = mat::kUtf16,
         .stored = units16({'+', 0xe9, '-', 0x100}),
         .refusal = "the variable v holds the character U+0100 in row 2, column 2, and the program reads characters "
                    "up to U+00FF only"},
        {.what = "32-bit units holding 0x10000e9, whose low byte is é", .type = mat::kUint32,
         .stored = units32({'+', 0x10000e9, '-'}),
         .refusal = "the variable v holds the character U+10000E9 in row 2, column 1, and the program reads "
                    "characters up to U+00FF only"},
        {.what = "one byte each, a byte more", .type = mat::kUint8, .stored = "+\xe9-r",
         .refusal = "the variable v declares 3 characters but its data holds 4 bytes, not 3"},
        {.what = "16-bit units, a byte more", .type = mat::kUint16, .stored = units16({'+', 0xe9, '-'}) + "r",
         .refusal = "the variable v declares 3 characters but its data holds 7 bytes, not 6"},
        {.what = "doubles", .type = mat::kDouble, .stored = std::string(24, '\0'),
         .refusal = "the variable v holds characters stored as numbers with fractions or of 64 bits"},
    };
    for (const Case& c : cases)
        for (bool packed : {false, true}) {
            const std::string v = mat::array(mat::kCharClass, c.dims, "v", mat::element(c.type, c.stored));
            const Written f = writeMat(mat::chars("C1", {3, 1}, "+-r") + (packed ? mat::packed(v) : v));
            const std::string what = std::string(c.what) + (packed ? ", packed" : "");
            const Read r = readChars(f.path);
            if (!c.refusal) {
                EXPECT_EQ(r.error, "") << what;
                EXPECT_EQ(r.chars, c.read) << what;
            } else {
                EXPECT_EQ(r.error, f.path + ": " + c.refusal) << what;
            }
        }
}

TEST(MatFile, UtfEightCharactersThatAReadsPiecesCutAreReadWhole) {
    // "a" and 70,000 é: the reader takes 65,536 bytes at a time, and the é at bytes 65,535 and
    // 65,536 is cut by the first piece's end
    const std::string text = "a" + std::string(70000, '\xe9');
    std::string utf8 = "a";
    for (size_t i = 1; i < text.size(); ++i) utf8 += "\xc3\xa9";
    const std::string v = mat::array(mat::kCharClass, {1, static_cast<int32_t>(text.size())}, "v",
                                     mat::element(mat::kUtf8, utf8));
    for (bool packed : {false, true}) {
        const Written f = writeMat(packed ? mat::packed(v) : v);
        EXPECT_EQ(MatReader(f.path, {"v"}).array("v").chars, text) << packed;
    }
    // the same with a character more, which the last piece shows
    const std::string more = mat::array(mat::kCharClass, {1, static_cast<int32_t>(text.size())}, "v",
                                        mat::element(mat::kUtf8, utf8 + "z"));
    const Written f = writeMat(more);
    EXPECT_EQ(errorOf([&] { MatReader(f.path, {"v"}).array("v"); }),
              f.path + ": the variable v declares 70001 characters but its 140002 bytes of UTF-8 hold more");
}

TEST(MatFile, APackedVariableCountsOnlyWhenItsStreamsChecksumHolds) {
    // C2 packed, its element declaring more than its data (zeros, in its stream) or not, its
    // stream ending or not: it is unpacked past its data on to its stream's end, whose checksum
    // must hold, 64 KiB at most
    const std::string c2 = mat::numbers("C2", {3, 1}, kTimes);
    auto declaring = [&](size_t past) {   // C2's element declaring past bytes more, which it holds
        return mat::tag(mat::kMatrix, static_cast<uint32_t>(c2.size() - 8 + past)) + c2.substr(8) +
               std::string(past, '\0');
    };
    auto flipped = [](std::string packed) {   // a bit of the time 1.5 flipped in stored blocks
        const size_t at = packed.find(mat::doubles({1.5}));
        packed[at] = static_cast<char>(packed[at] ^ 1);
        return packed;
    };
    auto checksumChanged = [](std::string packed) {
        packed.back() = static_cast<char>(packed.back() ^ 1);
        return packed;
    };
    struct Case {
        const char* what;
        std::string c2;
        const char* refusal = "";   // after the file's path; none: read
    };
    const Case cases[] = {
        {.what = "its stream ending where its data does", .c2 = mat::packed(c2)},
        {.what = "its element declaring 8 bytes past its data, which its stream holds",
         .c2 = mat::packedStored(declaring(8))},
        {.what = "the same, a bit of a time flipped", .c2 = flipped(mat::packedStored(declaring(8))),
         .refusal = ": its variable number 2 is packed wrongly"},
        {.what = "its stream ending where its data does, a bit of a time flipped", .c2 = flipped(mat::packedStored(c2)),
         .refusal = ": its variable number 2 is packed wrongly"},
        {.what = "its element declaring 8 bytes past its data, its checksum changed",
         .c2 = checksumChanged(mat::packed(declaring(8))), .refusal = ": its variable number 2 is packed wrongly"},
        {.what = "its element declaring 65,536 bytes past its data, which its stream holds",
         .c2 = mat::packed(declaring(65536))},
        {.what = "its element declaring 65,544 bytes past its data, which its stream holds",
         .c2 = mat::packed(declaring(65544)),
         .refusal = ": the variable C2 goes on for more than 65536 bytes past its data, so the check at its stream's "
                    "end is not reached"},
        {.what = "its element declaring about 4 GiB, its data followed by a kibibyte of zeros and its stream's end",
         .c2 = mat::packed(c2Declaring4GiB(kZeros))},
        {.what = "its element declaring about 4 GiB, its stream stopping after its data without its end",
         .c2 = mat::packedUnended(c2Declaring4GiB("")), .refusal = " is cut short inside its variable number 2"},
        {.what = "its data declaring about 4 GiB for its 3 values, its stream stopping after them: refused by its "
                 "header, before its data is unpacked",
         .c2 = mat::packedUnended(mat::tag(mat::kMatrix, kContent4GiB) + kFlags + kDims +
                                  mat::le32(2u << 16 | mat::kInt8) + "C2" + std::string(2, '\0') +
                                  mat::tag(mat::kDouble, k4GiB) + c2.substr(c2.size() - 24)),
         .refusal = ": the variable C2 declares 3 elements but its data holds 4294967040 bytes, not 24"},
    };
    for (const Case& c : cases) {
        const Written f = writeMat(mat::chars("C1", {3, 1}, "+-r") + c.c2);
        const std::string want = *c.refusal ? f.path + c.refusal : "";
        std::vector<double> times;
        EXPECT_EQ(errorOf([&] { times = MatReader(f.path, {"C1", "C2"}).array("C2").numbers; }), want) << c.what;
        EXPECT_EQ(errorOf([&] { checkMatFile(f.path, {"C1", "C2"}); }), want) << c.what;
        if (!*c.refusal) {
            EXPECT_EQ(times, kTimes) << c.what;
        }
    }
}

TEST(MatFile, TheHeadersOfAFilesPackedVariablesUnpackToABoundedSizeInAll) {
    // variables not taken, each packed, its dimensions 65,536 bytes (16,384 of 1) in about a
    // hundred bytes of the file: their headers may unpack to 64 MiB in all, or to eight times
    // the file's size in a larger file
    std::vector<int32_t> dims16384(16384, 1);
    const std::string one = mat::packed(mat::numbers("u", dims16384, {1}));   // 65,576 bytes of header
    auto times = [](const std::string& s, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += s;
        return out;
    };
    const std::string tenMegabytes = mat::numbers("big", {1310720, 1}, std::vector<double>(1310720, 0));
    struct Case {
        const char* what;
        std::string before;   // before C1 and C2
        const char* refusal = nullptr;   // none: read
    };
    const Case cases[] = {
        {.what = "1023 of them, 67,084,248 bytes", .before = times(one, 1023)},
        {.what = "1100 of them", .before = times(one, 1100),
         .refusal = "its variable number 1024 would unpack the headers of the file's packed variables to more than "
                    "67108864 bytes, the most the program unpacks of them"},
        {.what = "1100 of them in a file of 10 MB more", .before = tenMegabytes + times(one, 1100)},
    };
    for (const Case& c : cases) {
        const Written f = writeMat(c.before + mat::chars("C1", {3, 1}, "+-r") + mat::numbers("C2", {3, 1}, kTimes));
        std::vector<double> read;
        const std::string error = errorOf([&] { read = MatReader(f.path, {"C1", "C2"}).array("C2").numbers; });
        if (c.refusal) {
            EXPECT_EQ(error, f.path + ": " + c.refusal) << c.what;
        } else {
            EXPECT_EQ(error, "") << c.what;
            EXPECT_EQ(read, kTimes) << c.what;
        }
    }
}

TEST(MatFile, NumbersAreReadAsTheirClassHoldsThemAndNoValueIsPassedOver) {
    // v: numbers of a class, stored as a type, packed and not: read as they stand when the
    // class holds them; refused naming v and where the value stands when it does not (a
    // fraction or a number past the range of a class of whole numbers, a number that a single
    // or a double rounds), and when the data holds more values than the dimensions declare. Whole numbers
    // of 64 bits are compared as they are stored, and quoted so: a double rounds them.
    struct Case {
        const char* what;
        std::vector<int32_t> dims = {3, 1};
        uint32_t cls;
        uint32_t type = mat::kDouble;
        std::string stored;
        const char* refusal = nullptr;   // none: read as `read`
        std::vector<double> read = {};
    };
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    constexpr int64_t kLeastInt64 = std::numeric_limits<int64_t>::min();
    constexpr int64_t kLargestInt64 = std::numeric_limits<int64_t>::max();
    constexpr uint64_t kLargestUint64 = std::numeric_limits<uint64_t>::max();
    constexpr int64_t kTwoTo53 = int64_t{1} << 53;
    const Case cases[] = {
        {.what = "doubles", .cls = mat::kDoubleClass, .stored = mat::doubles({0.5, 1.5, 2.5}), .read = {0.5, 1.5, 2.5}},
        {.what = "a double more than the dimensions declare", .cls = mat::kDoubleClass,
         .stored = mat::doubles({0.5, 1.5, 2.5, 3.5}),
         .refusal = "the variable v declares 3 elements but its data holds 32 bytes, not 24"},
        {.what = "a byte more than the dimensions declare", .cls = mat::kDoubleClass,
         .stored = mat::doubles({0.5, 1.5, 2.5}) + "x",
         .refusal = "the variable v declares 3 elements but its data holds 25 bytes, not 24"},
        {.what = "doubles stored as signed bytes", .cls = mat::kDoubleClass, .type = mat::kInt8, .stored = "\x01\xfe\x03",
         .read = {1, -2, 3}},
        {.what = "whole numbers of class int8 stored as doubles", .cls = mat::kInt8Class, .stored = mat::doubles({1, -128, 127}),
         .read = {1, -128, 127}},
        {.what = "fractions of class int8 stored as doubles", .cls = mat::kInt8Class, .stored = mat::doubles({0.1, 0.11, 0.127}),
         .refusal = "the variable v holds the value 0.1 in row 1, column 1, which its class (int8) cannot hold"},
        {.what = "a fraction of class int8 in a matrix of 2 x 2", .dims = {2, 2}, .cls = mat::kInt8Class,
         .stored = mat::doubles({1, 2, 3, 4.5}),
         .refusal = "the variable v holds the value 4.5 in row 2, column 2, which its class (int8) cannot hold"},
        {.what = "128 of class int8", .cls = mat::kInt8Class, .stored = mat::doubles({1, 128, 3}),
         .refusal = "the variable v holds the value 128 in row 2, column 1, which its class (int8) cannot hold"},
        {.what = "-1 of class uint8 stored as a signed byte", .cls = mat::kUint8Class, .type = mat::kInt8,
         .stored = "\x01\x02\xff",
         .refusal = "the variable v holds the value -1 in row 3, column 1, which its class (uint8) cannot hold"},
        {.what = "no number of class int32", .cls = mat::kInt32Class, .stored = mat::doubles({nan, 1, 2}),
         .refusal = "the variable v holds the value NaN in row 1, column 1, which its class (int32) cannot hold"},
        {.what = "the least number of class int64", .cls = mat::kInt64Class, .stored = mat::doubles({-9223372036854775808.0, 0, 1}),
         .read = {-9223372036854775808.0, 0, 1}},
        {.what = "2^63 of class int64, one past its largest", .cls = mat::kInt64Class,
         .stored = mat::doubles({0, 9223372036854775808.0, 1}),
         .refusal = "the variable v holds the value 9223372036854775808 in row 2, column 1, which its class (int64) "
                    "cannot hold"},
        {.what = "halves and infinity of class single", .cls = mat::kSingleClass, .stored = mat::doubles({0.5, -inf, 1.5}),
         .read = {0.5, -inf, 1.5}},
        {.what = "0.1 of class single, which a single rounds", .cls = mat::kSingleClass, .stored = mat::doubles({0.5, 0.1, 1.5}),
         .refusal = "the variable v holds the value 0.1 in row 2, column 1, which its class (single) cannot hold"},
        {.what = "the least and the largest int64 in their own class", .cls = mat::kInt64Class, .type = mat::kInt64,
         .stored = mat::int64s({kLeastInt64, 0, kLargestInt64}), .read = {-0x1p63, 0, 0x1p63}},
        {.what = "0 and the largest uint64 in their own class", .cls = mat::kUint64Class, .type = mat::kUint64,
         .stored = mat::uint64s({0, 1, kLargestUint64}), .read = {0, 1, 0x1p64}},
        {.what = "the largest int64 stored as uint64, of class int64", .cls = mat::kInt64Class, .type = mat::kUint64,
         .stored = mat::uint64s({0, uint64_t(kLargestInt64), 1}), .read = {0, 0x1p63, 1}},
        {.what = "the largest uint64 of class int64", .cls = mat::kInt64Class, .type = mat::kUint64,
         .stored = mat::uint64s({0, kLargestUint64, 1}),
         .refusal = "the variable v holds the value 18446744073709551615 in row 2, column 1, which its class (int64) "
                    "cannot hold"},
        {.what = "2^53 + 1 stored as int64, of class int32", .cls = mat::kInt32Class, .type = mat::kInt64,
         .stored = mat::int64s({1, 2, kTwoTo53 + 1}),
         .refusal = "the variable v holds the value 9007199254740993 in row 3, column 1, which its class (int32) "
                    "cannot hold"},
        {.what = "-2^53 - 1 stored as int64, of class uint32", .cls = mat::kUint32Class, .type = mat::kInt64,
         .stored = mat::int64s({-kTwoTo53 - 1, 2, 3}),
         .refusal = "the variable v holds the value -9007199254740993 in row 1, column 1, which its class (uint32) "
                    "cannot hold"},
        {.what = "whole numbers of 64 bits that a double holds, of class double", .cls = mat::kDoubleClass,
         .type = mat::kInt64, .stored = mat::int64s({kLeastInt64, kTwoTo53, kTwoTo53 + 2}),
         .read = {-0x1p63, 0x1p53, 0x1p53 + 2}},
        {.what = "2^53 + 1 stored as int64, of class double, which a double rounds", .cls = mat::kDoubleClass,
         .type = mat::kInt64, .stored = mat::int64s({1, 2, kTwoTo53 + 1}),
         .refusal = "the variable v holds the value 9007199254740993 in row 3, column 1, which its class (double) "
                    "cannot hold"},
        {.what = "the largest uint64 of class double, which a double rounds", .cls = mat::kDoubleClass,
         .type = mat::kUint64, .stored = mat::uint64s({kLargestUint64, 0, 1}),
         .refusal = "the variable v holds the value 18446744073709551615 in row 1, column 1, which its class (double) "
                    "cannot hold"},
        {.what = "2^53 + 1 stored as int64, of class single, which a single rounds", .cls = mat::kSingleClass,
         .type = mat::kInt64, .stored = mat::int64s({1, kTwoTo53 + 1, 3}),
         .refusal = "the variable v holds the value 9007199254740993 in row 2, column 1, which its class (single) "
                    "cannot hold"},
    };
    for (const Case& c : cases)
        for (bool packed : {false, true}) {
            const std::string v = mat::array(c.cls, c.dims, "v", mat::element(c.type, c.stored));
            const Written f = writeMat(mat::chars("C1", {3, 1}, "+-r") + (packed ? mat::packed(v) : v));
            const std::string what = std::string(c.what) + (packed ? ", packed" : "");
            std::vector<double> read;
            const std::string error = errorOf([&] { read = MatReader(f.path, {"C1", "v"}).array("v").numbers; });
            if (c.refusal) {
                EXPECT_EQ(error, f.path + ": " + c.refusal) << what;
            } else {
                EXPECT_EQ(error, "") << what;
                EXPECT_EQ(read, c.read) << what;
            }
        }
}

TEST(MatFile, AFaultInThePackedValuesOfAVariableCountsOnlyWhenItsStreamsChecksumHolds) {
    // v: 70,000 values (more than the reader hands over at a time), packed in stored blocks, so
    // that a bit of them can be flipped that only the stream's checksum shows. The value in
    // row 6 is no fault as it is written, and one with the bit flipped: the reader's own check
    // (a class of whole numbers, a negative character code) or its caller's (take) would
    // refuse it in the first piece handed over, but the stream is found packed wrongly at its
    // end, and that is the refusal. Written with the fault itself, whole, the value's fault is.
    constexpr size_t kValues = 70000;
    std::vector<double> values(kValues, 1.0);
    values[5] = 2.0;
    const std::string ones = mat::doubles(values);
    std::string plus(kValues, '+');
    plus[5] = 'x';
    auto flipped = [](std::string packed, const std::string& value, char bit) {
        const size_t at = packed.find(value);
        packed[at] = static_cast<char>(packed[at] ^ bit);
        return packed;
    };
    auto fraction = [](size_t first, const double* x, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (x[i] != std::floor(x[i])) throw Error(message("row {} holds a fraction", first + i + 1));
    };
    const std::string two = mat::doubles({2.0});
    const std::string notWhole = mat::doubles({std::nextafter(2.0, 3.0)});
    struct Case {
        const char* what;
        std::string v;        // packed
        bool chars = false;   // read as characters, else as numbers whose fractions take refuses
        std::string refusal;  // after the file's path, or take's own
    };
    const std::string numbers = mat::array(mat::kDoubleClass, {int32_t(kValues), 1}, "v", mat::element(mat::kDouble, ones));
    const std::string int32s = mat::array(mat::kInt32Class, {int32_t(kValues), 1}, "v", mat::element(mat::kDouble, ones));
    const std::string text = mat::array(mat::kCharClass, {int32_t(kValues), 1}, "v", mat::element(mat::kInt8, plus));
    auto faulty = [&](const std::string& v, const std::string& from, const std::string& to) {
        std::string s = v;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const Case cases[] = {
        {.what = "doubles, a bit flipped that makes a fraction, which take refuses",
         .v = flipped(mat::packedStored(numbers), two, 1), .refusal = ": its variable number 2 is packed wrongly"},
        {.what = "class int32, the same bit flipped", .v = flipped(mat::packedStored(int32s), two, 1),
         .refusal = ": its variable number 2 is packed wrongly"},
        {.what = "signed bytes, a bit flipped that makes a negative code", .v = flipped(mat::packedStored(text), "x", '\x80'),
         .chars = true, .refusal = ": its variable number 2 is packed wrongly"},
        {.what = "doubles written with the fraction", .v = mat::packedStored(faulty(numbers, two, notWhole)),
         .refusal = "row 6 holds a fraction"},
        {.what = "class int32 written with the fraction", .v = mat::packedStored(faulty(int32s, two, notWhole)),
         .refusal = ": the variable v holds the value 2.0000000000000004 in row 6, column 1, which its class (int32) "
                    "cannot hold"},
        {.what = "signed bytes written with the negative code", .v = mat::packedStored(faulty(text, "x", "\xf8")),
         .chars = true, .refusal = ": the variable v holds the negative character code -8 in row 6, column 1"},
    };
    for (const Case& c : cases) {
        const Written f = writeMat(mat::chars("C1", {3, 1}, "+-r") + c.v);
        const std::string error = errorOf([&] {
            MatReader r(f.path, {"C1", "v"});
            if (c.chars) r.chars("v", [](size_t, const char*, size_t) {});
            else r.numbers("v", fraction);
        });
        EXPECT_EQ(error, c.refusal.front() == 'r' ? c.refusal : f.path + c.refusal) << c.what;
    }
}
