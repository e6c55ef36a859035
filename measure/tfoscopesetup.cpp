/*
 * Builds the scope set-up dialog: three titled group boxes side by side, above a bar with the
 * language button at the left and OK at the right. ExecuteScopeSetup shows the single instance
 * modally and reports whether it ended with OK.
 */
#include "tfoscopesetup.h"

#include "qvpolyglotmanager.h"
#include "znlib_translator.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TFoScopeSetup> FoScopeSetup;

namespace {

// Each box gets an empty vertical layout of its own, and its contents can later be added through
// the box's layout().
QGroupBox *Group(QWidget *parent, const char *name, const QString &title)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    new QVBoxLayout(box);
    return box;
}

} // namespace

TFoScopeSetup::TFoScopeSetup(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FoScopeSetup"));
    setWindowTitle(QStringLiteral("VK518 Setup"));
    setMinimumSize(640, 240);

    Darstellung = Group(this, "Darstellung", QStringLiteral("Darstellung"));
    Schussanzeige = Group(this, "Schussanzeige", QStringLiteral("Schussanzeige"));
    ADC = Group(this, "ADC", QStringLiteral("ADC"));
    OkGbt = new QPushButton(QStringLiteral("OK"), this);
    OkGbt->setObjectName(QStringLiteral("OkGbt"));
    OkGbt->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("Sprache auswählen"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(OkGbt, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn1, &QPushButton::clicked, this, &TFoScopeSetup::BitBtn1Click);

    auto *layout = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    groups->addWidget(Darstellung);
    groups->addWidget(Schussanzeige);
    groups->addWidget(ADC);
    // Stretch 1 lets the groups take all the height that the button bar leaves.
    layout->addLayout(groups, 1);
    auto *bar = new QHBoxLayout;
    bar->addWidget(BitBtn1);
    bar->addStretch();
    bar->addWidget(OkGbt);
    layout->addLayout(bar);
    resize(640, 240);

    qvPolyglotTranslator = new TqvPolyglotTranslator(this);
    qvPolyglotTranslator->setObjectName(QStringLiteral("qvPolyglotTranslator"));
    if (ZnTranslator)
        qvPolyglotTranslator->SetManager(ZnTranslator->LangManager);
    qvPolyglotTranslator->Loaded();
}

void TFoScopeSetup::BitBtn1Click()
{
    ChooseLanguage();
}

bool ExecuteScopeSetup()
{
    // With no dialog nothing is shown, and the answer is false, the same as a dialog not ended
    // with OK.
    if (!FoScopeSetup)
        return false;
    return FoScopeSetup->exec() == QDialog::Accepted;
}
