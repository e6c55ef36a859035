// The input, question and note dialogs driven on real widgets: answers by
// keys and buttons, captions, fitting to the text, placement inside the
// screen, the bar-code reader on a pseudo-terminal and the dialog's log line.

#include "testsupport.h"

#include "tfoeingabe.h"
#include "znlib_eingabe.h"
#include "znlib_logging.h"
#include "znlib_progsettings.h"
#include "znlib_textfile.h"
#include "znlib_vars.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSerialPort>
#include <QtTest>

#include <fcntl.h>
#include <functional>
#include <stdlib.h>
#include <unistd.h>

namespace {

// The dialog routine a data row exercises.
enum class Routine { Input, Question, Note };
// How the test answers the open dialog. EscThenOk presses Esc and then still confirms, for the
// note that ignores Esc.
enum class Answer { ClickOk, ClickEsc, EnterKey, EscKey, CloseIcon, EscThenOk };

// Runs action on the dialog from inside its modal loop, once it is open and fitted.
void WhenOpen(std::function<void(TFoEingabe *)> action)
{
    // The predicate accepts a modal dialog only once the library's OpenInputDialog points at it,
    // so the action never runs on some other modal window.
    WhenModal<TFoEingabe>([](TFoEingabe *dialog) { return OpenInputDialog == dialog; }, action);
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    // The filter returns false, so every paint still reaches the widget and is only counted.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Runs the event loop until a pass brings the dialog no paint: each paint of
// the form queues a set-up that empties the bar-code buffer.
void SettlePaints(QWidget *dialog)
{
    PaintCounter counter(dialog);
    QDeadlineTimer deadline(SafetyNetMs);
    int seen;
    do {
        seen = counter.paints;
        QCoreApplication::processEvents(); // the paints pending
        QCoreApplication::processEvents(); // what each of them queued
    } while (counter.paints != seen && !deadline.hasExpired());
}

// Keys go to the input field while it is shown; otherwise to the focused control, or to the dialog
// itself if nothing has focus.
QWidget *KeyTarget(TFoEingabe *dialog)
{
    if (!dialog->strEdit->isHidden())
        return dialog->strEdit;
    return dialog->focusWidget() ? dialog->focusWidget() : dialog;
}

void Give(TFoEingabe *dialog, Answer answer)
{
    switch (answer) {
    case Answer::ClickOk:
        QTest::mouseClick(dialog->okBtn, Qt::LeftButton);
        break;
    case Answer::ClickEsc:
        QTest::mouseClick(dialog->escBtn, Qt::LeftButton);
        break;
    case Answer::EnterKey:
        QTest::keyClick(KeyTarget(dialog), Qt::Key_Return);
        break;
    case Answer::EscKey:
        QTest::keyClick(KeyTarget(dialog), Qt::Key_Escape);
        break;
    case Answer::CloseIcon:
        // Closing by close() stands in for the close icon of the title bar.
        dialog->close();
        break;
    case Answer::EscThenOk:
        QTest::keyClick(KeyTarget(dialog), Qt::Key_Escape);
        QTest::qWait(20); // a close that Esc had queued would come now
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->okBtn, Qt::LeftButton);
        break;
    }
}

// The available geometry leaves out areas such as panels, which is the area the placement checks
// expect the dialog to stay inside.
QRect Screen()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// frame is in screen coordinates and includes the window border. The child rectangles are in
// client coordinates, and client is the size without the border.
struct Shown {
    QRect frame;
    QRect label;
    QRect strEdit;
    QRect escBtn;
    QRect okBtn;
    QSize client;
};

Shown Measure(TFoEingabe *dialog)
{
    return {dialog->frameGeometry(), dialog->label1->geometry(), dialog->strEdit->geometry(),
            dialog->escBtn->geometry(), dialog->okBtn->geometry(), dialog->size()};
}

// Opens the dialog of the routine, measures it and closes it.
Shown ShowAndMeasure(Routine routine, const QString &text, int left = 0, int top = 0)
{
    Shown shown;
    WhenOpen([&shown](TFoEingabe *dialog) {
        shown = Measure(dialog);
        dialog->reject();
    });
    QString value;
    switch (routine) {
    case Routine::Input:
        InputText(text, value, left, top, QString());
        break;
    case Routine::Question:
        AskYesNo(text);
        break;
    case Routine::Note:
        ShowNote(text);
        break;
    }
    return shown;
}

} // namespace

class TestEingabe : public QObject {
    Q_OBJECT

private slots:
    void init();
    void answers_data();
    void answers();
    void captionsAndControls_data();
    void captionsAndControls();
    void shortQuestionGetsButtonWidth();
    void fitsLongText_data();
    void fitsLongText();
    void placement_data();
    void placement();
    void barcodeScanInTwoParts();
    void logsWhatIsAsked();
    void valueDisplayFormat_data();
    void valueDisplayFormat();
};

