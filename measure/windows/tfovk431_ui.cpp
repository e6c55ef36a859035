// The controls of the main window and their layout: the mode, the pulse
// parameters and the measurement series at the left, the read-outs above the
// chart, the chart area in the middle, the buttons at the right.

#include "tfovk431.h"

#include "chartlayer.h"
#include "chartseries.h"
#include "currencyedit.h"
#include "numberedit.h"
#include "pausenpanel.h"
#include "spinedit.h"
#include "statusled.h"
#include "vk431ranges.h"
#include "vk431scope.h"

#include "qvpolyglotmanager.h"
#include "znlib_translator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns the same pointer with its own type W, so a control can be made, named and stored in one
// expression and still be used as a QComboBox, QCheckBox and so on.
template <class W>
W *Named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Rich text lets the captions carry markup such as "V<sub>CE</sub>", which shows CE as a
// subscript.
QLabel *Caption(QWidget *parent, const char *name, const QString &text)
{
    auto *label = Named(new QLabel(text, parent), name);
    label->setTextFormat(Qt::RichText);
    return label;
}

// The icon comes from the current style at 24×24 with the text below it. The buttons widen with
// their bar but keep their height. With no focus policy, a click never takes the keyboard focus
// from the control that has it, so the window's key commands keep working on that control.
QToolButton *BarButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon, const QString &text,
                       const QString &hint)
{
    auto *button = Named(new QToolButton(parent), name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setText(text);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QGroupBox *Group(QWidget *parent, const char *name, const QString &title)
{
    return Named(new QGroupBox(title, parent), name);
}

} // namespace

void TFoVK431::BuildForm()
{
    // The order in which the controls are made is the order of the focus
    // chain: the side panel joins the window last, with the scroll area.
    QWidget *side = BuildSidePanel();
    QWidget *middle = BuildMiddle();
    QWidget *right = BuildButtonBar();
    // This must run after BuildSidePanel, since it appends to that panel's layout. It must also
    // run before the scroll area's width below is worked out, so that width includes the series
    // group.
    BuildSeriesGroup(side);

    // The left panel scrolls when the window is too low for it.
    auto *sideScroll = Named(new QScrollArea(this), "Seitenscroll");
    sideScroll->setWidget(side);
    sideScroll->setWidgetResizable(true);
    sideScroll->setFrameShape(QFrame::NoFrame);
    sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The width is the panel's smallest width plus a vertical scroll bar plus 4. With a 230-pixel
    // panel and a 16-pixel bar, that gives 250. Because horizontal scrolling is off, the bar, when
    // it appears, still does not cover the panel.
    sideScroll->setFixedWidth(side->minimumSizeHint().width() + sideScroll->verticalScrollBar()->sizeHint().width() + 4);

    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);
    root->addWidget(sideScroll);
    // Only the middle takes a stretch, so extra window width all goes to the chart. The side panel
    // and the button bar keep their fixed widths.
    root->addWidget(middle, 1);
    root->addWidget(right);

    BuildPopupMenu();
    qvPolyglotTranslator = new TqvPolyglotTranslator(this);
    qvPolyglotTranslator->setObjectName(QStringLiteral("qvPolyglotTranslator"));
}

