/*
 * Paints a square matrix as shaded 3-D bars with QPainter, in a fixed order that stands in for
 * depth. paintEvent draws the title first. sceneOf then builds a Scene from the matrix, the view
 * angles and the space left: the data box, its z ticks, a Projection fitted to the widget, and
 * which walls lie behind. The back walls, the bars (sorted far to near), the floor labels and the
 * z axis follow, each painted over the ones before. While rotation is on, dragging changes the
 * angles through setView, which schedules a repaint.
 */
#include "plot/bars3d.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace zk {

namespace {

// Bars stand at integer positions, so a width of 0.8 leaves a gap of 0.2 between neighbours.
constexpr double barWidth = 0.8;

struct V3 {
    double x, y, z;
};

// Ticks at round values (1, 2 or 5 times a power of ten) over [lo, hi].
std::vector<double> niceTicks(double lo, double hi) {
    std::vector<double> t;
    double range = hi - lo;
    // An empty, negative or non-finite range gives the single tick lo, so callers always get at
    // least one tick.
    if (!(range > 0) || !std::isfinite(range)) return {lo};
    double raw = range / 5;
    double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double step = mag;
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * mag >= raw) { step = f * mag; break; }
    // The 1e-9 step fractions absorb rounding, so a bound lying on a multiple of the step still
    // gets a tick; values within that tolerance of zero are written as exactly 0.
    for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + step * 1e-9; v += step)
        t.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    return t;
}

QColor columnColour(size_t j, size_t n) {
    // a dark blue .. teal .. yellow ramp
    static const std::array<QColor, 4> stops = {QColor(53, 42, 135), QColor(20, 132, 212),
                                                QColor(55, 184, 157), QColor(249, 251, 14)};
    double t = n > 1 ? static_cast<double>(j) / static_cast<double>(n - 1) : 0.0;
    double pos = t * (stops.size() - 1);
    size_t a = std::min(static_cast<size_t>(pos), stops.size() - 2);
    // For n = 5 and j = 2: t is 0.5 and pos is 1.5, so a is 1 and f is 0.5, halfway between the
    // second and third stops. The cap on a makes t = 1 land on the last stop with f = 1.
    double f = pos - static_cast<double>(a);
    auto mix = [&](int p, int q) { return static_cast<int>(std::lround(p + (q - p) * f)); };
    return QColor(mix(stops[a].red(), stops[a + 1].red()), mix(stops[a].green(), stops[a + 1].green()),
                  mix(stops[a].blue(), stops[a + 1].blue()));
}

QString q(const std::string& s) { return QString::fromStdString(s); }

// The projection of the plot box: data -> unit cube -> rotated -> screen.
class Projection {
public:
    Projection(double az, double el, double x0, double x1, double y0, double y1, double z0, double z1)
        : x0_(x0), x1_(x1), y0_(y0), y1_(y1), z0_(z0), z1_(z1) {
        double a = az * std::numbers::pi / 180, e = el * std::numbers::pi / 180;
        ca_ = std::cos(a); sa_ = std::sin(a); ce_ = std::cos(e); se_ = std::sin(e);
    }
    V3 unit(double x, double y, double z) const {
        // Each axis is mapped to [-0.5, 0.5]. The divisions need nonzero spans, which sceneOf
        // provides: the x and y spans are at least 1, and zmax is kept above zmin.
        return {(x - x0_) / (x1_ - x0_) - 0.5, (y - y0_) / (y1_ - y0_) - 0.5, (z - z0_) / (z1_ - z0_) - 0.5};
    }
    // screen x, screen y (up) and depth (larger is nearer the viewer)
    V3 rotate(double x, double y, double z) const {
        V3 u = unit(x, y, z);
        // Turns the unit cube by the azimuth about the vertical axis, then tilts it by the
        // elevation; the three components are screen x, screen y and depth.
        return {ca_ * u.x + sa_ * u.y, -se_ * sa_ * u.x + se_ * ca_ * u.y + ce_ * u.z,
                ce_ * sa_ * u.x - ce_ * ca_ * u.y + se_ * u.z};
    }
    // direction towards the viewer, in data axes
    V3 towardsViewer() const { return {ce_ * sa_, -ce_ * ca_, se_}; }
    void fit(const QRectF& area) {
        double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
        // Projects all eight box corners and fits their bounding rectangle into area at one scale
        // for both directions, centred. The 1e-9 floor keeps a flat extent from dividing by zero.
        for (double x : {x0_, x1_})
            for (double y : {y0_, y1_})
                for (double z : {z0_, z1_}) {
                    V3 r = rotate(x, y, z);
                    minx = std::min(minx, r.x); maxx = std::max(maxx, r.x);
                    miny = std::min(miny, r.y); maxy = std::max(maxy, r.y);
                }
        double w = std::max(maxx - minx, 1e-9), h = std::max(maxy - miny, 1e-9);
        scale_ = std::min(area.width() / w, area.height() / h);
        ox_ = area.center().x() - scale_ * (minx + maxx) / 2;
        // The sign is a plus because rotated y grows upwards while screen y grows downwards;
        // screen subtracts scale times y to match.
        oy_ = area.center().y() + scale_ * (miny + maxy) / 2;
    }
    QPointF screen(double x, double y, double z) const {
        V3 r = rotate(x, y, z);
        return {ox_ + scale_ * r.x, oy_ - scale_ * r.y};
    }
    double depth(double x, double y, double z) const { return rotate(x, y, z).z; }

private:
    double x0_, x1_, y0_, y1_, z0_, z1_;
    double ca_ = 1, sa_ = 0, ce_ = 1, se_ = 0;
    double scale_ = 1, ox_ = 0, oy_ = 0;
};

