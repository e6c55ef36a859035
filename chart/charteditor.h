#pragma once
// The chart editor: a small dialog on a TChart with a tree of its series, its
// axes, its title and its legend. Every change takes effect at once, as in
// the chart editor the program had; Close ends the dialog. Its own texts come
// from the language file in the languages in which the chart editor has texts
// of its own (ChartEditorHasTexts), and are German in every other; the
// standard buttons and the colour dialog follow Qt's translation.

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TChart;
class TChartAxis;
class TChartSeries;

class TChartEditor : public QDialog {
    Q_OBJECT
public:
    explicit TChartEditor(TChart *chart, QWidget *parent = nullptr);

    // The controls, named for the language files and for tests.
    QTreeWidget *tree;
    QLineEdit *seriesTitle;
    QPushButton *seriesColor;
    QCheckBox *seriesActive;
    QLineEdit *axisTitle;
    QDoubleSpinBox *axisMinimum;
    QDoubleSpinBox *axisMaximum;
    QDoubleSpinBox *axisIncrement;
    QCheckBox *axisVisible;
    QLineEdit *titleText;
    QCheckBox *titleVisible;
    QCheckBox *legendVisible;

    // Selects the tree entry of a series or an axis and shows its page.
    void SelectSeries(TChartSeries *series);
    void SelectAxis(TChartAxis *axis);

private:
    void BuildTree();
    QWidget *BuildSeriesPage();
    QWidget *BuildAxisPage();
    QWidget *BuildTitlePage();
    QWidget *BuildLegendPage();
    void ShowCurrent();
    void PickSeriesColor();
    void ApplyAxisRange();
    void ShowSwatch();

    TChart *m_chart;
    QStackedWidget *m_pages;
    QTreeWidgetItem *m_seriesRoot = nullptr;
    QTreeWidgetItem *m_axesRoot = nullptr;
    TChartSeries *m_series = nullptr;
    TChartAxis *m_axis = nullptr;
    bool m_loading = false;
};