// Left: operating mode, status LED, the pulse parameters and the values of the two series.
QWidget *TFoVK431::BuildSidePanel()
{
    // Each spin edit below is handed its own field of the state. It follows that field by itself,
    // so BindControls needs no connection for it.
    TVK431State &s = State;
    auto *side = Named(new QWidget, "Seitenpanel");
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(4, 4, 4, 4);

    auto *modeBox = Group(side, "Betriebsbox", QStringLiteral("Betriebsart"));
    auto *modeLayout = new QVBoxLayout(modeBox);
    EditBetriebsart = Named(new QComboBox(modeBox), "EditBetriebsart");
    // The position of these entries is the index that BindControls turns into a mode with
    // BetriebsartOf and back with BetriebsartNumber. Their order here and those conversions have
    // to agree.
    EditBetriebsart->addItems({QStringLiteral("manueller Betrieb"), QStringLiteral("output characteristics"),
                               QStringLiteral("transfer characteristics")});
    EditBetriebsart->setEditable(false);
    StatusLed = Named(new TStatusLed(modeBox), "StatusLed");
    // The hint names the space bar because FormKeyDown starts and stops the series on Space.
    StatusLed->setToolTip(QStringLiteral("Start/Stop mit Leertaste"));
    loeschenbeimstart = Named(new QCheckBox(QStringLiteral("Löschen beim Start"), modeBox), "loeschenbeimstart");
    // This is only a starting value. ShowStateInControls later sets the box from the loaded state.
    loeschenbeimstart->setChecked(true);
    modeLayout->addWidget(EditBetriebsart);
    modeLayout->addWidget(StatusLed);
    modeLayout->addWidget(loeschenbeimstart);
    sideLayout->addWidget(modeBox);

    auto *pulseBox = Group(side, "Pulsbox", QStringLiteral("Pulsparameter"));
    auto *pulseLayout = new QFormLayout(pulseBox);
    editlaststrom = Named(new TSpinEdit(s.editlaststrom, 1, pulseBox), "editlaststrom");
    editLastdauer = Named(new TSpinEdit(s.editLastdauer, 0, pulseBox), "editLastdauer");
    editLastdauer->setSingleStep(10);
    EditGateStrom = Named(new TSpinEdit(s.EditGateStrom, 0, pulseBox), "EditGateStrom");
    EditGateSpannung = Named(new TSpinEdit(s.EditGateSpannung, 2, pulseBox), "EditGateSpannung");
    EditGateSpannung->setSingleStep(0.1);
    // The index of these entries is what ShowStateInControls takes from the state's MessbereichV.
    // WireKeys filters the space key out of this picker and its drop-down list.
    MessbereichV = Named(new QComboBox(pulseBox), "MessbereichV");
    for (const QString &item : MessbereichVItems)
        MessbereichV->addItem(item);
    pulseLayout->addRow(Caption(pulseBox, "LabelLaststrom", QStringLiteral("Laststrom [A]")), editlaststrom);
    pulseLayout->addRow(Caption(pulseBox, "LabelLastdauer", QStringLiteral("Lastdauer [µs]")), editLastdauer);
    pulseLayout->addRow(Caption(pulseBox, "LabelGatestrom", QStringLiteral("Gatestrom [mA]")), EditGateStrom);
    pulseLayout->addRow(Caption(pulseBox, "LabelGatespannung", QStringLiteral("Gatespannung [V]")), EditGateSpannung);
    pulseLayout->addRow(Caption(pulseBox, "LabelMessbereich", QStringLiteral("Messbereich V<sub>CE</sub>")),
                        MessbereichV);
    sideLayout->addWidget(pulseBox);

    outputbox = Group(side, "outputbox", QStringLiteral("output characteristics"));
    auto *outputLayout = new QFormLayout(outputbox);
    EditStartwert_A = Named(new TSpinEdit(s.EditStartwert_A, 1, outputbox), "EditStartwert_A");
    EditIncwert_A = Named(new TSpinEdit(s.EditIncwert_A, 1, outputbox), "EditIncwert_A");
    Autoinc_A = Named(new QCheckBox(QStringLiteral("&Incremet"), outputbox), "Autoinc_A");
    EditMaxStrom_A = Named(new TSpinEdit(s.EditMaxStrom_A, 1, outputbox), "EditMaxStrom_A");
    outputLayout->addRow(Caption(outputbox, "LabelStartwert_A", QStringLiteral("Startwert [A]")), EditStartwert_A);
    outputLayout->addRow(Caption(outputbox, "LabelIncwert_A", QStringLiteral("Schrittweite [A]")), EditIncwert_A);
    outputLayout->addRow(QString(), Autoinc_A);
    outputLayout->addRow(Caption(outputbox, "LabelMaxStrom_A", QStringLiteral("Max. Strom [A]")), EditMaxStrom_A);
    sideLayout->addWidget(outputbox);

    transferbox = Group(side, "transferbox", QStringLiteral("transfer characteristics"));
    auto *transferLayout = new QFormLayout(transferbox);
    EditStartwert_T = Named(new TSpinEdit(s.EditStartwert_T, 1, transferbox), "EditStartwert_T");
    EditIncwert_T = Named(new TSpinEdit(s.EditIncwert_T, 1, transferbox), "EditIncwert_T");
    EditMaxStrom_T = Named(new TSpinEdit(s.EditMaxStrom_T, 1, transferbox), "EditMaxStrom_T");
    EditSpannung_T = Named(new TSpinEdit(s.EditSpannung_T, 2, transferbox), "EditSpannung_T");
    EditSpannung_T->setSingleStep(0.1);
    transferLayout->addRow(Caption(transferbox, "LabelStartwert_T", QStringLiteral("Startwert [A]")), EditStartwert_T);
    transferLayout->addRow(Caption(transferbox, "LabelIncwert_T", QStringLiteral("Schrittweite [A]")), EditIncwert_T);
    transferLayout->addRow(Caption(transferbox, "LabelMaxStrom_T", QStringLiteral("Max. Strom [A]")), EditMaxStrom_T);
    transferLayout->addRow(Caption(transferbox, "LabelSpannung_T", QStringLiteral("V<sub>CE</sub> soll [V]")),
                           EditSpannung_T);
    sideLayout->addWidget(transferbox);
    // After this loop, these five step by 0.1. The pulse length steps by 10, and the gate current
    // keeps the spin edit's own step.
    for (TSpinEdit *edit : {EditStartwert_A, EditMaxStrom_A, EditStartwert_T, EditMaxStrom_T, editlaststrom})
        edit->setSingleStep(0.1);
    return side;
}

