#include "plot/histc.h"

#include <algorithm>
#include <cmath>

namespace zk {

HistcBars::HistcBars(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPAbstractPlottable(keyAxis, valueAxis) {
    setPen(QPen(Qt::black, 1));
    setBrush(QBrush(QColor(0, 0, 255)));
}

void HistcBars::setData(const std::vector<double>& edges, const std::vector<double>& heights) {
    size_t n = std::min(edges.size(), heights.size());
    edges_.assign(edges.begin(), edges.begin() + static_cast<long>(n));
    heights_.assign(heights.begin(), heights.begin() + static_cast<long>(n));
}

namespace {

// How wide the bar of a histogram of one value is drawn, in pixels.
constexpr double kOneValueWidth = 6;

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
    if (i + 1 < edges_.size()) return edges_[i + 1];
    if (edges_.size() >= 2) return edges_[i] + (edges_[i] - edges_[i - 1]);
    if (!mKeyAxis) return edges_[i];
    return mKeyAxis->pixelToCoord(mKeyAxis->coordToPixel(edges_[i]) + kOneValueWidth);
}

double HistcBars::selectTest(const QPointF& pos, bool onlySelectable, QVariant*) const {
    if (onlySelectable && !selectable()) return -1;
    if (!mKeyAxis || !mValueAxis) return -1;
    double key = mKeyAxis->pixelToCoord(pos.x());
    double value = mValueAxis->pixelToCoord(pos.y());
    for (size_t i = 0; i < edges_.size(); ++i) {
        double a = std::min(left(i), right(i)), b = std::max(left(i), right(i));
        double lo = std::min(0.0, heights_[i]), hi = std::max(0.0, heights_[i]);
        if (key >= a && key <= b && value >= lo && value <= hi) return 0;
    }
    return -1;
}

QCPRange HistcBars::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const {
    QCPRange r;
    foundRange = false;
    auto take = [&](double k) { takeInRange(r, foundRange, k, inSignDomain); };
    for (double k : edges_) take(k);
    // the right end of the last bar; a single bar has none on the axis
    if (edges_.size() >= 2) take(right(edges_.size() - 1));
    return r;
}

QCPRange HistcBars::getValueRange(bool& foundRange, QCP::SignDomain inSignDomain, const QCPRange&) const {
    QCPRange r;
    foundRange = false;
    auto take = [&](double v) { takeInRange(r, foundRange, v, inSignDomain); };
    if (!edges_.empty()) take(0);
    for (double h : heights_) take(h);
    return r;
}

void HistcBars::draw(QCPPainter* painter) {
    if (!mKeyAxis || !mValueAxis) return;
    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);
    painter->setBrush(mBrush);
    double base = mValueAxis->coordToPixel(0);
    for (size_t i = 0; i < edges_.size(); ++i) {
        if (!std::isfinite(heights_[i]) || !std::isfinite(edges_[i])) continue;
        double x1 = mKeyAxis->coordToPixel(left(i));
        double x2 = mKeyAxis->coordToPixel(right(i));
        double y = mValueAxis->coordToPixel(heights_[i]);
        painter->drawRect(QRectF(QPointF(x1, base), QPointF(x2, y)).normalized());
    }
}

void HistcBars::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);
    painter->setBrush(mBrush);
    QRectF r(0, 0, rect.height() * 0.9, rect.height() * 0.9);
    r.moveCenter(rect.center());
    painter->drawRect(r);
}

} // namespace zk
