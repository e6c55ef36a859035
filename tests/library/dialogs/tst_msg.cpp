// The message window on a real widget: the three kinds, timing, persistence,
// the returning system notice, placement, logging and silence at the end.
#include "gradientheaderpanel.h"
#include "msgpictures.h"
#include "testsupport.h"
#include "znlib_eingabe.h"
#include "znlib_logging.h"
#include "znlib_msg.h"
#include "znlib_program.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_textfile.h"
#include "znlib_vars.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QtTest>
#include <memory>

namespace {

// Five ways to show a message. Show maps each one to ShowErrorMsg, ShowNoticeMsg or ShowSystemMsg
// with the persistence flag that kind needs.
enum Kind { Error, TimedError, Notice, StayingNotice, System };

void Show(int kind, const QString &text, int placement = 0)
{
    switch (kind) {
    case Error:
        ShowErrorMsg(text, placement, true);
        break;
    case TimedError:
        ShowErrorMsg(text, placement, false);
        break;
    case Notice:
        ShowNoticeMsg(text, false, placement);
        break;
    case StayingNotice:
        ShowNoticeMsg(text, true, placement);
        break;
    // System and any value not listed above give a system notice, which takes no placement.
    default:
        ShowSystemMsg(text);
        break;
    }
}

// Both helpers read FoMsg, which is null before the first message and after cleanup deletes it.
bool Shown() { return FoMsg && FoMsg->isVisible(); }
QString ShownText() { return FoMsg ? FoMsg->MsgLabel->text() : QString(); }

} // namespace

class TestMsg : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> m_app;

    // Writes the PROGRAMM section and drops the cached settings file so the next read sees the new
    // content. InitMessageWindow then takes the values anew.
    void readSettings(const QByteArray &programm)
    {
        m_app->writeSettings("[PROGRAMM]\r\n" + programm);
        SettingsFile.reset(); // read the file anew
        InitMessageWindow();
    }

