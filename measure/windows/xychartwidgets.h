#pragma once
// The small controls that sit on the main chart: the overflow arrows, the two
// scale track bars and the debug memo.

#include <QColor>
#include <QWidget>

class QPlainTextEdit;
class QSlider;

enum class TArrowDirection { Up, Right, Down, Left };

// A filled arrow on a transparent ground, drawn in its high colour with a
// rim in its low colour; hidden until an overflow shows it.
class TOverflowArrow : public QWidget {
    Q_OBJECT
public:
    explicit TOverflowArrow(TArrowDirection direction, QWidget *parent = nullptr);

    TArrowDirection Direction() const { return m_direction; }
    QColor PaletteLow() const { return m_low; }
    QColor PaletteHigh() const { return m_high; }
    void SetPalette(const QColor &low, const QColor &high);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TArrowDirection m_direction;
    QColor m_low;
    QColor m_high;
};

// A scale track bar: whole positions minimum..maximum with a tick at each.
QSlider *CreateScaleTrackBar(Qt::Orientation orientation, int maximum, QWidget *parent);
// The gutter (the filled part of the groove) and the bar's background.
void SetTrackBarGutter(QSlider *bar, const QColor &gutter);
void SetTrackBarBackground(QSlider *bar, const QColor &background);

// The debug memo: fixed-pitch lines, a vertical scroll bar, at most
// DebugMemoMaxLines lines, hidden at start.
QPlainTextEdit *CreateDebugMemo(QWidget *parent);

// Keeps the controls on the chart in their places when it changes its size:
// the arrows and the memo at their fixed places, pulled in where the chart is
// too small to hold them there, the voltage track bar at the lower right
// corner, the current track bar at the upper left.
class TChartControlPlacer : public QObject {
    Q_OBJECT
public:
    TChartControlPlacer(QWidget *chart, QWidget *overA, QWidget *overV, QWidget *memo, QWidget *uTracker,
                        QWidget *iTracker);
    void Place();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_chart;
    QWidget *m_overA;
    QWidget *m_overV;
    QWidget *m_memo;
    QWidget *m_uTracker;
    QWidget *m_iTracker;
};
