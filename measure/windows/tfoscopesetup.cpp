/*
 * Builds the modal scope set-up dialog from three group boxes (colour pickers, shot-display check
 * boxes, ADC timing edits), a language button and OK, and moves values between the caller's
 * variables and those controls. ExecuteScopeSetup reaches the dialog through the global
 * FoScopeSetup, copies every value in, runs it with exec, and only on OK reads every value back,
 * turning the timing edits' display units into stored units with the Stored* helpers. The timing
 * edits work over TSpinValue members, so values are set on and read from those members rather than
 * the widgets. Escape is swallowed, so OK is the only way to an accepted ending.
 */
#include "tfoscopesetup.h"

#include "colorbox.h"
#include "spinedit.h"

#include "qvpolyglotmanager.h"
#include "znlib_translator.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

// Null until a dialog is assigned, and null again once that dialog is deleted; ExecuteScopeSetup
// does nothing while it is null.
QPointer<TFoScopeSetup> FoScopeSetup;

double ShownMilliseconds(quint32 nanoseconds)
{
    // For example, 10 000 000 ns shows as 10.0 ms.
    return nanoseconds / 1000000.0;
}

double ShownMegahertz(quint32 hertz)
{
    return hertz / 1000000.0;
}

quint32 StoredNanoseconds(double milliseconds)
{
    // The product is rounded to a whole nanosecond before the cast, a half going to the even
    // neighbour; 12.5 ms gives 12 500 000 ns.
    return quint32(RoundHalfEven(milliseconds * 1000000.0));
}

quint32 StoredHertz(double megahertz)
{
    // For example, 20.0 MHz gives 20 000 000 Hz, rounded like StoredNanoseconds.
    return quint32(RoundHalfEven(megahertz * 1000000.0));
}

qint32 StoredTriggerOffset(double percent)
{
    // Unlike the other helpers this truncates toward zero rather than rounding: 12.9 gives 12 and
    // -3.7 gives -3.
    return qint32(std::trunc(percent));
}

