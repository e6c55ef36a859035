// The main window's life on the simulated bench: what its creation shows from
// the settings, the start-up sequence a second later, the one way out with
// its question and the settings it writes, the refused close, the end on
// SIGTERM, the mode pick list, the "Löschen beim Start" box, and the chart's
// popup menu and zoom steps.

#include "measurefixture.h"
#include "measuretest.h"
#include "simprocess.h"
#include "testsupport.h"

#include "chartlayer.h"
#include "chartseries.h"
#include "orderlyend.h"
#include "spinedit.h"
#include "statusled.h"
#include "tfoaxissetup.h"
#include "tparamtreeview.h"
#include "tfoeingabe.h"
#include "tfoparams.h"
#include "tfovk431.h"
#include "uhs4dll.h"
#include "vk431ranges.h"
#include "vkportsettings.h"

#include "znlib_msg.h"
#include "znlib_paramnodes.h"
#include "znlib_program.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_vars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QtTest>
#include <csignal>
#include <memory>

class TstMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<TFoVK431> window;
    QString statePath;
    QString simLog;

    // The settings file with the bench's port and driver and the given keys
    // ("SECTION/Key=value"), then the window as the program block creates it.
    TFoVK431 &Create(const QStringList &keys = {})
    {
        sim = std::make_unique<SimProcess>(QStringList{"--verbose"}, statePath);
        if (sim->port().isEmpty())
            qFatal("the simulator did not start");
        QMap<QString, QStringList> sections;
        sections["COMPORT"] << "Port=" + sim->port();
        sections["PROGRAMM"] << QStringLiteral("Handyscope_dll=" VK_HS4_PATH);
        for (const QString &key : keys)
            sections[key.section(u'/', 0, 0)] << key.section(u'/', 1);
        QByteArray text;
        for (auto it = sections.cbegin(); it != sections.cend(); ++it)
            text += ('[' + it.key() + "]\r\n" + it.value().join("\r\n") + "\r\n\r\n").toLatin1();
        // Drop what earlier reads (the message window's settings) hold in memory.
        SettingsFile.reset();
        folder->writeSettings(text);
        window = std::make_unique<TFoVK431>();
        return *window;
    }
    // The commands the simulator has received so far.
    QStringList SimCommands()
    {
        simLog += QString::fromLatin1(sim->process().readAllStandardError());
        QStringList commands;
        for (const QString &line : simLog.split(u'\n'))
            if (line.startsWith(QLatin1String("<- ")))
                commands << line.mid(3);
        return commands;
    }
    // Opens the in-place editor of a key in the settings editor.
    static QLineEdit *EditKey(TFoParams *editor, const QString &section, const QString &key)
    {
        TParamTreeview *tree = editor->ParamTreeview1;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *top = tree->topLevelItem(i);
            for (int c = 0; SectionNodeName(top->text(0)) == section && c < top->childCount(); ++c)
                if (NodeKey(top->child(c)->text(0)) == key) {
                    tree->setCurrentItem(top->child(c));
                    tree->editItem(top->child(c));
                    return qobject_cast<QLineEdit *>(tree->OpenEditor());
                }
        }
        return nullptr;
    }
    // The window without devices, shown, its chart scaled and drawn.
    TFoVK431 &ShownWithoutDevices()
    {
        window = NewWindowWithoutDevices();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get(), SafetyNetMs))
            qWarning("window not exposed");
        window->ApplyScales();
        window->ChartView.XYChart->replot(QCustomPlot::rpImmediateRefresh);
        return *window;
    }
    // Answers the next question dialog with yes or no and returns its text.
    void AnswerQuestion(bool yes, QString *text)
    {
        WhenModal<TFoEingabe>([](TFoEingabe *) { return true; },
                              [yes, text](TFoEingabe *dialog) {
                                  *text = dialog->label1->text();
                                  (yes ? dialog->okBtn : dialog->escBtn)->click();
                              });
    }

