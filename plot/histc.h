#pragma once
// Histogram bars in the "histc" form: bar i stands on its left edge with the height of its
// count and covers what its maker says it covers (plot/bars.h): to the next bin edge, to the
// greatest value, or one value alone. How they land on pixels is plot/columns.h: the bar of
// one value a few pixels wide at every zoom, every other bar within its bin and at least a
// pixel wide, so that a bar of any count is seen and an empty bin stays empty.
#include "plot/bars.h"
#include "plot/columns.h"

#include <qcustomplot.h>

#include <vector>

namespace zk {

class HistcBars : public QCPAbstractPlottable {
    Q_OBJECT
public:
    // How wide the bar of one value is drawn, in pixels.
    static constexpr double kValueWidth = zk::kValueWidth;

    HistcBars(QCPAxis* keyAxis, QCPAxis* valueAxis);

    void setData(const Bars& bars);
    // Multiplies the keys and the heights (the view draws values past the plot library's
    // range at a power-of-ten scale).
    void scaleData(double keys, double heights);
    size_t barCount() const { return bars_.left.size(); }
    // Left edge, drawn right end (at the present zoom: a bar of one value is kValueWidth
    // pixels wide) and height of bar i.
    double left(size_t i) const { return bars_.left[i]; }
    double right(size_t i) const;
    // Bar i covers one value (its left edge alone).
    bool oneValue(size_t i) const { return bars_.right[i] == bars_.left[i]; }
    double height(size_t i) const { return bars_.height[i]; }

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    // The keys the bars cover: a bar of one value has no width on the axis (its value alone,
    // so that the axis shows a range around it).
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    Bars bars_;
};

} // namespace zk
