// The main window worked from the keyboard: which keys the window takes
// before the focused control and what each one does, the pause key by mode,
// the debug memo key, the exit key with its question, the blank on the
// voltage range picker, the popup menu, and the space key starting and
// stopping a series on the simulated bench.

#include "benchwindow.h"
#include "measurefixture.h"
#include "measuretest.h"
#include "testsupport.h"

#include "chartlayer.h"
#include "chartseries.h"
#include "tfooriginal.h"
#include "tfovk431.h"
#include "vk431ranges.h"
#include "vkportsettings.h"

#include "tfoeingabe.h"
#include "znlib_msg.h"
#include "znlib_program.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_vars.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// Records the keys that reach the control it watches.
class TKeySpy : public QObject {
public:
    explicit TKeySpy(QWidget *target) { target->installEventFilter(this); }
    QList<int> keys;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The modifier keys themselves are pressed before the key.
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta)
            keys << key;
        return false;
    }
};

// Closes every modal window that opens while it lives and records its class:
// the commands behind the keys may open dialogs of their own.
class TModalCloser : public QObject {
public:
    TModalCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            opened << QString::fromLatin1(modal->metaObject()->className());
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        m_timer.start(10);
    }
    QStringList opened;

private:
    QTimer m_timer;
};

int MemoLines(const QPlainTextEdit *memo, const QString &text)
{
    int n = 0;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        n += b.text() == text;
    return n;
}

} // namespace

class TstKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    std::unique_ptr<TFoVK431> w;
    QByteArray firstStartSettings;
    QStringList debugLines;

    void Listen(TFoVK431 *window)
    {
        connect(&window->State, &TVK431State::debugLine, this, [this](const QString &line) { debugLines << line; });
    }
    void SetMode(TFoVK431 *window, int mode)
    {
        window->EditBetriebsart->setCurrentIndex(mode);
        QCOMPARE(window->GetBetriebsart(), TBetriebsart(mode));
    }
    void Focus(QWidget *control)
    {
        control->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), control, SafetyNetMs);
    }