namespace {

QGroupBox *Group(QWidget *parent, const char *name, const QString &title)
{
    // The parent owns the box through Qt's parent-child tree, so the caller never deletes it.
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLabel *Label(QWidget *parent, int number, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    // The callers pass 1 to 9 for the colour rows and 10 to 13 for the timing rows, so each label
    // has its own object name.
    label->setObjectName(QStringLiteral("Label%1").arg(number));
    // The buddy lets a mnemonic in the text, such as the one in "&Oversampling", move focus to the
    // edit.
    label->setBuddy(buddy);
    return label;
}

} // namespace

TFoScopeSetup::TFoScopeSetup(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FoScopeSetup"));
    setWindowTitle(QStringLiteral("VK518 Setup"));
    setSizeGripEnabled(true);
    // Together with the resize below, this keeps the dialog at least 640 by 240 even when the
    // layout's hint is smaller.
    setMinimumSize(640, 240);

    // Each builder also fills the member pointers that ExecuteScopeSetup later dereferences, so
    // every one of them must have run before the dialog is shown.
    Darstellung = BuildColours();
    Schussanzeige = BuildShotDisplay();
    ADC = BuildTiming();
    OkGbt = new QPushButton(QStringLiteral("OK"), this);
    OkGbt->setObjectName(QStringLiteral("OkGbt"));
    // OK is the default button, so Enter accepts the dialog.
    OkGbt->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("Sprache auswählen"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Without auto-default the language button does not become the default while it has focus, so
    // Enter still reaches OK.
    BitBtn1->setAutoDefault(false);
    // OK is the only control that leads to Accepted, and only Accepted makes ExecuteScopeSetup
    // read the values back.
    connect(OkGbt, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn1, &QPushButton::clicked, this, &TFoScopeSetup::BitBtn1Click);

    auto *layout = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    groups->addWidget(Darstellung);
    groups->addWidget(Schussanzeige);
    groups->addWidget(ADC);
    // The stretch factor gives any extra height to the groups and not to the button bar.
    layout->addLayout(groups, 1);
    auto *bar = new QHBoxLayout;
    bar->addWidget(BitBtn1);
    bar->addStretch();
    bar->addWidget(OkGbt);
    layout->addLayout(bar);
    resize(minimumSizeHint().expandedTo(QSize(640, 240)));

    qvPolyglotTranslator = new TqvPolyglotTranslator(this);
    qvPolyglotTranslator->setObjectName(QStringLiteral("qvPolyglotTranslator"));
    // Without a global translator no manager is set, but Loaded is still called.
    if (ZnTranslator)
        qvPolyglotTranslator->SetManager(ZnTranslator->LangManager);
    qvPolyglotTranslator->Loaded();
}

QGroupBox *TFoScopeSetup::BuildColours()
{
    QGroupBox *box = Group(this, "Darstellung", QStringLiteral("Darstellung"));
    auto *grid = new QGridLayout(box);
    // The table drives creation: an entry's position gives its grid row, and its row plus one
    // gives its label number.
    const struct {
        TColorBox **edit;
        const char *name;
        const char *label;
    } rows[] = {
        {&EDITFarbeansteigend, "EDITFarbeansteigend", "Linie ansteigend"},
        {&EditFarbeabfallend, "EditFarbeabfallend", "Linie abfallend"},
        {&EditFarbeScope, "EditFarbeScope", "Scope"},
        {&EditFarbecursor, "EditFarbecursor", "Cursor"},
        {&EditFarbeSkalav, "EditFarbeSkalav", "Spannung"},
        {&EditfarbeSkalaa, "EditfarbeSkalaa", "Strom"},
        {&EditFarbeSkalavg, "EditFarbeSkalavg", "Gatespannung"},
        {&EditFarbeSkalat, "EditFarbeSkalat", "Zeit"},
        {&editFarbepanel, "editFarbepanel", "Scoperahmen"},
    };
    int row = 0;
    for (const auto &r : rows) {
        *r.edit = new TColorBox(box);
        (*r.edit)->setObjectName(QLatin1String(r.name));
        grid->addWidget(Label(box, row + 1, QString::fromUtf8(r.label), *r.edit), row, 0);
        grid->addWidget(*r.edit, row, 1);
        ++row;
    }
    // The colour boxes' column takes the extra width.
    grid->setColumnStretch(1, 1);
    return box;
}

QGroupBox *TFoScopeSetup::BuildShotDisplay()
{
    QGroupBox *box = Group(this, "Schussanzeige", QStringLiteral("Schussanzeige"));
    auto *column = new QVBoxLayout(box);
    const struct {
        QCheckBox **check;
        const char *name;
        const char *caption;
    } rows[] = {
        {&checkM, "checkM", "Manueller Betrieb"},
        {&checkA, "checkA", "output characteristics"},
        {&checkT, "checkT", "transfer characteristics"},
    };
    for (const auto &r : rows) {
        *r.check = new QCheckBox(QLatin1String(r.caption), box);
        (*r.check)->setObjectName(QLatin1String(r.name));
        column->addWidget(*r.check);
    }
    // The stretch keeps the check boxes at the top of the group.
    column->addStretch();
    return box;
}

QGroupBox *TFoScopeSetup::BuildTiming()
{
    QGroupBox *box = Group(this, "ADC", QStringLiteral("ADC"));
    auto *form = new QFormLayout(box);
    // Each timing edit is tied to its TSpinValue member, which ExecuteScopeSetup reads and writes
    // instead of the widget.
    EditTBase = new TSpinEdit(TBaseValue, 2, box);
    EditTBase->setObjectName(QStringLiteral("EditTBase"));
    EditSampleRate = new TSpinEdit(SampleRateValue, 2, box);
    EditSampleRate->setObjectName(QStringLiteral("EditSampleRate"));
    EditTriggeroffset = new TSpinEdit(TriggeroffsetValue, 1, box);
    EditTriggeroffset->setObjectName(QStringLiteral("EditTriggeroffset"));
    // The pre-trigger edit moves in steps of 5 from its arrows.
    EditTriggeroffset->setSingleStep(5);
    EditOversample = new TSpinEdit(OversampleValue, 0, box);
    EditOversample->setObjectName(QStringLiteral("EditOversample"));
    form->addRow(Label(box, 10, QStringLiteral("TBase (ms)"), EditTBase), EditTBase);
    form->addRow(Label(box, 11, QStringLiteral("Samplerate (MHz)"), EditSampleRate), EditSampleRate);
    form->addRow(Label(box, 12, QStringLiteral("Pretrigger (%)"), EditTriggeroffset), EditTriggeroffset);
    form->addRow(Label(box, 13, QStringLiteral("&Oversampling"), EditOversample), EditOversample);
    return box;
}

void TFoScopeSetup::BitBtn1Click()
{
    ChooseLanguage();
}

void TFoScopeSetup::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Escape; accepting the event here and not passing it on leaves the
    // dialog open.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ExecuteScopeSetup(quint32 &Samplerate_Hz, quint32 &SampleTime_ns, qint32 &Oversampling,
                       qint32 &TriggerOffset, int &Farbeansteigend, int &Farbeabfallend, int &FarbeVSkala,
                       int &FarbeVgSkala, int &FarbeASkala, int &FarbeTSkala, int &Farbescope, int &FarbeWall,
                       int &FarbeCursor, bool &Schussanzeige_manuell, bool &Schussanzeige_oc,
                       bool &Schussanzeige_tc)
{
    TFoScopeSetup *f = FoScopeSetup;
    // With no dialog, every referenced value stays as the caller passed it.
    if (!f)
        return;
    f->TBaseValue.SetValue(ShownMilliseconds(SampleTime_ns));
    f->SampleRateValue.SetValue(ShownMegahertz(Samplerate_Hz));
    // The offset is shown as it is stored, but OK stores only its whole part, so 12 round-trips
    // unchanged while a typed 12.5 comes back as 12.
    f->TriggeroffsetValue.SetValue(TriggerOffset);
    f->OversampleValue.SetValue(Oversampling);
    f->EDITFarbeansteigend->SetSelected(Farbeansteigend);
    f->EditFarbeabfallend->SetSelected(Farbeabfallend);
    f->EditFarbeScope->SetSelected(Farbescope);
    f->EditFarbecursor->SetSelected(FarbeCursor);
    f->EditFarbeSkalav->SetSelected(FarbeVSkala);
    f->EditfarbeSkalaa->SetSelected(FarbeASkala);
    f->EditFarbeSkalavg->SetSelected(FarbeVgSkala);
    f->EditFarbeSkalat->SetSelected(FarbeTSkala);
    f->editFarbepanel->SetSelected(FarbeWall);
    f->checkM->setChecked(Schussanzeige_manuell);
    f->checkA->setChecked(Schussanzeige_oc);
    f->checkT->setChecked(Schussanzeige_tc);

    // Any ending other than Accepted, such as the close box, returns before a single value is
    // written back.
    if (f->exec() != QDialog::Accepted)
        return;

    // For example, 10 000 000 ns shows as 10.0 ms and is stored again as 10 000 000 ns.
    SampleTime_ns = StoredNanoseconds(f->TBaseValue.Value());
    Samplerate_Hz = StoredHertz(f->SampleRateValue.Value());
    TriggerOffset = StoredTriggerOffset(f->TriggeroffsetValue.Value());
    // Oversampling is read through IntValue, without the conversion the other timing values go
    // through.
    Oversampling = f->OversampleValue.IntValue();
    Farbeansteigend = f->EDITFarbeansteigend->Selected();
    Farbeabfallend = f->EditFarbeabfallend->Selected();
    Farbescope = f->EditFarbeScope->Selected();
    FarbeCursor = f->EditFarbecursor->Selected();
    FarbeVSkala = f->EditFarbeSkalav->Selected();
    FarbeASkala = f->EditfarbeSkalaa->Selected();
    FarbeVgSkala = f->EditFarbeSkalavg->Selected();
    FarbeTSkala = f->EditFarbeSkalat->Selected();
    FarbeWall = f->editFarbepanel->Selected();
    Schussanzeige_manuell = f->checkM->isChecked();
    Schussanzeige_oc = f->checkA->isChecked();
    Schussanzeige_tc = f->checkT->isChecked();
}
