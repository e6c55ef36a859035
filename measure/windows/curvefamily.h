#pragma once
// The curve family of the main window: up to sixteen stored characteristics
// beside the measured one, the curve list, number and title kept in step,
// storing and deleting a curve, a new series, the path display, and the axes
// each curve was stored under (its pictures are drawn on them).

#include "resultfiles.h"

#include <QObject>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QToolButton;
class TVK431State;
class TXYChartView;

// The controls of the main window that belong to the measurement series and
// its curves: the group "Messreihe", the path display above the chart and
// the popup item that stores a curve (objectName = the member's name).
struct TFamilyControls {
    QGroupBox *Tracebox = nullptr;
    QLineEdit *testpfad = nullptr; // button edit: its button is testpfadButton
    QAction *testpfadButton = nullptr;
    QLineEdit *editTestname = nullptr;
    QCheckBox *KLSchar = nullptr;         // "Kennlinienschar"
    QSpinBox *EditKennlinienNr = nullptr; // 0..16
    QLineEdit *EditKennlinientitle = nullptr;
    QListWidget *ChartListBox1 = nullptr; // entry i = chart series i+1, checkable
    QToolButton *Datenloeschen = nullptr; // "Daten"
    QToolButton *NeueMessreihe = nullptr; // "neu"
    QLabel *Pfadanzeige = nullptr;
    QAction *Speichern1 = nullptr; // "Kennlinie speichern"
};

class TCurveFamily : public QObject {
public:
    // proposedTitle: the title the trace dialog proposes for a new curve.
    TCurveFamily(TVK431State &state, const TFamilyControls &controls, TXYChartView &chart,
                 std::function<QString()> proposedTitle);

    // Connects the controls; once, after they and the chart are built.
    void Wire();
    // No curve stored: the list filled from the chart, curve 1 selected.
    void Reset();

    // Asks for the number and name of the characteristic values as a stored
    // curve and stores them (only in family mode); then hands the curve's
    // number to thenSave, while the controls' guard still holds.
    void StoreCurve(const std::function<void(int n)> &thenSave);
    void DatenloeschenClick();
    void NeueMessreiheClick();
    void KLScharChange();
    void testpfadChange();
    // Redraws the list, which shows the series' visibility and colours.
    void RepaintChartList();
    // The selected entry of the list, -1 while none is.
    int SelectedChartEntry() const;
    // The axes curve n's picture is drawn on: those the screen showed when
    // the curve was stored; the screen's present ones for 0, the
    // characteristic values.
    TPictureAxes CurvePictureAxes(int n) const;

private:
    void FillChartList();
    void EditKennlinienNrChange();
    void EditKennlinientitleChange();
    void ChartListBox1Click();
    void ChartListBox1OtherItemsChange();
    // A double click on an entry's colour box: the colour picker.
    void ChartListBox1ColorBoxDoubleClick(int entry);
    // The stored curve n takes the name and the characteristic values.
    void TakeCurve(int n, const QString &name);

    TVK431State &s;
    const TFamilyControls &c;
    TXYChartView &m_chart;
    std::function<QString()> m_proposedTitle;
    // The screen's axes when each curve was stored.
    std::array<TPictureAxes, 16> m_curveAxes;
};
