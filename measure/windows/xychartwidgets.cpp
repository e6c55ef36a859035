/*
 * Builds the small widgets that sit over the chart and keeps them in place. The overflow arrow
 * paints one polygon turned to its direction. Factory functions set up the sliders and the memo
 * but do not position them. TChartControlPlacer is parented to the chart and watches its resize
 * events; on each one it sets the geometry of all five controls from the chart's current size.
 * That way the controls follow the chart whenever it is resized, not only when they are built.
 */
#include "xychartwidgets.h"

#include "xychartlogic.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QSlider>
#include <algorithm>

// Starts hidden and lets mouse events pass through, so the chart under an arrow still gets its
// mouse moves.
TOverflowArrow::TOverflowArrow(TArrowDirection direction, QWidget *parent)
    : QWidget(parent), m_direction(direction), m_low(VkQColor(8421631)), m_high(Qt::red)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

// Repaints at once, because paintEvent reads both colours on every paint.
void TOverflowArrow::SetPalette(const QColor &low, const QColor &high)
{
    m_low = low;
    m_high = high;
    update();
}

void TOverflowArrow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn pointing up in a unit square, then turned to its direction.
    const QPolygonF up = {{0.5, 0.0}, {1.0, 0.5}, {0.72, 0.5}, {0.72, 1.0}, {0.28, 1.0}, {0.28, 0.5}, {0.0, 0.5}};
    // The enum's order gives the number of quarter turns: Up 0, Right 1, Down 2, Left 3. Positive
    // rotation in Qt's y-down coordinates turns clockwise, so Right is one turn.
    const int turns = int(m_direction);
    // Inset by 1.5 so that the 2-pixel rim drawn on the polygon's edge stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.rotate(90.0 * turns);
    // Width and height trade places on a quarter turn.
    const bool across = turns % 2 == 1;
    // Take OverV at 36×45: its box is 33×42, so the unit square is scaled 42 by 33 before the
    // quarter turn and fills 33 wide by 42 high after it.
    t.scale(across ? box.height() : box.width(), across ? box.width() : box.height());
    t.translate(-0.5, -0.5);
    painter.setPen(QPen(m_low, 2));
    painter.setBrush(m_high);
    painter.drawPolygon(t.map(up));
}

// Single and page steps of one make each click move one position. Without focus, the keyboard
// cannot move the bar. Auto-fill is needed for the Window colour set by SetTrackBarBackground to
// be painted.
QSlider *CreateScaleTrackBar(Qt::Orientation orientation, int maximum, QWidget *parent)
{
    auto *bar = new QSlider(orientation, parent);
    bar->setRange(0, maximum);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setTickInterval(1);
    bar->setTickPosition(orientation == Qt::Horizontal ? QSlider::TicksAbove : QSlider::TicksRight);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setAutoFillBackground(true);
    return bar;
}

void SetTrackBarGutter(QSlider *bar, const QColor &gutter)
{
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Highlight, gutter);
    bar->setPalette(palette);
}

void SetTrackBarBackground(QSlider *bar, const QColor &background)
{
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, background);
    bar->setPalette(palette);
}

QPlainTextEdit *CreateDebugMemo(QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    memo->setFont(font);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setMaximumBlockCount(DebugMemoMaxLines);
    memo->hide();
    return memo;
}

namespace {

// A fixed place, moved left and up only as far as the chart needs so that
// the control stays whole on it.
void PlaceWithin(QWidget *control, const QSize &area, int left, int top, int width, int height)
{
    // Take OverA at left 560, 41 wide, on a chart 500 wide: left becomes min(560, 459) = 459. On a
    // chart 30 wide, 30 − 41 is negative and max clamps it to 0.
    control->setGeometry(std::max(0, std::min(left, area.width() - width)),
                         std::max(0, std::min(top, area.height() - height)), width, height);
}

} // namespace

TChartControlPlacer::TChartControlPlacer(QWidget *chart, QWidget *overA, QWidget *overV, QWidget *memo,
                                         QWidget *uTracker, QWidget *iTracker)
    : QObject(chart), m_chart(chart), m_overA(overA), m_overV(overV), m_memo(memo), m_uTracker(uTracker),
      m_iTracker(iTracker)
{
    // Installed before the first Place, so every later resize repositions the controls.
    chart->installEventFilter(this);
    Place();
}

void TChartControlPlacer::Place()
{
    const QSize area = m_chart->size();
    PlaceWithin(m_overA, area, 560, 10, 41, 35);
    PlaceWithin(m_overV, area, 1150, 395, 36, 45);
    // The memo keeps its place and shrinks instead, so that its newest lines stay in view.
    constexpr int edge = 4;
    // A chart 400 wide gives a memo 400 − 67 − 4 = 329 wide. Wider charts stop at 474 and very
    // small ones keep 40.
    m_memo->setGeometry(67, 25, std::clamp(area.width() - 67 - edge, 40, 474),
                        std::clamp(area.height() - 25 - edge, 40, 881));
    // The voltage bar is held 4 pixels in from the lower right corner, at its fixed 77×31 size,
    // and never goes past the top left.
    m_uTracker->setGeometry(std::max(0, area.width() - 77 - edge), std::max(0, area.height() - 31 - edge), 77, 31);
    m_iTracker->setGeometry(1, 1, 31, 116);
}

bool TChartControlPlacer::eventFilter(QObject *watched, QEvent *event)
{
    // Only the chart's resize triggers placement. The event is always passed on and never
    // consumed.
    if (watched == m_chart && event->type() == QEvent::Resize)
        Place();
    return QObject::eventFilter(watched, event);
}