// Middle: the path display and the read-outs above the chart, then the chart area.
QWidget *TFoVK431::BuildMiddle()
{
    auto *middle = Named(new QWidget(this), "Mittelpanel");
    auto *middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 4, 0, 0);
    middleLayout->setSpacing(2);
    Pfadanzeige = Named(new QLabel(middle), "Pfadanzeige");
    Pfadanzeige->setTextFormat(Qt::PlainText);
    // Ignoring the width hint keeps a long path from widening the middle panel: the label is cut
    // off instead.
    Pfadanzeige->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middleLayout->addWidget(Pfadanzeige);

    // Two rows, so that the window still fits 640 pixels: the cursor
    // read-out, then the values of the last shot.
    auto *strip = Named(new QWidget(middle), "Anzeigepanel");
    auto *stripLayout = new QGridLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setVerticalSpacing(2);
    usecursor = Named(new QCheckBox(QStringLiteral("&Cursor"), strip), "usecursor");
    usecursor->setChecked(true);
    // Each read-out puts its caption in column 2·column+1 and its edit in column 2·column+2. For
    // example, column 2 gives caption column 5 and edit column 6. Column 0 is left free for the
    // cursor check box in row 0.
    auto readout = [strip, stripLayout](int row, int column, const char *labelName, const QString &label,
                                        const char *name) {
        auto *edit = Named(new TCurrencyEdit(strip), name);
        edit->setMinimumWidth(52);
        edit->setMaximumWidth(140);
        stripLayout->addWidget(Caption(strip, labelName, label), row, 2 * column + 1, Qt::AlignRight);
        stripLayout->addWidget(edit, row, 2 * column + 2);
        return edit;
    };
    stripLayout->addWidget(usecursor, 0, 0);
    Stromcursor = readout(0, 0, "LabelStromcursor", QStringLiteral("I"), "Stromcursor");
    Spannungcursor = readout(0, 1, "LabelSpannungcursor", QStringLiteral("V"), "Spannungcursor");
    StromKPunkt = readout(1, 0, "LabelStromKPunkt", QStringLiteral("I<sub>F</sub>"), "StromKPunkt");
    SpannungKPunkt = readout(1, 1, "LabelSpannungKPunkt", QStringLiteral("V<sub>F</sub>"), "SpannungKPunkt");
    GatespannungKpunkt = readout(1, 2, "LabelGatespannungKpunkt", QStringLiteral("V<sub>g</sub>"), "GatespannungKpunkt");
    // The shot values are shown with their unit, A for the current and V for both voltages.
    StromKPunkt->SetDisplayFormat(QStringLiteral(",0.000 A"));
    SpannungKPunkt->SetDisplayFormat(QStringLiteral(",0.000 V"));
    GatespannungKpunkt->SetDisplayFormat(QStringLiteral(",0.000 V"));
    // Column 7 lies past the last edit (column 6). Stretching it takes up the spare width, so the
    // read-outs stay packed at the left.
    stripLayout->setColumnStretch(7, 1);
    middleLayout->addWidget(strip);

    ChartArea = Named(new QWidget(middle), "ChartArea");
    ChartArea->setMinimumSize(200, 150);
    auto *chartLayout = new QVBoxLayout(ChartArea);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(0);
    middleLayout->addWidget(ChartArea, 1);
    // The pause notice is a child of the chart area, so it lies over the chart. ShowPause shows it
    // and raises it. eventFilter places it again whenever the chart area is resized or shown.
    Pausenpanel = new TPausenpanel(ChartArea);
    // The window filters the chart area's events only so that it can place the pause notice; see
    // eventFilter.
    ChartArea->installEventFilter(this);
    return middle;
}

