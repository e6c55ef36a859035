// The notices of the core and the instrument layer in the library's windows:
// without a handler they are warnings; once the dialogs are installed, each
// kind opens its own window with the caption and text it always had, and a
// real failure of the settings store shows its box.

#include "testsupport.h"

#include "tfoeingabe.h"
#include "znlib_msg.h"
#include "znlib_notices.h"
#include "znlib_notify.h"
#include "znlib_resstr.h"
#include "znlib_settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

// These tests pass each notice kind to Notify and check what the dialog layer shows for it. Before
// each test, init makes a fresh application folder and the message window and installs the dialog
// handler; cleanup removes the handler and deletes FoMsg, so no window or handler carries into the
// next test. Modal boxes are answered from inside their own loop by WhenModal callbacks, which
// record what the box showed and press a button so that Notify can return. The metatype
// declaration lets TNotice serve as a data column.
Q_DECLARE_METATYPE(TNotice)

class TstNotices : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> m_app;

private slots:
    void initTestCase() { QuietRaiseWarnings(); }
    void init()
    {
        m_app = std::make_unique<TestAppFolder>();
        InitMessageWindow();
        InstallDialogNotices();
    }
    void cleanup()
    {
        // Clearing the handler before FoMsg is deleted sends any notice raised during teardown to
        // a warning rather than to the window.
        InstallNoticeHandler(nullptr);
        delete FoMsg;
        m_app.reset();
    }

    void withoutHandlerAWarning()
    {
        // init installed the dialog handler, so it is removed again here to reach the fallback,
        // where the text goes to a warning that ignoreMessage must match exactly.
        InstallNoticeHandler(nullptr);
        QTest::ignoreMessage(QtWarningMsg, "Fehler PathInit");
        Notify({TNoticeKind::ConfirmBox, QStringLiteral("Fehler PathInit")});
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!FoMsg || !FoMsg->isVisible());
    }

    void boxes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        // Each kind has its own caption and icon: confirm and info take resource strings, while
        // the plain box takes the application name and no icon.
        QTest::newRow("confirm") << int(TNoticeKind::ConfirmBox) << LoadResString(resMsgDlgConfirm)
                                 << int(QMessageBox::Question);
        QTest::newRow("info") << int(TNoticeKind::InfoBox) << LoadResString(resMsgDlgInformation)
                              << int(QMessageBox::Information);
        QTest::newRow("plain") << int(TNoticeKind::PlainBox) << QCoreApplication::applicationName()
                               << int(QMessageBox::NoIcon);
    }
    void boxes()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        const QString text = QStringLiteral("File \"/x/1031.lng\" is read-only");
        QString seenCaption, seenText;
        int seenIcon = -1;
        // The predicate accepts any message box; clicking its first button ends the modal loop, so
        // Notify returns before the comparisons run.
        WhenModal<QMessageBox>([](QMessageBox *) { return true; },
                               [&](QMessageBox *box) {
                                   seenCaption = box->windowTitle();
                                   seenText = box->text();
                                   seenIcon = box->icon();
                                   box->buttons().first()->click();
                               });
        Notify({TNoticeKind(kind), text});
        QCOMPARE(seenText, text);
        QCOMPARE(seenCaption, caption);
        QCOMPARE(seenIcon, icon);
    }

    void note()
    {
        QString seenCaption, seenText;
        WhenModal<TFoEingabe>([](TFoEingabe *) { return true; },
                              [&](TFoEingabe *form) {
                                  seenCaption = form->windowTitle();
                                  seenText = form->label1->text();
                                  form->okBtn->click();
                              });
        Notify({TNoticeKind::Note, QStringLiteral("/x/a.ini<BR>konnte nicht gelöscht werden(V3)")});
        QCOMPARE(seenCaption, QStringLiteral("Hinweis"));
        // Only the two ends of the label are compared, so nothing here depends on how the "<BR>"
        // between them is shown.
        QVERIFY2(seenText.startsWith(QLatin1String("/x/a.ini")) && seenText.endsWith(QLatin1String("(V3)")),
                 qPrintable(seenText));
    }

    // The message window does not stop the caller: the notice returns with
    // the window showing its text.
    void messages_data()
    {
        QTest::addColumn<TNotice>("notice");
        // The error row also sets TNotice's two trailing fields; the notice row leaves them at
        // their defaults.
        QTest::newRow("error") << TNotice{TNoticeKind::ErrorMsg, QStringLiteral("HS4 nicht gefunden"), 0, true};
        QTest::newRow("notice") << TNotice{TNoticeKind::NoticeMsg, QStringLiteral("HS4 sn: 1 Cal.date: 1.2.2024")};
    }
    void messages()
    {
        QFETCH(TNotice, notice);
        Notify(notice);
        QVERIFY(FoMsg && FoMsg->isVisible());
        QCOMPARE(FoMsg->MsgLabel->text(), notice.Text);
        // The message window is not modal, so Notify has already returned while it stays visible.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The settings store's own failure, as start-up meets it: its box.
    void settingsStoreBox()
    {
        // Dropping SettingsFile makes the next read open the file again, and the folder at its
        // path makes that opening fail.
        SettingsFile.reset();
        QFile::remove(SettingsFileName);
        QVERIFY(QDir().mkpath(SettingsFileName)); // a folder where the file should be
        ModalCatcher boxes;
        // Despite the failure, the read returns its default of 5, and the box the store showed is
        // caught by ModalCatcher.
        QCOMPARE(IniReadInteger(QStringLiteral("S"), QStringLiteral("n"), 5), 5);
        QVERIFY(!boxes.texts.isEmpty());
        QCOMPARE(boxes.texts.first(), QStringLiteral("Fehler beim Öffnen von ") + SettingsFileName);
    }
};

QTEST_MAIN(TstNotices)
#include "tst_notices.moc"
