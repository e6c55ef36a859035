// The raw-value window as its form describes it: the chart with its axes and
// six series, the check boxes on the chart's bottom edge and the popup menu.

#include "tfooriginal.h"

#include "chartaxis.h"
#include "chartlayer.h"
#include "chartseries.h"
#include "xychartlogic.h"

#include "tfoeingabe_layout.h"
#include "windowstacking.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The form's colours, as the settings store them (red in the low byte).
constexpr int LightCyan = 16777088;
constexpr int Orange = 4227327;

// Pixels between the check boxes and from the chart's edges.
constexpr int BoxGap = 4;

TChartSeries *NewSeries(TChart *chart, TChartSeriesKind kind, const char *name, const QString &title,
                        TChartAxis *vertAxis, const QColor &color)
{
    auto *series = new TChartSeries(chart, kind, title);
    series->setObjectName(QLatin1String(name));
    series->SetVertAxis(vertAxis);
    series->SetSeriesColor(color);
    return series;
}

// A measuring point: a 2 by 2 rectangle, its value in a callout when marked.
TChartSeries *NewPointSeries(TChart *chart, const char *name, const QString &title, TChartAxis *vertAxis)
{
    TChartSeries *series = NewSeries(chart, TChartSeriesKind::Point, name, title, vertAxis, Qt::yellow);
    TChartPointer pointer;
    pointer.visible = true;
    pointer.style = TPointerStyle::Rectangle;
    pointer.horizSize = pointer.vertSize = 2;
    series->SetPointer(pointer);
    TChartMarks marks;
    marks.arrowLength = 8;
    series->SetMarks(marks);
    return series;
}

QCheckBox *NewCheckBox(QWidget *parent, const char *name, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->adjustSize();
    return box;
}

void SetUpAxis(TChartAxis *axis, const QString &format, int minorTicks, const QString &title, const QColor &titleColor)
{
    axis->SetStartEndPosition(5, 95);
    axis->SetAxisLineVisible(false);
    axis->SetGridPen(QPen(Qt::black, 0, Qt::DotLine));
    axis->SetGridVisible(true);
    axis->SetValueFormat(format);
    axis->SetMinorTickCount(minorTicks);
    axis->SetTitle(title);
    if (titleColor.isValid())
        axis->SetTitleColor(titleColor);
}

} // namespace

void TFoOriginal::BuildForm()
{
    BuildWindow();
    BuildChart();
    BuildSeries();
    BuildCheckBoxes();
    BuildPopupMenu();
}

void TFoOriginal::BuildWindow()
{
    setObjectName(QStringLiteral("FoOriginal"));
    setWindowTitle(QStringLiteral("XY-Zeit"));
    // Only the close box; the stay-on-top style comes with the form.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    DropMinimiseAndMaximise(this);
    // On top, it must not cover the dialogs that wait for the user's answer,
    // nor the messages.
    KeepDialogsAbove(this);
    // The form's place suits a large screen; on a smaller one the window
    // would open mostly outside it, so it is kept inside the work area.
    QRect place(1152, 79, 1056, 991);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        place.setSize(place.size().boundedTo(area.size()));
        place.moveTopLeft(KeepInsideScreen(place, area));
    }
    setGeometry(place);
}

// The chart fills the window: time at the bottom, the voltage at the left,
// the current at the right, the gate voltage on an axis of its own further left.
void TFoOriginal::BuildChart()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    UrwertChart = new TChart(this);
    UrwertChart->setObjectName(QStringLiteral("UrwertChart"));
    layout->addWidget(UrwertChart);
    UrwertChart->SetLegendVisible(false);
    UrwertChart->SetTitleVisible(false);
    UrwertChart->SetMargins(QMargins(65, 10, 10, 10));
    UrwertChart->SetAnimatedZoom(true);
    UrwertChart->SetAnimatedZoomSteps(5);

    TChartAxis *bottom = UrwertChart->BottomAxis();
    SetUpAxis(bottom, QStringLiteral("#,##0.000"), 4, QStringLiteral("ms"), QColor());
    bottom->SetLabelsAngle(90);
    bottom->SetTickLength(5);
    SetUpAxis(UrwertChart->LeftAxis(), QStringLiteral("#0.00"), 1, QStringLiteral("V"), Qt::red);
    SetUpAxis(UrwertChart->RightAxis(), QStringLiteral("#0.0"), 1, QStringLiteral("A"), Qt::cyan);
    GateAxis = UrwertChart->AddCustomAxis(TChartAxisKind::CustomVertical);
    SetUpAxis(GateAxis, QStringLiteral("#,##0.00"), GateAxis->MinorTickCount(), QStringLiteral("mV"),
              VkQColor(Orange));
    GateAxis->SetPosition(-60);
    UrwertChart->TopAxis()->SetVisible(false);
}