QPolygonF quad(const Projection& p, std::array<V3, 4> c) {
    QPolygonF poly;
    for (auto& v : c) poly << p.screen(v.x, v.y, v.z);
    return poly;
}

void drawText(QPainter& g, QPointF at, const QString& text, Qt::Alignment align) {
    QFontMetricsF fm(g.font());
    QRectF r = fm.boundingRect(QRectF(0, 0, 2000, 2000), Qt::AlignLeft, text);
    QPointF tl = at;
    // Alignment flags move the top-left corner away from the anchor point. Only horizontal centre
    // or right, and vertical centre or bottom, are handled; anything else leaves the anchor as the
    // top-left corner.
    if (align & Qt::AlignHCenter) tl.rx() -= r.width() / 2;
    else if (align & Qt::AlignRight) tl.rx() -= r.width();
    if (align & Qt::AlignVCenter) tl.ry() -= r.height() / 2;
    else if (align & Qt::AlignBottom) tl.ry() -= r.height();
    g.drawText(QRectF(tl, r.size()), Qt::AlignLeft | Qt::AlignTop, text);
}

// What every step after the title draws by: the plot box in data units, its projection on
// the screen, which of its walls and edges face away from the viewer, and the z ticks.
struct Scene {
    size_t n;
    double x0, x1, y0, y1, zmin, zmax;
    std::vector<double> zt;   // z ticks
    Projection p;
    V3 view;                  // towards the viewer
    double xFar, xNear, yFar, yNear, zFloor;
    QFontMetricsF fm;
    double lineH;
};

QPen boxPen() { return QPen(QColor(120, 120, 120), 1); }

// Step 1: the title, wrapped across the top; returns where the plot may start.
double paintTitle(QPainter& g, const QFontMetricsF& fm, const std::string& title, int width, int height) {
    double top = 8;
    if (title.empty()) return top;
    QRectF tr(10, top, width - 20, height);
    QRectF used = fm.boundingRect(tr, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, q(title));
    g.setPen(Qt::black);
    g.drawText(tr, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, q(title));
    // The plot starts 6 px below the wrapped title's measured height.
    return top + used.height() + 6;
}

// The box around the bars (z from the values and their round ticks) fitted below the title;
// none when the view is too small to draw in.
std::optional<Scene> sceneOf(const Matrix& m, double az, double el, const QFontMetricsF& fm, double top, int width,
                             int height) {
    const double lineH = fm.height();
    const size_t n = m.n;
    double span = n > 0 ? static_cast<double>(n) : 1.0;
    // Bars sit at 0 .. n-1, centred in unit cells, so the box runs from -0.5 to n - 0.5. An empty
    // matrix still gets a span of 1.
    double x0 = -0.5, x1 = span - 0.5, y0 = -0.5, y1 = span - 0.5;
    double zmin = 0, zmax = 0;
    for (double v : m.v)
        if (std::isfinite(v)) { zmin = std::min(zmin, v); zmax = std::max(zmax, v); }
    // z always includes 0 because bars rise from 0. Non-finite values are skipped, and flat data
    // such as all zeros become 0 .. 1.
    if (zmax - zmin <= 0) zmax = zmin + 1;
    std::vector<double> zt = niceTicks(zmin, zmax);
    if (!zt.empty()) { zmin = std::min(zmin, zt.front()); zmax = std::max(zmax, zt.back()); }

    Projection p(az, el, x0, x1, y0, y1, zmin, zmax);
    QRectF area(70 + lineH, top + 10, width - 110 - lineH, height - top - 30 - 3 * lineH);
    // If the widget is too small, no scene is built and paintEvent leaves only the title.
    if (area.width() < 20 || area.height() < 20) return std::nullopt;
    p.fit(area);

    V3 view = p.towardsViewer();
    // The far planes are the ones pointing away from the viewer: when the view points towards +x,
    // the wall at x0 is behind. The floor is zmin seen from above and zmax seen from below.
    return Scene{.n = n, .x0 = x0, .x1 = x1, .y0 = y0, .y1 = y1, .zmin = zmin, .zmax = zmax, .zt = zt, .p = p,
                 .view = view, .xFar = view.x > 0 ? x0 : x1, .xNear = view.x > 0 ? x1 : x0,
                 .yFar = view.y > 0 ? y0 : y1, .yNear = view.y > 0 ? y1 : y0, .zFloor = view.z >= 0 ? zmin : zmax,
                 .fm = fm, .lineH = lineH};
}

