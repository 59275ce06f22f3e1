// The axes of graphs drawn through the graph window's menu on real ns-2 traces: the ends of
// every curve lie inside the frame, and an axis labels its ticks with distinct numbers, also
// for values that differ only past the digits the program shows (processing times that all
// show as 0.0000250000).
#include "tests/unit/app/program_windows.h"

#include <qcustomplot.h>

#include <QSet>
#include <QStringList>

namespace zktest {

TEST_F(ProgramWindows, CurvesEndInsideTheFrameAndTicksAreLabelledApart) {
    struct Case {
        const char* what;
        const char* trace;   // under tests/fixtures or examples
        const char* tag;
    };
    const Case cases[] = {
        {.what = "a cumulative distribution starting at 0.61", .trace = "examples/sample.tr", .tag = "procnet_cdf"},
        {.what = "a cumulative count", .trace = "examples/sample.tr", .tag = "suma_pak_odb_net"},
        {.what = "processing times equal to ten digits", .trace = "tests/fixtures/wireless/aodv_old_mac.tr", .tag = "id_procnet"},
    };
    for (const Case& c : cases) {
        const std::string trace = std::string(ZK_SOURCE_DIR "/") + c.trace;
        open(trace, std::filesystem::path(trace).filename().string());
        EXPECT_EQ(trigger(graphs(), c.tag), "") << c.what;
        view()->replot();
        QCustomPlot* plot = view()->plot();
        ASSERT_EQ(plot->plottableCount(), 1) << c.what;
        QCPPlottableInterface1D* points = plot->plottable(0)->interface1D();
        ASSERT_GT(points->dataCount(), 1) << c.what;
        for (int i : {0, points->dataCount() - 1}) {
            const double x = points->dataMainKey(i), y = points->dataMainValue(i);
            const std::string end = std::string(c.what) + (i == 0 ? ", first point" : ", last point");
            EXPECT_GT(x, plot->xAxis->range().lower) << end;
            EXPECT_LT(x, plot->xAxis->range().upper) << end;
            EXPECT_GT(y, plot->yAxis->range().lower) << end;
            EXPECT_LT(y, plot->yAxis->range().upper) << end;
        }
        for (QCPAxis* axis : {plot->xAxis, plot->yAxis}) {
            const QVector<QString> labels = axis->tickVectorLabels();
            EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size())
                << c.what << ": " << QStringList(labels.begin(), labels.end()).join(" | ").toStdString();
        }
    }
}

} // namespace zktest