// Right: the button bar, the way out at its foot.
QWidget *TFoVK431::BuildButtonBar()
{
    auto *right = Named(new QWidget(this), "Rechtspanel");
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(2, 4, 2, 4);
    rightLayout->setSpacing(2);
    // The F2 to F5 and End hints match the keys handled in FormKeyDown.
    OriginalBtn = BarButton(right, "OriginalBtn", QStyle::SP_FileDialogDetailedView, QStringLiteral("x-t"),
                            QStringLiteral("(F2) x-t-Darstellung"));
    SaveallBtn = BarButton(right, "SaveallBtn", QStyle::SP_DialogSaveButton, QStringLiteral("Speichern"),
                           QStringLiteral("(F3) Messreihe speichern"));
    printallBtn = BarButton(right, "printallBtn", QStyle::SP_FileIcon, QStringLiteral("Drucken"),
                            QStringLiteral("(F4) Kennlinien drucken"));
    SetupBtn = BarButton(right, "SetupBtn", QStyle::SP_FileDialogListView, QStringLiteral("Setup"),
                         QStringLiteral("(F5) Setup"));
    ExitBtn = BarButton(right, "ExitBtn", QStyle::SP_DialogCloseButton, QStringLiteral("Ende"),
                        QStringLiteral("(End) Programm beenden"));
    for (QToolButton *button : {OriginalBtn, SaveallBtn, printallBtn, SetupBtn})
        rightLayout->addWidget(button);
    // The stretch pushes the exit button to the foot of the bar, away from the other four.
    rightLayout->addStretch(1);
    rightLayout->addWidget(ExitBtn);
    // The bar is as wide as its widest button plus 4. Because the buttons expand, they all end up
    // that wide.
    int barWidth = 0;
    for (QToolButton *button : {OriginalBtn, SaveallBtn, printallBtn, SetupBtn, ExitBtn})
        barWidth = qMax(barWidth, button->sizeHint().width());
    right->setFixedWidth(barWidth + 4);
    return right;
}

