// The windows as a user sees them, framed by a real window manager (run by
// under_wm.sh: Xvfb at 1280 x 1024 with openbox): the main window's bounds at
// a first start and when restored, where the axis dialog and the language
// chooser open, and the raw-value window beside the main window's buttons.

#include "benchwindow.h"
#include "framesupport.h"
#include "measurefixture.h"
#include "testsupport.h"

#include "tfoaxissetup.h"
#include "tfooriginal.h"
#include "tfovk431.h"
#include "uhs4dll.h"

#include "qvpolyglotun.h"
#include "znlib_msg.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_translator.h"
#include "znlib_vars.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>
#include <QtTest>
#include <memory>

namespace {

const QRect Screen(0, 0, 1280, 1024);

// Waits until the window is framed and its frame fulfils settled; gives the frame then.
QRect FrameOnceSettled(const QWidget *w, const std::function<bool(const QRect &)> &settled)
{
    // A frame that never settles is reported by the caller's checks.
    (void)QTest::qWaitFor([&] { return Framed(w) && settled(w->frameGeometry()); }, SafetyNetMs);
    return w->frameGeometry();
}

} // namespace

class TstFramedWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    std::unique_ptr<TBenchWindow> bench;
    std::unique_ptr<TFoVK431> plain;
    QByteArray firstStartSettings;

    // The main window on the bench, its bounds entry in the settings file
    // (none when empty); its start-up sequence has run.
    TFoVK431 *StartMain(const QString &bounds)
    {
        SettingsFile.reset();
        QByteArray settings = firstStartSettings;
        if (!bounds.isEmpty())
            settings += ("[FORMS]\r\nFOVK431.bounds=" + bounds + "\r\n\r\n").toLatin1();
        folder->writeSettings(settings);
        bench = std::make_unique<TBenchWindow>();
        if (!bench->Start())
            return nullptr;
        FoVk431 = bench->window();
        return bench->window();
    }
    QString StoredBounds() const { return Keys(*folder, QStringLiteral("FORMS")).value(QStringLiteral("FOVK431.bounds")); }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), Screen);
        UseOwnSimState(QStringLiteral("framedwindows"));
        // Every key present: a window's creation then writes nothing back.
        firstStartSettings = FirstStartSettings();
        QVERIFY(!firstStartSettings.isEmpty());
    }
    void init()
    {
        folder = std::make_unique<TestAppFolder>();
        folder->writeSettings(firstStartSettings);
        Datapath = folder->path() + QStringLiteral("/Data");
        ResetProgramGlobals();
    }
    void cleanup()
    {
        delete FoOriginal.data();
        delete FoAxisSetup.data();
        FoVk431 = nullptr;
        plain.reset();
        bench.reset();
        AbortScope();
        delete FoMsg.data();
        delete ZnTranslator.data();
        folder.reset();
    }

    // The settings keep the frame's rectangle: a first start gives a window
    // of 640 by 480, frame included, centred and stored at once; stored
    // bounds, also at the screen's foot, come back as they are, and storing
    // them again at the end changes nothing.
    void mainWindowBounds_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("first start") << "" << QRect(320, 272, 640, 480) << "320,272,960,752";
        QTest::newRow("at the screen's foot") << "100,600,900,1024" << QRect(100, 600, 800, 424) << "100,600,900,1024";
        QTest::newRow("over the whole screen") << "0,0,1280,1024" << Screen << "0,0,1280,1024";
    }
    void mainWindowBounds()
    {
        QFETCH(QString, stored);
        QFETCH(QRect, frame);
        QFETCH(QString, storedAfter);
        TFoVK431 *w = StartMain(stored);
        QVERIFY(w);
        const QRect shown = FrameOnceSettled(w, [&](const QRect &f) { return f == frame; });
        QCOMPARE(Text(shown), Text(frame));
        QVERIFY2(w->geometry() != shown, "the window manager drew no frame");
        QCOMPARE(StoredBounds(), storedAfter);
        w->SaveSettingsNow();
        QCOMPARE(StoredBounds(), storedAfter);
    }

    // The frame of the axis dialog, opened by a click at the mouse: 20
    // pixels left of it; for the current axis its top 20 pixels above it,
    // for the voltage axis its bottom edge; the whole frame on the screen.
    // Edges are pixels from the screen's top left corner, right and bottom
    // edges one past the frame; -1 is not looked at. Opened twice: the
    // window manager frames the dialog anew each time.
    void axisDialog_data()
    {
        QTest::addColumn<QChar>("axis");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("bottom");
        QTest::newRow("I, middle") << QChar(u'I') << QPoint(600, 500) << 580 << 480 << -1 << -1;
        QTest::newRow("U, middle") << QChar(u'U') << QPoint(600, 500) << 580 << -1 << -1 << 480;
        QTest::newRow("U near the top") << QChar(u'U') << QPoint(600, 60) << 580 << 0 << -1 << -1;
        QTest::newRow("I near the foot") << QChar(u'I') << QPoint(600, 1010) << 580 << -1 << -1 << 1024;
        QTest::newRow("U near the right") << QChar(u'U') << QPoint(1270, 500) << -1 << -1 << 1280 << 480;
        QTest::newRow("I near the left") << QChar(u'I') << QPoint(5, 500) << 0 << 480 << -1 << -1;
    }
    void axisDialog()
    {
        QFETCH(QChar, axis);
        QFETCH(QPoint, mouse);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, right);
        QFETCH(int, bottom);
        auto settled = [&](const QRect &f) {
            return (left < 0 || f.left() == left) && (top < 0 || f.top() == top)
                && (right < 0 || f.left() + f.width() == right) && (bottom < 0 || f.top() + f.height() == bottom);
        };
        plain = NewWindowWithoutDevices();
        FoVk431 = plain.get();
        FoAxisSetup = new TFoAxisSetup;
        plain->show();
        QVERIFY(QTest::qWaitForWindowExposed(plain.get(), SafetyNetMs));
        for (int opening = 1; opening <= 2; ++opening) {
            QRect frame, client;
            WhenModal<TFoAxisSetup>([](TFoAxisSetup *d) { return Framed(d); },
                                    [&](TFoAxisSetup *d) {
                                        frame = FrameOnceSettled(d, settled);
                                        client = d->geometry();
                                        d->BitBtn2->click();
                                    });
            plain->AxisSetupDialog(axis, mouse);
            QVERIFY2(settled(frame), qPrintable(QStringLiteral("opening %1: %2").arg(opening).arg(Text(frame))));
            QVERIFY2(Screen.contains(frame), qPrintable(Text(frame)));
            QVERIFY2(frame.height() > client.height(), "the window manager drew no title bar");
        }
    }

    // The language chooser's designed place lies beyond this screen's
    // corner: its whole frame comes onto the screen, at its right and
    // bottom edges, each time it opens.
    void languageChooser()
    {
        Resourcepath = folder->path() + QStringLiteral("/Resource");
        folder->writeFile(QStringLiteral("Resource/1031.lng"), "[Global]\r\n\r\n");
        InitializePolyglotUnit();
        ZnTranslator = new TZnTranslator;
        ZnTranslator->SetLanguage(1031);
        auto settled = [](const QRect &f) { return f.left() + f.width() == 1280 && f.top() + f.height() == 1024; };
        for (int opening = 1; opening <= 2; ++opening) {
            QRect frame;
            WhenModal<TZnTranslator>([](TZnTranslator *d) { return Framed(d); },
                                     [&](TZnTranslator *d) {
                                         frame = FrameOnceSettled(d, settled);
                                         d->ESCBtn->click();
                                     });
            ZnTranslator->ExecuteChooser();
            QVERIFY2(settled(frame), qPrintable(QStringLiteral("opening %1: %2").arg(opening).arg(Text(frame))));
            QVERIFY2(Screen.contains(frame), qPrintable(Text(frame)));
        }
        delete ZnTranslator.data();
        FinalizePolyglotUnit();
    }

    // Shown by its button, the raw-value window stays on top, inside the
    // screen, and off the main window's button column wherever the screen
    // leaves room beside, above or below it; also when shown again.
    void rawWindowBesideTheButtons_data()
    {
        QTest::addColumn<QString>("mainBounds");
        QTest::addColumn<bool>("room");
        QTest::newRow("main window centred") << "" << true;
        QTest::newRow("main window at the left") << "0,0,640,480" << true;
        QTest::newRow("main window at the right") << "640,300,1280,780" << true;
        QTest::newRow("main window over the whole screen") << "0,0,1280,1024" << false;
    }
    void rawWindowBesideTheButtons()
    {
        QFETCH(QString, mainBounds);
        QFETCH(bool, room);
        TFoVK431 *w = StartMain(mainBounds);
        QVERIFY(w);
        QVERIFY(QTest::qWaitFor([&] { return Framed(w); }, SafetyNetMs));
        FoOriginal = new TFoOriginal;
        w->SetRawWindow(FoOriginal);
        auto buttonsCovered = [w](const QRect &frame) {
            QStringList covered;
            for (const QToolButton *b : {w->OriginalBtn, w->SaveallBtn, w->printallBtn, w->SetupBtn, w->ExitBtn})
                if (frame.intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                    covered << b->objectName();
            return covered;
        };
        for (int showing = 1; showing <= 2; ++showing) {
            w->OriginalBtnClick();
            QVERIFY(FoOriginal->isVisible());
            const QRect frame = FrameOnceSettled(FoOriginal, [&](const QRect &f) {
                return Screen.contains(f) && (!room || buttonsCovered(f).isEmpty());
            });
            QVERIFY2(Screen.contains(frame), qPrintable(Text(frame)));
            if (room) {
                QVERIFY2(buttonsCovered(frame).isEmpty(), qPrintable(buttonsCovered(frame).join(u' ')));
                QVERIFY(frame.width() >= 320 && frame.height() >= 240);
            }
            QVERIFY(FoOriginal->StaysOnTop());
            w->OriginalBtnClick();
            QVERIFY(!FoOriginal->isVisible());
        }
    }
};

QTEST_MAIN(TstFramedWindows)
#include "tst_framedwindows.moc"
