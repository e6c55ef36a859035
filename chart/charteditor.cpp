/*
 * Builds the chart editor dialog: a tree on the left whose items carry a page kind and an index in
 * item data roles, and a stack of pages on the right for a series, an axis, the title, the legend
 * and an empty page. Choosing a tree item runs ShowCurrent, which picks m_series or m_axis by the
 * stored index and loads that page's controls while m_loading is set. The controls' change
 * handlers write straight into the chart and skip anything done under m_loading. Page edits are
 * copied back into the tree item, and ticking a series in the tree is copied to the series and to
 * its page.
 */
#include "charteditor.h"

#include "chartlayer.h"
#include "chartseries.h"
#include "znlib_numinput.h"
#include "znlib_str.h"
#include "znlib_translator.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cfloat>

namespace {

// The constructor adds the pages to the stack in this order, so each value is also the stack index
// passed to setCurrentIndex.
enum TPage { SeriesPage, AxisPage, TitlePage, LegendPage, EmptyPage };
// KindRole holds a TPage value; IndexRole holds the index of the series or axis in the chart.
enum TItemRole { KindRole = Qt::UserRole, IndexRole };

// The editor's own texts, German in the code: in a language in which the
// chart editor has texts of its own they come from the language file, so
// that the file can translate them; in every other language they are German.
QString TranslateEditorText(const QString &german)
{
    return ChartEditorHasTexts(ChartLanguageId) ? TranslateText(german) : german;
}

QString AxisName(int index)
{
    // Indices 0 to 3 are the four fixed axes in the chart's axis order; any later index is an
    // extra axis counted from 1.
    switch (index) {
    case 0:
        return TranslateEditorText(QStringLiteral("Unten"));
    case 1:
        return TranslateEditorText(QStringLiteral("Links"));
    case 2:
        return TranslateEditorText(QStringLiteral("Rechts"));
    case 3:
        return TranslateEditorText(QStringLiteral("Oben"));
    default:
        // The placeholder text is translated before the number is filled in, so index 4 gives the
        // translation of "Achse 1".
        return TranslateEditorText(QStringLiteral("Achse %1")).arg(index - 3);
    }
}

// An axis value reads what is typed as every number field of the program
// does: a point or a comma as the decimal mark, never a thousands separator.
// (The chart layer cannot use the library's number fields.)
class TAxisValueBox : public QDoubleSpinBox {
protected:
    // The cursor position is not used; the state depends only on the text, the box's decimals and
    // its range.
    QValidator::State validate(QString &text, int &) const override
    {
        return NumberFieldState(text, decimals(), minimum(), maximum());
    }
    void fixup(QString &input) const override
    {
        // A null result means there is nothing to correct, and the input is left as typed.
        const QString fixed = ClampedNumberText(input, decimals(), minimum(), maximum());
        if (!fixed.isNull())
            input = fixed;
    }
    // The text shown and the text parsed both use the box's decimals, so a value round-trips
    // through the field.
    QString textFromValue(double value) const override { return FloatToStrDec(decimals(), value); }
    double valueFromText(const QString &text) const override { return ParseTypedNumber(text, decimals()).Value; }
};

// Keyboard tracking is off, so valueChanged fires only on Enter, on focus loss or on the arrows,
// and a half-typed number never reaches the axis.
QDoubleSpinBox *ValueBox(const QString &name)
{
    auto *box = new TAxisValueBox;
    box->setObjectName(name);
    // The full double range lets any axis value show unclamped; the increment box narrows its
    // minimum to 0 afterwards.
    box->setRange(-DBL_MAX, DBL_MAX);
    box->setDecimals(6);
    box->setKeyboardTracking(false);
    return box;
}

} // namespace

TChartEditor::TChartEditor(TChart *chart, QWidget *parent) : QDialog(parent), m_chart(chart)
{
    setObjectName(QStringLiteral("ChartEditor"));
    setWindowTitle(TranslateEditorText(QStringLiteral("Diagramm bearbeiten")));
    tree = new QTreeWidget;
    tree->setObjectName(QStringLiteral("Tree"));
    tree->setHeaderHidden(true);
    m_pages = new QStackedWidget;
    m_pages->addWidget(BuildSeriesPage());
    m_pages->addWidget(BuildAxisPage());
    m_pages->addWidget(BuildTitlePage());
    m_pages->addWidget(BuildLegendPage());
    // This is the EmptyPage entry, shown for the two root items and while nothing is selected.
    m_pages->addWidget(new QWidget);
    BuildTree();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The only button is Close, which emits rejected; it is routed to accept because every change
    // has already been applied to the chart.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    auto *body = new QHBoxLayout;
    body->addWidget(tree, 1);
    body->addWidget(m_pages, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);

    connect(tree, &QTreeWidget::currentItemChanged, this, &TChartEditor::ShowCurrent);
    // itemChanged fires for text changes as well as check-state changes, so only series items
    // pass, and nothing passes under m_loading. If that series is on the page, setting the page
    // checkbox also runs its toggled handler, which writes the same state again.
    connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (m_loading || item->data(0, KindRole).toInt() != SeriesPage)
            return;
        TChartSeries *series = m_chart->Series(item->data(0, IndexRole).toInt());
        series->SetActive(item->checkState(0) == Qt::Checked);
        if (series == m_series)
            seriesActive->setChecked(series->Active());
    });
    // No item is current yet, so the empty page shows until one is chosen.
    m_pages->setCurrentIndex(EmptyPage);
}

