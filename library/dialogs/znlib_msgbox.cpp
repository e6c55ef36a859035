/*
 * Shows modal message boxes with a single OK button in three kinds; each public function passes
 * its own icon and caption to ShowBox, which builds and runs the box.
 */
#include "znlib_msgbox.h"

#include "znlib_resstr.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace {

void ShowBox(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    // Without a widget application (a console tool) there is nobody to ask.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    // The OK button takes the library's resource text instead of Qt's own label.
    box.button(QMessageBox::Ok)->setText(LoadResString(resOKButton));
    // Blocks until the box is closed; the result is ignored because OK is the only button.
    box.exec();
}

} // namespace

void ShowConfirmBox(const QString &text)
{
    ShowBox(QMessageBox::Question, LoadResString(resMsgDlgConfirm), text);
}

void ShowInfoBox(const QString &text)
{
    ShowBox(QMessageBox::Information, LoadResString(resMsgDlgInformation), text);
}

void ShowPlainBox(const QString &text)
{
    ShowBox(QMessageBox::NoIcon, QCoreApplication::applicationName(), text);
}
