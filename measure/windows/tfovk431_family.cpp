// The curve family of the main window: up to sixteen stored characteristics
// beside the measured one, the curve list, number and title kept in step,
// deleting a curve, a new series, the test name and the path display.

#include "tfovk431.h"

#include "chartlayer.h"
#include "chartseries.h"
#include "curvelistentry.h"
#include "spinedit.h"
#include "tfotrace.h"

#include "znlib_eingabe.h"
#include "znlib_str.h"
#include "znlib_translator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QCursor>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

namespace {

// Sets the window's guard for a scope and clears it on every way out.
class TUpdateGuard {
public:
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

void TFoVK431::WireFamily()
{
    connect(KLSchar, &QCheckBox::toggled, this, &TFoVK431::KLScharChange);
    connect(EditKennlinienNr, &QSpinBox::valueChanged, this, &TFoVK431::EditKennlinienNrChange);
    connect(EditKennlinientitle, &QLineEdit::textChanged, this, &TFoVK431::EditKennlinientitleChange);
    // A click on an entry or a move with the arrow keys.
    connect(ChartListBox1, &QListWidget::itemSelectionChanged, this, &TFoVK431::ChartListBox1Click);
    connect(ChartListBox1, &QListWidget::itemClicked, this, &TFoVK431::ChartListBox1Click);
    new TCurveListMouse(
        ChartListBox1, [this] { ChartListBox1OtherItemsChange(); },
        [this](int entry) { ChartListBox1ColorBoxDoubleClick(entry); });
    connect(Datenloeschen, &QToolButton::clicked, this, &TFoVK431::DatenloeschenClick);
    connect(NeueMessreihe, &QToolButton::clicked, this, &TFoVK431::NeueMessreiheClick);
    connect(testpfad, &QLineEdit::textChanged, this, &TFoVK431::testpfadChange);
    connect(editTestname, &QLineEdit::textChanged, this, &TFoVK431::testpfadChange);
    connect(testpfadButton, &QAction::triggered, this, &TFoVK431::testpfadButtonClick);
    connect(SaveallBtn, &QToolButton::clicked, this, &TFoVK431::SaveallBtnClick);
    connect(Speichern1, &QAction::triggered, this, &TFoVK431::Speichern1Click);
    // Whoever shows, hides or recolours a series, the list shows it once the chart has redrawn.
    connect(XYChart, &QCustomPlot::afterReplot, this, &TFoVK431::RepaintChartList);
}

void TFoVK431::FillChartList()
{
    const QSignalBlocker quiet(ChartListBox1);
    ChartListBox1->clear();
    for (int i = 1; i < XYChart->SeriesCount(); ++i)
        new TCurveListEntry(XYChart->Series(i), ChartListBox1);
}

void TFoVK431::RepaintChartList()
{
    ChartListBox1->viewport()->update();
}

int TFoVK431::SelectedChartEntry() const
{
    const QList<QListWidgetItem *> selected = ChartListBox1->selectedItems();
    return selected.isEmpty() ? -1 : ChartListBox1->row(selected.first());
}

void TFoVK431::StoreCurve()
{
    if (!KLSchar->isChecked())
        return;
    TVK431State &s = State;
    const int keptTrace = s.CurrentTrace;
    const int proposal = std::max(s.CurrentTrace + 1, 1);
    s.CurrentTrace = proposal;

    if (!FoTrace)
        FoTrace = new TFoTrace(this);
    TFoTrace &dialog = *FoTrace;
    dialog.TracesWithData = &s.TracesWithData;
    dialog.edittracenr->setValue(proposal); // 17 shows as 16
    // The notice is the only warning before a curve is overwritten: it
    // follows the data now, also when the number did not change.
    dialog.edittracenrChange();
    if (proposal <= 16 && s.TracesWithData.contains(proposal))
        dialog.edittracename->setText(Series[proposal - 1]->Title());
    else if (GetBetriebsart() == 2)
        dialog.edittracename->setText(TranslateText(QStringLiteral("Uce = ")) + EditSpannung_T->text() +
                                      QStringLiteral(" V"));
    else
        dialog.edittracename->setText(TranslateText(QStringLiteral("Ugate = ")) + EditGateSpannung->text() +
                                      QStringLiteral(" V"));
    dialog.move(QCursor::pos() - QPoint(20, 20));
    if (dialog.exec() != QDialog::Accepted) {
        s.CurrentTrace = keptTrace;
        return;
    }

    const int n = dialog.edittracenr->value();
    const QString name = dialog.edittracename->text();
    s.CurrentTrace = n;
    if (!s.TracesWithData.contains(n))
        s.TracesWithData.append(n);
    EditKennlinienNr->setValue(n);

    TUpdateGuard guard(s.UpdatingControls);
    EditKennlinientitle->setText(name);
    Datenloeschen->setEnabled(true);
    ChartListBox1->setCurrentRow(n);
    TChartSeries *curve = Series[n - 1];
    curve->SetTitle(name);
    ChartListBox1->item(n)->setText(name);
    RepaintChartList();

    // Every measured point, also those a zoom leaves out of view; curves 1
    // to 4 take them in ascending x as the chart adds them.
    curve->SetActive(true);
    curve->Clear();
    // Its pictures show the axes the user sees now, zoom included.
    CurveAxes[n - 1] = ScreenAxes(XYChart);
    for (qsizetype i = 0; i < SerieKennwerte->Count(); ++i)
        curve->AddXY(SerieKennwerte->XValue(i), SerieKennwerte->YValue(i));
    curve->SetActive(true);
    RepaintChartList();
    NeueMessreihe->setEnabled(true);
    QCoreApplication::processEvents();

    // A failed picture keeps its CSV file from being written; the curve
    // stays stored either way.
    if (s.SpeichernSofort && SaveCurveImage(n))
        SaveCurveCsv(n);
}

void TFoVK431::Speichern1Click()
{
    StoreCurve();
}

void TFoVK431::KLScharChange()
{
    EditKennlinienNr->setVisible(KLSchar->isChecked());
    Speichern1->setEnabled(KLSchar->isChecked());
}

void TFoVK431::EditKennlinienNrChange()
{
    EditKennlinienNr->setVisible(KLSchar->isChecked());
    TVK431State &s = State;
    if (s.UpdatingControls)
        return;
    TUpdateGuard guard(s.UpdatingControls);
    const int n = EditKennlinienNr->value();
    ChartListBox1->setCurrentRow(n);
    const int entry = SelectedChartEntry();
    if (entry >= 0)
        EditKennlinientitle->setText(XYChart->Series(entry + 1)->Title());
    Datenloeschen->setEnabled(s.TracesWithData.contains(n));
}

void TFoVK431::ChartListBox1Click()
{
    TVK431State &s = State;
    const int entry = SelectedChartEntry();
    if (s.UpdatingControls || entry < 0)
        return;
    TUpdateGuard guard(s.UpdatingControls);
    EditKennlinientitle->setText(XYChart->Series(entry + 1)->Title());
    EditKennlinienNr->setValue(entry);
}

void TFoVK431::EditKennlinientitleChange()
{
    TVK431State &s = State;
    const int entry = SelectedChartEntry();
    if (!KLSchar->isChecked() || s.UpdatingControls || entry < 0)
        return;
    TUpdateGuard guard(s.UpdatingControls);
    XYChart->Series(entry + 1)->SetTitle(EditKennlinientitle->text());
    ChartListBox1->item(entry)->setText(EditKennlinientitle->text());
}

void TFoVK431::ChartListBox1OtherItemsChange()
{
    TVK431State &s = State;
    if (!KLSchar->isChecked() || s.UpdatingControls)
        return;
    TUpdateGuard guard(s.UpdatingControls);
    for (int i = 0; i < ChartListBox1->count() && i + 1 < XYChart->SeriesCount(); ++i)
        ChartListBox1->item(i)->setText(XYChart->Series(i + 1)->Title());
    RepaintChartList();
}

void TFoVK431::ChartListBox1ColorBoxDoubleClick(int entry)
{
    if (entry < 0 || entry + 1 >= XYChart->SeriesCount())
        return;
    TChartSeries *series = XYChart->Series(entry + 1);
    const QColor color = QColorDialog::getColor(series->SeriesColor(), this);
    if (!color.isValid())
        return;
    series->SetSeriesColor(color);
    RepaintChartList();
}

void TFoVK431::DatenloeschenClick()
{
    if (!KLSchar->isChecked())
        return;
    TVK431State &s = State;
    const int n = EditKennlinienNr->value();
    if (IsCurveNumber(n) && s.TracesWithData.contains(n)) {
        s.TracesWithData.removeAll(n);
        Datenloeschen->setEnabled(false);
        Series[n - 1]->Clear();
        Series[n - 1]->SetActive(false);
        RepaintChartList();
        s.CurrentTrace = n - 1;
    }
    if (s.TracesWithData.isEmpty()) {
        s.CurrentTrace = 0;
        NeueMessreihe->setEnabled(false);
    }
}

void TFoVK431::NeueMessreiheClick()
{
    TVK431State &s = State;
    if (s.ShotShown && !s.EndeOhneSpeichern && !s.DataSaved &&
        !AskYesNo(TranslateText(QStringLiteral("Alle Daten löschen ?"))))
        return;
    s.ShotShown = false;
    s.CurrentTrace = 0;
    ClearShot();
    for (TChartSeries *curve : Series) {
        curve->Clear();
        curve->SetActive(false);
    }
    s.TracesWithData.clear();
    RepaintChartList();
    NeueMessreihe->setEnabled(false);
    editTestname->clear();
    EditKennlinienNr->setValue(0);
    Datenloeschen->setEnabled(false);
}

void TFoVK431::SetDefaultTestName()
{
    if (!editTestname->text().isEmpty())
        return;
    const QDate today = QDate::currentDate();
    editTestname->setText(IntToStrZero(today.year(), 4) + IntToStrZero(today.month(), 2) +
                          IntToStrZero(today.day(), 2));
}

void TFoVK431::testpfadChange()
{
    Pfadanzeige->setText(testpfad->text() + u'/' + editTestname->text());
}