void TChartEditor::BuildTree()
{
    // m_loading is held while the items are created, so any change notice raised by setting check
    // states is ignored.
    m_loading = true;
    m_seriesRoot = new QTreeWidgetItem(tree, {TranslateEditorText(QStringLiteral("Serien"))});
    // Child i of m_seriesRoot is series i; SelectSeries and the itemChanged handler depend on that
    // match.
    for (int i = 0; i < m_chart->SeriesCount(); ++i) {
        TChartSeries *series = m_chart->Series(i);
        auto *item = new QTreeWidgetItem(m_seriesRoot, {series->Title()});
        item->setData(0, KindRole, SeriesPage);
        item->setData(0, IndexRole, i);
        item->setCheckState(0, series->Active() ? Qt::Checked : Qt::Unchecked);
    }
    m_axesRoot = new QTreeWidgetItem(tree, {TranslateEditorText(QStringLiteral("Achsen"))});
    // Child i of m_axesRoot is axis i, which SelectAxis depends on.
    for (int i = 0; i < m_chart->Axes().size(); ++i) {
        auto *item = new QTreeWidgetItem(m_axesRoot, {AxisName(i)});
        item->setData(0, KindRole, AxisPage);
        item->setData(0, IndexRole, i);
    }
    (new QTreeWidgetItem(tree, {TranslateEditorText(QStringLiteral("Titel"))}))->setData(0, KindRole, TitlePage);
    (new QTreeWidgetItem(tree, {TranslateEditorText(QStringLiteral("Legende"))}))->setData(0, KindRole, LegendPage);
    // The title and legend items have no IndexRole; ShowCurrent then reads 0 from it but does not
    // use it for those pages.
    for (QTreeWidgetItem *root : {m_seriesRoot, m_axesRoot})
        root->setData(0, KindRole, EmptyPage);
    tree->expandAll();
    m_loading = false;
}

QWidget *TChartEditor::BuildSeriesPage()
{
    auto *page = new QWidget;
    seriesTitle = new QLineEdit;
    seriesTitle->setObjectName(QStringLiteral("SeriesTitle"));
    seriesColor = new QPushButton(TranslateEditorText(QStringLiteral("Farbe ...")));
    seriesColor->setObjectName(QStringLiteral("SeriesColor"));
    seriesActive = new QCheckBox(TranslateEditorText(QStringLiteral("Sichtbar")));
    seriesActive->setObjectName(QStringLiteral("SeriesActive"));
    auto *form = new QFormLayout(page);
    form->addRow(TranslateEditorText(QStringLiteral("Text:")), seriesTitle);
    form->addRow(QString(), seriesColor);
    form->addRow(QString(), seriesActive);

    // textEdited fires only for typing, not for setText in ShowCurrent. Renaming the tree item
    // raises itemChanged, which m_loading makes the tree handler skip. The current item is the
    // series item, because m_series is set only while one is current.
    connect(seriesTitle, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_series)
            return;
        m_series->SetTitle(text);
        m_loading = true;
        tree->currentItem()->setText(0, text);
        m_loading = false;
    });
    connect(seriesColor, &QPushButton::clicked, this, &TChartEditor::PickSeriesColor);
    // toggled also fires for setChecked in ShowCurrent; the m_loading check keeps that from
    // writing back to the series.
    connect(seriesActive, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading || !m_series)
            return;
        m_series->SetActive(on);
        m_loading = true;
        tree->currentItem()->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        m_loading = false;
    });
    return page;
}

QWidget *TChartEditor::BuildAxisPage()
{
    auto *page = new QWidget;
    axisTitle = new QLineEdit;
    axisTitle->setObjectName(QStringLiteral("AxisTitle"));
    axisMinimum = ValueBox(QStringLiteral("AxisMinimum"));
    axisMaximum = ValueBox(QStringLiteral("AxisMaximum"));
    axisIncrement = ValueBox(QStringLiteral("AxisIncrement"));
    axisIncrement->setMinimum(0);
    axisVisible = new QCheckBox(TranslateEditorText(QStringLiteral("Sichtbar")));
    axisVisible->setObjectName(QStringLiteral("AxisVisible"));
    auto *form = new QFormLayout(page);
    form->addRow(TranslateEditorText(QStringLiteral("Text:")), axisTitle);
    form->addRow(TranslateEditorText(QStringLiteral("Minimum:")), axisMinimum);
    form->addRow(TranslateEditorText(QStringLiteral("Maximum:")), axisMaximum);
    form->addRow(TranslateEditorText(QStringLiteral("Inkrement:")), axisIncrement);
    form->addRow(QString(), axisVisible);

    connect(axisTitle, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_axis)
            m_axis->SetTitle(text);
    });
    // Both boxes send their values together, so changing either one sets the axis' fixed range and
    // ends any zoom of that axis.
    for (QDoubleSpinBox *box : {axisMinimum, axisMaximum})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TChartEditor::ApplyAxisRange);
    // The minimum of 0 keeps the increment non-negative; 0 itself asks the axis to pick its own
    // increment.
    connect(axisIncrement, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!m_loading && m_axis)
            m_axis->SetIncrement(value);
    });
    connect(axisVisible, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading && m_axis)
            m_axis->SetVisible(on);
    });
    return page;
}

