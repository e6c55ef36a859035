/*
 * Makes both buttons as children of the dialog, so the dialog deletes them with itself, and wires
 * OK's click to accept() and Abbrechen's to reject().
 */
#include "okcancelbuttons.h"

#include <QDialog>
#include <QPushButton>

void CreateOkCancelButtons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Abbrechen"), dialog);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}
