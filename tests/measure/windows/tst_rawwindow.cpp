// The raw-value window on the real windows without a display: its creation
// with the stored margins, filling it from a shot (measuring point, axes from
// the main chart, colours), the check boxes and menu items, zoom and "100 %",
// the chart editor, showing and hiding from the main window with the
// stay-on-top style, the keys it swallows, and a shot from the simulated bench.

#include "benchwindow.h"
#include "measurefixture.h"
#include "measuretest.h"
#include "testsupport.h"

#include "chartaxis.h"
#include "charteditor.h"
#include "chartlayer.h"
#include "chartseries.h"
#include "tfooriginal.h"
#include "tfovk431.h"
#include "vk431ranges.h"
#include "xychartlogic.h"

#include "znlib_msg.h"
#include "znlib_settings.h"

#include <QCheckBox>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>
#include <QTreeWidget>
#include <QScreen>
#include <QtTest>
#include <memory>

namespace {

// A shot of count points over -0.1 .. lastTime ms, `held` values in each
// array (count when -1): Vce falls from 20 V, Ic rises to 100 A, Vg is 15 V.
TSchuss MakeShot(int count, int messpunktIndex, double lastTime, int held = -1)
{
    TSchuss shot;
    shot.Count = count;
    shot.MesspunktIndex = messpunktIndex;
    shot.LastTime = lastTime;
    if (held < 0)
        held = count;
    for (int i = 0; i < held; ++i) {
        const double f = count > 1 ? double(i) / (count - 1) : 0;
        shot.TimeValues.append(-0.1 + f * (lastTime + 0.1));
        shot.VceValues.append(20 - 19 * f);
        shot.IcValues.append(100 * f);
        shot.VgValues.append(15 + f);
    }
    return shot;
}

bool Near(double a, double b)
{
    return qAbs(a - b) < 1e-9;
}

} // namespace

class TstRawWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    std::unique_ptr<TFoVK431> main;

    TFoOriginal *raw() const { return FoOriginal; }

    void ShowRaw()
    {
        main->OriginalBtn->click();
        QVERIFY(raw()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(raw(), SafetyNetMs));
    }
    // A drag to the lower right over the middle of the plotting area.
    void Zoom()
    {
        const QRect plot = raw()->UrwertChart->PlotRect();
        const QPoint from = plot.center() - QPoint(plot.width() / 4, plot.height() / 4);
        QTest::mousePress(raw()->UrwertChart, Qt::LeftButton, {}, from);
        QTest::mouseRelease(raw()->UrwertChart, Qt::LeftButton, {}, plot.center());
    }