// Left, below the series values: the measurement series and its curves.
void TFoVK431::BuildSeriesGroup(QWidget *side)
{
    Tracebox = Group(side, "Tracebox", QStringLiteral("Messreihe"));
    auto *traceLayout = new QGridLayout(Tracebox);
    testpfad = Named(new QLineEdit(Tracebox), "testpfad");
    // The folder button is an action inside the path field, at its trailing end, not a separate
    // widget.
    testpfadButton = testpfad->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    testpfadButton->setObjectName(QStringLiteral("testpfadButton"));
    editTestname = Named(new QLineEdit(Tracebox), "editTestname");
    editTestname->setToolTip(QStringLiteral("Bezeichnung der Messreihe"));
    KLSchar = Named(new QCheckBox(QStringLiteral("Kennlinienschar"), Tracebox), "KLSchar");
    KLSchar->setToolTip(QStringLiteral("Kennlinienschar aktivieren"));
    EditKennlinienNr = Named(new TWholeNumberEdit(Tracebox), "EditKennlinienNr");
    // The range 0 to 16 matches the 16 curves that the result files handle as numbers 1 to 16.
    EditKennlinienNr->setRange(0, 16);
    EditKennlinienNr->setValue(1);
    EditKennlinienNr->setToolTip(QStringLiteral("Index der Kennlinie"));
    EditKennlinientitle = Named(new QLineEdit(Tracebox), "EditKennlinientitle");
    EditKennlinientitle->setToolTip(QStringLiteral("Bezeichnung der Kennlinie"));
    Schussbild = Named(new QCheckBox(QStringLiteral("Schussbild"), Tracebox), "Schussbild");
    Schussbild->setChecked(true);
    ChartListBox1 = Named(new QListWidget(Tracebox), "ChartListBox1");
    ChartListBox1->setToolTip(QStringLiteral("Übersicht über die gespeicherten Kennlinien"));
    Datenloeschen = Named(new QToolButton(Tracebox), "Datenloeschen");
    Datenloeschen->setText(QStringLiteral("Daten"));
    Datenloeschen->setToolTip(QStringLiteral("Aktuelle Kennlinie löschen"));
    Datenloeschen->setAutoRaise(true);
    Datenloeschen->setEnabled(false);
    NeueMessreihe = Named(new QToolButton(Tracebox), "NeueMessreihe");
    NeueMessreihe->setText(QStringLiteral("neu"));
    NeueMessreihe->setToolTip(QStringLiteral("Neue Messreihe beginnen (löscht alle Daten)"));
    NeueMessreihe->setAutoRaise(true);
    // Both data buttons start disabled.
    NeueMessreihe->setEnabled(false);
    traceLayout->addWidget(Caption(Tracebox, "LabelPfad", QStringLiteral("Pfad")), 0, 0);
    traceLayout->addWidget(testpfad, 0, 1, 1, 3);
    traceLayout->addWidget(Caption(Tracebox, "LabelTestname", QStringLiteral("Name")), 1, 0);
    traceLayout->addWidget(editTestname, 1, 1, 1, 3);
    traceLayout->addWidget(KLSchar, 2, 0, 1, 3);
    traceLayout->addWidget(EditKennlinienNr, 2, 3);
    traceLayout->addWidget(Caption(Tracebox, "LabelKennlinie", QStringLiteral("Titel")), 3, 0);
    traceLayout->addWidget(EditKennlinientitle, 3, 1, 1, 3);
    traceLayout->addWidget(Schussbild, 4, 0, 1, 2);
    traceLayout->addWidget(Datenloeschen, 4, 2);
    traceLayout->addWidget(NeueMessreihe, 4, 3);
    traceLayout->addWidget(ChartListBox1, 5, 0, 1, 4);
    // Row 5, the list of stored curves, takes the spare height of the group. The group itself
    // takes the spare height of the side panel.
    traceLayout->setRowStretch(5, 1);
    traceLayout->setColumnStretch(1, 1);
    ChartListBox1->setMinimumHeight(120);
    // The cast relies on the side panel's layout being the QVBoxLayout made in BuildSidePanel. The
    // series group therefore comes after the transfer box, with stretch 1.
    static_cast<QBoxLayout *>(side->layout())->addWidget(Tracebox, 1);
}