void TestEingabe::init()
{
    ResetLibraryGlobals();
}

void TestEingabe::answers_data()
{
    QTest::addColumn<Routine>("routine");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("input: Enter in the field") << Routine::Input << Answer::EnterKey << true;
    QTest::newRow("input: OK") << Routine::Input << Answer::ClickOk << true;
    QTest::newRow("input: Esc in the field") << Routine::Input << Answer::EscKey << false;
    QTest::newRow("input: ESC button") << Routine::Input << Answer::ClickEsc << false;
    QTest::newRow("input: close icon") << Routine::Input << Answer::CloseIcon << false;
    QTest::newRow("question: &Ja") << Routine::Question << Answer::ClickOk << true;
    QTest::newRow("question: Enter") << Routine::Question << Answer::EnterKey << true;
    QTest::newRow("question: &Nein") << Routine::Question << Answer::ClickEsc << false;
    QTest::newRow("question: Esc") << Routine::Question << Answer::EscKey << false;
    QTest::newRow("question: close icon") << Routine::Question << Answer::CloseIcon << false;
    QTest::newRow("note: &Weiter") << Routine::Note << Answer::ClickOk << true;
    QTest::newRow("note: Enter") << Routine::Note << Answer::EnterKey << true;
    QTest::newRow("note: close icon") << Routine::Note << Answer::CloseIcon << true;
    QTest::newRow("note: Esc does nothing") << Routine::Note << Answer::EscThenOk << true;
}

void TestEingabe::answers()
{
    QFETCH(Routine, routine);
    QFETCH(Answer, answer);
    QFETCH(bool, confirmed);

    // QPointer becomes null when the form is deleted, which lets the test check that the routine
    // frees its form before returning.
    QPointer<TFoEingabe> seen;
    WhenOpen([&](TFoEingabe *dialog) {
        seen = dialog;
        // The preset text is selected, so typing replaces it.
        if (routine == Routine::Input)
            QTest::keyClicks(dialog->strEdit, QStringLiteral("neu"));
        Give(dialog, answer);
    });
    // "alt" must survive any cancel, and "neu" must replace it on confirm.
    QString value = QStringLiteral("alt");
    switch (routine) {
    case Routine::Input:
        QCOMPARE(InputText(QStringLiteral("Name:"), value, 0, 0, QString()), confirmed);
        QCOMPARE(value, confirmed ? QStringLiteral("neu") : QStringLiteral("alt"));
        break;
    case Routine::Question:
        QCOMPARE(AskYesNo(QStringLiteral("Beenden ohne Speichern ?")), confirmed);
        break;
    case Routine::Note:
        ShowNote(QStringLiteral("Datei konnte nicht gelöscht werden"));
        break;
    }
    QVERIFY(OpenInputDialog.isNull());
    QVERIFY(seen.isNull()); // the form is freed by the call
}

void TestEingabe::captionsAndControls_data()
{
    QTest::addColumn<Routine>("routine");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("escCaption"); // empty: hidden
    QTest::addColumn<QString>("okCaption");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("focused");
    // The rows show each CRLF becoming <BR> and an existing <BR> kept as it is. Only the input
    // prompt loses its leading and trailing blanks; the question keeps its leading blank.
    QTest::newRow("input") << Routine::Input << " Menge\r\neingeben:\r\n " << "Eingabe" << "ESC" << "OK"
                           << "Menge<BR>eingeben:<BR>" << "StrEdit";
    QTest::newRow("question") << Routine::Question << " Beenden\r\nohne Speichern ?" << "Frage" << "&Nein"
                              << "&Ja" << " Beenden<BR>ohne Speichern ?" << "OKBtn";
    QTest::newRow("note") << Routine::Note << "C:/a.ini<BR>gesperrt\r\n" << "Hinweis" << "" << "&Weiter"
                          << "C:/a.ini<BR>gesperrt<BR>" << "OKBtn";
}

