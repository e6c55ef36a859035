/*
 * Manages the family of numbered curves 1 to 16. The chart list mirrors the chart's series from
 * the second one on, the number and title edits follow the selected entry, and StoreCurve copies
 * the live characteristic values into a numbered curve after asking for its number and name. The
 * handlers share the state's UpdatingControls flag: one that finds it set returns at once, and
 * those that change other controls set it through TUpdateGuard. TracesWithData lists the curve
 * numbers that hold data, and CurrentTrace the last number used.
 */
#include "curvefamily.h"

#include "chartlayer.h"
#include "chartseries.h"
#include "curvelistentry.h"
#include "tfotrace.h"
#include "vk431state.h"
#include "xychartview.h"

#include "znlib_eingabe.h"
#include "znlib_translator.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

namespace {

// Sets the window's guard for a scope and clears it on every way out.
class TUpdateGuard {
public:
    // A flag left set by an early return or an exception would silence every guarded handler from
    // then on, so the destructor always clears it.
    explicit TUpdateGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~TUpdateGuard() { m_flag = false; }
    TUpdateGuard(const TUpdateGuard &) = delete;
    TUpdateGuard &operator=(const TUpdateGuard &) = delete;

private:
    bool &m_flag;
};

// Curve numbers run 1..16; the set of those with data is kept without repeats.
bool IsCurveNumber(int n)
{
    return n >= 1 && n <= 16;
}

} // namespace

// proposedTitle supplies the name offered for a curve number that holds no data yet.
TCurveFamily::TCurveFamily(TVK431State &state, const TFamilyControls &controls, TXYChartView &chart,
                           std::function<QString()> proposedTitle)
    : s(state)
    , c(controls)
    , m_chart(chart)
    , m_proposedTitle(std::move(proposedTitle))
{
}

void TCurveFamily::Wire()
{
    connect(c.KLSchar, &QCheckBox::toggled, this, &TCurveFamily::KLScharChange);
    connect(c.EditKennlinienNr, &QSpinBox::valueChanged, this, &TCurveFamily::EditKennlinienNrChange);
    connect(c.EditKennlinientitle, &QLineEdit::textChanged, this, &TCurveFamily::EditKennlinientitleChange);
    // A click on an entry or a move with the arrow keys.
    connect(c.ChartListBox1, &QListWidget::itemSelectionChanged, this, &TCurveFamily::ChartListBox1Click);
    // Clicking the entry that is already selected changes no selection, so this second connection
    // is what refreshes the edits in that case.
    connect(c.ChartListBox1, &QListWidget::itemClicked, this, &TCurveFamily::ChartListBox1Click);
    new TCurveListMouse(
        c.ChartListBox1, [this] { ChartListBox1OtherItemsChange(); },
        [this](int entry) { ChartListBox1ColorBoxDoubleClick(entry); });
    connect(c.Datenloeschen, &QToolButton::clicked, this, &TCurveFamily::DatenloeschenClick);
    connect(c.NeueMessreihe, &QToolButton::clicked, this, &TCurveFamily::NeueMessreiheClick);
    connect(c.testpfad, &QLineEdit::textChanged, this, &TCurveFamily::testpfadChange);
    // Path and test name share one handler, so a change in either edit refreshes the combined
    // path.
    connect(c.editTestname, &QLineEdit::textChanged, this, &TCurveFamily::testpfadChange);
    // Whoever shows, hides or recolours a series, the list shows it once the chart has redrawn.
    connect(m_chart.XYChart, &QCustomPlot::afterReplot, this, &TCurveFamily::RepaintChartList);
}

void TCurveFamily::Reset()
{
    c.ChartListBox1->clear();
    // Every curve is emptied and switched off, along with the bookkeeping, before the list is
    // rebuilt over the cleared series.
    for (TChartSeries *trace : m_chart.Series) {
        trace->Clear();
        trace->SetActive(false);
    }
    s.CurrentTrace = 0;
    s.TracesWithData.clear();

    FillChartList();

    c.EditKennlinienNr->setValue(1);
    c.EditKennlinientitle->setText(m_chart.Series[0]->Title());
}

void TCurveFamily::FillChartList()
{
    // Blocked so that clearing and refilling the list raise no selection signals for the click
    // handler.
    const QSignalBlocker quiet(c.ChartListBox1);
    c.ChartListBox1->clear();
    // Chart series 0 is left out, so list row i shows chart series i + 1; the handlers below index
    // with this offset.
    for (int i = 1; i < m_chart.XYChart->SeriesCount(); ++i)
        new TCurveListEntry(m_chart.XYChart->Series(i), c.ChartListBox1);
}

