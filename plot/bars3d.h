#pragma once
// The 3-D bar view: the bars of a square matrix drawn with QPainter (no OpenGL, so it
// renders offscreen and grab() exports it like the 2-D view). Element (i, j) of the matrix
// stands at x = j, y = i (the bars of column j share one colour); the bars are 0.8 wide
// and rise from 0. Tick labels name the bar positions in order (label k under position k);
// the view is turned by dragging with the mouse while rotation is on (azimuth and
// elevation, in degrees).
#include "plot/matrix.h"

#include <QWidget>

#include <string>
#include <vector>

namespace zk {

class Bar3DView : public QWidget {
    Q_OBJECT
public:
    explicit Bar3DView(QWidget* parent = nullptr);

    void setMatrix(const Matrix& m);
    const Matrix& matrix() const { return m_; }
    bool hasBars() const { return m_.n > 0; }
    // Removes the bars and tick labels and turns the view back; the labels and title stay.
    void clear();

    void setTickLabels(const std::vector<std::string>& x, const std::vector<std::string>& y);
    void setTitle(const std::string& t) { title_ = t; update(); }
    void setXLabel(const std::string& t) { xlabel_ = t; update(); }
    void setYLabel(const std::string& t) { ylabel_ = t; update(); }
    void setZLabel(const std::string& t) { zlabel_ = t; update(); }

    void setRotation(bool on) { rotation_ = on; }
    bool rotation() const { return rotation_; }
    void setView(double azimuth, double elevation);
    double azimuth() const { return az_; }
    double elevation() const { return el_; }

    static constexpr double defaultAzimuth = -37.5;
    static constexpr double defaultElevation = 30;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    Matrix m_;
    std::vector<std::string> xticks_, yticks_;
    std::string title_, xlabel_, ylabel_, zlabel_;
    bool rotation_ = false;
    bool dragging_ = false;
    QPoint last_;
    double az_ = defaultAzimuth, el_ = defaultElevation;
};

} // namespace zk