private slots:
    void initTestCase() { QuietRaiseWarnings(); }

    void init()
    {
        m_app = std::make_unique<TestAppFolder>();
        // Each test starts with Fehlermeldezeit 50, so timed messages end quickly unless a test
        // sets its own value.
        readSettings("Fehlermeldezeit=50\r\n");
    }

    // Resets every global the tests touch and deletes the window so the next test builds a new
    // one. The log is closed before its folder is removed.
    void cleanup()
    {
        ProgramTerminating = false;
        OpenInputDialog = nullptr;
        delete FoMsg;
        PendingSystemText.clear();
        CloseLogFile();
        m_app.reset();
    }

    void settingsReadAndDefaultsWritten()
    {
        // Fehlermeldezeit is absent here, so it takes 2000 instead of init's 50. X defaults to 0,
        // while X1 keeps the 30 read.
        readSettings("FehlerAnzeige_X1=30\r\n");
        QCOMPARE(Fehlermeldezeit, 2000);
        QCOMPARE(FehlerAnzeige_X1, 30);
        QCOMPARE(FehlerAnzeige_X, 0);
        SettingsFile.reset(); // the values read went to the file already
        const QStringList lines = m_app->settingsLines();
        // Every key, whether read or defaulted, must be written back to the file.
        for (const char *key : {"Fehlermeldezeit=2000", "FehlerAnzeige_X=0", "FehlerAnzeige_Y=0",
                                "FehlerAnzeige_X1=30", "FehlerAnzeige_X2=0"})
            QVERIFY2(lines.contains(QLatin1String(key)), key);
        QVERIFY(lines.contains(QStringLiteral("[PROGRAMM]")));
    }

    void windowParts()
    {
        ShowSystemMsg(QStringLiteral("x"));
        QVERIFY(FoMsg);
        // The fixed size 739 x 171 is also what the centre calculations below rely on.
        QCOMPARE(FoMsg->size(), QSize(739, 171));
        QVERIFY(FoMsg->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!FoMsg->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Each part must exist as a child object with exactly this name.
        for (const char *name : {"Cappanel", "Bild", "MsgLabel", "Timer1", "ImageList"})
            QVERIFY2(FoMsg->findChild<QObject *>(QLatin1String(name)), name);
        QCOMPARE(FoMsg->Cappanel->height(), 26);
        QCOMPARE(FoMsg->Bild->width(), 106);
        for (int i = 0; i < MsgPictureCount; ++i) {
            const QImage picture = DrawMsgPicture(i);
            QCOMPARE(picture.size(), QSize(48, 64));
            QVERIFY(picture.pixelColor(24, 40).alpha() > 0); // something is drawn
        }
    }

    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("picture");
        QTest::addColumn<QColor>("start");
        QTest::addColumn<QColor>("end");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QColor>("textColor");
        // Error uses picture 0 with red text; notice and system use picture 1 with black text. The
        // header texts are spaced letter by letter.
        QTest::newRow("error") << int(Error) << 0 << QColor(255, 128, 128) << QColor(255, 0, 0)
                               << " F e h l e r " << QColor(Qt::red);
        QTest::newRow("notice") << int(Notice) << 1 << QColor(0, 255, 128) << QColor(0, 255, 0)
                                << " H i n w e i s " << QColor(Qt::black);
        QTest::newRow("system") << int(System) << 1 << QColor(Qt::white) << QColor(0, 255, 255)
                                << " S Y S T E M - H i n w e i s " << QColor(Qt::black);
    }

    void kinds()
    {
        QFETCH(int, kind);
        QFETCH(int, picture);
        QFETCH(QColor, start);
        QFETCH(QColor, end);
        QFETCH(QString, header);
        QFETCH(QColor, textColor);
        // Shown over another kind, so every point must be set anew.
        Show(kind == Error ? System : Error, QStringLiteral("vorher"));
        // Both spellings of the break tag become CR LF, so the tag is matched regardless of case.
        Show(kind, QStringLiteral("Zeile 1<br>Zeile 2<Br>Zeile 3"));
        QVERIFY(Shown());
        QCOMPARE(ShownText(), QStringLiteral("Zeile 1\r\nZeile 2\r\nZeile 3"));
        // Both sides are converted to ARGB32 first, so a differing storage format alone cannot
        // fail the check.
        QCOMPARE(FoMsg->Bild->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                 DrawMsgPicture(picture).convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(FoMsg->Cappanel->StartColor(), start);
        QCOMPARE(FoMsg->Cappanel->EndColor(), end);
        QCOMPARE(FoMsg->Cappanel->text(), header);
        QCOMPARE(FoMsg->MsgLabel->palette().color(QPalette::WindowText), textColor);
    }

    void timedMessagesHide_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("time");
        QTest::newRow("error") << int(TimedError) << QByteArray("50");
        QTest::newRow("notice") << int(Notice) << QByteArray("50");
        // A time of 0 must still hide the message rather than keep it.
        QTest::newRow("error, time 0") << int(TimedError) << QByteArray("0");
    }

    void timedMessagesHide()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, time);
        readSettings("Fehlermeldezeit=" + time + "\r\n");
        Show(kind, QStringLiteral("kurz"));
        QVERIFY(Shown());
        // Waits up to SafetyNetMs for the hide instead of a fixed time, so slow machines do not
        // fail.
        QTRY_VERIFY_WITH_TIMEOUT(!Shown(), SafetyNetMs);
    }

    void newMessageGetsItsFullTime()
    {
        // With time 400, A would end at 400. B is shown at 250 and checked at 650, well after A's
        // end.
        readSettings("Fehlermeldezeit=400\r\n");
        Show(TimedError, QStringLiteral("A"));
        QTest::qWait(250); // A's time runs partly (a time, not an event, is the point)
        Show(Error, QStringLiteral("B")); // persistent: cancels A's running time
        QTest::qWait(400); // beyond A's end nothing may hide B
        QVERIFY(Shown());
        QCOMPARE(ShownText(), QStringLiteral("B"));
    }

    void persistentErrorStays()
    {
        Show(Error, QStringLiteral("bleibt"));
        QTest::qWait(300); // nothing may hide it meanwhile
        QVERIFY(Shown());
        // A click on the window has no effect.
        QTest::mouseClick(FoMsg->MsgLabel, Qt::LeftButton);
        QTest::mouseClick(FoMsg->Cappanel, Qt::LeftButton);
        QTest::mouseClick(FoMsg->Bild, Qt::LeftButton);
        QVERIFY(Shown());
        // A timed notice replaces it and does not bring the error back.
        Show(Notice, QStringLiteral("Hinweis"));
        // The notice then hides by its own time.
        QTRY_VERIFY_WITH_TIMEOUT(!Shown(), SafetyNetMs);
        QTest::qWait(200); // nothing may bring it back meanwhile
        QVERIFY(!Shown());
    }

    void stayOnTopNoticeKeepsItsStyle()
    {
        // Set directly rather than through settings. With placement 0 and both values set, the
        // window goes to (40, 50).
        FehlerAnzeige_X = 40;
        FehlerAnzeige_Y = 50;
        Show(StayingNotice, QStringLiteral("oben"));
        QVERIFY(Shown());
        QVERIFY(FoMsg->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(FoMsg->pos(), QPoint(40, 50));
        QTest::qWait(300); // nothing may hide it meanwhile
        QVERIFY(Shown());
        // A timed error shown next keeps the stay-on-top flag and still hides by its time.
        Show(TimedError, QStringLiteral("Fehler"));
        QVERIFY(FoMsg->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QTRY_VERIFY_WITH_TIMEOUT(!Shown(), SafetyNetMs);
    }

    void systemNoticeReturns()
    {
        ShowSystemMsg(QStringLiteral("System<BR>läuft"));
        // The raw text, tags included, is kept as pending so that it can come back after other
        // messages end.
        QCOMPARE(PendingSystemText, QStringLiteral("System<BR>läuft"));
        Show(TimedError, QStringLiteral("Fehler"));
        QCOMPARE(ShownText(), QStringLiteral("Fehler"));
        // Once the error's time runs out, the system notice returns with its breaks converted and
        // its aqua end colour.
        QTRY_COMPARE_WITH_TIMEOUT(ShownText(), QStringLiteral("System\r\nläuft"), SafetyNetMs);
        QVERIFY(Shown());
        QCOMPARE(FoMsg->Cappanel->EndColor(), QColor(0, 255, 255));
        // A timed notice likewise gives way to the pending system notice when its time ends.
        Show(Notice, QStringLiteral("Hinweis"));
        QTRY_COMPARE_WITH_TIMEOUT(ShownText(), QStringLiteral("System\r\nläuft"), SafetyNetMs);
        QTest::qWait(200); // nothing may hide it meanwhile
        QVERIFY(Shown()); // the system notice itself stays

        // An empty system notice stays as an empty aqua window and ends the returns.
        ShowSystemMsg(QString());
        QVERIFY(Shown());
        QCOMPARE(ShownText(), QString());
        QCOMPARE(FoMsg->Cappanel->EndColor(), QColor(0, 255, 255));
        QTest::qWait(200); // nothing may hide it meanwhile
        QVERIFY(Shown());
        // With the pending text now empty, this notice hides for good.
        Show(Notice, QStringLiteral("zuletzt"));
        QTRY_VERIFY_WITH_TIMEOUT(!Shown(), SafetyNetMs);
        QTest::qWait(200); // nothing may bring it back meanwhile
        QVERIFY(!Shown());
    }

    void placement_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("placement");
        QTest::addColumn<QPoint>("expected"); // -1 stands for the centre, -2 for the start value
        // Placement 0 moves only the coordinates set in the settings; an unset one keeps the start
        // value. With neither set, the window is centred.
        QTest::newRow("0, only X set") << QByteArray("FehlerAnzeige_X=100\r\n") << int(Error) << 0 << QPoint(100, -2);
        QTest::newRow("0, only Y set") << QByteArray("FehlerAnzeige_Y=120\r\n") << int(Error) << 0 << QPoint(-2, 120);
        QTest::newRow("0, both set") << QByteArray("FehlerAnzeige_X=100\r\nFehlerAnzeige_Y=120\r\n") << int(Notice)
                                     << 0 << QPoint(100, 120);
        QTest::newRow("0, none set: centred") << QByteArray() << int(Error) << 0 << QPoint(-1, -1);
        // Placements 1 and 2 take x from X1 and X2 respectively, ignoring X; y keeps its start
        // value.
        QTest::newRow("1") << QByteArray("FehlerAnzeige_X=100\r\nFehlerAnzeige_X1=30\r\nFehlerAnzeige_X2=60\r\n")
                           << int(Error) << 1 << QPoint(30, -2);
        QTest::newRow("2") << QByteArray("FehlerAnzeige_X=100\r\nFehlerAnzeige_X1=30\r\nFehlerAnzeige_X2=60\r\n")
                           << int(Notice) << 2 << QPoint(60, -2);
        // Placement 3 leaves the window where it was.
        QTest::newRow("another value") << QByteArray("FehlerAnzeige_X=100\r\n") << int(Error) << 3 << QPoint(-2, -2);
        // A system notice ignores the position settings altogether.
        QTest::newRow("system notice not placed") << QByteArray("FehlerAnzeige_X=100\r\n") << int(System) << 0
                                                  << QPoint(-2, -2);
    }

    void placement()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, kind);
        QFETCH(int, placement);
        QFETCH(QPoint, expected);
        readSettings(settings);
        // Made and moved here so that unset coordinates show up as 7 and 9 rather than wherever a
        // new window would land.
        FoMsg = new TFoMsg;
        const QPoint start(7, 9);
        FoMsg->move(start);
        Show(kind, QStringLiteral("Ort"), placement);
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // Centre with integer division: on a 1920 x 1080 screen it is (960 - 369, 540 - 85) =
        // (591, 455).
        const QPoint centre(screen.width() / 2 - 739 / 2, screen.height() / 2 - 171 / 2);
        const auto pick = [&](int value, int centreValue, int startValue) {
            return value == -1 ? centreValue : value == -2 ? startValue : value;
        };
        QCOMPARE(FoMsg->pos(), QPoint(pick(expected.x(), centre.x(), start.x()), pick(expected.y(), centre.y(), start.y())));
    }

    void newWindowStartsCentred()
    {
        // The window made by this first message has no start set and is centred on the primary
        // screen.
        ShowSystemMsg(QStringLiteral("Mitte"));
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QCOMPARE(FoMsg->pos(), QPoint(screen.width() / 2 - 739 / 2, screen.height() / 2 - 171 / 2));
    }

    void messagesAreLogged()
    {
        // Logging needs debug mode and the application path; the day's log file is read from that
        // folder below.
        DebugModus = true;
        CommonAppPath = m_app->path();
        Show(Error, QStringLiteral("Fehler<br>zweite Zeile"));
        Show(Notice, QStringLiteral("Hinweis"));
        Show(System, QStringLiteral("System"));
        // The log is closed before it is read, so every entry written is found.
        CloseLogFile();
        QStringList lines;
        QVERIFY(ReadAnsiLines(m_app->path() + QStringLiteral("/VK431_")
                                  + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral(".Log"),
                              lines));
        QStringList entries;
        // LOG lines are skipped and the field before the first ';' is dropped, leaving the kind
        // and the text.
        for (const QString &line : lines)
            if (!line.contains(QStringLiteral(";LOG       ;")))
                entries << line.section(u';', 1);
        // The break is logged as two spaces, and each kind name is padded to ten characters.
        QCOMPARE(entries, (QStringList{"ErrInfo   ;Fehler  zweite Zeile", "Info      ;Hinweis", "SysInfo   ;System"}));
    }

    void silentWhileEnding()
    {
        DebugModus = true;
        CommonAppPath = m_app->path();
        // While ProgramTerminating is set, a message makes no window at all.
        ProgramTerminating = true;
        Show(Error, QStringLiteral("nie"));
        QVERIFY(!FoMsg);
        ProgramTerminating = false;

        Show(TimedError, QStringLiteral("vorher"));
        // Set while a timed error is already showing: messages of every kind are dropped, and no
        // system text is stored.
        ProgramTerminating = true;
        for (int kind : {Error, Notice, StayingNotice, System})
            Show(kind, QStringLiteral("nie"));
        QCOMPARE(ShownText(), QStringLiteral("vorher"));
        QVERIFY(PendingSystemText.isEmpty());
        // The pending hide tick closes the window.
        QTRY_VERIFY_WITH_TIMEOUT(!Shown(), SafetyNetMs);
        CloseLogFile();
        QStringList lines;
        ReadAnsiLines(m_app->path() + QStringLiteral("/VK431_") + QDate::currentDate().toString(QStringLiteral("yyMMdd"))
                          + QStringLiteral(".Log"),
                      lines);
        // The log holds the message shown before the end but none of the dropped ones.
        QVERIFY(lines.join(u'\n').contains(QStringLiteral("vorher")));
        QVERIFY(!lines.join(u'\n').contains(QStringLiteral("nie")));
    }

    void openDialogStaysInFront()
    {
        QDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, SafetyNetMs));
        // A shown dialog is registered as OpenInputDialog; after the error appears, activation
        // must come back to the dialog.
        OpenInputDialog = &dialog;
        Show(Error, QStringLiteral("Fehler"));
        QVERIFY(Shown());
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &dialog, SafetyNetMs);
    }
};

QTEST_MAIN(TestMsg)
#include "tst_msg.moc"