void TCurveFamily::RepaintChartList()
{
    c.ChartListBox1->viewport()->update();
}

int TCurveFamily::SelectedChartEntry() const
{
    const QList<QListWidgetItem *> selected = c.ChartListBox1->selectedItems();
    // Gives -1 when nothing is selected; callers check for this before using the row.
    return selected.isEmpty() ? -1 : c.ChartListBox1->row(selected.first());
}

void TCurveFamily::StoreCurve(const std::function<void(int n)> &thenSave)
{
    // Without the family switch, no curve is stored and thenSave is not called.
    if (!c.KLSchar->isChecked())
        return;
    const int keptTrace = s.CurrentTrace;
    // After curve 3 the proposal is 4; a CurrentTrace of 0 or below proposes 1.
    const int proposal = std::max(s.CurrentTrace + 1, 1);
    s.CurrentTrace = proposal;

    if (!FoTrace)
        FoTrace = new TFoTrace(c.KLSchar->window());
    TFoTrace &dialog = *FoTrace;
    dialog.TracesWithData = &s.TracesWithData;
    dialog.edittracenr->setValue(proposal); // 17 shows as 16
    // The notice is the only warning before a curve is overwritten: it
    // follows the data now, also when the number did not change.
    dialog.edittracenrChange();
    // A proposal beyond 16, or a number without data, gets a fresh title from proposedTitle. An
    // occupied number keeps its stored title.
    if (proposal <= 16 && s.TracesWithData.contains(proposal))
        dialog.edittracename->setText(m_chart.Series[proposal - 1]->Title());
    else
        dialog.edittracename->setText(m_proposedTitle());
    dialog.move(QCursor::pos() - QPoint(20, 20));
    // Cancel puts CurrentTrace back, so the next store proposes the same number.
    if (dialog.exec() != QDialog::Accepted) {
        s.CurrentTrace = keptTrace;
        return;
    }
    const int n = dialog.edittracenr->value();
    const QString name = dialog.edittracename->text();
    // The user's number replaces the proposal. For example, choosing 2 over a proposed 5 makes the
    // next proposal 3.
    s.CurrentTrace = n;
    if (!s.TracesWithData.contains(n))
        s.TracesWithData.append(n);
    // Set before this method takes the guard, so the number edit's own handler may still react to
    // it.
    c.EditKennlinienNr->setValue(n);

    // The guard spans the copy and the save, so the list and title signals they raise do not
    // re-enter the handlers.
    TUpdateGuard guard(s.UpdatingControls);
    TakeCurve(n, name);
    thenSave(n);
}

void TCurveFamily::TakeCurve(int n, const QString &name)
{
    c.EditKennlinientitle->setText(name);
    c.Datenloeschen->setEnabled(true);
    c.ChartListBox1->setCurrentRow(n);
    TChartSeries *curve = m_chart.Series[n - 1];
    curve->SetTitle(name);
    c.ChartListBox1->item(n)->setText(name);
    RepaintChartList();

    // Every measured point, also those a zoom leaves out of view; curves 1
    // to 4 take them in ascending x as the chart adds them.
    curve->SetActive(true);
    curve->Clear();
    // Its pictures show the axes the user sees now, zoom included.
    m_curveAxes[n - 1] = ScreenAxes(m_chart.XYChart);
    const TChartSeries *values = m_chart.SerieKennwerte;
    for (qsizetype i = 0; i < values->Count(); ++i)
        curve->AddXY(values->XValue(i), values->YValue(i));
    curve->SetActive(true);
    RepaintChartList();
    c.NeueMessreihe->setEnabled(true);
    // Lets the chart and the list repaint before the caller goes on to thenSave.
    QCoreApplication::processEvents();
}

TPictureAxes TCurveFamily::CurvePictureAxes(int n) const
{
    // A number outside 1..16, or a curve stored without axes, falls back to the chart's current
    // screen axes.
    if (IsCurveNumber(n) && m_curveAxes[n - 1].Valid)
        return m_curveAxes[n - 1];
    return ScreenAxes(m_chart.XYChart);
}

void TCurveFamily::KLScharChange()
{
    c.EditKennlinienNr->setVisible(c.KLSchar->isChecked());
    c.Speichern1->setEnabled(c.KLSchar->isChecked());
}

