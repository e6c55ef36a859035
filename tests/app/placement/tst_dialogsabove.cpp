// The program's modal windows as a window manager stacks them while the
// raw-value window stands on top of the main window (run by under_wm.sh on a
// 1920 x 1200 screen with openbox). Each dialog, box and chooser opens above
// the raw-value window, whose place the rows vary, with the main window at
// 1500 by 1000 and maximised; the window manager's stacking order says which
// window is above which, and the screen's pixels where the dialog stands are
// the dialog's own. Once it is answered, the raw window's close box closes
// the raw window. Also the border boxes that the window manager grants the
// raw-value window, the trace dialog and the axis dialog, and their sizes.

#include "benchwindow.h"
#include "framesupport.h"
#include "measurefixture.h"
#include "testsupport.h"

#include "programwindows.h"
#include "tfoaxissetup.h"
#include "tfooriginal.h"
#include "tfoscopesetup.h"
#include "tfotrace.h"
#include "tfovk431.h"
#include "uhs4dll.h"

#include "qvpolyglotun.h"
#include "windowplacement.h"
#include "znlib_eingabe.h"
#include "znlib_msg.h"
#include "znlib_msgbox.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_translator.h"
#include "znlib_vars.h"

#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <memory>

namespace {

const QRect Screen(0, 0, 1920, 1200);

// The native window, as the window manager knows it (a widget's own id can
// be out of date once Qt has made its native window anew).
WId NativeId(const QWidget *w)
{
    return w && w->windowHandle() ? w->windowHandle()->winId() : 0;
}

// A property of a window, or of the root window for 0, as the window
// manager's own tool prints it: the text after "NAME(TYPE) = ".
QString WmProperty(WId window, const QString &name)
{
    QProcess tool;
    tool.start(QStringLiteral("obxprop"), (window ? QStringList{QStringLiteral("--id"), QString::number(window)}
                                                  : QStringList{QStringLiteral("--root")})
                                              << name);
    if (!tool.waitForFinished(SafetyNetMs))
        return {};
    for (const QString &line : QString::fromLocal8Bit(tool.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(name + u'('))
            return line.section(QStringLiteral(" = "), 1);
    return {};
}

// The managed windows from the bottom of the stack to its top.
QList<WId> Stacking()
{
    QList<WId> windows;
    for (const QString &id : WmProperty(0, QStringLiteral("_NET_CLIENT_LIST_STACKING")).split(QStringLiteral(", ")))
        if (!id.isEmpty())
            windows << WId(id.toULongLong());
    return windows;
}

// What the window manager lets the user do with the window's frame.
QStringList AllowedActions(const QWidget *w)
{
    QStringList actions;
    for (const QString &action : WmProperty(NativeId(w), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")).split(QStringLiteral(", ")))
        actions << action.section(QStringLiteral("_ACTION_"), 1);
    return actions;
}

// The screen's pixels in the window's client area are those the window
// draws: nothing covers any part of it.
bool WhollyShown(QWidget *w)
{
    const QRect client = w->geometry();
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, client.x(), client.y(), client.width(), client.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return !shown.isNull() && shown == own;
}

// Empty when the modal window stands above the raw-value window, which
// stands above the main window, framed, inside the screen and uncovered;
// otherwise what is wrong. Waits for the window manager to have taken the
// window into its stacking.
QString AboveProblem(QWidget *modal, const QWidget *raw, const QWidget *main)
{
    const WId id = NativeId(modal);
    const bool frameless = modal->windowFlags().testFlag(Qt::FramelessWindowHint);
    if (!QTest::qWaitFor([&] { return (frameless || Framed(modal)) && Stacking().contains(id); }, SafetyNetMs))
        return QStringLiteral("the window manager did not take the dialog on");
    const QList<WId> stack = Stacking();
    const qsizetype dialogAt = stack.indexOf(id), rawAt = stack.indexOf(NativeId(raw)),
                    mainAt = stack.indexOf(NativeId(main));
    if (!(rawAt > mainAt && dialogAt > rawAt))
        return QStringLiteral("stacked from the bottom: main window %1, raw window %2, dialog %3")
            .arg(mainAt)
            .arg(rawAt)
            .arg(dialogAt);
    // A dialog may still move or size itself once shown.
    if (!QTest::qWaitFor([&] { return Screen.contains(modal->frameGeometry()); }, SafetyNetMs))
        return QStringLiteral("the dialog's frame %1 leaves the screen").arg(Text(modal->frameGeometry()));
    if (!QTest::qWaitFor([&] { return WhollyShown(modal); }, SafetyNetMs))
        return QStringLiteral("the screen does not show the whole dialog at %1").arg(Text(modal->geometry()));
    return {};
}

// Clicks the close box at the right end of the window's title bar, as
// openbox draws it, through the X server.
void ClickCloseBox(const QWidget *w)
{
    const QRect frame = w->frameGeometry();
    const int titleHeight = w->geometry().top() - frame.top();
    const QPoint box(frame.left() + frame.width() - 11, frame.top() + titleHeight / 2);
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                                  QString::number(box.x()), QString::number(box.y()),
                                                  QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace

class TstDialogsAbove : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    std::unique_ptr<TBenchWindow> bench;
    std::unique_ptr<TProgramWindowList> windows; // those after the bench's main window
    QString mainState;
    QByteArray firstStartSettings;

    // The program's windows on the bench, the main window 1500 by 1000 or
    // maximised; kept from one case to the next while the state is the same.
    TFoVK431 *Main(const QString &state)
    {
        if (bench && state == mainState)
            return bench->window();
        EndProgram();
        folder = std::make_unique<TestAppFolder>();
        QByteArray settings = firstStartSettings;
        if (state != QLatin1String("maximised"))
            settings += "[FORMS]\r\nFOVK431.bounds=100,100,1600,1100\r\n\r\n";
        folder->writeSettings(settings);
        Datapath = folder->path() + QStringLiteral("/Data");
        ResetProgramGlobals();
        if (state == QLatin1String("maximised"))
            IniWriteBool(QStringLiteral("Programm"), QStringLiteral("Fullscreen"), true);
        Resourcepath = folder->path() + QStringLiteral("/Resource");
        folder->writeFile(QStringLiteral("Resource/1031.lng"), "[Global]\r\n\r\n");
        InitializePolyglotUnit();
        ZnTranslator = new TZnTranslator;
        ZnTranslator->SetLanguage(1031);

        bench = std::make_unique<TBenchWindow>();
        if (!bench->Start())
            return nullptr;
        mainState = state;
        TFoVK431 *w = bench->window();
        windows = std::make_unique<TProgramWindowList>(w);
        const bool maximised = state == QLatin1String("maximised");
        if (!QTest::qWaitFor([&] { return Framed(w) && w->isMaximized() == maximised; }, SafetyNetMs)) {
            qWarning() << "the main window did not come up" << (maximised ? "maximised" : "framed") << "- framed:"
                       << Framed(w) << "state:" << w->windowState() << "geometry:" << w->geometry();
            return nullptr;
        }
        return w;
    }

    void EndProgram()
    {
        windows.reset();
        FoVk431 = nullptr;
        bench.reset();
        AbortScope();
        delete FoMsg.data();
        if (ZnTranslator) {
            delete ZnTranslator.data();
            FinalizePolyglotUnit();
        }
        SettingsFile.reset();
        folder.reset();
        mainState.clear();
    }

    // Shows the raw-value window by its button and moves its frame to the
    // place given; the mouse then rests over its middle.
    bool ShowRawWindow(TFoVK431 *w, const QRect &frame)
    {
        if (!FoOriginal->isVisible())
            w->OriginalBtnClick();
        PlaceFrame(FoOriginal, [frame](const QMargins &) { return frame; });
        if (!QTest::qWaitFor([&] { return Framed(FoOriginal) && FoOriginal->frameGeometry() == frame; }, SafetyNetMs))
            return false;
        QCursor::setPos(frame.center());
        return QTest::qWaitFor([&] { return QCursor::pos() == frame.center(); }, SafetyNetMs);
    }

    // Opens the dialog as the user does.
    void Open(const QString &dialog, TFoVK431 *w)
    {
        if (dialog == QLatin1String("trace dialog")) {
            w->KLSchar->setChecked(true);
            QTest::keyClick(w, Qt::Key_Insert);
        } else if (dialog == QLatin1String("scope set-up")) {
            QTest::keyClick(w, Qt::Key_F5);
        } else if (dialog == QLatin1String("print preview")) {
            w->State.Kommentareingeben = false;
            QTest::keyClick(w, Qt::Key_F4);
        } else if (dialog == QLatin1String("title for the print")) {
            w->State.Kommentareingeben = true;
            QTest::keyClick(w, Qt::Key_F4);
        } else if (dialog == QLatin1String("axis dialog")) {
            w->AxisSetupDialog(u'I', QCursor::pos());
        } else if (dialog == QLatin1String("chart editor")) {
            w->ShowChartEditor();
        } else if (dialog == QLatin1String("raw window's chart editor")) {
            FoOriginal->Grafiksetup1Click();
        } else if (dialog == QLatin1String("folder chooser")) {
            w->CurveFiles.testpfadButtonClick();
        } else if (dialog == QLatin1String("language chooser")) {
            ChooseLanguage();
        } else if (dialog == QLatin1String("settings editor")) {
            w->IniDatei1Click();
        } else if (dialog == QLatin1String("question")) {
            AskYesNo(QStringLiteral("Frage?"));
        } else if (dialog == QLatin1String("message box")) {
            ShowInfoBox(QStringLiteral("Hinweis"));
        }
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), Screen);
        // A text cursor that blinks would make the screen differ from the dialog.
        QApplication::setCursorFlashTime(0);
        UseOwnSimState(QStringLiteral("dialogsabove"));
        // Every key present: a window's creation then writes nothing back.
        firstStartSettings = FirstStartSettings();
        QVERIFY(!firstStartSettings.isEmpty());
    }
    void cleanupTestCase() { EndProgram(); }

    // Each modal window opens above the raw-value window and wholly shown,
    // wherever that stands; once it is answered, the raw window's close box
    // works.
    void dialogAboveRawWindow_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("className");
        const QList<std::pair<const char *, const char *>> dialogs = {
            {"trace dialog", "TFoTrace"},
            {"scope set-up", "TFoScopeSetup"},
            {"print preview", "QPrintPreviewDialog"},
            {"title for the print", "TFoEingabe"},
            {"axis dialog", "TFoAxisSetup"},
            {"chart editor", "TChartEditor"},
            {"raw window's chart editor", "TChartEditor"},
            {"folder chooser", "TPathdialog"},
            {"language chooser", "TZnTranslator"},
            {"settings editor", "TFoParams"},
            {"question", "TFoEingabe"},
            {"message box", "QMessageBox"},
        };
        QTest::addColumn<QString>("mainWindow");
        QTest::addColumn<QRect>("rawFrame");
        // Over the main window's middle, at the screen's top left corner, at its right edge.
        const QRect places[] = {QRect(400, 250, 1000, 700), QRect(0, 0, 1056, 991), QRect(1000, 150, 920, 900)};
        int row = 0;
        for (const char *state : {"1500x1000", "maximised"})
            for (const auto &[dialog, className] : dialogs) {
                const QRect place = places[row++ % std::size(places)];
                QTest::addRow("%s, %s, raw window at %s", dialog, state, qPrintable(Text(place)))
                    << dialog << className << state << place;
            }
    }
    void dialogAboveRawWindow()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, className);
        QFETCH(QString, mainWindow);
        QFETCH(QRect, rawFrame);
        TFoVK431 *w = Main(mainWindow);
        QVERIFY(w);
        QVERIFY2(ShowRawWindow(w, rawFrame), qPrintable(Text(FoOriginal->frameGeometry())));
        QVERIFY(FoOriginal->StaysOnTop());