void TestEingabe::captionsAndControls()
{
    QFETCH(Routine, routine);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, escCaption);
    QFETCH(QString, okCaption);
    QFETCH(QString, label);
    QFETCH(QString, focused);

    WhenOpen([&](TFoEingabe *dialog) {
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(dialog->escBtn->isVisible(), !escCaption.isEmpty());
        if (!escCaption.isEmpty())
            QCOMPARE(dialog->escBtn->text(), escCaption);
        QCOMPARE(dialog->okBtn->text(), okCaption);
        QVERIFY(dialog->okBtn->isDefault());
        QVERIFY(!dialog->escBtn->isDefault());
        QCOMPARE(dialog->label1->text(), label);
        QCOMPARE(dialog->strEdit->isVisible(), routine == Routine::Input);
        QCOMPARE(dialog->focusWidget()->objectName(), focused);
        // With no port given, the bar-code reader stays closed.
        QCOMPARE(dialog->bcReader->isOpen(), false);
        dialog->reject();
    });
    QString value;
    switch (routine) {
    case Routine::Input:
        InputText(text, value, 0, 0, QString());
        break;
    case Routine::Question:
        AskYesNo(text);
        break;
    case Routine::Note:
        ShowNote(text);
        break;
    }
}

void TestEingabe::shortQuestionGetsButtonWidth()
{
    const Shown shown = ShowAndMeasure(Routine::Question, QStringLiteral("Ok?"));
    // The text asks for less than the outer minimum of 476 by 120; with the
    // frame of 2 pixels a side that the offscreen platform draws, that leaves
    // the design width 472, where ESCBtn stays at 213. The width then becomes
    // that button's right edge plus the width of OKBtn plus 30.
    const QSize frame = shown.frame.size() - shown.client;
    QCOMPARE(frame, QSize(4, 4));
    // With both buttons 119 pixels wide, this is 213 + 119 + 119 + 30 = 481.
    QCOMPARE(shown.client.width(), 213 + 119 + 119 + 30);
    QCOMPARE(shown.client.height(), 120 - frame.height());
    // Both buttons moved up to 10 pixels above the bottom and stay inside.
    QCOMPARE(shown.okBtn.bottom() + 1, shown.client.height() - 10);
    QCOMPARE(shown.escBtn.top(), shown.okBtn.top());
    QVERIFY(shown.okBtn.right() < shown.client.width());
    QVERIFY(shown.escBtn.right() < shown.okBtn.left());
}

void TestEingabe::fitsLongText_data()
{
    QTest::addColumn<Routine>("routine");
    QTest::addColumn<QString>("text");
    const QString longLine =
        QStringLiteral("Dieser Text ist deutlich breiter als die Eingabezeile und als das Fenster in seiner Entwurfsgröße");
    QTest::newRow("input, long prompt") << Routine::Input << longLine;
    QTest::newRow("question, long line") << Routine::Question << longLine;
    QTest::newRow("note, four lines") << Routine::Note << QStringLiteral("eins\r\nzwei<br>drei\r\nvier");
}

void TestEingabe::fitsLongText()
{
    QFETCH(Routine, routine);
    QFETCH(QString, text);
    // The one-line note serves as the baseline for the height check of the four-line note.
    const Shown oneLine = ShowAndMeasure(routine, QStringLiteral("eins"));
    const Shown shown = ShowAndMeasure(routine, text);

    if (routine == Routine::Input) {
        // The prompt is set wider than 454, and the dialog grows to the label width plus 22. The
        // field sits 16 below the label, and the client height ends 100 below the field.
        QVERIFY(shown.label.width() > 454);
        QCOMPARE(shown.client.width(), shown.label.width() + 22);
        QCOMPARE(shown.strEdit.top(), shown.label.bottom() + 1 + 16);
        QCOMPARE(shown.client.height(), shown.strEdit.bottom() + 1 + 100);
        // The field stretches and keeps its distance of 12 to the right edge.
        QCOMPARE(shown.strEdit.left(), 6);
        QCOMPARE(shown.client.width() - shown.strEdit.right() - 1, 12);
        // The button keeps its centre near 84.5 % of the width.
        QVERIFY(qAbs(shown.okBtn.center().x() + 0.5 - 0.845 * shown.client.width()) < 2);
    } else if (routine == Routine::Question) {
        QCOMPARE(shown.client.width(), shown.label.width() + 10);
    } else {
        QVERIFY(shown.label.height() > 3 * oneLine.label.height());
        QCOMPARE(shown.client.height(), shown.label.bottom() + 1 + 60);
    }
    // In every routine, OK ends 10 pixels above the client bottom.
    QCOMPARE(shown.okBtn.bottom() + 1 + 10, shown.client.height());
}

void TestEingabe::placement_data()
{
    const QRect screen = Screen();
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<QPoint>("expected"); // (-1, -1): right and bottom edges on the screen's edges
    // The centred position is worked out from the frame size of 472 by 154 that the input dialog
    // has with a short prompt.
    const QPoint centred(screen.x() + (screen.width() - 472) / 2, screen.y() + (screen.height() - 154) / 2);
    QTest::newRow("0, 0 stays centred") << 0 << 0 << centred;
    QTest::newRow("-5, -5 stays centred") << -5 << -5 << centred;
    QTest::newRow("100, 0") << 100 << 0 << QPoint(100, 0);
    QTest::newRow("100, -40 moves down into the screen") << 100 << -40 << QPoint(100, screen.y());
    // The expected corner depends on the measured frame, so the sentinel (-1, -1) is resolved only
    // after the dialog has been shown.
    QTest::newRow("off the bottom right") << screen.right() - 50 << screen.bottom() - 20 << QPoint(-1, -1);
}

