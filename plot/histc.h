#pragma once
// Histogram bars in the "histc" form: bar i spans from x(i) to x(i+1) with the height y(i),
// so neighbouring bars touch, also for bin edges of unequal width. The last bar has the
// width of the bar before it. A single bar is a histogram of one value: it has no width on
// the axis (its value alone is its key range, so the axis shows a range around the value)
// and is drawn a few pixels wide from its value, at every zoom.
#include <qcustomplot.h>

#include <vector>

namespace zk {

class HistcBars : public QCPAbstractPlottable {
    Q_OBJECT
public:
    HistcBars(QCPAxis* keyAxis, QCPAxis* valueAxis);

    void setData(const std::vector<double>& edges, const std::vector<double>& heights);
    size_t barCount() const { return edges_.size(); }
    // Left and right edge of bar i (of a single bar: as drawn at the present zoom).
    double left(size_t i) const { return edges_[i]; }
    double right(size_t i) const;
    double height(size_t i) const { return heights_[i]; }

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    std::vector<double> edges_, heights_;
};

} // namespace zk
