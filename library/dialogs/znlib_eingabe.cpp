/*
 * Builds the modal input, yes/no and note dialogs on a TFoEingabe form. Each public function fills
 * in the button texts, the label, the focus and any preset value, then hands ownership of the form
 * to RunDialog. RunDialog sets the caption, logs the question and runs exec. On acceptance it
 * calls an optional callback that reads the answer while the form still exists. The form is freed
 * after pending events have been processed, on both the normal and the exception path.
 */
#include "znlib_eingabe.h"

#include "tfoeingabe.h"
#include "znlib_logging.h"
#include "znlib_str.h"
#include "znlib_translator.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

QPointer<QWidget> OpenInputDialog;

namespace {

QString WithLineBreaks(const QString &text)
{
    // Only CR LF pairs are replaced; a lone CR or LF stays.
    return ReplaceAllText(text, QStringLiteral("\r\n"), QStringLiteral("<BR>"));
}

// Sets the caption, logs what is asked, shows the form modally and hands a
// confirmed form to readAnswer. The form is freed after the pending window
// messages, also when an error leaves the call, so it is never left behind.
bool RunDialog(std::unique_ptr<TFoEingabe> form, const QString &caption, const QString &text, bool hideKeyboard,
               const std::function<void(TFoEingabe &)> &readAnswer = {})
{
    // The lambda captures form by reference, so reset frees the form owned by this call.
    // Processing events first lets queued events reach a form that still exists.
    const auto freeForm = [&form, hideKeyboard] {
        QCoreApplication::processEvents();
        form.reset();
        if (hideKeyboard)
            HideKeyboardWindow();
    };
    bool confirmed = false;
    try {
        form->setWindowTitle(caption);
        WriteLog(QStringLiteral("DLG"), caption + u' ' + text);
        confirmed = form->exec() == QDialog::Accepted;
        // The answer is read before freeForm runs, because the form is destroyed there.
        if (confirmed && readAnswer)
            readAnswer(*form);
    } catch (...) {
        // The form is freed before the exception moves on, so no dialog object survives the throw.
        freeForm();
        throw;
    }
    freeForm();
    return confirmed;
}

} // namespace

bool InputText(const QString &prompt, QString &value, int left, int top, const QString &barcodePort)
{
    // Handles pending events before the new modal form is created.
    QCoreApplication::processEvents();
    auto form = std::make_unique<TFoEingabe>();
    form->SetPlacement(left, top);
    form->SetBarcodePort(barcodePort);
    form->escBtn->setText(TranslateText(QStringLiteral("ESC"), true));
    form->okBtn->setText(TranslateText(QStringLiteral("OK"), true));
    // Only the input prompt goes through TrimControl.
    form->label1->setText(TrimControl(WithLineBreaks(prompt)));
    form->strEdit->setText(value);
    form->strEdit->setVisible(true);
    form->strEdit->setFocus();
    // Only InputText passes hideKeyboard as true. value is written only inside the callback, so a
    // cancelled dialog leaves it as it was.
    return RunDialog(std::move(form), TranslateText(QStringLiteral("Eingabe"), true), prompt, true,
                     [&value](TFoEingabe &confirmed) { value = confirmed.strEdit->text(); });
}

bool AskYesNo(const QString &question)
{
    QCoreApplication::processEvents();
    auto form = std::make_unique<TFoEingabe>();
    form->escBtn->setText(TranslateText(QStringLiteral("&Nein"), true));
    form->okBtn->setText(TranslateText(QStringLiteral("&Ja"), true));
    form->label1->setText(WithLineBreaks(question));
    form->okBtn->setFocus();
    return RunDialog(std::move(form), TranslateText(QStringLiteral("Frage"), true), question, false);
}

void ShowNote(const QString &text)
{
    auto form = std::make_unique<TFoEingabe>();
    // With the escape button hidden, the confirm button is the only one shown. The result of
    // RunDialog is dropped here.
    form->escBtn->setVisible(false);
    form->okBtn->setText(TranslateText(QStringLiteral("&Weiter"), true));
    form->label1->setText(WithLineBreaks(text));
    form->okBtn->setFocus();
    RunDialog(std::move(form), TranslateText(QStringLiteral("Hinweis"), true), text, false);
}