// Step 2: the back walls and the floor with their grid lines.
void paintBox(QPainter& g, const Scene& s) {
    const Projection& p = s.p;
    const double x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, zmin = s.zmin, zmax = s.zmax;
    QPen gridPen(QColor(200, 200, 200), 1, Qt::DotLine);
    g.setBrush(Qt::NoBrush);
    g.setPen(boxPen());
    // The two back walls and the floor are painted first, so bars drawn later cover them.
    g.drawPolygon(quad(p, {V3{x0, s.yFar, zmin}, V3{x1, s.yFar, zmin}, V3{x1, s.yFar, zmax}, V3{x0, s.yFar, zmax}}));
    g.drawPolygon(quad(p, {V3{s.xFar, y0, zmin}, V3{s.xFar, y1, zmin}, V3{s.xFar, y1, zmax}, V3{s.xFar, y0, zmax}}));
    g.drawPolygon(quad(p, {V3{x0, y0, s.zFloor}, V3{x1, y0, s.zFloor}, V3{x1, y1, s.zFloor}, V3{x0, y1, s.zFloor}}));
    g.setPen(gridPen);
    for (double z : s.zt) {
        g.drawLine(p.screen(x0, s.yFar, z), p.screen(x1, s.yFar, z));
        g.drawLine(p.screen(s.xFar, y0, z), p.screen(s.xFar, y1, z));
    }
    // Floor grid lines run through the bar centres at integer positions.
    for (size_t k = 0; k < s.n; ++k) {
        double c = static_cast<double>(k);
        g.drawLine(p.screen(c, y0, s.zFloor), p.screen(c, y1, s.zFloor));
        g.drawLine(p.screen(x0, c, s.zFloor), p.screen(x1, c, s.zFloor));
    }
}

// Step 3: the bars, farthest first, each with the two sides and the end that face the viewer.
void paintBars(QPainter& g, const Scene& s, const Matrix& m) {
    const Projection& p = s.p;
    const size_t n = s.n;
    struct Bar { size_t i, j; double depth; };
    std::vector<Bar> bars;
    bars.reserve(n * n);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            double v = m(i, j);
            if (!std::isfinite(v)) continue;
            // Element (i, j) stands at x = j and y = i, and it is sorted by the depth of its
            // mid-height point.
            bars.push_back({i, j, p.depth(static_cast<double>(j), static_cast<double>(i), v / 2)});
        }
    // Ascending depth puts the farthest bars first, so nearer bars paint over them. stable_sort
    // keeps row order for equal depths, which makes the drawing repeatable.
    std::stable_sort(bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.depth < b.depth; });
    // many bars: plain edges without antialiasing keep the drawing fast
    bool smooth = n <= 15;
    QPen edge = smooth ? QPen(QColor(0, 0, 0, 160), 0.8) : QPen(QColor(40, 40, 40), 0);
    // The antialiasing turned off here is turned back on at the end, for the text steps.
    g.setRenderHint(QPainter::Antialiasing, smooth);
    for (const Bar& b : bars) {
        // A zero bar in a small matrix still draws its flat top at z = 0, which serves as a floor
        // tile.
        if (n > 100 && m(b.i, b.j) == 0) continue;   // no floor tiles under a large matrix
        double cx = static_cast<double>(b.j), cy = static_cast<double>(b.i), v = m(b.i, b.j);
        double a0 = cx - barWidth / 2, a1 = cx + barWidth / 2, b0 = cy - barWidth / 2, b1 = cy + barWidth / 2;
        // A negative value extends downwards from 0, so z0 <= z1 always holds.
        double z0 = std::min(0.0, v), z1 = std::max(0.0, v);
        QColor base = columnColour(b.j, n);
        g.setPen(edge);
        // Side faces are drawn only for a bar with height; xs and ys pick the side facing the
        // viewer, in the same way as the far walls.
        if (z1 > z0) {
            double xs = s.view.x > 0 ? a1 : a0, ys = s.view.y > 0 ? b1 : b0;
            g.setBrush(base.darker(125));
            g.drawPolygon(quad(p, {V3{xs, b0, z0}, V3{xs, b1, z0}, V3{xs, b1, z1}, V3{xs, b0, z1}}));
            g.setBrush(base.darker(150));
            g.drawPolygon(quad(p, {V3{a0, ys, z0}, V3{a1, ys, z0}, V3{a1, ys, z1}, V3{a0, ys, z1}}));
        }
        // The top face is drawn when seen from above, the bottom face when seen from below.
        double zs = s.view.z >= 0 ? z1 : z0;
        g.setBrush(base.lighter(115));
        g.drawPolygon(quad(p, {V3{a0, b0, zs}, V3{a1, b0, zs}, V3{a1, b1, zs}, V3{a0, b1, zs}}));
    }
    g.setRenderHint(QPainter::Antialiasing);
}

