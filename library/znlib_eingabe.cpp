/*
 * Shows a modal note with a single "&Weiter" button, and only inside a widget application.
 */
#include "znlib_eingabe.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

void ShowNote(const QString &text)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // Escapes everything, then restores only the line breaks: "a<br>b & c" becomes "a<br>b &amp;
    // c", so any other markup shows as text.
    QString html = text.toHtmlEscaped();
    html.replace(QRegularExpression(QStringLiteral("&lt;br&gt;"), QRegularExpression::CaseInsensitiveOption),
                 QStringLiteral("<br>"));
    QMessageBox box;
    box.setObjectName(QStringLiteral("FoEingabe"));
    box.setTextFormat(Qt::RichText);
    box.setText(html);
    box.addButton(QStringLiteral("&Weiter"), QMessageBox::AcceptRole);
    box.exec();
}