void TFoOriginal::BuildSeries()
{
    ChannelV = NewSeries(UrwertChart, TChartSeriesKind::FastLine, "ChannelV", QStringLiteral("ChannelV"),
                         UrwertChart->LeftAxis(), Qt::red);
    ChannelV->SetValueFormat(QStringLiteral("#,##0.000"));
    ChannelA = NewSeries(UrwertChart, TChartSeriesKind::FastLine, "ChannelA", QStringLiteral("ChannelA"),
                         UrwertChart->RightAxis(), VkQColor(LightCyan));
    ChannelA->SetValueFormat(QStringLiteral("#,##0"));
    for (TChartSeries *channel : {ChannelV, ChannelA}) {
        TChartMarks marks = channel->Marks();
        marks.clip = true;
        channel->SetMarks(marks);
    }
    ChannelVg = NewSeries(UrwertChart, TChartSeriesKind::FastLine, "ChannelVg", QStringLiteral("ChannelGate"),
                          GateAxis, VkQColor(Orange));
    MPA = NewPointSeries(UrwertChart, "MPA", QStringLiteral("MP A"), UrwertChart->RightAxis());
    MPV = NewPointSeries(UrwertChart, "MPV", QStringLiteral("MP V"), UrwertChart->LeftAxis());
    MPVg = NewPointSeries(UrwertChart, "MPVg", QStringLiteral("MP Gate"), GateAxis);
}

// On the chart's bottom edge, left to right; PlaceCheckBoxes keeps them there.
void TFoOriginal::BuildCheckBoxes()
{
    Invert_Vg = NewCheckBox(UrwertChart, "Invert_Vg", QStringLiteral("Inv"));
    Marks_Vg = NewCheckBox(UrwertChart, "Marks_Vg", QStringLiteral("Mark"));
    Invert_V = NewCheckBox(UrwertChart, "Invert_V", QStringLiteral("Inv."));
    Marks_V = NewCheckBox(UrwertChart, "Marks_V", QStringLiteral("Mark"));
    marks_A = NewCheckBox(UrwertChart, "marks_A", QStringLiteral("Mark"));
    Invert_A = NewCheckBox(UrwertChart, "Invert_A", QStringLiteral("Inv."));
}

void TFoOriginal::BuildPopupMenu()
{
    Chartpopup = new QMenu(this);
    Chartpopup->setObjectName(QStringLiteral("Chartpopup"));
    Grafiksetup1 = Chartpopup->addAction(QStringLiteral("Grafik setup"));
    Grafiksetup1->setObjectName(QStringLiteral("Grafiksetup1"));
    N1 = Chartpopup->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    N1001 = Chartpopup->addAction(QStringLiteral("100 %"));
    N1001->setObjectName(QStringLiteral("N1001"));
    // A radio item that is never checked: the group only gives it the look.
    auto *radio = new QActionGroup(this);
    radio->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    N1001->setCheckable(true);
    radio->addAction(N1001);
    N2 = Chartpopup->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    ZeigStrom = Chartpopup->addAction(QStringLiteral("Strom"));
    ZeigStrom->setObjectName(QStringLiteral("ZeigStrom"));
    ZeigSpannung = Chartpopup->addAction(QStringLiteral("Spannung"));
    ZeigSpannung->setObjectName(QStringLiteral("ZeigSpannung"));
    for (QAction *item : {ZeigStrom, ZeigSpannung}) {
        item->setCheckable(true);
        item->setChecked(true);
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    UrwertChart->setContextMenuPolicy(Qt::CustomContextMenu);
}

void TFoOriginal::PlaceCheckBoxes()
{
    const int bottom = UrwertChart->height() - BoxGap;
    int x = BoxGap;
    // Their texts may have changed with the language since the last time.
    for (QCheckBox *box : {Invert_Vg, Marks_Vg, Invert_V, Marks_V, marks_A, Invert_A})
        box->adjustSize();
    for (QCheckBox *box : {Invert_Vg, Marks_Vg, Invert_V, Marks_V}) {
        box->move(x, bottom - box->height());
        x += box->width() + BoxGap;
    }
    x = UrwertChart->width() - BoxGap;
    for (QCheckBox *box : {Invert_A, marks_A}) {
        x -= box->width();
        box->move(x, bottom - box->height());
        x -= BoxGap;
    }
}