void TCurveFamily::EditKennlinienNrChange()
{
    // Visibility is refreshed before the guard check, so it follows the switch even during
    // updates.
    c.EditKennlinienNr->setVisible(c.KLSchar->isChecked());
    if (s.UpdatingControls)
        return;
    TUpdateGuard guard(s.UpdatingControls);
    const int n = c.EditKennlinienNr->value();
    // Selecting the row raises the list's selection signal, and the guard keeps that from echoing
    // back into this edit.
    c.ChartListBox1->setCurrentRow(n);
    const int entry = SelectedChartEntry();
    if (entry >= 0)
        c.EditKennlinientitle->setText(m_chart.XYChart->Series(entry + 1)->Title());
    // Deleting is offered only for a number that holds data.
    c.Datenloeschen->setEnabled(s.TracesWithData.contains(n));
}

void TCurveFamily::ChartListBox1Click()
{
    const int entry = SelectedChartEntry();
    if (s.UpdatingControls || entry < 0)
        return;
    TUpdateGuard guard(s.UpdatingControls);
    // Row i is chart series i + 1, as in the list. The title and number changes this raises are
    // held off by the guard.
    c.EditKennlinientitle->setText(m_chart.XYChart->Series(entry + 1)->Title());
    c.EditKennlinienNr->setValue(entry);
}

void TCurveFamily::EditKennlinientitleChange()
{
    const int entry = SelectedChartEntry();
    // Renaming needs the family switch and a selected entry. The new title goes to both the chart
    // series and its list row.
    if (!c.KLSchar->isChecked() || s.UpdatingControls || entry < 0)
        return;
    TUpdateGuard guard(s.UpdatingControls);
    m_chart.XYChart->Series(entry + 1)->SetTitle(c.EditKennlinientitle->text());
    c.ChartListBox1->item(entry)->setText(c.EditKennlinientitle->text());
}

void TCurveFamily::ChartListBox1OtherItemsChange()
{
    if (!c.KLSchar->isChecked() || s.UpdatingControls)
        return;
    TUpdateGuard guard(s.UpdatingControls);
    // Re-reads every title from the chart and stops at whichever of the list and the chart runs
    // out first.
    for (int i = 0; i < c.ChartListBox1->count() && i + 1 < m_chart.XYChart->SeriesCount(); ++i)
        c.ChartListBox1->item(i)->setText(m_chart.XYChart->Series(i + 1)->Title());
    RepaintChartList();
}

void TCurveFamily::ChartListBox1ColorBoxDoubleClick(int entry)
{
    // Rows beyond the chart's series are ignored. A cancelled colour dialog gives an invalid
    // colour and leaves the series as it was.
    if (entry < 0 || entry + 1 >= m_chart.XYChart->SeriesCount())
        return;
    TChartSeries *series = m_chart.XYChart->Series(entry + 1);
    const QColor color = QColorDialog::getColor(series->SeriesColor(), c.ChartListBox1->window());
    if (!color.isValid())
        return;
    series->SetSeriesColor(color);
    RepaintChartList();
}

void TCurveFamily::DatenloeschenClick()
{
    if (!c.KLSchar->isChecked())
        return;
    const int n = c.EditKennlinienNr->value();
    // Deleting curve 3 sets CurrentTrace to 2, so the next store proposes 3 again.
    if (IsCurveNumber(n) && s.TracesWithData.contains(n)) {
        s.TracesWithData.removeAll(n);
        c.Datenloeschen->setEnabled(false);
        m_chart.Series[n - 1]->Clear();
        m_chart.Series[n - 1]->SetActive(false);
        RepaintChartList();
        s.CurrentTrace = n - 1;
    }
    // Checked even when nothing was deleted. With no curve left, the numbering restarts at 1 and
    // the new-series button is turned off.
    if (s.TracesWithData.isEmpty()) {
        s.CurrentTrace = 0;
        c.NeueMessreihe->setEnabled(false);
    }
}

void TCurveFamily::NeueMessreiheClick()
{
    // Only a shown shot that is neither saved nor marked to end without saving asks the user to
    // confirm. No leaves everything as it was.
    if (s.ShotShown && !s.EndeOhneSpeichern && !s.DataSaved &&
        !AskYesNo(TranslateText(QStringLiteral("Alle Daten löschen ?"))))
        return;
    s.ShotShown = false;
    s.CurrentTrace = 0;
    m_chart.ClearShot();
    for (TChartSeries *curve : m_chart.Series) {
        curve->Clear();
        curve->SetActive(false);
    }
    s.TracesWithData.clear();
    RepaintChartList();
    c.NeueMessreihe->setEnabled(false);
    c.editTestname->clear();
    c.EditKennlinienNr->setValue(0);
    c.Datenloeschen->setEnabled(false);
}

void TCurveFamily::testpfadChange()
{
    // For the path "/data" and the name "T1" this shows "/data/T1"; an empty name leaves a
    // trailing slash.
    c.Pfadanzeige->setText(c.testpfad->text() + u'/' + c.editTestname->text());
}
