#include "app/panel_columns.h"

#include "app/placement.h"

#include <QEvent>
#include <QFrame>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <string>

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

// Arranges the panels again whenever one is shown or hidden or the visible area changes size.
class PanelArranger : public QObject {
public:
    PanelArranger(QScrollArea* area, std::vector<QFrame*> frames)
        : QObject(area), area_(area), areaWidget_(area), frames_(std::move(frames)) {
        area_->viewport()->installEventFilter(this);
        for (QFrame* f : frames_) f->installEventFilter(this);
        arrange();
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        // while the area is being taken down its panels hide as they go, and it is no scroll
        // area any more: nothing to arrange (asked through the widget it still is)
        if (!qobject_cast<QScrollArea*>(areaWidget_)) return false;
        const bool resized = o == area_->viewport() && e->type() == QEvent::Resize;
        const bool shownOrHidden = o != area_->viewport() &&
                                   (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent);
        if (resized || shownOrHidden) arrange();
        return false;
    }

private:
    void arrange() {
        std::vector<QFrame*> shown;
        std::vector<PanelBox> boxes;
        for (QFrame* f : frames_)
            if (!f->isHidden()) {
                shown.push_back(f);
                boxes.push_back({f->width(), f->height()});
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
    std::vector<QFrame*> frames_;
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
