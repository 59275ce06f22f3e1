#include "plot/histc.h"

#include <algorithm>
#include <cmath>

namespace zk {

HistcBars::HistcBars(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPAbstractPlottable(keyAxis, valueAxis) {
    setPen(QPen(Qt::black, 1));
    setBrush(QBrush(QColor(0, 0, 255)));
}

void HistcBars::setData(const Bars& bars) {
    const size_t n = std::min({bars.left.size(), bars.right.size(), bars.height.size()});
    bars_ = bars;
    bars_.left.resize(n);
    bars_.right.resize(n);
    bars_.height.resize(n);
}

void HistcBars::scaleData(double keys, double heights) {
    for (double& k : bars_.left) k *= keys;
    for (double& k : bars_.right) k *= keys;
    for (double& h : bars_.height) h *= heights;
}

namespace {

// Widens r (found: r holds a value already) to x, when x is finite and in the sign domain.
void takeInRange(QCPRange& r, bool& found, double x, QCP::SignDomain domain) {
    if (!std::isfinite(x)) return;
    if (domain == QCP::sdPositive && x <= 0) return;
    if (domain == QCP::sdNegative && x >= 0) return;
    if (!found) {
        r = QCPRange(x, x);
        found = true;
    } else {
        r.expand(x);
    }
}

} // namespace

double HistcBars::right(size_t i) const {
    if (!oneValue(i) || !mKeyAxis) return bars_.right[i];
    return mKeyAxis->pixelToCoord(mKeyAxis->coordToPixel(bars_.left[i]) + kValueWidth);
}

double HistcBars::selectTest(const QPointF& pos, bool onlySelectable, QVariant*) const {
    if (onlySelectable && !selectable()) return -1;
    if (!mKeyAxis || !mValueAxis) return -1;
    double key = mKeyAxis->pixelToCoord(pos.x());
    double value = mValueAxis->pixelToCoord(pos.y());
    for (size_t i = 0; i < barCount(); ++i) {
        double a = std::min(left(i), right(i)), b = std::max(left(i), right(i));
        double lo = std::min(0.0, height(i)), hi = std::max(0.0, height(i));
        if (key >= a && key <= b && value >= lo && value <= hi) return 0;
    }
    return -1;
}

QCPRange HistcBars::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const {
    QCPRange r;
    foundRange = false;
    auto take = [&](double k) { takeInRange(r, foundRange, k, inSignDomain); };
    for (double k : bars_.left) take(k);
    for (double k : bars_.right) take(k);
    return r;
}

QCPRange HistcBars::getValueRange(bool& foundRange, QCP::SignDomain inSignDomain, const QCPRange&) const {
    QCPRange r;
    foundRange = false;
    auto take = [&](double v) { takeInRange(r, foundRange, v, inSignDomain); };
    if (barCount() > 0) take(0);
    for (double h : bars_.height) take(h);
    return r;
}

void HistcBars::draw(QCPPainter* painter) {
    if (!mKeyAxis || !mValueAxis) return;
    // what the frame's pixel columns show, the bars taken one at a time
    auto pixels = [&](size_t i) {
        return PixelBar{.from = mKeyAxis->coordToPixel(left(i)),
                        .to = mKeyAxis->coordToPixel(bars_.right[i]),
                        .height = height(i),
                        .oneValue = oneValue(i)};
    };
    const QRect frame = mKeyAxis->axisRect()->rect();
    const BarPaint paint = paintOf(barCount(), pixels, frame.left(), frame.right() + 1);
    applyDefaultAntialiasingHint(painter);
    const double base = mValueAxis->coordToPixel(0);
    const QCPRange values = mValueAxis->range();
    const double up = mValueAxis->coordToPixel(values.upper) < mValueAxis->coordToPixel(values.lower) ? -1 : 1;
    auto top = [&](size_t i) { return topOf(base, mValueAxis->coordToPixel(height(i)), height(i), up); };
    // the wide bars, then the narrow ones over their outlines, then the bars of one value
    painter->setPen(mPen);
    painter->setBrush(mBrush);
    for (const BarPaint::Whole& w : paint.whole)
        painter->drawRect(QRectF(QPointF(w.from, base), QPointF(w.to, top(w.bar))).normalized());
    // whole pixel columns, unblended (an antialiasing painter is moved by half a pixel)
    const bool antialiased = painter->antialiasing();
    painter->setAntialiasing(false);
    for (const BarPaint::Run& run : paint.columns) {
        const QRectF columns(QPointF(run.first, base), QPointF(run.first + run.count, top(run.bar)));
        painter->fillRect(columns.normalized(), mBrush);
    }
    painter->setAntialiasing(antialiased);
    for (size_t i : paint.values) {
        const double from = mKeyAxis->coordToPixel(left(i));
        painter->drawRect(QRectF(QPointF(from, base), QPointF(from + kValueWidth, top(i))).normalized());
    }
}

// The swatch: a square of the bars' fill and outline on whole pixels, with two pixels to spare
// above and below it within the icon's place, outside which the plot library clips the icon
// (its last row included), so that the outline shows on every side.
void HistcBars::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);
    painter->setBrush(mBrush);
    const QRect place = rect.toRect();
    const int side = std::max(2, place.height() - 4);
    QRect r(0, 0, side, side);
    r.moveCenter(place.center());
    painter->drawRect(r);
}

} // namespace zk
