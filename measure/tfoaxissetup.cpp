/*
 * Builds the axis dialog as a tool window with six number fields in two rows: current above
 * voltage, with maximum, tick step and minimum side by side. Cancel and OK sit in the last column
 * and end the dialog with reject and accept. The caller fills the fields before showing it and
 * reads them afterwards.
 */
#include "tfoaxissetup.h"

#include "qvpolyglotmanager.h"
#include "znlib_translator.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

// A QPointer, so it reads as null once the dialog is destroyed.
QPointer<TFoAxisSetup> FoAxisSetup;

namespace {

// Each field gets a fixed count of decimals, its unit as a suffix, no step buttons and right
// alignment.
QDoubleSpinBox *NumberEdit(QWidget *parent, const char *name, int decimals, const QString &unit)
{
    auto *edit = new QDoubleSpinBox(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDecimals(decimals);
    // The dialog takes any value; checking minimum against maximum is not its matter.
    edit->setRange(-1e9, 1e9);
    edit->setSuffix(QLatin1Char(' ') + unit);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QLabel *Caption(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TFoAxisSetup::TFoAxisSetup(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FoAxisSetup"));
    setWindowTitle(QStringLiteral("Achsenskalen einstellen"));

    const QString amps = QStringLiteral("A");
    const QString volts = QStringLiteral("V");
    editimax = NumberEdit(this, "editimax", 1, amps);
    editIticks = NumberEdit(this, "editIticks", 1, amps);
    EditImin = NumberEdit(this, "EditImin", 1, amps);
    EditUMax = NumberEdit(this, "EditUMax", 2, volts);
    EditUTicks = NumberEdit(this, "EditUTicks", 2, volts);
    EditUmin = NumberEdit(this, "EditUmin", 2, volts);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button, OK is pressed by Return in any field.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Caption(this, "LabelImax", QStringLiteral("I - Max")), 0, 0);
    grid->addWidget(editimax, 0, 1);
    grid->addWidget(Caption(this, "LabelITicks", QStringLiteral("Ticks")), 0, 2);
    grid->addWidget(editIticks, 0, 3);
    grid->addWidget(Caption(this, "LabelImin", QStringLiteral("Min")), 0, 4);
    grid->addWidget(EditImin, 0, 5);
    grid->addWidget(Caption(this, "LabelUMax", QStringLiteral("U - Max")), 1, 0);
    grid->addWidget(EditUMax, 1, 1);
    grid->addWidget(Caption(this, "LabelUTicks", QStringLiteral("Ticks")), 1, 2);
    grid->addWidget(EditUTicks, 1, 3);
    grid->addWidget(Caption(this, "LabelUmin", QStringLiteral("Min")), 1, 4);
    grid->addWidget(EditUmin, 1, 5);
    // Cancel above OK, at the right.
    grid->addWidget(BitBtn2, 0, 6);
    grid->addWidget(BitBtn1, 1, 6);
    resize(480, 86);

    // The translator is made after every named child exists. Without a language manager it is
    // still told Loaded.
    qvPolyglotTranslator = new TqvPolyglotTranslator(this);
    qvPolyglotTranslator->setObjectName(QStringLiteral("qvPolyglotTranslator"));
    if (ZnTranslator)
        qvPolyglotTranslator->SetManager(ZnTranslator->LangManager);
    qvPolyglotTranslator->Loaded();
}