private slots:
    void initTestCase()
    {
        QuietRaiseWarnings();
        UseOwnSimState(QStringLiteral("keys"));
        // The cases start from the file a first start writes.
        firstStartSettings = FirstStartSettings();
        QVERIFY(!firstStartSettings.isEmpty());
    }
    void init()
    {
        folder = std::make_unique<TestAppFolder>();
        folder->writeSettings(firstStartSettings);
        Datapath = folder->path() + QStringLiteral("/Data");
        ResetProgramGlobals();
        DebugModus = true;
        debugLines.clear();
        if (QByteArray(QTest::currentTestFunction()).startsWith("space"))
            return; // on the bench
        // No devices: the start-up sequence stays out of these cases.
        w = NewWindowWithoutDevices();
        Listen(w.get());
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get(), SafetyNetMs));
    }
    void cleanup()
    {
        w.reset();
        delete FoOriginal;
        delete FoMsg;
        ProgramTerminating = false;
        DebugModus = false;
        folder.reset();
    }

    // Every row of the key table, pressed in the test name edit: whether the
    // edit still gets the key, and the log word the key writes first.
    void keyTable_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("swallowed");
        QTest::addColumn<QString>("logWord");
        const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
                  alt = Qt::AltModifier;
        QTest::newRow("Space, paused") << int(Qt::Key_Space) << none << 1 << true << true << "";
        QTest::newRow("Alt+Space, paused") << int(Qt::Key_Space) << alt << 1 << true << true << "";
        QTest::newRow("Insert") << int(Qt::Key_Insert) << none << 0 << false << true << "Trace";
        QTest::newRow("Ctrl+Delete") << int(Qt::Key_Delete) << ctrl << 0 << false << true << "Clear";
        QTest::newRow("Ctrl+Shift+Delete") << int(Qt::Key_Delete) << (ctrl | shift) << 0 << false << true << "Clear";
        QTest::newRow("Delete") << int(Qt::Key_Delete) << none << 0 << false << false << "";
        QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << shift << 0 << false << false << "";
        QTest::newRow("P, manual") << int(Qt::Key_P) << none << 0 << false << false << "";
        QTest::newRow("P, output") << int(Qt::Key_P) << none << 1 << false << true << "Pause on/off";
        QTest::newRow("Shift+P, transfer") << int(Qt::Key_P) << shift << 2 << false << true << "Pause on/off";
        QTest::newRow("F1") << int(Qt::Key_F1) << none << 0 << false << true << "";
        QTest::newRow("F2") << int(Qt::Key_F2) << none << 0 << false << false << "";
        QTest::newRow("F3") << int(Qt::Key_F3) << none << 0 << false << true << "Speichern";
        QTest::newRow("F4") << int(Qt::Key_F4) << none << 0 << false << true << "Drucken";
        QTest::newRow("Ctrl+F5") << int(Qt::Key_F5) << ctrl << 0 << false << true << "Setup";
        QTest::newRow("any other key") << int(Qt::Key_A) << none << 1 << false << false << "";
    }
    void keyTable()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, mode);
        QFETCH(bool, paused);
        QFETCH(bool, swallowed);
        QFETCH(QString, logWord);
        SetMode(w.get(), mode);
        w->State.Paused = paused;
        Focus(w->editTestname);
        TKeySpy spy(w->editTestname);
        TModalCloser closer;
        QTest::keyClick(w->editTestname, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(spy.keys, swallowed ? QList<int>{} : QList<int>{key});
        if (logWord.isEmpty())
            QCOMPARE(debugLines, QStringList());
        else
            QCOMPARE(debugLines.value(0), logWord);
        // No key runs its command twice on its way through the parents.
        QCOMPARE(debugLines.count(logWord), logWord.isEmpty() ? 0 : 1);
        QVERIFY(ProgramTerminating == false);
    }

    // Ctrl+Delete, also with Shift, clears the shot and the characteristic
    // points; Delete alone edits the focused control and clears nothing.
    void deleteKey_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("clears");
        QTest::newRow("Ctrl") << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+Shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
        QTest::newRow("alone") << int(Qt::NoModifier) << false;
    }
    void deleteKey()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, clears);
        w->ChartView.SerieKennwerte->AddXY(1, 10);
        w->ChartView.SerieKennwerte->AddXY(2, 20);
        w->State.ShotShown = true;
        w->editTestname->setText(QStringLiteral("abc"));
        Focus(w->editTestname);
        w->editTestname->setCursorPosition(0);
        QTest::keyClick(w->editTestname, Qt::Key_Delete, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w->ChartView.SerieKennwerte->Count(), clears ? 0 : 2);
        QCOMPARE(w->State.ShotShown, !clears);
        QCOMPARE(w->editTestname->text(), clears ? QStringLiteral("abc") : QStringLiteral("bc"));
    }

    // The pause key turns the pause on and off only in the series modes; in
    // every mode the notice afterwards shows exactly while paused.
    void pauseKey_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        QTest::newRow("manual") << 0 << false << false;
        QTest::newRow("manual, paused: stays, notice again") << 0 << true << true;
        QTest::newRow("output, on") << 1 << false << true;
        QTest::newRow("output, off") << 1 << true << false;
        QTest::newRow("transfer, on") << 2 << false << true;
        QTest::newRow("transfer, off") << 2 << true << false;
    }
    void pauseKey()
    {
        QFETCH(int, mode);
        QFETCH(bool, before);
        QFETCH(bool, after);
        SetMode(w.get(), mode);
        w->State.Paused = before;
        w->Pausenpanel->setVisible(!before); // the key alone decides
        Focus(w->ChartView.XYChart);
        QTest::keyClick(w->ChartView.XYChart, Qt::Key_P);
        QCOMPARE(w->State.Paused, after);
        QCOMPARE(w->Pausenpanel->isVisible(), after);
        QTest::keyClick(w->ChartView.XYChart, Qt::Key_P);
        QCOMPARE(w->State.Paused, before);
        QCOMPARE(w->Pausenpanel->isVisible(), w->State.Paused);
    }

    // F1 shows and hides the debug memo; with DebugModus off each showing
    // adds one note, hiding adds nothing. With DebugModus on there is no note.
    void debugMemoKey()
    {
        DebugModus = false;
        QPlainTextEdit *memo = w->ChartView.Debugmemo;
        const QString note = QStringLiteral("Debugmode is off");
        Focus(w->ChartView.XYChart);
        QVERIFY(memo->isHidden());
        QTest::keyClick(w->ChartView.XYChart, Qt::Key_F1);
        QVERIFY(memo->isVisible());
        QCOMPARE(MemoLines(memo, note), 1);
        QTest::keyClick(w->ChartView.XYChart, Qt::Key_F1);
        QVERIFY(memo->isHidden());
        QCOMPARE(MemoLines(memo, note), 1);
        QTest::keyClick(w->ChartView.XYChart, Qt::Key_F1);
        QVERIFY(memo->isVisible());
        QCOMPARE(MemoLines(memo, note), 2);

        QTest::keyClick(w->ChartView.XYChart, Qt::Key_F1);
        DebugModus = true;
        QTest::keyClick(w->ChartView.XYChart, Qt::Key_F1);
        QVERIFY(memo->isVisible());
        QCOMPARE(MemoLines(memo, note), 2);
    }

    // F2 works as the raw-value button does: key and button undo each other.
    void rawWindowKeyLikeButton()
    {
        Focus(w->ChartView.XYChart);
        if (!FoOriginal)
            FoOriginal = new TFoOriginal;
        w->SetRawWindow(FoOriginal);
        auto rawShown = [] { return FoOriginal && FoOriginal->isVisible(); };
        const bool start = rawShown();
        QTest::keyClick(w->ChartView.XYChart, Qt::Key_F2);
        w->OriginalBtn->click();
        QCOMPARE(rawShown(), start);
        w->OriginalBtn->click();
        QTest::keyClick(w->ChartView.XYChart, Qt::Key_F2);
        QCOMPARE(rawShown(), start);
    }

    // F3 writes without a question and marks the data saved.
    void saveKeyMarksSaved()
    {
        TModalCloser closer;
        w->State.DataSaved = false;
        Focus(w->ChartView.XYChart);
        QTest::keyClick(w->ChartView.XYChart, Qt::Key_F3);
        QVERIFY(w->State.DataSaved);
        QCOMPARE(closer.opened, QStringList());
        QCOMPARE(debugLines, QStringList{"Speichern"});
    }

    // End asks before ending unsaved data; "no" leaves everything running,
    // and the key does not move the cursor of the focused edit.
    void endKeyAnsweredNo()
    {
        w->State.ShotShown = true;
        w->State.DataSaved = false;
        w->editTestname->setText(QStringLiteral("abc"));
        Focus(w->editTestname);
        w->editTestname->setCursorPosition(0);
        QString question;
        WhenModal<TFoEingabe>([](TFoEingabe *) { return true; },
                              [&question](TFoEingabe *dialog) {
                                  question = dialog->label1->text();
                                  dialog->escBtn->click();
                              });
        QSignalSpy closed(w.get(), &TFoVK431::Closed);
        QTest::keyClick(w->editTestname, Qt::Key_End);
        QCOMPARE(question, QStringLiteral("Beenden ohne Speichern ?"));
        QCOMPARE(debugLines, QStringList{"Progend"});
        QVERIFY(!ProgramTerminating);
        QVERIFY(w->isVisible());
        QCOMPARE(closed.size(), 0);
        QCOMPARE(w->editTestname->cursorPosition(), 0);
    }

    // A blank neither opens nor changes the voltage range picker, closed or
    // dropped down; other keys still work it.
    void blankOnRangePicker()
    {
        QComboBox *picker = w->MessbereichV;
        SetMode(w.get(), 1);
        w->State.Paused = true; // the space key's start and stop stay out
        picker->setCurrentIndex(1);
        Focus(picker);
        QTest::keyClick(picker, Qt::Key_Space);
        QVERIFY(!picker->view()->isVisible());
        QCOMPARE(picker->currentIndex(), 1);
        QTest::keyClick(picker, Qt::Key_Down);
        QCOMPARE(picker->currentIndex(), 2);

        picker->showPopup();
        QTRY_VERIFY_WITH_TIMEOUT(picker->view()->isVisible(), SafetyNetMs);
        QTest::keyClick(picker->view(), Qt::Key_Up);
        QTest::keyClick(picker->view(), Qt::Key_Space);
        QTest::keyClick(picker->view(), Qt::Key_Escape);
        QCOMPARE(picker->currentIndex(), 2);

        // The picker's own filter, as the picker sees a blank.
        int down = Qt::Key_Space;
        w->MessbereichVKeyDown(down);
        QCOMPARE(down, 0);
        int other = Qt::Key_Down;
        w->MessbereichVKeyDown(other);
        QCOMPARE(other, int(Qt::Key_Down));
        QChar blank = u' ';
        w->MessbereichVKeyPress(blank);
        QVERIFY(blank.isNull());
        QChar letter = u'a';
        w->MessbereichVKeyPress(letter);
        QCOMPARE(letter, QChar(u'a'));
    }

    // The popup items run their commands once each.
    void popupItems()
    {
        QCOMPARE(w->Chartpopup->actions(),
                 (QList<QAction *>{w->Speichern1, w->N1, w->Kennlinie1, w->N2, w->Grafiksetup1, w->Legende1, w->N3,
                                   w->IniDatei1}));
        w->ChartView.SerieKennwerte->AddXY(1, 10);
        w->State.ShotShown = true;
        w->Kennlinie1->trigger();
        QCOMPARE(w->ChartView.SerieKennwerte->Count(), 0);
        QVERIFY(!w->State.ShotShown);

        const bool legend = w->ChartView.XYChart->LegendVisible();
        w->Legende1->trigger();
        QCOMPARE(w->ChartView.XYChart->LegendVisible(), !legend);

        for (QAction *item : {w->Grafiksetup1, w->IniDatei1}) {
            TModalCloser closer;
            item->trigger();
            QCOMPARE(closer.opened.size(), 1);
        }
    }

    // Space starts and stops a series on the bench and takes the focus to
    // the chart unless it stands in one of the two name edits; paused, it
    // only moves the focus.
    void spaceStartsAndStops_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("focusStays");
        QTest::newRow("mode picker") << "EditBetriebsart" << false;
        QTest::newRow("test name") << "editTestname" << true;
        QTest::newRow("curve title") << "EditKennlinientitle" << true;
    }
    void spaceStartsAndStops()
    {
        QFETCH(QString, focus);
        QFETCH(bool, focusStays);
        TBenchWindow bench(SimStatePath()); // the driver stand-in reads the same file
        QVERIFY(bench.Start());
        TFoVK431 *window = bench.window();
        Listen(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, SafetyNetMs));
        SetMode(window, 1);
        window->State.EditStartwert_A.SetValue(20);
        window->State.EditIncwert_A.SetValue(10);
        window->State.EditMaxStrom_A.SetValue(500);
        window->State.EditGateSpannung.SetValue(15); // the device conducts
        auto *control = window->findChild<QWidget *>(focus);
        QVERIFY(control);
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->setText(QStringLiteral("ab"));
        Focus(control);
        // The changed gate voltage goes out before the series starts.
        QTRY_VERIFY_WITH_TIMEOUT(!window->State.ParamTimer.Enabled(), SafetyNetMs);
        bench.ClearCommands();
        debugLines.clear();

        QTest::keyClick(control, Qt::Key_Space);
        QCOMPARE(window->focusWidget(), focusStays ? control : window->ChartView.XYChart);
        QVERIFY(window->State.SeriesRunning);
        QCOMPARE(debugLines.value(0), QStringLiteral("Start/Stop"));
        QTRY_VERIFY_WITH_TIMEOUT(window->ChartView.SerieKennwerte->Count() >= 2, SafetyNetMs);

        // Paused: swallowed, nothing started or stopped, nothing logged.
        Focus(control);
        window->State.Paused = true;
        debugLines.clear();
        QTest::keyClick(control, Qt::Key_Space);
        QVERIFY(window->State.SeriesRunning);
        QCOMPARE(debugLines, QStringList());
        QCOMPARE(window->focusWidget(), focusStays ? control : window->ChartView.XYChart);
        window->State.Paused = false;

        Focus(control);
        QTest::keyClick(control, Qt::Key_Space);
        QVERIFY(!window->State.SeriesRunning);
        QVERIFY(!window->Sequencer.Progtimer.Enabled());
        QCOMPARE(debugLines, QStringList{"Start/Stop"});
        const int points = int(window->ChartView.SerieKennwerte->Count());
        QTest::qWait(300); // the stopped series may add no further point meanwhile
        QVERIFY(window->ChartView.SerieKennwerte->Count() <= points + 1); // a shot in flight may still land
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            QCOMPARE(edit->text(), QStringLiteral("ab"));
        QVERIFY(bench.LoadFields().startsWith(200));
    }
};

QTEST_MAIN(TstKeys)
#include "tst_keys.moc"
