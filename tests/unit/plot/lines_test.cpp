// The lines of a graph data file formatted in parts on several cores against the same lines
// written one after another on one thread, on numbers that are hard to write.
#include "plot/files.h"
#include "plot/lines.h"
#include "platform/text.h"
#include "tests/support/hard_numbers.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

using namespace zk;

namespace {

constexpr size_t kOnePart = std::numeric_limits<size_t>::max();

std::string pointsText(const std::vector<double>& x, const std::vector<double>& y, int prec, size_t partLines,
                       size_t* parts = nullptr) {
    std::string out;
    size_t n = 0;
    pointLines(x, y, prec, [&](std::string_view t) { out += t; ++n; }, partLines);
    if (parts) *parts = n;
    return out;
}

std::string cellsText(const Matrix& m, int prec, size_t partLines) {
    std::string out;
    cellLines(m, prec, [&](std::string_view t) { out += t; }, partLines);
    return out;
}

// Line by line through the text helpers, as the files were written before.
std::string lineByLine(const std::vector<std::vector<double>>& lines, int prec) {
    std::string out;
    for (const auto& line : lines) {
        for (size_t k = 0; k < line.size(); ++k) out += (k ? " " : "") + fixed(line[k], prec);
        out += '\n';
    }
    return out;
}

} // namespace

TEST(GraphFileLines, PointsInPartsGiveTheBytesOfOneThread) {
    std::vector<double> x = zktest::hardNumbers(6000);
    std::vector<double> y(x.rbegin(), x.rend());
    // the huge values at every precision would make every line hundreds of digits long
    for (double& v : x) if (std::fabs(v) > 1e30) v = 1e30;
    std::vector<std::vector<double>> lines;
    for (size_t k = 0; k < x.size(); ++k) lines.push_back({x[k], y[k]});
    for (int prec : {0, 3, 10, 17}) {
        SCOPED_TRACE("PREC " + std::to_string(prec));
        const std::string serial = pointsText(x, y, prec, kOnePart);
        EXPECT_EQ(serial, lineByLine(lines, prec));
        for (size_t partLines : {size_t{97}, size_t{1000}, kPartLines}) {
            size_t parts = 0;
            EXPECT_EQ(pointsText(x, y, prec, partLines, &parts), serial) << partLines << " lines a part";
            EXPECT_EQ(parts, (x.size() + partLines - 1) / partLines);
        }
    }
    EXPECT_EQ(pointsText({}, {}, 3, 7), "");
}

TEST(GraphFileLines, CellsInPartsGiveTheBytesOfOneThread) {
    const std::vector<double> hard = zktest::hardNumbers(2000);
    Matrix m = Matrix::zeros(37);
    for (size_t k = 0; k < m.v.size(); ++k) m.v[k] = std::clamp(hard[k % hard.size()], -1e30, 1e30);
    std::vector<std::vector<double>> lines;
    for (size_t i = 0; i < m.n; ++i)
        for (size_t j = 0; j < m.n; ++j) lines.push_back({double(i), double(j), m(i, j)});
    for (int prec : {0, 6, 17}) {
        const std::string serial = cellsText(m, prec, kOnePart);
        EXPECT_EQ(serial, lineByLine(lines, prec));
        for (size_t partLines : {size_t{5}, size_t{100}}) EXPECT_EQ(cellsText(m, prec, partLines), serial);
    }
}

TEST(GraphFileLines, TheDataFileOfManyPointsHoldsTheTextOfOneThread) {
    // more points than three parts, so that the file is written in several rounds of parts
    std::vector<double> x = zktest::hardNumbers(3 * kPartLines);
    for (double& v : x) if (std::fabs(v) > 1e30) v = -1e29;
    std::vector<double> y(x.size());
    for (size_t k = 0; k < y.size(); ++k) y[k] = static_cast<double>(k) / 7;
    const std::string path = zktest::makeTempDir() + "/points.zkn";
    writeGraphData(path, GraphData::points(x, y), 10);
    std::ifstream in(path, std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_EQ(file.str(), pointsText(x, y, 10, kOnePart));
}