void TestEingabe::placement()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(QPoint, expected);
    const Shown shown = ShowAndMeasure(Routine::Input, QStringLiteral("Name:"), left, top);
    const QRect screen = Screen();
    // The dialog is pushed back until its right and bottom frame edges touch the edges of the
    // available area.
    if (expected == QPoint(-1, -1))
        expected = QPoint(screen.right() + 1 - shown.frame.width(), screen.bottom() + 1 - shown.frame.height());
    QCOMPARE(shown.frame.topLeft(), expected);
    QVERIFY(screen.contains(shown.frame));
}

void TestEingabe::barcodeScanInTwoParts()
{
    // The test writes to the master side of a pseudo-terminal; the dialog opens the slave path as
    // its bar-code port.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    const QString port = QString::fromLocal8Bit(ptsname(master));

    bool openWhenFilled = false;
    WhenOpen([&](TFoEingabe *dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(dialog, SafetyNetMs));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->bcReader->isOpen(), SafetyNetMs);
        SettlePaints(dialog);
        QObject::connect(dialog->strEdit, &QLineEdit::textChanged, dialog,
                         [&openWhenFilled, dialog] { openWhenFilled = dialog->isVisible(); });
        // The dialog reads the first part before the second is sent.
        QSignalSpy received(dialog->bcReader, &QSerialPort::readyRead);
        // The first five characters are sent and read before the rest is sent, so the dialog
        // receives the code in two reads. The full value is "40063" followed by "81333931"; the
        // CRLF ends the scan.
        QCOMPARE(write(master, "40063", 5), 5);
        QVERIFY(received.wait(SafetyNetMs));
        QCOMPARE(write(master, "81333931\r\n", 10), 10);
    });
    QString value = QStringLiteral("alt");
    const bool confirmed = InputText(QStringLiteral("Scannen:"), value, 0, 0, port);
    ::close(master);
    QVERIFY(confirmed);
    QCOMPARE(value, QStringLiteral("4006381333931"));
    // The field changed while the dialog was still visible, so the value was filled in before the
    // dialog was confirmed.
    QVERIFY(openWhenFilled); // filled first, confirmed after the wait
}

void TestEingabe::logsWhatIsAsked()
{
    // DebugModus makes the dialog write a log line into the temporary folder; the log is closed
    // before reading so its content is complete.
    TestAppFolder app;
    CommonAppPath = app.path();
    DebugModus = true;
    WhenOpen([](TFoEingabe *dialog) { QTest::keyClick(KeyTarget(dialog), Qt::Key_Return); });
    QVERIFY(AskYesNo(QStringLiteral("Beenden\r\nohne Speichern ?")));
    QVERIFY(LogFile);
    const QString path = LogFile->Path();
    CloseLogFile();
    DebugModus = false;

    QStringList lines;
    QVERIFY(ReadAnsiLines(path, lines));
    // The translated caption, a blank and the question as passed; its line break is blanked.
    const QStringList dialogLines = lines.filter(QStringLiteral(";DLG       ;"));
    QCOMPARE(dialogLines.size(), 1);
    QVERIFY2(dialogLines.first().endsWith(QStringLiteral(";DLG       ;Frage Beenden  ohne Speichern ?")),
             qPrintable(dialogLines.first()));
}

void TestEingabe::valueDisplayFormat_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("format");
    // Decimals from 0 to 6 give ",0", then a point and that many zeros, a blank and the unit,
    // followed by the same pattern negated after a semicolon. 0 has no point, and values outside 0
    // to 6 give an empty format.
    QTest::newRow("0") << 0 << "V" << ",0 V;-,0 V";
    QTest::newRow("3 mm, the design format") << 3 << "mm" << ",0.000 mm;-,0.000 mm";
    QTest::newRow("6") << 6 << "A" << ",0.000000 A;-,0.000000 A";
    QTest::newRow("7 gives none") << 7 << "A" << "";
    QTest::newRow("-1 gives none") << -1 << "A" << "";
}

void TestEingabe::valueDisplayFormat()
{
    QFETCH(int, decimals);
    QFETCH(QString, unit);
    QFETCH(QString, format);
    QCOMPARE(ValueDisplayFormat(decimals, unit), format);
}

QTEST_MAIN(TestEingabe)
#include "tst_eingabe.moc"