        QString problem = QStringLiteral("the dialog did not open");
        WhenModalWidget([&](QWidget *modal) { return modal->inherits(qPrintable(className)) && modal->isVisible(); },
                        [&](QWidget *modal) {
                            problem = AboveProblem(modal, FoOriginal, w);
                            qobject_cast<QDialog *>(modal)->reject();
                        });
        Open(dialog, w);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        QVERIFY(FoOriginal->isVisible());
        ClickCloseBox(FoOriginal);
        QTRY_VERIFY_WITH_TIMEOUT(!FoOriginal->isVisible(), SafetyNetMs);
    }

    // A dialog opened from a dialog above the raw-value window stands above both.
    void languageChooserFromScopeSetup()
    {
        TFoVK431 *w = Main(QStringLiteral("1500x1000"));
        QVERIFY(w);
        QVERIFY(ShowRawWindow(w, QRect(300, 200, 1056, 900)));
        QString setupProblem = QStringLiteral("the scope set-up did not open");
        QString chooserProblem = QStringLiteral("the language chooser did not open");
        qsizetype setupAt = -1, chooserAt = -1;
        WhenModal<TFoScopeSetup>([](TFoScopeSetup *d) { return Framed(d); },
                                 [&](TFoScopeSetup *setup) {
                                     setupProblem = AboveProblem(setup, FoOriginal, w);
                                     WhenModal<TZnTranslator>([](TZnTranslator *) { return true; },
                                                              [&](TZnTranslator *chooser) {
                                                                  chooserProblem = AboveProblem(chooser, FoOriginal, w);
                                                                  const QList<WId> stack = Stacking();
                                                                  setupAt = stack.indexOf(NativeId(setup));
                                                                  chooserAt = stack.indexOf(NativeId(chooser));
                                                                  chooser->ESCBtn->click();
                                                              });
                                     setup->BitBtn1->click();
                                     setup->reject();
                                 });
        QTest::keyClick(w, Qt::Key_F5);
        QVERIFY2(setupProblem.isEmpty(), qPrintable(setupProblem));
        QVERIFY2(chooserProblem.isEmpty(), qPrintable(chooserProblem));
        QVERIFY2(chooserAt > setupAt && setupAt >= 0, qPrintable(QStringLiteral("%1 %2").arg(setupAt).arg(chooserAt)));
    }

    // The message window (an error that stays) stands above the raw-value
    // window, whether the message comes while the raw window is shown or the
    // raw window is shown while the message stands.
    void messageAboveRawWindow_data()
    {
        QTest::addColumn<bool>("messageFirst");
        QTest::addColumn<QRect>("rawFrame");
        QTest::newRow("message over the raw window") << false << QRect(400, 250, 1000, 700);
        QTest::newRow("raw window shown over the message") << true << QRect(0, 0, 1056, 991);
    }
    void messageAboveRawWindow()
    {
        QFETCH(bool, messageFirst);
        QFETCH(QRect, rawFrame);
        TFoVK431 *w = Main(QStringLiteral("1500x1000"));
        QVERIFY(w);
        const QString text = QStringLiteral("Oszilloskop nicht bereit");
        if (messageFirst)
            ShowErrorMsg(text, 0, true);
        QVERIFY(ShowRawWindow(w, rawFrame));
        if (!messageFirst)
            ShowErrorMsg(text, 0, true);
        QVERIFY(FoMsg && FoMsg->isVisible());
        const QString problem = AboveProblem(FoMsg, FoOriginal, w);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        FoMsg->hide();
        ClickCloseBox(FoOriginal);
        QTRY_VERIFY_WITH_TIMEOUT(!FoOriginal->isVisible(), SafetyNetMs);
    }

    // The frames that the window manager grants: the raw-value window only
    // a close box, also once it has been closed and shown again; the trace
    // and the axis dialog neither a minimise nor a maximise box, and their
    // client areas as the forms give them, every control inside at its
    // height at least.
    void rawWindowFrame()
    {
        TFoVK431 *w = Main(QStringLiteral("1500x1000"));
        QVERIFY(w);
        for (int showing = 1; showing <= 2; ++showing) {
            QVERIFY(ShowRawWindow(w, QRect(200, 100, 1000, 800)));
            const QStringList actions = AllowedActions(FoOriginal);
            QVERIFY2(actions.contains(QLatin1String("CLOSE")), qPrintable(actions.join(u' ')));
            for (const char *absent : {"MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"})
                QVERIFY2(!actions.contains(QLatin1String(absent)), qPrintable(actions.join(u' ')));
            ClickCloseBox(FoOriginal);
            QTRY_VERIFY_WITH_TIMEOUT(!FoOriginal->isVisible(), SafetyNetMs);
        }
    }
    void dialogFrames_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QSize>("client");
        QTest::newRow("trace dialog") << "trace dialog" << "TFoTrace" << QSize(241, 123);
        QTest::newRow("axis dialog") << "axis dialog" << "TFoAxisSetup" << QSize(480, 86);
    }
    void dialogFrames()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, className);
        QFETCH(QSize, client);
        TFoVK431 *w = Main(QStringLiteral("1500x1000"));
        QVERIFY(w);
        QStringList actions, cramped;
        QRect shown;
        WhenModalWidget([&](QWidget *modal) { return modal->inherits(qPrintable(className)) && Framed(modal); },
                        [&](QWidget *modal) {
                            actions = AllowedActions(modal);
                            shown = modal->geometry();
                            for (const QWidget *control : modal->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                                // The axis dialog's edits may be narrower than they like.
                                const QSize least = control->minimumSizeHint();
                                if (control->isVisible() && least.isValid()
                                    && (control->height() < least.height() || !modal->rect().contains(control->geometry())))
                                    cramped << control->objectName();
                            }
                            qobject_cast<QDialog *>(modal)->reject();
                        });
        Open(dialog, w);
        QCOMPARE(shown.size(), client);
        QVERIFY2(cramped.isEmpty(), qPrintable(cramped.join(u' ')));
        QVERIFY2(actions.contains(QLatin1String("CLOSE")), qPrintable(actions.join(u' ')));
        for (const char *absent : {"MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"})
            QVERIFY2(!actions.contains(QLatin1String(absent)), qPrintable(actions.join(u' ')));
    }
};

QTEST_MAIN(TstDialogsAbove)
#include "tst_dialogsabove.moc"
