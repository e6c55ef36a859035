#pragma once
// The entries of the curve list: each stands for one chart series and shows
// its visibility in a check box and its colour in a small box, read from the
// series whenever the list draws, so the list never shows a stale state. The
// text is the entry's own; the window keeps it in step with the titles.

#include "chartseries.h"

#include <QIcon>
#include <QListWidgetItem>
#include <QObject>
#include <QPointer>
#include <functional>

class QListWidget;

class TCurveListEntry : public QListWidgetItem {
public:
    TCurveListEntry(TChartSeries *series, QListWidget *list);

    TChartSeries *Series() const { return m_series; }

    // The check box is the series' visibility, the decoration its colour box.
    QVariant data(int role) const override;
    // Ticking the check box shows or hides the series.
    void setData(int role, const QVariant &value) override;

private:
    QPointer<TChartSeries> m_series;
    // The colour box's icon, made again only when the colour changes: Qt
    // caches each icon's scaled pixmap under that icon's own key, so a new
    // icon at every drawing of the list would fill its cache shot by shot.
    mutable QIcon m_swatch;
    mutable QColor m_swatchColor;
};

// True when the point (in the list's viewport) lies on the entry's colour box.
bool OnColorBox(const QListWidget *list, const QListWidgetItem *entry, const QPoint &pos);

// Watches the list's viewport: afterPress runs at the end of every mouse
// press on the list, once the list has handled it; colorBoxDoubleClick runs
// with the entry's row when the colour box of an entry is double-clicked.
class TCurveListMouse : public QObject {
    Q_OBJECT
public:
    TCurveListMouse(QListWidget *list, std::function<void()> afterPress,
                    std::function<void(int)> colorBoxDoubleClick);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidget *m_list;
    std::function<void()> m_afterPress;
    std::function<void(int)> m_colorBoxDoubleClick;
    bool m_handlingPress = false;
};