// The tick labels and the name of one axis of the floor.
struct AxisTexts {
    const std::vector<std::string>& ticks;
    const std::string& name;
};

// Step 4: tick labels and axis labels beside the near edges of the floor, set off across
// the edge so that no text runs into the edge or into the texts nearer to it.
void paintFloorTexts(QPainter& g, const Scene& s, const AxisTexts& x, const AxisTexts& y) {
    const Projection& p = s.p;
    const QFontMetricsF& fm = s.fm;
    const double lineH = s.lineH;
    const size_t n = s.n;
    g.setPen(Qt::black);
    QPointF centre = p.screen((s.x0 + s.x1) / 2, (s.y0 + s.y1) / 2, s.zFloor);
    // across gives the unit perpendicular to the screen edge a-b, flipped to point away from the
    // floor centre, so that text lands outside the box.
    auto across = [&](QPointF a, QPointF b) {
        QPointF d = b - a;
        double len = std::hypot(d.x(), d.y());
        QPointF nrm = len > 0 ? QPointF(-d.y() / len, d.x() / len) : QPointF(0, 1);
        if (QPointF::dotProduct(nrm, (a + b) / 2 - centre) < 0) nrm = -nrm;
        return nrm;
    };
    // how far a text box reaches in the direction nrm from its centre
    auto reach = [&](QPointF nrm, const QString& text) {
        // This is the extent of an axis-aligned text box along nrm: for nrm (0, 1), it is half a
        // line height.
        return std::fabs(nrm.x()) * fm.horizontalAdvance(text) / 2 + std::fabs(nrm.y()) * lineH / 2;
    };
    auto label = [](const std::vector<std::string>& labels, size_t k) {
        // Positions beyond the given labels are named by their index.
        return k < labels.size() ? q(labels[k]) : QString::number(k);
    };
    auto edgeTexts = [&](QPointF a, QPointF b, auto at, const AxisTexts& axis) {
        QPointF nrm = across(a, b);
        double len = std::hypot(b.x() - a.x(), b.y() - a.y());
        double widest = lineH, deepest = 0;
        for (size_t k = 0; k < n; ++k) {
            widest = std::max(widest, fm.horizontalAdvance(label(axis.ticks, k)));
            deepest = std::max(deepest, reach(nrm, label(axis.ticks, k)));
        }
        double per = n > 0 ? len / static_cast<double>(n) : len;
        // Labels are thinned so that each gets its width plus 4 px. For an edge of 200 px with n =
        // 50, per is 4; with a widest label of 30 px, step is ceil(34 / 4) = 9, giving labels at
        // 0, 9, 18 and so on.
        size_t step = std::max<size_t>(1, static_cast<size_t>(std::ceil((widest + 4) / std::max(per, 1e-9))));
        for (size_t k = 0; k < n; k += step) {
            QString t = label(axis.ticks, k);
            drawText(g, at(static_cast<double>(k)) + nrm * (6 + reach(nrm, t)), t, Qt::AlignHCenter | Qt::AlignVCenter);
        }
        if (!axis.name.empty()) {
            QString t = q(axis.name);
            // The axis name goes beyond the deepest tick label, so the two never overlap.
            drawText(g, (a + b) / 2 + nrm * (6 + 2 * deepest + 6 + reach(nrm, t)), t, Qt::AlignHCenter | Qt::AlignVCenter);
        }
    };
    // x labels run along the near y edge of the floor, and y labels along the near x edge.
    edgeTexts(p.screen(s.x0, s.yNear, s.zFloor), p.screen(s.x1, s.yNear, s.zFloor),
              [&](double k) { return p.screen(k, s.yNear, s.zFloor); }, x);
    edgeTexts(p.screen(s.xNear, s.y0, s.zFloor), p.screen(s.xNear, s.y1, s.zFloor),
              [&](double k) { return p.screen(s.xNear, k, s.zFloor); }, y);
}