private slots:
    void initTestCase()
    {
        QuietRaiseWarnings();
        statePath = UseOwnSimState(QStringLiteral("mainwindow"));
    }
    void init()
    {
        folder = std::make_unique<TestAppFolder>();
        Datapath = folder->path() + QStringLiteral("/Data");
        Produkinfo = QStringLiteral("VK431 (build 1 ZN)");
        ResetProgramGlobals();
        simLog.clear();
    }
    void cleanup()
    {
        window.reset();
        AbortScope();
        sim.reset();
        delete FoMsg;
        folder.reset();
    }

    // The window shows the stored settings, with the current edits limited
    // by MaximalStrom, and waits for its start-up sequence.
    void creationShowsSettings()
    {
        TFoVK431 &w = Create({"BETRIEBSART/Betriebsart=1", "BETRIEBSART/MaximalStrom=600",
                              "BETRIEBSART/LastStrom=900", "BETRIEBSART/Automatik_MaxStrom=250",
                              "BETRIEBSART/Automatik_autoinc=true", "BETRIEBSART/MessbereichV=1",
                              "PROGRAMM/Autoloeschen=false", "PROGRAMM/UseCursor=false"});
        QCOMPARE(w.objectName(), QStringLiteral("FoVk431"));
        QCOMPARE(w.windowTitle(), Produkinfo);
        QCOMPARE(w.size(), QSize(640, 480));
        QCOMPARE(w.EditBetriebsart->currentIndex(), 1);
        QCOMPARE(w.GetBetriebsart(), TBetriebsart::Durchlasskennlinie);
        QCOMPARE(w.MessbereichV->currentIndex(), 1);
        QCOMPARE(w.State.VoltageRange, 1);
        QVERIFY(!w.loeschenbeimstart->isChecked());
        QVERIFY(!w.usecursor->isChecked());
        QVERIFY(w.Autoinc_A->isChecked());
        QCOMPARE(w.EditMaxStrom_A->value(), 250.0);
        // A stored load current above the limit comes down to it.
        QCOMPARE(w.editlaststrom->maximum(), 600.0);
        QCOMPARE(w.State.editlaststrom.Value(), 600.0);
        QCOMPARE(w.editlaststrom->value(), 600.0);
        QCOMPARE(w.EditStartwert_T->maximum(), 600.0);
        QCOMPARE(w.EditIncwert_A->maximum(), 5000.0); // increments keep their own limit
        // Created, not yet running.
        QVERIFY(w.Startuptimer.Enabled());
        QVERIFY(!w.Sequencer.ADCTimer.Enabled());
        QVERIFY(!w.Port.vkport.isOpen());
        QVERIFY(w.State.UpdatingControls == false);
        QVERIFY(w.State.DataSaved);
        QVERIFY(!w.State.ShotShown);
        QCOMPARE(w.State.CurrentRange, 2);
        // The curve list: the characteristic values and the sixteen traces, all traces hidden.
        QCOMPARE(w.ChartListBox1->count(), 17);
        QCOMPARE(w.ChartListBox1->item(0)->text(), QStringLiteral("Kennwerte"));
        QCOMPARE(w.ChartListBox1->item(16)->text(), QStringLiteral("trace16"));
        for (TChartSeries *trace : w.ChartView.Series)
            QVERIFY(!trace->Active());
        QCOMPARE(w.EditKennlinienNr->value(), 1);
        QCOMPARE(w.EditKennlinientitle->text(), QStringLiteral("trace01"));
        // Names the language files reach.
        for (const char *name : {"ExitBtn", "SetupBtn", "OriginalBtn", "SaveallBtn", "printallBtn", "StatusLed",
                                 "EditBetriebsart", "loeschenbeimstart", "outputbox", "transferbox", "Tracebox",
                                 "Stromcursor", "Spannungcursor", "StromKPunkt", "SpannungKPunkt",
                                 "GatespannungKpunkt", "usecursor", "Pausenpanel", "Chartpopup", "XYChart"})
            QVERIFY2(w.findChild<QObject *>(QLatin1String(name)), name);
        QCOMPARE(w.ExitBtn->toolTip(), QStringLiteral("(End) Programm beenden"));
        QCOMPARE(w.SetupBtn->toolTip(), QStringLiteral("(F5) Setup"));
        QCOMPARE(w.Chartpopup->actions().last()->text(), QStringLiteral("Ini-Datei"));
    }

    // The edits keep the spin edit rules: a typed value beyond a limit goes
    // to the nearer limit, and the edit and its value agree.
    void spinEditsClamp()
    {
        TFoVK431 &w = Create({"BETRIEBSART/MaximalStrom=600"});
        w.EditMaxStrom_T->setValue(5);
        QCOMPARE(w.State.EditMaxStrom_T.Value(), 10.0);
        w.EditMaxStrom_T->selectAll();
        QTest::keyClicks(w.EditMaxStrom_T, QStringLiteral("700"));
        QTest::keyClick(w.EditMaxStrom_T, Qt::Key_Enter);
        QCOMPARE(w.State.EditMaxStrom_T.Value(), 600.0);
        QCOMPARE(w.EditMaxStrom_T->value(), 600.0);
        // Set by code, the edit follows.
        w.State.EditGateSpannung.SetValue(25);
        QCOMPARE(w.EditGateSpannung->value(), 20.0);
        w.State.editLastdauer.SetValue(123.6);
        QCOMPARE(w.editLastdauer->value(), 124.0);
    }

    // One second after the creation the window takes its bounds, brings up
    // the oscilloscope and the port, and sends the stored parameters or asks
    // the set for its values.
    void startupSequence_data()
    {
        QTest::addColumn<QString>("iniWerte");
        QTest::addColumn<QString>("command");
        QTest::newRow("IniWertebeiStart on: P") << "true" << "P120,300,100,1500;";
        QTest::newRow("IniWertebeiStart off: G") << "false" << "G;";
    }
    void startupSequence()
    {
        QFETCH(QString, iniWerte);
        QFETCH(QString, command);
        TFoVK431 &w = Create({"BETRIEBSART/IniWertebeiStart=" + iniWerte, "BETRIEBSART/LastStrom=12",
                              "BETRIEBSART/Lastdauer=300", "BETRIEBSART/Gatespannung=15"});
        QVERIFY(Keys(*folder, "FORMS").isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(w.Sequencer.ADCTimer.Enabled(), SafetyNetMs);
        QVERIFY(!w.Startuptimer.Enabled());
        QVERIFY(w.Port.vkport.isOpen());
        QVERIFY(ScopeInitialised);
        QTRY_COMPARE_WITH_TIMEOUT(SimCommands().value(0), command, SafetyNetMs);
        QCOMPARE(SimCommands().size(), 1);
        // Without a stored entry the bounds stay and are stored at once.
        QCOMPARE(Keys(*folder, "FORMS").size(), 1);
        QCOMPARE(w.size(), QSize(640, 480));
        // The poll shows the armed oscilloscope on the LED.
        QTRY_COMPARE_WITH_TIMEOUT(w.StatusLed->Caption(), QStringLiteral("  Aktiv "), SafetyNetMs);
        if (command == "G;") {
            // The set's power-on values reach the edits.
            QTRY_COMPARE_WITH_TIMEOUT(w.editlaststrom->value(), 10.0, SafetyNetMs);
            QCOMPARE(w.editLastdauer->value(), 100.0);
        }
    }

    // The way out: the question only with an unsaved shot on the chart;
    // "no" keeps everything; otherwise the port closes, the settings and
    // the bounds are written and the window closes.
    void exitQuestion_data()
    {
        QTest::addColumn<bool>("shotShown");
        QTest::addColumn<bool>("dataSaved");
        QTest::addColumn<bool>("endeOhneSpeichern");
        QTest::addColumn<int>("answer"); // -1 no question, 0 no, 1 yes
        QTest::newRow("unsaved shot: no") << true << false << false << 0;
        QTest::newRow("unsaved shot: yes") << true << false << false << 1;
        QTest::newRow("saved") << true << true << false << -1;
        QTest::newRow("no shot shown") << false << false << false << -1;
        QTest::newRow("EndeOhneSpeichern") << true << false << true << -1;
    }
    void exitQuestion()
    {
        QFETCH(bool, shotShown);
        QFETCH(bool, dataSaved);
        QFETCH(bool, endeOhneSpeichern);
        QFETCH(int, answer);
        TFoVK431 &w = Create({QStringLiteral("PROGRAMM/EndeOhneSpeichern=") + (endeOhneSpeichern ? "true" : "false")});
        w.show();
        w.StartuptimerTimer();
        QVERIFY(w.Port.vkport.isOpen());
        w.State.ShotShown = shotShown;
        w.State.DataSaved = dataSaved;
        w.EditIncwert_A->setValue(33);
        w.EditBetriebsart->setCurrentIndex(2);
        QSignalSpy closed(&w, &TFoVK431::Closed);

        QString question;
        std::unique_ptr<ModalCatcher> unexpected;
        if (answer >= 0)
            AnswerQuestion(answer == 1, &question);
        else
            unexpected = std::make_unique<ModalCatcher>();
        w.ExitProgram();
        if (answer >= 0)
            QCOMPARE(question, QStringLiteral("Beenden ohne Speichern ?"));
        else
            QCOMPARE(unexpected->texts, QStringList());
        const QMap<QString, QString> written = Keys(*folder, "BETRIEBSART");
        if (answer == 0) {
            QVERIFY(!ProgramTerminating);
            QVERIFY(w.isVisible());
            QVERIFY(w.Port.vkport.isOpen());
            QVERIFY(w.Sequencer.ADCTimer.Enabled());
            QCOMPARE(written.value("Betriebsart"), QStringLiteral("0"));
            QCOMPARE(closed.size(), 0);
            return;
        }
        QVERIFY(ProgramTerminating);
        QCOMPARE(closed.size(), 1);
        QVERIFY(!w.isVisible());
        QVERIFY(!w.Port.vkport.isOpen());
        QVERIFY(!w.Sequencer.ADCTimer.Enabled());
        QVERIFY(!w.Sequencer.ADCTimer.HasOnTimer());
        QVERIFY(!w.Sequencer.Progtimer.HasOnTimer());
        QVERIFY(!w.CurveFiles.ShotImage);
        QCOMPARE(written.value("Betriebsart"), QStringLiteral("2"));
        QCOMPARE(written.value("Automatik_IncWert"), QStringLiteral("33,00"));
        QCOMPARE(Keys(*folder, "FORMS").size(), 1);
    }

    // The border's close button and Alt+F4 close nothing until the way out
    // has begun.
    void closeRefused()
    {
        TFoVK431 &w = Create();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, SafetyNetMs));
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCloseEvent event;
        QApplication::sendEvent(&w, &event);
        QVERIFY(!event.isAccepted());
        QVERIFY(Keys(*folder, "FORMS").isEmpty());
        ProgramTerminating = true;
        QVERIFY(w.close());
        QCOMPARE(Keys(*folder, "FORMS").size(), 1);
    }

    // A stop signal takes the way out without the question: the port closes
    // and the settings are written, although an unsaved shot is shown.
    void sigtermEndsOrderly()
    {
        TFoVK431 &w = Create();
        TOrderlyEnd end([&w] { w.ShutDownOrderly(); }, [&w] { w.SaveSettingsNow(); });
        QVERIFY(end.Installed());
        w.show();
        w.StartuptimerTimer();
        w.State.ShotShown = true;
        w.State.DataSaved = false;
        w.EditIncwert_T->setValue(7);
        QSignalSpy closed(&w, &TFoVK431::Closed);
        ModalCatcher questions;
        ::raise(SIGTERM);
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, SafetyNetMs);
        QVERIFY(questions.texts.isEmpty());
        QVERIFY(ProgramTerminating);
        QVERIFY(!w.Port.vkport.isOpen());
        QCOMPARE(Keys(*folder, "BETRIEBSART").value("Transfer_IncWert"), QStringLiteral("7,00"));
    }

    // The mode pick list switches the controls of the mode, moves the focus
    // to the LED and writes nothing.
    void modeControls_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("manual") << 0;
        QTest::newRow("output characteristics") << 1;
        QTest::newRow("transfer characteristics") << 2;
    }
    void modeControls()
    {
        QFETCH(int, mode);
        TFoVK431 &w = Create({"BETRIEBSART/Betriebsart=" + QString::number(mode == 0 ? 1 : 0),
                              "BETRIEBSART/MessbereichV=0", "BETRIEBSART/LastStrom=850",
                              "BETRIEBSART/Automatik_MaxStrom=250", "BETRIEBSART/Transfer_StartWert=100"});
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w, SafetyNetMs));
        w.editTestname->setFocus();
        const QStringList before = folder->settingsLines();
        w.EditBetriebsart->setCurrentIndex(mode);
        QCOMPARE(w.GetBetriebsart(), TBetriebsart(mode));
        QCOMPARE(w.State.GetBetriebsart(), TBetriebsart(mode));
        QCOMPARE(QApplication::focusWidget(), w.StatusLed);

        QCOMPARE(w.EditStartwert_A->isEnabled(), mode == 1);
        QCOMPARE(w.EditIncwert_A->isEnabled(), mode == 1);
        QCOMPARE(w.Autoinc_A->isEnabled(), mode == 1);
        QCOMPARE(w.EditMaxStrom_A->isEnabled(), mode == 1);
        QCOMPARE(w.EditStartwert_T->isEnabled(), mode == 2);
        QCOMPARE(w.EditSpannung_T->isEnabled(), mode == 2);
        QCOMPARE(w.loeschenbeimstart->isEnabled(), mode > 0);
        QCOMPARE(w.editlaststrom->isEnabled(), mode == 0);
        QCOMPARE(w.EditGateSpannung->isEnabled(), mode != 2);
        QCOMPARE(w.outputbox->isVisible(), mode == 1);
        QCOMPARE(w.transferbox->isVisible(), mode == 2);
        QCOMPARE(w.MessbereichV->isEnabled(), mode != 2);
        QCOMPARE(w.MessbereichV->currentIndex(), mode == 2 ? 3 : 0);
        // Spin steps follow the values: 850 A, 250 A, 100 A.
        QCOMPARE(w.editlaststrom->singleStep(), 10.0);
        QCOMPARE(w.EditMaxStrom_A->singleStep(), 1.0);
        QCOMPARE(w.EditStartwert_T->singleStep(), 0.1);
        // The mode is written only on the way out; picking "20 V" in
        // transfer mode stores the voltage range as the picker does.
        QStringList after = folder->settingsLines();
        if (mode == 2) {
            QCOMPARE(Keys(*folder, "BETRIEBSART").value("MessbereichV"), QStringLiteral("3"));
            after.replaceInStrings(QStringLiteral("MessbereichV=3"), QStringLiteral("MessbereichV=0"));
        }
        QCOMPARE(after, before);
    }

    // The stored curves show exactly when they hold data, at every mode switch.
    void modeSwitchShowsStoredCurves()
    {
        TFoVK431 &w = Create();
        w.ChartView.Series[2]->SetActive(true);
        w.State.TracesWithData = {1, 16};
        w.EditBetriebsart->setCurrentIndex(1);
        QVERIFY(w.ChartView.Series[0]->Active());
        QVERIFY(!w.ChartView.Series[2]->Active());
        QVERIFY(w.ChartView.Series[15]->Active());
    }

    // A measurement key changed in the settings editor, opened as the user
    // opens it, and confirmed with OK takes effect at the next start: the way
    // out leaves it in the file unless the window's value changed after the
    // edit; the window's other values are written as always.
    void editedSettingSurvivesTheExit_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<double>("changedInWindow"); // 0: the window's value left as it was
        QTest::addColumn<QString>("written");
        QTest::newRow("OK") << true << 0.0 << "20,00";
        QTest::newRow("OK, then changed in the window") << true << 30.0 << "30,00";
        QTest::newRow("cancelled") << false << 0.0 << "10,00";
    }
    void editedSettingSurvivesTheExit()
    {
        QFETCH(bool, confirmed);
        QFETCH(double, changedInWindow);
        QFETCH(QString, written);
        TFoVK431 &w = Create({"BETRIEBSART/Automatik_StartWert=10,00", "BETRIEBSART/Betriebsart=1"});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, SafetyNetMs));
        w.StartuptimerTimer();
        QCOMPARE(w.EditStartwert_A->value(), 10.0);

        bool edited = false;
        WhenModal<TFoParams>([](TFoParams *) { return true; },
                             [&](TFoParams *editor) {
                                 QLineEdit *edit = EditKey(editor, "BETRIEBSART", "Automatik_StartWert");
                                 if (edit) {
                                     edit->selectAll();
                                     QTest::keyClicks(edit, QStringLiteral("20,00"));
                                     QTest::keyClick(edit, Qt::Key_Return);
                                     edited = true;
                                 }
                                 (confirmed ? editor->OKBtn : editor->ESCBtn)->click();
                             });
        // A right click on the side panel (the menu event it makes), then "Ini-Datei".
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), w.outputbox->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w.outputbox, &rightClick);
        QTRY_VERIFY_WITH_TIMEOUT(w.Chartpopup->isVisible(), SafetyNetMs);
        QTest::mouseClick(w.Chartpopup, Qt::LeftButton, {}, w.Chartpopup->actionGeometry(w.IniDatei1).center());
        QTRY_VERIFY_WITH_TIMEOUT(edited, SafetyNetMs);
        QCOMPARE(Keys(*folder, "BETRIEBSART").value("Automatik_StartWert"), confirmed ? "20,00" : "10,00");
        QCOMPARE(w.EditStartwert_A->value(), 10.0); // the window goes on with its value

        if (changedInWindow > 0)
            w.EditStartwert_A->setValue(changedInWindow);
        w.EditIncwert_A->setValue(33);
        QSignalSpy closed(&w, &TFoVK431::Closed);
        w.ExitProgram();
        QCOMPARE(closed.size(), 1);
        const QByteArray file = ReadBytes(folder->settingsPath());
        QVERIFY2(file.contains("\r\nAutomatik_StartWert=" + written.toLatin1() + "\r\n"),
                 qPrintable(Keys(*folder, "BETRIEBSART").value("Automatik_StartWert")));
        QVERIFY(file.contains("\r\nAutomatik_IncWert=33,00\r\n"));
    }

    // A right click anywhere on the chart off its axes opens the window's
    // popup menu at the mouse, on the plot as on its margins; a right drag
    // opens nothing and a right click on an axis opens the axis dialog only.
    // "Legende ein/aus" from that menu shows and hides the legend.
    void chartRightClickShowsPopup_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("plot") << "plot";
        QTest::newRow("top margin") << "top";
        QTest::newRow("right margin") << "right";
    }
    void chartRightClickShowsPopup()
    {
        QFETCH(QString, where);
        TFoVK431 &w = ShownWithoutDevices();
        TChart *chart = w.ChartView.XYChart;
        const QRect plot = chart->PlotRect();
        const QPoint at = where == QLatin1String("plot") ? plot.center()
                          : where == QLatin1String("top") ? QPoint(plot.center().x(), plot.top() / 2)
                                                          : QPoint((plot.right() + chart->width()) / 2, plot.center().y());
        QVERIFY(!chart->childAt(at));

        QTest::mousePress(chart, Qt::RightButton, {}, at);
        QTest::mouseMove(chart, at + QPoint(40, 30));
        QTest::mouseRelease(chart, Qt::RightButton, {}, at + QPoint(40, 30));
        QVERIFY(!w.Chartpopup->isVisible());
        QVERIFY(!chart->IsZoomed());

        const QImage before = chart->grab().toImage();
        QTest::mouseClick(chart, Qt::RightButton, {}, at);
        QTRY_VERIFY_WITH_TIMEOUT(w.Chartpopup->isVisible(), SafetyNetMs);
        const QPoint mouse = chart->mapToGlobal(at);
        const QRect menu = w.Chartpopup->geometry();
        QVERIFY2(qMin(qAbs(menu.left() - mouse.x()), qAbs(menu.right() - mouse.x())) <= 1
                     && qMin(qAbs(menu.top() - mouse.y()), qAbs(menu.bottom() - mouse.y())) <= 1,
                 qPrintable(QStringLiteral("menu at %1,%2, mouse at %3,%4")
                                .arg(menu.left()).arg(menu.top()).arg(mouse.x()).arg(mouse.y())));
        QTest::mouseClick(w.Chartpopup, Qt::LeftButton, {}, w.Chartpopup->actionGeometry(w.Legende1).center());
        QTRY_VERIFY_WITH_TIMEOUT(!w.Chartpopup->isVisible(), SafetyNetMs);
        QVERIFY(chart->LegendVisible());
        chart->replot(QCustomPlot::rpImmediateRefresh);
        const QImage withLegend = chart->grab().toImage();
        // The legend's entries stand in the plot's upper right corner.
        const QRect corner(plot.center().x(), plot.top(), plot.width() / 2, plot.height() / 4);
        QVERIFY(withLegend.copy(corner) != before.copy(corner));

        QTest::mouseClick(chart, Qt::RightButton, {}, at);
        QTRY_VERIFY_WITH_TIMEOUT(w.Chartpopup->isVisible(), SafetyNetMs);
        QTest::mouseClick(w.Chartpopup, Qt::LeftButton, {}, w.Chartpopup->actionGeometry(w.Legende1).center());
        QTRY_VERIFY_WITH_TIMEOUT(!w.Chartpopup->isVisible(), SafetyNetMs);
        QVERIFY(!chart->LegendVisible());
        chart->replot(QCustomPlot::rpImmediateRefresh);
        QCOMPARE(chart->grab().toImage(), before);

        // On the current axis' labels the click belongs to the axis.
        FoAxisSetup = new TFoAxisSetup;
        bool dialog = false;
        WhenModal<TFoAxisSetup>([](TFoAxisSetup *) { return true; },
                                [&](TFoAxisSetup *d) {
                                    dialog = true;
                                    d->BitBtn2->click();
                                });
        QTest::mouseClick(chart, Qt::RightButton, {}, QPoint(plot.left() - 15, chart->LeftAxis()->CalcPosValue(250)));
        delete FoAxisSetup.data();
        QVERIFY(dialog);
        QVERIFY(!w.Chartpopup->isVisible());
    }

    // The chart's zoom and its undoing are drawn in five steps from the range
    // shown to the new one; the range in force changes at once.
    void chartZoomAnimated()
    {
        TFoVK431 &w = ShownWithoutDevices();
        TChart *chart = w.ChartView.XYChart;
        TChartAxis *bottom = chart->BottomAxis();
        TChartAxis *left = chart->LeftAxis();
        const QCPRange wholeV = bottom->Axis()->range();
        const QCPRange wholeA = left->Axis()->range();
        QSignalSpy stepsV(bottom->Axis(), qOverload<const QCPRange &>(&QCPAxis::rangeChanged));
        QSignalSpy stepsA(left->Axis(), qOverload<const QCPRange &>(&QCPAxis::rangeChanged));
        const QRect plot = chart->PlotRect();
        const QPoint from = plot.topLeft() + QPoint(plot.width() / 4, plot.height() / 4);
        const QPoint to = plot.center();
        const QCPRange zoomV(bottom->CalcPosPoint(from.x()), bottom->CalcPosPoint(to.x()));
        const QCPRange zoomA(left->CalcPosPoint(to.y()), left->CalcPosPoint(from.y()));

        // Each step lies between the range before it and the target, nearer
        // to the target than the one before; the last is the target.
        auto verifySteps = [](const QSignalSpy &spy, const QCPRange &start, const QCPRange &target) {
            QCOMPARE(spy.size(), 5);
            QCPRange previous = start;
            for (int i = 0; i < spy.size(); ++i) {
                const QCPRange step = spy.at(i).at(0).value<QCPRange>();
                QVERIFY2(qAbs(step.lower - target.lower) < qAbs(previous.lower - target.lower)
                             && qAbs(step.upper - target.upper) < qAbs(previous.upper - target.upper),
                         qPrintable(QStringLiteral("step %1").arg(i + 1)));
                previous = step;
            }
            QVERIFY(qFuzzyCompare(previous.lower, target.lower) && qFuzzyCompare(previous.upper, target.upper));
        };

        QTest::mousePress(chart, Qt::LeftButton, {}, from);
        QTest::mouseMove(chart, to);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
        QVERIFY(chart->IsZoomed());
        QVERIFY(qFuzzyCompare(bottom->Minimum(), zoomV.lower) && qFuzzyCompare(bottom->Maximum(), zoomV.upper));
        QVERIFY(stepsV.size() < 5); // the drawn range is on its way
        QTRY_COMPARE_WITH_TIMEOUT(stepsV.size() + stepsA.size(), 10, SafetyNetMs);
        verifySteps(stepsV, wholeV, zoomV);
        verifySteps(stepsA, wholeA, zoomA);

        stepsV.clear();
        stepsA.clear();
        QTest::mousePress(chart, Qt::LeftButton, {}, to);
        QTest::mouseMove(chart, from);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, from);
        QVERIFY(!chart->IsZoomed());
        QTRY_COMPARE_WITH_TIMEOUT(stepsV.size() + stepsA.size(), 10, SafetyNetMs);
        verifySteps(stepsV, zoomV, wholeV);
        verifySteps(stepsA, zoomA, wholeA);
    }

    // The box writes its state to the settings at once.
    void loeschenbeimStartWritesSetting()
    {
        TFoVK431 &w = Create({"BETRIEBSART/Betriebsart=1"});
        w.show();
        QVERIFY(w.loeschenbeimstart->isChecked());
        QTest::mouseClick(w.loeschenbeimstart, Qt::LeftButton);
        QCOMPARE(Keys(*folder, "PROGRAMM").value("Autoloeschen"), QStringLiteral("false"));
        QVERIFY(!w.State.loeschenbeimstart);
        QTest::mouseClick(w.loeschenbeimstart, Qt::LeftButton);
        QCOMPARE(Keys(*folder, "PROGRAMM").value("Autoloeschen"), QStringLiteral("true"));
        QVERIFY(w.State.loeschenbeimstart);
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