// The title and legend controls are loaded once from the chart and wired straight to its setters;
// they need no m_loading guard because the editor never sets them again.
QWidget *TChartEditor::BuildTitlePage()
{
    auto *page = new QWidget;
    titleText = new QLineEdit(m_chart->TitleText());
    titleText->setObjectName(QStringLiteral("TitleText"));
    titleVisible = new QCheckBox(TranslateEditorText(QStringLiteral("Titel anzeigen")));
    titleVisible->setObjectName(QStringLiteral("TitleVisible"));
    titleVisible->setChecked(m_chart->TitleVisible());
    auto *form = new QFormLayout(page);
    form->addRow(TranslateEditorText(QStringLiteral("Text:")), titleText);
    form->addRow(QString(), titleVisible);
    connect(titleText, &QLineEdit::textEdited, m_chart, &TChart::SetTitleText);
    connect(titleVisible, &QCheckBox::toggled, m_chart, &TChart::SetTitleVisible);
    return page;
}

QWidget *TChartEditor::BuildLegendPage()
{
    auto *page = new QWidget;
    legendVisible = new QCheckBox(TranslateEditorText(QStringLiteral("Legende anzeigen")));
    legendVisible->setObjectName(QStringLiteral("LegendVisible"));
    legendVisible->setChecked(m_chart->LegendVisible());
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(legendVisible);
    layout->addStretch();
    connect(legendVisible, &QCheckBox::toggled, m_chart, &TChart::SetLegendVisible);
    return page;
}

void TChartEditor::SelectSeries(TChartSeries *series)
{
    // A series that is not in the chart gives a negative index, and the selection is left as it
    // is.
    const int index = m_chart->IndexOfSeries(series);
    if (index >= 0)
        tree->setCurrentItem(m_seriesRoot->child(index));
}

void TChartEditor::SelectAxis(TChartAxis *axis)
{
    // Changing the current item emits currentItemChanged, which shows the page; reselecting the
    // item that is already current emits nothing.
    const int index = int(m_chart->Axes().indexOf(axis));
    if (index >= 0)
        tree->setCurrentItem(m_axesRoot->child(index));
}

void TChartEditor::ShowCurrent()
{
    QTreeWidgetItem *item = tree->currentItem();
    // With no current item, the empty page shows and the index of -1 is never used.
    const int page = item ? item->data(0, KindRole).toInt() : EmptyPage;
    const int index = item ? item->data(0, IndexRole).toInt() : -1;
    m_series = page == SeriesPage ? m_chart->Series(index) : nullptr;
    m_axis = page == AxisPage ? m_chart->Axes().at(index) : nullptr;
    m_loading = true;
    if (m_series) {
        seriesTitle->setText(m_series->Title());
        seriesActive->setChecked(m_series->Active());
        ShowSwatch();
    }
    if (m_axis) {
        axisTitle->setText(m_axis->Title());
        // Minimum and Maximum return the zoomed range while zoomed, so the boxes show what is on
        // screen. Any edit then replaces the fixed range with those values.
        axisMinimum->setValue(m_axis->Minimum());
        axisMaximum->setValue(m_axis->Maximum());
        axisIncrement->setValue(m_axis->Increment());
        axisVisible->setChecked(m_axis->Visible());
    }
    // The page is switched only after its controls hold the new values.
    m_loading = false;
    m_pages->setCurrentIndex(page);
}

void TChartEditor::PickSeriesColor()
{
    if (!m_series)
        return;
    const QColor color = QColorDialog::getColor(m_series->SeriesColor(), this);
    // A cancelled colour dialog returns an invalid colour, and the series keeps its colour.
    if (!color.isValid())
        return;
    m_series->SetSeriesColor(color);
    ShowSwatch();
}

void TChartEditor::ApplyAxisRange()
{
    if (!m_loading && m_axis)
        m_axis->SetMinMax(axisMinimum->value(), axisMaximum->value());
}

void TChartEditor::ShowSwatch()
{
    QPixmap swatch(16, 16);
    // With no series on the page, the swatch is transparent.
    swatch.fill(m_series ? m_series->SeriesColor() : Qt::transparent);
    seriesColor->setIcon(QIcon(swatch));
}
