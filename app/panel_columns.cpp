#include "app/panel_columns.h"

#include "app/placement.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <string>
#include <utility>

namespace zk {

std::vector<PanelSpot> panelColumns(const std::vector<PanelBox>& panels, int height) {
    struct Column {
        int bottom = 0;   // below the last panel
        int width = 0;
    };
    std::vector<Column> columns;
    std::vector<size_t> columnOf(panels.size());
    std::vector<int> top(panels.size());
    for (size_t i = 0; i < panels.size(); ++i) {
        const PanelBox& p = panels[i];
        size_t k = 0;
        while (k < columns.size() && columns[k].bottom + kPanelGap + p.h > height - kPanelMargin) ++k;
        if (k == columns.size()) {
            columns.push_back({kPanelMargin - kPanelGap, 0});
        }
        top[i] = columns[k].bottom + kPanelGap;
        columns[k].bottom = top[i] + p.h;
        columns[k].width = std::max(columns[k].width, p.w);
        columnOf[i] = k;
    }
    std::vector<int> left(columns.size(), kPanelMargin);
    for (size_t k = 1; k < columns.size(); ++k) left[k] = left[k - 1] + columns[k - 1].width + kPanelGap;
    std::vector<PanelSpot> spots;
    spots.reserve(panels.size());
    for (size_t i = 0; i < panels.size(); ++i) spots.push_back({left[columnOf[i]], top[i]});
    return spots;
}

namespace {

// A panel as the layout made it: its width and the widths of its texts, the least each takes;
// a text that needs more room takes it, and the panel widens with it.
struct Panel {
    QFrame* frame;
    int width;
    std::vector<std::pair<QLabel*, int>> texts;
    int room;   // between the texts' right edges and the panel's
};

Panel laidOut(QFrame* f) {
    Panel p{f, f->width(), {}, 0};
    int right = 0;
    for (QLabel* l : f->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        p.texts.emplace_back(l, l->width());
        right = std::max(right, l->x() + l->width());
    }
    p.room = std::max(0, p.width - right);
    return p;
}

// Every text of the panel as wide as its layout made it or as it needs, whichever is more,
// and the panel wide enough for them.
void fitTexts(const Panel& p) {
    int right = 0;
    for (const auto& [label, least] : p.texts) {
        const int w = std::max(least, label->sizeHint().width());
        if (w != label->width()) label->resize(w, label->height());
        right = std::max(right, label->x() + w);
    }
    const int w = std::max(p.width, right + p.room);
    if (w != p.frame->width()) p.frame->resize(w, p.frame->height());
}

// Arranges the panels again whenever one is shown or hidden, a text of one on show changes
// (a new text asks its panel for a new layout) or the visible area changes size.
class PanelArranger : public QObject {
public:
    PanelArranger(QScrollArea* area, std::vector<QFrame*> frames)
        : QObject(area), area_(area), areaWidget_(area) {
        area_->viewport()->installEventFilter(this);
        for (QFrame* f : frames) {
            panels_.push_back(laidOut(f));
            f->installEventFilter(this);
        }
        arrange();
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        // while the area is being taken down its panels hide as they go, and it is no scroll
        // area any more: nothing to arrange (asked through the widget it still is)
        if (!qobject_cast<QScrollArea*>(areaWidget_)) return false;
        const bool resized = o == area_->viewport() && e->type() == QEvent::Resize;
        const bool panelChanged = o != area_->viewport() &&
                                  (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent ||
                                   e->type() == QEvent::LayoutRequest);
        if (resized || panelChanged) arrange();
        return false;
    }

private:
    void arrange() {
        std::vector<QFrame*> shown;
        std::vector<PanelBox> boxes;
        for (const Panel& p : panels_)
            if (!p.frame->isHidden()) {
                fitTexts(p);
                shown.push_back(p.frame);
                boxes.push_back({p.frame->width(), p.frame->height()});
            }
        const std::vector<PanelSpot> spots = panelColumns(boxes, area_->viewport()->height());
        QSize extent(0, 0);
        for (size_t i = 0; i < shown.size(); ++i) {
            shown[i]->move(spots[i].x, spots[i].y);
            extent = extent.expandedTo(QSize(spots[i].x + boxes[i].w + kPanelMargin, spots[i].y + boxes[i].h + kPanelMargin));
        }
        // a window too small for the panels scrolls them
        area_->widget()->setMinimumSize(extent);
    }

    QScrollArea* area_;
    QWidget* areaWidget_;
    std::vector<Panel> panels_;
};

} // namespace

void arrangePanelsInColumns(QWidget* window) {
    QScrollArea* area = scrollContent(window);
    if (!area || !area->widget()) return;
    std::vector<QFrame*> frames;
    for (QObject* o : area->widget()->children())
        if (auto* f = qobject_cast<QFrame*>(o); f && std::string(f->metaObject()->className()) == "QFrame")
            frames.push_back(f);
    new PanelArranger(area, std::move(frames));
}

} // namespace zk