// Step 5: the z axis on the leftmost vertical edge, with its ticks and its name.
void paintZAxis(QPainter& g, const Scene& s, const std::string& name) {
    const Projection& p = s.p;
    const double zmin = s.zmin, zmax = s.zmax;
    QPointF best = p.screen(s.x0, s.y0, zmin);
    double bx = s.x0, by = s.y0;
    // The z axis is drawn on the vertical edge whose floor corner projects farthest to the left.
    for (double x : {s.x0, s.x1})
        for (double y : {s.y0, s.y1}) {
            QPointF at = p.screen(x, y, zmin);
            if (at.x() < best.x()) { best = at; bx = x; by = y; }
        }
    g.setPen(boxPen());
    g.drawLine(p.screen(bx, by, zmin), p.screen(bx, by, zmax));
    g.setPen(Qt::black);
    double leftmost = best.x();
    for (double z : s.zt) {
        QPointF at = p.screen(bx, by, z);
        g.drawLine(at, at + QPointF(-4, 0));
        QString t = QString::number(z, 'g', 6);
        // leftmost tracks how far any tick label reaches, so the rotated name clears all of them.
        leftmost = std::min(leftmost, at.x() - 6 - s.fm.horizontalAdvance(t));
        drawText(g, at + QPointF(-6, 0), t, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (!name.empty()) {
        QPointF mid = (p.screen(bx, by, zmin) + p.screen(bx, by, zmax)) / 2;
        g.save();
        g.translate(leftmost - 4 - s.lineH / 2, mid.y());
        // Turning by -90 degrees makes the name read from bottom to top, centred on the middle of
        // the axis.
        g.rotate(-90);
        drawText(g, QPointF(0, 0), q(name), Qt::AlignHCenter | Qt::AlignVCenter);
        g.restore();
    }
}

} // namespace

Bar3DView::Bar3DView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setMinimumSize(200, 150);
}

void Bar3DView::setMatrix(const Matrix& m) {
    m_ = m;
    update();
}

void Bar3DView::clear() {
    m_ = Matrix{};
    xticks_.clear();
    yticks_.clear();
    rotation_ = false;
    az_ = defaultAzimuth;
    el_ = defaultElevation;
    update();
}

void Bar3DView::setTickLabels(const std::vector<std::string>& x, const std::vector<std::string>& y) {
    xticks_ = x;
    yticks_ = y;
    update();
}

void Bar3DView::setView(double azimuth, double elevation) {
    // fmod keeps the sign: -400 becomes -40. The elevation is held to [-90, 90].
    az_ = std::fmod(azimuth, 360.0);
    el_ = std::clamp(elevation, -90.0, 90.0);
    update();
}

void Bar3DView::mousePressEvent(QMouseEvent* e) {
    // A drag starts only with rotation on and the left button.
    if (rotation_ && e->button() == Qt::LeftButton) {
        dragging_ = true;
        last_ = e->position().toPoint();
    }
}

void Bar3DView::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return;
    QPoint p = e->position().toPoint();
    QPoint d = p - last_;
    last_ = p;
    // Half a degree per pixel: dragging right lowers the azimuth, and dragging down raises the
    // elevation.
    setView(az_ - d.x() * 0.5, el_ + d.y() * 0.5);
}

void Bar3DView::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void Bar3DView::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    g.fillRect(rect(), Qt::white);
    const QFontMetricsF fm(font());
    const double top = paintTitle(g, fm, title_, width(), height());
    // The scene depends on the space left below the title, so the title must be painted first.
    const std::optional<Scene> scene = sceneOf(m_, az_, el_, fm, top, width(), height());
    if (!scene) return;
    paintBox(g, *scene);
    paintBars(g, *scene, m_);
    paintFloorTexts(g, *scene, {xticks_, xlabel_}, {yticks_, ylabel_});
    paintZAxis(g, *scene, zlabel_);
}

} // namespace zk
