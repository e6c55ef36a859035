/*
 * Creates and runs the raw-value chart window. The constructor builds the form, wires the events
 * and attaches the translator; FormCreate then binds the six series fields by title, restores the
 * margins and the gate axis position from the settings, and empties the series. eventFilter
 * swallows the keys of the window, the chart and the check boxes, and it repositions the check
 * boxes when the chart is resized or shown. Each check-box pair and menu item calls a handler that
 * reads the current checked states. Stay-on-top is switched only through SetStayOnTop, which
 * closing turns off.
 */
#include "tfooriginal.h"

#include "chartaxis.h"
#include "charteditor.h"
#include "chartlayer.h"
#include "chartseries.h"

#include "qvpolyglotmanager.h"
#include "windowplacement.h"
#include "znlib_settings.h"
#include "znlib_translator.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <cmath>

// Turns null by itself once the window is deleted.
QPointer<TFoOriginal> FoOriginal;

namespace {

// The series are bound by their titles, upper-cased, in this order of fields.
const char *const SeriesTitles[] = {"ChannelA", "ChannelV", "ChannelGate", "MP A", "MP V", "MP Gate"};

// Returns early when the marks already have the wanted visibility, so SetMarks runs only on a
// change.
void ShowMarks(TChartSeries *series, bool visible)
{
    TChartMarks marks = series->Marks();
    if (marks.visible == visible)
        return;
    marks.visible = visible;
    series->SetMarks(marks);
}

} // namespace

// Minimum and maximum are set in one call. Colours, inversion and position of the target axis stay
// as they are.
void CopyAxisScale(TChartAxis *to, const TChartAxis *from)
{
    to->SetTitle(from->Title());
    to->SetMinMax(from->Minimum(), from->Maximum());
    to->SetIncrement(from->Increment());
    to->SetValueFormat(from->ValueFormat());
}

// BuildForm must come first, since WireEvents connects the controls it creates and FormCreate
// looks up its series.
TFoOriginal::TFoOriginal(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    WireEvents();
    qvPolyglotTranslator = new TqvPolyglotTranslator(this);
    qvPolyglotTranslator->setObjectName(QStringLiteral("qvPolyglotTranslator"));
    if (ZnTranslator)
        qvPolyglotTranslator->SetManager(ZnTranslator->LangManager);
    qvPolyglotTranslator->Loaded();
    FormCreate();
}

void TFoOriginal::WireEvents()
{
    // Key preview: the window sees every key before its controls do.
    installEventFilter(this);
    // Key events go to the focused widget, not to the window, so the chart and each check box are
    // filtered as well.
    UrwertChart->installEventFilter(this);
    for (QCheckBox *box : {Invert_Vg, Marks_Vg, Invert_V, Marks_V, marks_A, Invert_A})
        box->installEventFilter(this);

    // Both boxes of a pair call one handler, which reads both of them, so toggling either
    // reapplies both the inversion and the marks.
    connect(Invert_V, &QCheckBox::toggled, this, &TFoOriginal::Invert_VChange);
    connect(Marks_V, &QCheckBox::toggled, this, &TFoOriginal::Invert_VChange);
    connect(Invert_A, &QCheckBox::toggled, this, &TFoOriginal::Invert_AChange);
    connect(marks_A, &QCheckBox::toggled, this, &TFoOriginal::Invert_AChange);
    connect(Invert_Vg, &QCheckBox::toggled, this, &TFoOriginal::Invert_VgChange);
    connect(Marks_Vg, &QCheckBox::toggled, this, &TFoOriginal::Invert_VgChange);
    connect(Grafiksetup1, &QAction::triggered, this, &TFoOriginal::Grafiksetup1Click);
    connect(N1001, &QAction::triggered, this, &TFoOriginal::N1001Click);
    connect(ZeigStrom, &QAction::triggered, this, &TFoOriginal::ZeigStromClick);
    connect(ZeigSpannung, &QAction::triggered, this, &TFoOriginal::ZeigSpannungClick);
    connect(UrwertChart, &QCustomPlot::mouseDoubleClick, this, &TFoOriginal::UrwertChartDblClick);
    // The window and the chart pop up the same menu, each mapping the position from its own
    // coordinates.
    connect(UrwertChart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { Chartpopup->popup(UrwertChart->mapToGlobal(pos)); });
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { Chartpopup->popup(mapToGlobal(pos)); });
}

