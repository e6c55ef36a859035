// The series without any window: the sequencer drives the simulated pulse
// test set and the driver stand-in, and shows its shots through a view that
// records them.

#include "simprocess.h"
#include "testsupport.h"
#include "tschuss.h"
#include "tsequencer.h"
#include "uhs4dll.h"
#include "vk431ranges.h"
#include "vk431scope.h"
#include "vk431state.h"
#include "vkport.h"
#include "vkportsettings.h"

#include "znlib_program.h"
#include "znlib_settings.h"

#include <QPointF>
#include <QtTest>
#include <memory>

namespace {

// What the series showed.
class TRecordingView : public TSequencerView {
public:
    // The view keeps a reference to the state, which must outlive it; cleanup resets the view
    // before the state.
    explicit TRecordingView(const TVK431State &state) : m_state(state) {}

    TBetriebsart GetBetriebsart() const override { return m_state.GetBetriebsart(); }
    void ShowShot(const TSchuss &) override { ++shotsShown; }
    // Clearing drops only the characteristic points; the shot and raw-fill counts keep counting.
    void ClearShot() override { points.clear(); }
    void UpdateRawWindow(const TSchuss &) override { ++rawFills; }
    void AddCharacteristicPoint(double x, double y) override { points << QPointF(x, y); }
    void ShowShotValues(double ic, double, double) override { lastIc = ic; }
    // Returns a fixed text, which no case here checks.
    QString MaxCurrentText(TBetriebsart) const override { return QStringLiteral("50,0"); }
    void ShowPause(bool paused) override { pauseShown = paused; }

    int shotsShown = 0;
    int rawFills = 0;
    QList<QPointF> points;
    double lastIc = 0;
    bool pauseShown = false;

private:
    const TVK431State &m_state;
};

} // namespace

// The members are built in init and reset in cleanup in reverse order, because the sequencer, view
// and port all refer to the state.
class TstSequencerBench : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    std::unique_ptr<NoticeCatcher> notices;
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<TVK431State> state;
    std::unique_ptr<TVkPort> port;
    std::unique_ptr<TRecordingView> view;
    std::unique_ptr<TSequencer> sequencer;
    QString statePath;
    QString simLog;

    // The "P" commands' load fields that reached the simulator, in order.
    QList<int> LoadFields()
    {
        // Reading standard error consumes it, so each read is added to simLog and the whole log is
        // parsed every time. Repeated calls from QTRY polling therefore return the full list.
        simLog += QString::fromLatin1(sim->process().readAllStandardError());
        QList<int> fields;
        for (const QString &line : simLog.split(u'\n'))
            if (line.startsWith(QLatin1String("<- P")))
                fields << line.mid(4).section(u',', 0, 0).toInt();
        return fields;
    }

private slots:
    void initTestCase()
    {
        // Every simulator in this test keeps its state in this file of its own.
        statePath = UseOwnSimState(QStringLiteral("sequencerbench"));
    }
    void init()
    {
        folder = std::make_unique<TestAppFolder>();
        notices = std::make_unique<NoticeCatcher>();
        ResetMeasurementTables();
        ComPortSettings = TComPortSettings();
        // LoadFields parses the lines the simulator writes to standard error when started with
        // --verbose.
        sim = std::make_unique<SimProcess>(QStringList{"--verbose"}, statePath);
        QVERIFY(!sim->port().isEmpty());
        ComPortSettings.Port = sim->port();
        simLog.clear();
        // The scope library's path must be in the settings before InitScope loads it.
        IniWriteString(QStringLiteral("Programm"), QStringLiteral("Handyscope_dll"), QStringLiteral(VK_HS4_PATH));
        QVERIFY(InitScope());

        state = std::make_unique<TVK431State>();
        SelectActiveRows(*state);
        // The three values are set while LoadingValues is true, and the flag is cleared before the
        // port and sequencer are built.
        state->LoadingValues = true;
        state->editLastdauer.SetValue(300);
        state->EditGateStrom.SetValue(100);
        state->EditGateSpannung.SetValue(15);
        state->LoadingValues = false;
        // A short interval keeps the series quick.
        state->Progtimer.SetInterval(20);
        port = std::make_unique<TVkPort>(*state);
        view = std::make_unique<TRecordingView>(*state);
        // The sequencer works on the state, port and view it is given, so all three must live at
        // least as long as it does; cleanup resets it first.
        sequencer = std::make_unique<TSequencer>(*state, *port, *view);
        sequencer->ADCTimer.SetEnabled(true);
    }
    void cleanup()
    {
        sequencer.reset();
        view.reset();
        port.reset();
        state.reset();
        // The scope is aborted before the simulator goes.
        AbortScope();
        sim.reset();
        notices.reset();
        folder.reset();
    }

    // 10 to 50 A in steps of 10: five shots, each a point of the
    // characteristic, then the limit notice ends the series.
    void outputSeries()
    {
        TVK431State &s = *state;
        s.SetBetriebsart(TBetriebsart::Durchlasskennlinie);
        s.EditStartwert_A.SetValue(10);
        s.EditIncwert_A.SetValue(10);
        s.EditMaxStrom_A.SetValue(50);
        s.Autoinc_A = true;
        sequencer->StartStop();
        QVERIFY(s.SeriesRunning);
        QTRY_VERIFY_WITH_TIMEOUT(!s.SeriesRunning, SafetyNetMs);
        QCOMPARE(notices->lastMessage(), LimitNotice());
        // Ten load units per ampere: 10 A gives 100 and 50 A gives 500. QTRY also waits for
        // standard-error lines that may arrive after the series has ended.
        QTRY_COMPARE_WITH_TIMEOUT(LoadFields(), (QList<int>{100, 200, 300, 400, 500}), SafetyNetMs);
        QCOMPARE(view->shotsShown, 5);
        QCOMPARE(view->rawFills, 5);
        QCOMPARE(view->points.size(), 5);
        for (int i = 0; i < 5; ++i)
            QVERIFY2(qAbs(view->points[i].y() - 10 * (i + 1)) < 1, qPrintable(QString::number(view->points[i].y())));
        QVERIFY(qAbs(view->lastIc - 50) < 1);
        // A finished series leaves its data marked as unsaved.
        QVERIFY(!s.DataSaved);
    }

    // One shot per start; the pause key leaves manual mode alone.
    void manualShot()
    {
        TVK431State &s = *state;
        s.SetBetriebsart(TBetriebsart::Manuell);
        s.editlaststrom.SetValue(25);
        sequencer->StartStop();
        QTRY_COMPARE_WITH_TIMEOUT(view->points.size(), 1, SafetyNetMs);
        QVERIFY(qAbs(view->points[0].y() - 25) < 1);
        // 25 A gives a load field of 250, as in the series above.
        QCOMPARE(LoadFields(), QList<int>{250});
        QVERIFY(!s.SeriesRunning);
        sequencer->TogglePause();
        // Pause acts only on a running series, and a manual shot leaves none running.
        QVERIFY(!s.Paused);
        QVERIFY(!view->pauseShown);
    }
};

QTEST_MAIN(TstSequencerBench)
#include "tst_sequencerbench.moc"