// The popup menu of the window, also over the chart.
void TFoVK431::BuildPopupMenu()
{
    Chartpopup = Named(new QMenu(this), "Chartpopup");
    // Both the entries and the separators get object names, so each action of the menu can be
    // found by its name.
    auto item = [this](const char *name, const QString &text) {
        QAction *action = Chartpopup->addAction(text);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    auto separator = [this](const char *name) {
        QAction *action = Chartpopup->addSeparator();
        action->setObjectName(QLatin1String(name));
        return action;
    };
    Speichern1 = item("Speichern1", QStringLiteral("Kennlinie speichern"));
    N1 = separator("N1");
    Kennlinie1 = item("Kennlinie1", QStringLiteral("Kennlinie löschen"));
    N2 = separator("N2");
    Grafiksetup1 = item("Grafiksetup1", QStringLiteral("Grafik Setup"));
    Legende1 = item("Legende1", QStringLiteral("Legende ein/aus"));
    N3 = separator("N3");
    IniDatei1 = item("IniDatei1", QStringLiteral("Ini-Datei"));
    // With this policy the window shows no menu by itself on a right click. Instead it emits
    // customContextMenuRequested with the click position.
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void TFoVK431::BindControls()
{
    // The spin edits follow their values by themselves (TSpinEdit); the
    // pick lists, check boxes and texts are shown here and hand the user's
    // changes to the state.
    TVK431State &s = State;
    // The state takes the new mode before EditBetriebsartChange runs, so that handler already sees
    // the new mode.
    connect(EditBetriebsart, &QComboBox::currentIndexChanged, this, [this](int index) {
        State.SetBetriebsart(BetriebsartOf(index));
        EditBetriebsartChange();
    });
    // The index is set only when the pick list differs from the state. That ends the loop: setting
    // the index calls SetBetriebsart, which signals betriebsartChanged again, and this time the
    // two agree.
    connect(&s, &TVK431State::betriebsartChanged, this, [this] {
        if (BetriebsartOf(EditBetriebsart->currentIndex()) != State.GetBetriebsart())
            EditBetriebsart->setCurrentIndex(BetriebsartNumber(State.GetBetriebsart()));
    });
    connect(MessbereichV, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { MessbereichVChange(State, text); });
    connect(loeschenbeimstart, &QCheckBox::toggled, this, [this](bool on) {
        State.loeschenbeimstart = on;
        loeschenbeimstartChange();
    });
    connect(Autoinc_A, &QCheckBox::toggled, this, [this](bool on) { State.Autoinc_A = on; });
    connect(KLSchar, &QCheckBox::toggled, this, [this](bool on) { State.KLSchar = on; });
    connect(usecursor, &QCheckBox::toggled, this, [this](bool on) { State.usecursor = on; });
    connect(testpfad, &QLineEdit::textChanged, this, [this](const QString &text) { State.testpfad = text; });
    connect(editTestname, &QLineEdit::textChanged, this, [this](const QString &text) { State.editTestname = text; });
    // List row r stands for chart series r+1, so row 2 switches series 3, and only when the chart
    // has at least 4 series. Rows beyond the chart's series are ignored.
    connect(ChartListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem *entry) {
        const int series = ChartListBox1->row(entry) + 1;
        TChart *chart = ChartView.XYChart;
        if (chart && series < chart->SeriesCount())
            chart->Series(series)->SetActive(entry->checkState() == Qt::Checked);
    });
}

void TFoVK431::ShowStateInControls()
{
    // Code puts the loaded values in: the handlers that test the guard stay quiet.
    const TVK431State &s = State;
    // Setting the index runs the pick list's handler, which hands the same mode back to the state.
    EditBetriebsart->setCurrentIndex(BetriebsartNumber(s.GetBetriebsart()));
    MessbereichV->setCurrentIndex(s.MessbereichV);
    loeschenbeimstart->setChecked(s.loeschenbeimstart);
    Autoinc_A->setChecked(s.Autoinc_A);
    KLSchar->setChecked(s.KLSchar);
    // The check box's own handler only writes the state. The family's reaction is therefore called
    // here by hand, and it also runs when the box was already in the loaded state and emitted
    // nothing.
    Family.KLScharChange();
    usecursor->setChecked(s.usecursor);
    testpfad->setText(s.testpfad);
    editTestname->setText(s.editTestname);
    // The same applies to the path: the text handler only writes the state, so the family's
    // reaction to the path is called here after the path and name are set.
    Family.testpfadChange();
}

bool TFoVK431::eventFilter(QObject *watched, QEvent *event)
{
    // The notice is placed again on Resize and on Show, so it follows the chart area's size from
    // the first time it is shown.
    if (watched == ChartArea && Pausenpanel && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        Pausenpanel->Place();
    // The events always go on to the base class. The filter only watches and never ends an event.
    return QWidget::eventFilter(watched, event);
}
