// The MAT-file reader's walk over files that other writers lay out (tests/support/mat_bytes.h):
// the variables it does not take are stepped over whatever they are, without being kept;
// dimensions of 1 after the first two are no dimension; a packed variable is unpacked to the
// end its element declares and no further.
#include "platform/error.h"
#include "platform/matfile.h"
#include "tests/support/mat_bytes.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zk;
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

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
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
