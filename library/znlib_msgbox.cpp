/*
 * Shows modal message boxes with one OK button and a fixed caption for each kind; each public
 * function hands its icon and caption to ShowBox.
 */
#include "znlib_msgbox.h"

#include <QApplication>
#include <QMessageBox>

namespace {

void ShowBox(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    // Without a widget application (a console tool) there is nobody to ask.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // Returns once the box is closed; which button was pressed is not reported.
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.exec();
}

} // namespace

void ShowConfirmBox(const QString &text)
{
    ShowBox(QMessageBox::Question, QStringLiteral("Bestätigung"), text);
}

void ShowInfoBox(const QString &text)
{
    ShowBox(QMessageBox::Information, QStringLiteral("Information"), text);
}

void ShowPlainBox(const QString &text)
{
    ShowBox(QMessageBox::NoIcon, QCoreApplication::applicationName(), text);
}