private slots:
    void initTestCase()
    {
        QuietRaiseWarnings();
        // One application folder and one main window for all cases: the
        // first window writes every missing key, and each one takes a while.
        folder = std::make_unique<TestAppFolder>();
        ResetMeasurementTables();
        main = std::make_unique<TFoVK431>();
        // No devices: the start-up sequence stays out of these tests.
        main->Startuptimer.SetEnabled(false);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get(), SafetyNetMs));
    }
    void cleanupTestCase()
    {
        main.reset();
        folder.reset();
    }
    void init()
    {
        FoVk431 = main.get();
        FoOriginal = new TFoOriginal;
        main->SetRawWindow(FoOriginal);
    }
    void cleanup() { delete FoOriginal; }

    // The window as its creation leaves it: hidden, empty, the series bound
    // to their axes, the margins and the gate axis' place from the settings.
    void creation_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<int>("gatePosition");
        QTest::newRow("form values") << false << QMargins(65, 10, 10, 10) << -60;
        QTest::newRow("stored") << true << QMargins(80, 12, 14, 30) << -75;
    }
    void creation()
    {
        QFETCH(bool, stored);
        QFETCH(QMargins, margins);
        QFETCH(int, gatePosition);
        if (stored) {
            IniWriteInteger(UrwertchartSection, "Rand_Unten", 30);
            IniWriteInteger(UrwertchartSection, "Rand_Links", 80);
            IniWriteInteger(UrwertchartSection, "Rand_Rechts", 14);
            IniWriteInteger(UrwertchartSection, "Rand_Oben", 12);
            IniWriteInteger(UrwertchartSection, "Pos_Gateachse", -75);
            delete FoOriginal;
            FoOriginal = new TFoOriginal;
            main->SetRawWindow(FoOriginal);
        }
        TFoOriginal *w = raw();
        QVERIFY(!w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("XY-Zeit"));
        QVERIFY(w->StaysOnTop());
        // The form's place lies beyond a small screen; the window stays inside it.
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(w->geometry()));
        QCOMPARE(w->UrwertChart->Margins(), margins);
        QCOMPARE(w->GateAxis->Position(), gatePosition);

        TChart *chart = w->UrwertChart;
        QCOMPARE(w->ChannelV->VertAxis(), chart->LeftAxis());
        QCOMPARE(w->MPV->VertAxis(), chart->LeftAxis());
        QCOMPARE(w->ChannelA->VertAxis(), chart->RightAxis());
        QCOMPARE(w->MPA->VertAxis(), chart->RightAxis());
        QCOMPARE(w->ChannelVg->VertAxis(), w->GateAxis);
        QCOMPARE(w->MPVg->VertAxis(), w->GateAxis);
        for (const TChartSeries *s : {w->ChannelA, w->ChannelV, w->ChannelVg, w->MPA, w->MPV, w->MPVg})
            QCOMPARE(s->Count(), 0);
        QVERIFY(w->ZeigStrom->isChecked() && w->ZeigSpannung->isChecked());
        for (const QCheckBox *box : {w->Invert_Vg, w->Marks_Vg, w->Invert_V, w->Marks_V, w->marks_A, w->Invert_A})
            QVERIFY(!box->isChecked());
    }

    // The series are bound by their titles in any letter case; a later
    // series with a title replaces an earlier one.
    void bindsSeriesByTitle()
    {
        TChartSeries *last = raw()->MPVg;
        TChartSeries *gate = raw()->ChannelVg;
        last->SetTitle(QStringLiteral("channelv"));
        raw()->FormCreate();
        QCOMPARE(raw()->ChannelV, last);
        QCOMPARE(raw()->ChannelVg, gate);
        QCOMPARE(raw()->MPVg, last); // "MP Gate" is gone: the field keeps its series
    }

    // Filling from a shot: the three channels always, the measuring points
    // only for an index inside the shot, the time axis from LastTime, the
    // voltage and current axes from the XY chart, the gate axis from its row.
    void fill_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("lastTime");
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("point");
        QTest::newRow("measuring point") << 500 << 200 << 2.0 << 500 << true;
        QTest::newRow("index 0") << 500 << 0 << 2.0 << 500 << false;
        QTest::newRow("index at Count") << 500 << 500 << 2.0 << 500 << false;
        QTest::newRow("index beyond Count") << 500 << 600 << 2.0 << 700 << false;
        QTest::newRow("LastTime 0") << 500 << 200 << 0.0 << 500 << true;
        QTest::newRow("no points") << 0 << 0 << 0.0 << 0 << false;
        QTest::newRow("arrays shorter than Count") << 500 << 400 << 2.0 << 300 << false;
    }
    void fill()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(double, lastTime);
        QFETCH(int, held);
        QFETCH(bool, point);
        main->State.VRow = 3;
        main->State.ARow = 6;
        main->ApplyScales();
        ShowRaw();
        const TSchuss shot = MakeShot(count, index, lastTime, held);
        raw()->UpdateFromShot(shot);

        for (const TChartSeries *channel : {raw()->ChannelA, raw()->ChannelV, raw()->ChannelVg}) {
            QCOMPARE(channel->Count(), qMin(count, held));
            QVERIFY(channel->Active());
            QCOMPARE(channel->XOrder(), TValueOrder::None);
        }
        if (held > 0) {
            QCOMPARE(raw()->ChannelA->YValue(held - 1), shot.IcValues.last());
            QCOMPARE(raw()->ChannelV->YValue(0), 20.0);
            QCOMPARE(raw()->ChannelVg->XValue(held - 1), shot.TimeValues.last());
        }
        for (const TChartSeries *mp : {raw()->MPA, raw()->MPV, raw()->MPVg})
            QCOMPARE(mp->Count(), point ? 1 : 0);
        if (point) {
            QCOMPARE(raw()->MPA->XValue(0), shot.TimeValues[index]);
            QCOMPARE(raw()->MPA->YValue(0), shot.IcValues[index]);
            QCOMPARE(raw()->MPV->YValue(0), shot.VceValues[index]);
            QCOMPARE(raw()->MPVg->YValue(0), shot.VgValues[index]);
        }

        const TChartAxis *bottom = raw()->UrwertChart->BottomAxis();
        QVERIFY(Near(bottom->Minimum(), -0.0505));
        QVERIFY(Near(bottom->Maximum(), lastTime + 0.0505));
        QVERIFY(Near(bottom->Increment(), lastTime / 10));
        for (auto [to, from] : {std::pair{raw()->UrwertChart->LeftAxis(), main->ChartView.XYChart->BottomAxis()},
                                std::pair{raw()->UrwertChart->RightAxis(), main->ChartView.XYChart->LeftAxis()}}) {
            QCOMPARE(to->Title(), from->Title());
            QCOMPARE(to->Minimum(), from->Minimum());
            QCOMPARE(to->Maximum(), from->Maximum());
            QCOMPARE(to->Increment(), from->Increment());
            QCOMPARE(to->ValueFormat(), from->ValueFormat());
        }
        const TChartAxis *gate = raw()->GateAxis;
        QCOMPARE(gate->Title(), Scale_Vg.Einheit);
        QVERIFY(Near(gate->Minimum(), -1.1 * Scale_Vg.Ticks));
        QVERIFY(Near(gate->Maximum(), Scale_Vg.SkalaMax + 1.1 * Scale_Vg.Ticks));
        QCOMPARE(gate->Increment(), Scale_Vg.Ticks);
        QCOMPARE(gate->ValueFormat(), Scale_Vg.Format);
        QCOMPARE(raw()->MPVg->ValueFormat(), Scale_Vg.Format);
        QCOMPARE(raw()->MPV->ValueFormat(), Scale_V[3].Format);
        QCOMPARE(raw()->MPA->ValueFormat(), Scale_A[6].Format);
        QVERIFY(raw()->StaysOnTop());
        QVERIFY(raw()->isVisible());
    }

    // Each channel's curve, axis, measuring point and check boxes take its
    // colour from the main window; the chart takes the wall colours.
    void coloursFromMainWindow()
    {
        TVK431State &s = main->State;
        s.FarbeASkala = 0x0000ff;  // red
        s.FarbeVSkala = 0x00ff00;  // green
        s.FarbeVgSkala = 0xff0000; // blue
        s.FarbeTSkala = 0x808080;
        s.FarbeWall = 0x00ffff;
        s.Farbescope = 0x202020;
        ShowRaw();
        TFoOriginal *w = raw();
        const TChart *chart = w->UrwertChart;
        QCOMPARE(w->ChannelA->SeriesColor(), QColor(Qt::red));
        QCOMPARE(chart->RightAxis()->TitleColor(), QColor(Qt::red));
        QCOMPARE(chart->RightAxis()->LabelsColor(), QColor(Qt::red));
        QCOMPARE(w->MPA->Pointer().brushColor, QColor(Qt::red));
        QCOMPARE(w->marks_A->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(w->Invert_A->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(w->ChannelV->SeriesColor(), QColor(Qt::green));
        QCOMPARE(chart->LeftAxis()->LabelsColor(), QColor(Qt::green));
        QCOMPARE(w->Marks_V->palette().color(QPalette::WindowText), QColor(Qt::green));
        QCOMPARE(w->MPV->Pointer().brushColor, QColor(Qt::green));
        QCOMPARE(w->ChannelVg->SeriesColor(), QColor(Qt::blue));
        QCOMPARE(w->GateAxis->TitleColor(), QColor(Qt::blue));
        QCOMPARE(w->Invert_Vg->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(w->MPVg->Pointer().brushColor, QColor(Qt::blue));
        QCOMPARE(chart->BottomAxis()->LabelsColor(), QColor(128, 128, 128));
        QCOMPARE(chart->Color(), QColor(Qt::yellow));
        QCOMPARE(chart->BackWallColor(), QColor(32, 32, 32));
    }

    // The button shows the window filled from the current shot and hides it;
    // a hidden window keeps the curves it showed.
    void buttonShowsAndHides()
    {
        main->State.CurrentShot = MakeShot(100, 40, 1.0);
        main->OriginalBtn->click();
        QVERIFY(raw()->isVisible());
        QCOMPARE(raw()->ChannelA->Count(), 100);
        QCOMPARE(raw()->MPA->Count(), 1);

        main->OriginalBtn->click();
        QVERIFY(!raw()->isVisible());
        main->State.CurrentShot = MakeShot(60, 0, 3.0);
        main->UpdateRawWindow(main->State.CurrentShot);
        raw()->UpdateFromShot(main->State.CurrentShot);
        QCOMPARE(raw()->ChannelA->Count(), 100);
        QCOMPARE(raw()->MPA->Count(), 1);

        main->OriginalBtn->click();
        QVERIFY(raw()->isVisible());
        QCOMPARE(raw()->ChannelA->Count(), 60);
        QCOMPARE(raw()->MPA->Count(), 0);
        QVERIFY(Near(raw()->UrwertChart->BottomAxis()->Maximum(), 3.0505));
        // While shown, every evaluated shot refills it.
        main->UpdateRawWindow(MakeShot(70, 10, 1.0));
        QCOMPARE(raw()->ChannelA->Count(), 70);
    }

    // The close box hides the window and drops the stay-on-top style; the
    // next fill puts it back.
    void closeBoxDropsStayOnTop()
    {
        ShowRaw();
        QVERIFY(raw()->StaysOnTop());
        QVERIFY(raw()->close());
        QVERIFY(!raw()->isVisible());
        QVERIFY(!raw()->StaysOnTop());
        main->OriginalBtn->click();
        QVERIFY(raw()->isVisible());
        QVERIFY(raw()->StaysOnTop());
    }

    // Each check box works on its own axis or its own measuring point's
    // marks, exactly while it is checked.
    void checkBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("channel"); // 0 voltage, 1 current, 2 gate
        QTest::addColumn<bool>("invert");
        QTest::newRow("Invert_V") << "Invert_V" << 0 << true;
        QTest::newRow("Marks_V") << "Marks_V" << 0 << false;
        QTest::newRow("Invert_A") << "Invert_A" << 1 << true;
        QTest::newRow("marks_A") << "marks_A" << 1 << false;
        QTest::newRow("Invert_Vg") << "Invert_Vg" << 2 << true;
        QTest::newRow("Marks_Vg") << "Marks_Vg" << 2 << false;
    }
    void checkBoxes()
    {
        QFETCH(QString, box);
        QFETCH(int, channel);
        QFETCH(bool, invert);
        main->State.CurrentShot = MakeShot(100, 40, 1.0);
        ShowRaw();
        TFoOriginal *w = raw();
        const TChartAxis *axes[] = {w->UrwertChart->LeftAxis(), w->UrwertChart->RightAxis(), w->GateAxis};
        const TChartSeries *points[] = {w->MPV, w->MPA, w->MPVg};
        auto *check = w->findChild<QCheckBox *>(box);
        QVERIFY(check);
        QVERIFY(check->isVisible());
        for (const bool on : {true, false}) {
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
            QCOMPARE(check->isChecked(), on);
            for (int c = 0; c < 3; ++c) {
                QCOMPARE(axes[c]->Inverted(), on && invert && c == channel);
                QCOMPARE(points[c]->Marks().visible, on && !invert && c == channel);
            }
        }
    }

    // "Strom" and "Spannung" show a channel and its measuring point exactly
    // while checked; a new shot shows the curve again but not the point.
    void menuItems_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("current");
        QTest::newRow("Strom") << "ZeigStrom" << true;
        QTest::newRow("Spannung") << "ZeigSpannung" << false;
    }
    void menuItems()
    {
        QFETCH(QString, item);
        QFETCH(bool, current);
        main->State.CurrentShot = MakeShot(100, 40, 1.0);
        ShowRaw();
        auto *action = raw()->findChild<QAction *>(item);
        QVERIFY(action);
        const TChartSeries *channel = current ? raw()->ChannelA : raw()->ChannelV;
        const TChartSeries *point = current ? raw()->MPA : raw()->MPV;
        const TChartSeries *other = current ? raw()->ChannelV : raw()->ChannelA;

        action->trigger();
        QVERIFY(!action->isChecked());
        QVERIFY(!channel->Active() && !point->Active());
        QVERIFY(other->Active());

        raw()->UpdateFromShot(MakeShot(80, 30, 1.0));
        QVERIFY(!action->isChecked());
        QVERIFY(channel->Active());
        QVERIFY(!point->Active());
        QCOMPARE(point->Count(), 1);

        action->trigger();
        QVERIFY(action->isChecked());
        QVERIFY(channel->Active() && point->Active());
    }

    // A drag zooms; "100 %" undoes it and hides the channels' marks, and
    // leaves the inversions and the measuring points' marks as they are.
    void zoomAndHundredPercent()
    {
        main->State.CurrentShot = MakeShot(1000, 400, 2.0);
        ShowRaw();
        TFoOriginal *w = raw();
        w->Invert_V->setChecked(true);
        w->Marks_V->setChecked(true);
        TChartMarks marks = w->ChannelV->Marks();
        marks.visible = true;
        w->ChannelV->SetMarks(marks);
        w->ChannelA->SetMarks(marks);
        const TChartAxis *bottom = w->UrwertChart->BottomAxis();

        Zoom();
        QVERIFY(w->UrwertChart->IsZoomed());
        QVERIFY(bottom->Minimum() > -0.0505 && bottom->Maximum() < 2.0505);

        w->N1001->trigger();
        QVERIFY(!w->UrwertChart->IsZoomed());
        QVERIFY(Near(bottom->Minimum(), -0.0505) && Near(bottom->Maximum(), 2.0505));
        QVERIFY(!w->ChannelV->Marks().visible && !w->ChannelA->Marks().visible);
        QVERIFY(w->UrwertChart->LeftAxis()->Inverted());
        QVERIFY(w->MPV->Marks().visible);
        QVERIFY(!w->N1001->isChecked());

        // A new shot sets the ranges of the axes it shows again.
        Zoom();
        QVERIFY(bottom->Zoomed());
        w->UpdateFromShot(main->State.CurrentShot);
        for (const TChartAxis *axis : std::initializer_list<const TChartAxis *>{
                 bottom, w->UrwertChart->LeftAxis(), w->UrwertChart->RightAxis(), w->GateAxis})
            QVERIFY(!axis->Zoomed());
    }

    // "Grafik setup" and a double click on the chart run the chart editor on
    // the window's chart.
    void chartEditor_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("menu") << false;
        QTest::newRow("double click") << true;
    }
    void chartEditor()
    {
        QFETCH(bool, doubleClick);
        ShowRaw();
        QStringList titles;
        WhenModal<TChartEditor>([](TChartEditor *) { return true; },
                                [&titles](TChartEditor *editor) {
                                    const QTreeWidgetItem *series = editor->tree->topLevelItem(0);
                                    for (int i = 0; i < series->childCount(); ++i)
                                        titles << series->child(i)->text(0);
                                    editor->reject();
                                });
        if (doubleClick)
            QTest::mouseDClick(raw()->UrwertChart, Qt::LeftButton, {}, raw()->UrwertChart->PlotRect().center());
        else
            raw()->Grafiksetup1->trigger();
        QCOMPARE(titles, (QStringList{"ChannelV", "ChannelA", "ChannelGate", "MP A", "MP V", "MP Gate"}));
    }

    // Keys pressed in the window do nothing: a focused check box ignores
    // Space, and a key bound application-wide elsewhere does not fire.
    void keysSwallowed()
    {
        ShowRaw();
        raw()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(raw(), SafetyNetMs));
        int fired = 0;
        QShortcut shortcut(QKeySequence(Qt::Key_F2), main.get());
        shortcut.setContext(Qt::ApplicationShortcut);
        connect(&shortcut, &QShortcut::activated, this, [&fired] { ++fired; });
        raw()->Marks_V->setFocus();
        QTest::keyClick(raw()->Marks_V, Qt::Key_Space);
        QTest::keyClick(raw()->Marks_V, Qt::Key_F2);
        QTest::keyClick(raw(), Qt::Key_F2);
        QVERIFY(!raw()->Marks_V->isChecked());
        QCOMPARE(fired, 0);
        QVERIFY(raw()->isVisible());
        // The same key in the main window reaches its shortcut.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get(), SafetyNetMs));
        QTest::keyClick(main.get(), Qt::Key_F2);
        QCOMPARE(fired, 1);
    }

    // A manual shot on the simulated bench reaches the shown window: every
    // point of the record, the measuring point where the shot put it.
    void shotFromTheBench()
    {
        StartMessageWindow();
        // The oscilloscope stand-in finds the fired pulse through this file.
        const QString state = UseOwnSimState(QStringLiteral("rawwindow"));
        TBenchWindow bench(state);
        QVERIFY(bench.Start());
        FoVk431 = bench.window();
        bench.window()->SetRawWindow(FoOriginal);
        bench.window()->OriginalBtn->click();
        QVERIFY(raw()->isVisible());
        bench.SetMode(0);
        bench.window()->StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(raw()->ChannelA->Count() > 0, SafetyNetMs);
        const TSchuss &shot = bench.window()->State.CurrentShot;
        QCOMPARE(raw()->ChannelA->Count(), qsizetype(shot.Count));
        QVERIFY(shot.MesspunktIndex > 0);
        QCOMPARE(raw()->MPA->Count(), 1);
        QCOMPARE(raw()->MPA->XValue(0), shot.TimeValues[shot.MesspunktIndex]);
        QCOMPARE(raw()->MPA->YValue(0), shot.IcValues[shot.MesspunktIndex]);
        QVERIFY(Near(raw()->UrwertChart->BottomAxis()->Maximum(), shot.LastTime + 0.0505));
        QVERIFY(shot.LastTime > 0);
        bench.Stop();
        delete FoMsg;
    }
};

QTEST_MAIN(TstRawWindow)
#include "tst_rawwindow.moc"