void TFoOriginal::FormCreate()
{
    // Ordered like SeriesTitles, so a title found at index f fills fields[f]. Both sides are
    // upper-cased, so "channelgate" binds ChannelVg. With duplicate titles the last series wins,
    // and a field whose title is missing keeps the series BuildSeries gave it.
    TChartSeries **fields[] = {&ChannelA, &ChannelV, &ChannelVg, &MPA, &MPV, &MPVg};
    for (int i = 0; i < UrwertChart->SeriesCount(); ++i) {
        TChartSeries *series = UrwertChart->Series(i);
        const QString title = series->Title().toUpper();
        for (int f = 0; f < int(std::size(SeriesTitles)); ++f) {
            if (title == QString::fromLatin1(SeriesTitles[f]).toUpper())
                *fields[f] = series;
        }
    }

    const QString section = QString::fromLatin1(UrwertchartSection);
    QMargins margins = UrwertChart->Margins();
    // Each read falls back to the form's value; with no "Rand_Links" key, for example, the left
    // margin stays 65.
    margins.setBottom(IniReadInteger(section, QStringLiteral("Rand_Unten"), margins.bottom()));
    margins.setLeft(IniReadInteger(section, QStringLiteral("Rand_Links"), margins.left()));
    margins.setRight(IniReadInteger(section, QStringLiteral("Rand_Rechts"), margins.right()));
    margins.setTop(IniReadInteger(section, QStringLiteral("Rand_Oben"), margins.top()));
    UrwertChart->SetMargins(margins);
    // The fallback is the current position, -60 from BuildChart.
    GateAxis->SetPosition(IniReadInteger(section, QStringLiteral("Pos_Gateachse"), GateAxis->Position()));

    for (TChartSeries *series : {ChannelA, ChannelV, ChannelVg, MPA, MPV, MPVg})
        series->Clear();
    UrwertChart->setEnabled(true);
}

bool TFoOriginal::StaysOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TFoOriginal::PlaceClearOf(const QRect &keepFree)
{
    // An empty keepFree skips the lookup and uses the window's own screen; with no screen at all,
    // nothing moves.
    const QScreen *screen = keepFree.isEmpty() ? nullptr : QGuiApplication::screenAt(keepFree.center());
    if (!screen)
        screen = this->screen();
    if (!screen)
        return;
    // Smaller than this the three curves cannot be told apart any more.
    const QSize minimum = minimumSizeHint().expandedTo(QSize(320, 240));
    // The frame's present top-left and outer size are the start. The minimum, at least 320 by 240
    // of client, is grown by the frame too, so FrameClearOf works only in outer sizes.
    PlaceFrame(this, [area = screen->availableGeometry(), keepFree, minimum, place = FrameRect(this).topLeft(),
                      client = size()](const QMargins &frame) {
        return FrameClearOf(QRect(place, client.grownBy(frame)), area, keepFree, minimum.grownBy(frame));
    });
}

void TFoOriginal::SetStayOnTop(bool on)
{
    if (StaysOnTop() == on)
        return;
    // A window changing its flags is hidden by Qt; a shown one stays shown.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown)
        show();
}

void TFoOriginal::FormClose()
{
    SetStayOnTop(false);
}

void TFoOriginal::closeEvent(QCloseEvent *event)
{
    // FormClose runs only once the close has been accepted.
    QWidget::closeEvent(event);
    if (event->isAccepted())
        FormClose();
}

void TFoOriginal::FormKeyDown(QKeyEvent *event)
{
    // Accepting is all it does, so a key pressed in the window has no effect.
    event->accept();
}

bool TFoOriginal::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed here, so that no shortcut of another window takes the key.
        event->accept();
        return true;
    // Returning true keeps the key from the watched control; with releases swallowed as well,
    // Space never toggles a focused check box.
    case QEvent::KeyPress:
        FormKeyDown(static_cast<QKeyEvent *>(event));
        return true;
    case QEvent::KeyRelease:
        return true;
    // The boxes are children of the chart, placed from its size; the window's own resize is not
    // used here.
    case QEvent::Resize:
    case QEvent::Show:
        if (watched == UrwertChart)
            PlaceCheckBoxes();
        break;
    default:
        break;
    }
    // The base filter lets every other event through unchanged.
    return QWidget::eventFilter(watched, event);
}

void TFoOriginal::Invert_VChange()
{
    UrwertChart->LeftAxis()->SetInverted(Invert_V->isChecked());
    ShowMarks(MPV, Marks_V->isChecked());
}

void TFoOriginal::Invert_AChange()
{
    UrwertChart->RightAxis()->SetInverted(Invert_A->isChecked());
    ShowMarks(MPA, marks_A->isChecked());
}

void TFoOriginal::Invert_VgChange()
{
    GateAxis->SetInverted(Invert_Vg->isChecked());
    ShowMarks(MPVg, Marks_Vg->isChecked());
}

// A channel and its measuring point are shown or hidden together.
void TFoOriginal::ZeigStromClick()
{
    ChannelA->SetActive(ZeigStrom->isChecked());
    MPA->SetActive(ZeigStrom->isChecked());
}

void TFoOriginal::ZeigSpannungClick()
{
    ChannelV->SetActive(ZeigSpannung->isChecked());
    MPV->SetActive(ZeigSpannung->isChecked());
}

// The check is cleared at once, so the radio item never stays checked; the voltage and current
// curves lose their marks and the zoom is undone.
void TFoOriginal::N1001Click()
{
    N1001->setChecked(false);
    ShowMarks(ChannelV, false);
    ShowMarks(ChannelA, false);
    UrwertChart->UndoZoom();
}

void TFoOriginal::Grafiksetup1Click()
{
    RunChartEditor();
}

void TFoOriginal::UrwertChartDblClick()
{
    RunChartEditor();
}

// The editor is modal and lives on the stack: exec blocks until the user closes it, and it is
// destroyed on return.
void TFoOriginal::RunChartEditor()
{
    TChartEditor ChartEditor(UrwertChart, this);
    ChartEditor.setObjectName(QStringLiteral("ChartEditor"));
    ChartEditor.exec();
}
