/*
 * Builds a fixed-size tool dialog that asks for a curve number from 1 to 16 and a name, with a
 * notice line under them and OK/Cancel made by CreateOkCancelButtons. Whenever the number changes,
 * edittracenrChange looks it up in the list that TracesWithData points to and shows a translated
 * notice if that curve already holds data. The dialog is kept and reused, and showEvent puts focus
 * back on the number each time it opens.
 */
#include "tfotrace.h"

#include "numberedit.h"
#include "okcancelbuttons.h"
#include "qvpolyglotmanager.h"
#include "windowstacking.h"
#include "znlib_translator.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

// Null until a dialog is assigned, and null again after that dialog is deleted.
QPointer<TFoTrace> FoTrace;

TFoTrace::TFoTrace(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FoTrace"));
    setWindowTitle(QStringLiteral("8"));
    setFont(QFont(QStringLiteral("Arial"), font().pointSize()));

    auto *grid = new QGridLayout(this);
    // Two fields, the notice and the buttons fit the form's client area.
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(4);
    auto *nrLabel = new QLabel(QStringLiteral("Nr"), this);
    nrLabel->setObjectName(QStringLiteral("LabelNr"));
    edittracenr = new TWholeNumberEdit(this);
    edittracenr->setObjectName(QStringLiteral("edittracenr"));
    // 1 to 16 are the same curve numbers that the main window checks against its traces with data.
    edittracenr->setRange(1, 16);
    edittracenr->setValue(1);
    auto *nameLabel = new QLabel(QStringLiteral("Bezeichnung"), this);
    nameLabel->setObjectName(QStringLiteral("LabelBezeichnung"));
    edittracename = new QLineEdit(this);
    edittracename->setObjectName(QStringLiteral("edittracename"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    CreateOkCancelButtons(this, BitBtn1, BitBtn2);
    // The connection is made after setValue(1), so the notice stays empty until the number first
    // changes.
    connect(edittracenr, &QSpinBox::valueChanged, this, &TFoTrace::edittracenrChange);

    grid->addWidget(nrLabel, 0, 0);
    grid->addWidget(edittracenr, 0, 1);
    grid->addWidget(nameLabel, 1, 0);
    grid->addWidget(edittracename, 1, 1);
    grid->addWidget(Label1, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // A fixed size, together with dropping minimise and maximise, leaves the tool window with a
    // title bar only.
    setFixedSize(241, 123);
    DropMinimiseAndMaximise(this);

    qvPolyglotTranslator = new TqvPolyglotTranslator(this);
    qvPolyglotTranslator->setObjectName(QStringLiteral("qvPolyglotTranslator"));
    if (ZnTranslator)
        qvPolyglotTranslator->SetManager(ZnTranslator->LangManager);
    qvPolyglotTranslator->Loaded();
}

void TFoTrace::showEvent(QShowEvent *event)
{
    // Every opening starts on the number with its text selected, so that a
    // number typed at once replaces the proposal; the dialog lives for the
    // whole run and would otherwise return to the field used last.
    edittracenr->setFocus(Qt::OtherFocusReason);
    edittracenr->selectAll();
    QDialog::showEvent(event);
}

void TFoTrace::edittracenrChange()
{
    // A null TracesWithData counts as no data, so the notice is cleared.
    const bool hasData = TracesWithData && TracesWithData->contains(edittracenr->value());
    Label1->setText(hasData ? TranslateText(QStringLiteral("Daten sind vorhanden")) : QString());
}
