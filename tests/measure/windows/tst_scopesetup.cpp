// The scope set-up: what the dialog shows for the stored values and what OK
// takes back, closing it without OK and Esc leaving it open, the main
// window's applying, storing and re-arming after it on the simulated bench
// with an unchanged rate kept as asked for, the timing typed key by key and
// stored as meant in both decimal settings, and the language chooser
// reached from it re-translating the open windows.

#include "benchwindow.h"
#include "measurefixture.h"
#include "measuretest.h"
#include "testsupport.h"

#include "chartaxis.h"
#include "chartlayer.h"
#include "chartseries.h"
#include "colorbox.h"
#include "spinedit.h"
#include "tfoscopesetup.h"
#include "tfovk431.h"
#include "uhs4dll.h"
#include "vk431ranges.h"
#include "vk431settings.h"
#include "vk431state.h"
#include "vkportsettings.h"

#include "qvpolyglotun.h"
#include "znlib_msg.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_translator.h"
#include "znlib_vars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// The values that the dialog edits, in and out.
struct TSetupValues {
    quint32 rate = 50000000;
    quint32 time = 10000000;
    qint32 oversampling = 1;
    qint32 trigger = 10;
    int ansteigend = 0, abfallend = 0, vSkala = 0, vgSkala = 0, aSkala = 0, tSkala = 0;
    int scope = 0xFFFFFF, wall = 0x808080, cursor = 0x00FFFF;
    bool manuell = false, oc = false, tc = false;
    bool operator==(const TSetupValues &) const = default;
};

void Execute(TSetupValues &v)
{
    ExecuteScopeSetup(v.rate, v.time, v.oversampling, v.trigger, v.ansteigend, v.abfallend, v.vSkala, v.vgSkala,
                      v.aSkala, v.tSkala, v.scope, v.wall, v.cursor, v.manuell, v.oc, v.tc);
}

// Runs the action on the set-up dialog once it is shown modally.
void WhenSetupShown(std::function<void(TFoScopeSetup *)> action)
{
    WhenModal<TFoScopeSetup>([](TFoScopeSetup *) { return true; }, action);
}

int IndexOfName(const QComboBox *box, const QString &name)
{
    return box->findText(name);
}

} // namespace

Q_DECLARE_METATYPE(std::function<void(TFoScopeSetup *)>)
Q_DECLARE_METATYPE(TSetupValues)

class TstScopeSetup : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    std::unique_ptr<TBenchWindow> bench;

private slots:
    void initTestCase()
    {
        QuietRaiseWarnings();
        // The number formats the program's start-up forces, before any window.
        QLocale german(QLocale::German, QLocale::Germany);
        german.setNumberOptions(QLocale::OmitGroupSeparator);
        QLocale::setDefault(german);
        UseOwnSimState(QStringLiteral("scopesetup"));
    }
    void init()
    {
        folder = std::make_unique<TestAppFolder>();
        ResetProgramGlobals();
        FoScopeSetup = new TFoScopeSetup;
    }
    void cleanup()
    {
        bench.reset();
        delete FoScopeSetup.data();
        delete FoMsg;
        if (ZnTranslator) {
            delete ZnTranslator.data();
            FinalizePolyglotUnit();
        }
        folder.reset();
    }

    // The form as it is built: caption, groups, the nine colour boxes with
    // their names and swatches, the limits of the timing edits.
    void builtForm()
    {
        TFoScopeSetup *f = FoScopeSetup;
        QCOMPARE(f->windowTitle(), QStringLiteral("VK518 Setup"));
        QCOMPARE(f->Darstellung->title(), QStringLiteral("Darstellung"));
        QCOMPARE(f->Schussanzeige->title(), QStringLiteral("Schussanzeige"));
        QCOMPARE(f->ADC->title(), QStringLiteral("ADC"));
        QCOMPARE(f->BitBtn1->text(), QStringLiteral("Sprache auswählen"));
        QVERIFY(f->minimumWidth() >= 640 && f->minimumHeight() >= 240);
        const QList<TColorBox *> boxes = f->Darstellung->findChildren<TColorBox *>();
        QCOMPARE(boxes.size(), 9);
        for (const TColorBox *box : boxes) {
            QCOMPARE(IndexOfName(box, QStringLiteral("Black")), 0);
            QVERIFY(IndexOfName(box, QStringLiteral("Fuchsia")) >= 0);
            QVERIFY(IndexOfName(box, QStringLiteral("MoneyGreen")) >= 0); // extended
            QVERIFY(IndexOfName(box, QStringLiteral("BtnFace")) >= 0);    // system
            QVERIFY(!box->itemIcon(0).isNull());
        }
        QCOMPARE(f->EditTBase->minimum(), 1.0);
        QCOMPARE(f->EditTBase->maximum(), 100.0);
        QCOMPARE(f->EditSampleRate->maximum(), 20.0);
        QCOMPARE(f->EditTriggeroffset->maximum(), 10.0);
        QCOMPARE(f->EditTriggeroffset->singleStep(), 5.0);
        QCOMPARE(f->EditOversample->decimals(), 0);
    }

    // The built-in values show as the edits can hold them; OK takes each
    // value back by its rule.
    void okTakesValuesBack_data()
    {
        QTest::addColumn<std::function<void(TFoScopeSetup *)>>("edit");
        QTest::addColumn<TSetupValues>("expected");
        TSetupValues builtIn;
        builtIn.rate = 20000000; // the edit stops at 20 MHz
        QTest::newRow("untouched") << std::function<void(TFoScopeSetup *)>([](TFoScopeSetup *) {}) << builtIn;
        TSetupValues v = builtIn;
        v.time = 2500000;
        QTest::newRow("2.5 ms") << std::function<void(TFoScopeSetup *)>([](TFoScopeSetup *f) {
            f->EditTBase->setValue(2.5);
        }) << v;
        v = builtIn;
        v.time = 100000000;
        QTest::newRow("record time above the limit") << std::function<void(TFoScopeSetup *)>(
            [](TFoScopeSetup *f) { f->TBaseValue.SetValue(250); }) << v;
        v = builtIn;
        v.trigger = 7;
        QTest::newRow("7.9 % truncated") << std::function<void(TFoScopeSetup *)>([](TFoScopeSetup *f) {
            f->EditTriggeroffset->setValue(7.9);
        }) << v;
        v = builtIn;
        v.rate = 12345679; // 12.3456789 MHz rounded to whole hertz
        QTest::newRow("sample rate rounded") << std::function<void(TFoScopeSetup *)>([](TFoScopeSetup *f) {
            f->SampleRateValue.SetValue(12.3456789);
        }) << v;
        v = builtIn;
        v.oversampling = 4;
        QTest::newRow("averaging rounds") << std::function<void(TFoScopeSetup *)>([](TFoScopeSetup *f) {
            f->OversampleValue.SetValue(3.6);
        }) << v;
        v = builtIn;
        v.vSkala = 0x0000FF;
        v.manuell = true;
        v.tc = true;
        QTest::newRow("colour and shot display") << std::function<void(TFoScopeSetup *)>([](TFoScopeSetup *f) {
            f->EditFarbeSkalav->setCurrentIndex(f->EditFarbeSkalav->findText(QStringLiteral("Red")));
            QTest::mouseClick(f->checkM, Qt::LeftButton);
            QTest::mouseClick(f->checkT, Qt::LeftButton);
        }) << v;
        v = builtIn;
        v.wall = int(0xFF00000F);
        QTest::newRow("system colour keeps its code") << std::function<void(TFoScopeSetup *)>(
            [](TFoScopeSetup *f) {
                f->editFarbepanel->setCurrentIndex(f->editFarbepanel->findText(QStringLiteral("BtnFace")));
            }) << v;
    }
    void okTakesValuesBack()
    {
        QFETCH(std::function<void(TFoScopeSetup *)>, edit);
        QFETCH(TSetupValues, expected);
        TSetupValues v;
        bool checked = false;
        WhenSetupShown([&](TFoScopeSetup *f) {
            checked = f->EditSampleRate->value() == 20 && f->EditTBase->value() == 10
                      && f->EditTriggeroffset->value() == 10 && f->EditOversample->value() == 1
                      && f->EditFarbeScope->currentText() == QStringLiteral("White")
                      && f->editFarbepanel->currentText() == QStringLiteral("Gray")
                      && f->EditFarbecursor->currentText() == QStringLiteral("Yellow") && !f->checkM->isChecked();
            edit(f);
            QTest::mouseClick(f->OkGbt, Qt::LeftButton);
        });
        Execute(v);
        QVERIFY(checked);
        QCOMPARE(v.rate, expected.rate);
        QCOMPARE(v.time, expected.time);
        QCOMPARE(v.trigger, expected.trigger);
        QCOMPARE(v.oversampling, expected.oversampling);
        QVERIFY(v == expected);
    }

    // A colour that the box does not list comes back as it was; closing the
    // dialog with its border's close button leaves every value unchanged.
    void unlistedColourAndClose()
    {
        TSetupValues v;
        v.rate = 20000000;
        v.tSkala = 0x123456;
        v.time = 2500000;
        v.manuell = true;
        const TSetupValues before = v;
        WhenSetupShown([](TFoScopeSetup *f) {
            QTest::mouseClick(f->OkGbt, Qt::LeftButton);
        });
        Execute(v);
        QVERIFY(v == before);
        WhenSetupShown([](TFoScopeSetup *f) {
            f->EditTBase->setValue(50);
            f->EditFarbeSkalat->setCurrentIndex(0);
            QTest::mouseClick(f->checkM, Qt::LeftButton);
            f->close();
        });
        Execute(v);
        QVERIFY(v == before);
    }

    // On the bench: OK with a shorter record and a new rising colour
    // stores the values, re-arms with them and redraws the shown shot in the
    // new colour; clearing "Manueller Betrieb" later stores "nein", keeps
    // the other two flags, and shots in manual mode no longer show.
    void runOnTheBench()
    {
        bench = std::make_unique<TBenchWindow>(SimStatePath());
        QVERIFY(bench->Start());
        TFoVK431 *w = bench->window();
        TVK431State &s = w->State;
        s.Schussanzeige_manuell = true;
        s.Schussanzeige_tc = true;
        QCOMPARE(RecordLength, 300000); // 10 ms at 50 MHz and twice the pre-trigger
        TSchuss shot;
        shot.Count = 3;
        shot.MesspunktIndex = 1;
        shot.VceValues = {0, 1, 2};
        shot.IcValues = {0, 10, 20};
        s.CurrentShot = shot;
        w->ShowShot(shot);
        QVERIFY(s.ShotShown);

        WhenSetupShown([](TFoScopeSetup *f) {
            QVERIFY(f->checkM->isChecked());
            f->EditTBase->setValue(2.5);
            f->EDITFarbeansteigend->setCurrentIndex(f->EDITFarbeansteigend->findText(QStringLiteral("Blue")));
            QTest::mouseClick(f->OkGbt, Qt::LeftButton);
        });
        QTest::mouseClick(w->SetupBtn, Qt::LeftButton);

        QMap<QString, QString> mode = Keys(*folder, QStringLiteral("BETRIEBSART"));
        QCOMPARE(mode.value(QStringLiteral("SampleTime_ns")), QStringLiteral("2500000"));
        QCOMPARE(mode.value(QStringLiteral("Samplerate_Hz")), QStringLiteral("20000000"));
        QCOMPARE(mode.value(QStringLiteral("TriggerOffset")), QStringLiteral("10"));
        QCOMPARE(mode.value(QStringLiteral("Oversampling")), QStringLiteral("1"));
        QMap<QString, QString> chart = Keys(*folder, QStringLiteral("CHARTEINSTELLUNGEN"));
        QCOMPARE(chart.value(QStringLiteral("Farbeansteigend")), QString::number(0xFF0000));
        QCOMPARE(chart.value(QStringLiteral("Farbescope")), QString::number(0xFFFFFF));
        // Armed with the new timing: the instrument's rate under 20 MHz
        // (50 MHz / 3), 2.5 ms of it after twice the pre-trigger.
        QCOMPARE(SamplerateInForce_Hz, 16666666u);
        QCOMPARE(RecordLength, 2 * PreTriggerSamples + 41667);
        QCOMPARE(s.CurrentScopeState, ScopeState::Aktiv);
        // The shown shot was drawn again in the new rising colour.
        QCOMPARE(w->ChartView.SerieSchuss->PointColor(0), QColor(Qt::blue));

        WhenSetupShown([](TFoScopeSetup *f) {
            QCOMPARE(f->EditTBase->value(), 2.5);
            QTest::mouseClick(f->checkM, Qt::LeftButton);
            QTest::mouseClick(f->OkGbt, Qt::LeftButton);
        });
        QTest::mouseClick(w->SetupBtn, Qt::LeftButton);
        chart = Keys(*folder, QStringLiteral("CHARTEINSTELLUNGEN"));
        const QString section = QStringLiteral("Charteinstellungen");
        QVERIFY(QStringList({"nein", "false"}).contains(chart.value(QStringLiteral("Schussanzeige_manuell"))));
        QCOMPARE(IniReadBool(section, QStringLiteral("Schussanzeige_manuell"), true), false);
        QCOMPARE(IniReadBool(section, QStringLiteral("Schussanzeige_oc"), true), false);
        QCOMPARE(IniReadBool(section, QStringLiteral("Schussanzeige_tc"), false), true);
        // The second OK kept the rate asked for, not the one in force.
        QCOMPARE(Keys(*folder, QStringLiteral("BETRIEBSART")).value(QStringLiteral("Samplerate_Hz")),
                 QStringLiteral("20000000"));
        TSchuss later = shot;
        later.IcValues = {0, 30, 60};
        w->ShowShot(later);
        QCOMPARE(w->ChartView.SerieSchuss->YValue(2), 20.0);
    }

    // OK without a change keeps the rate asked for, in the settings, in the
    // file and in what the exit writes, however often it is pressed; the
    // rate in force (50 MHz / 3 for 20 MHz) times the record and the shot.
    void unchangedRateStays()
    {
        bench = std::make_unique<TBenchWindow>(SimStatePath());
        QVERIFY(bench->Start());
        TFoVK431 *w = bench->window();
        const auto storedRate = [this] {
            return Keys(*folder, QStringLiteral("BETRIEBSART")).value(QStringLiteral("Samplerate_Hz"));
        };
        for (int press = 1; press <= 3; ++press) {
            double shown = 0;
            WhenSetupShown([&shown](TFoScopeSetup *f) {
                shown = f->EditSampleRate->value();
                QTest::mouseClick(f->OkGbt, Qt::LeftButton);
            });
            QTest::mouseClick(w->SetupBtn, Qt::LeftButton);
            QCOMPARE(shown, 20.0);
            QCOMPARE(Samplerate_Hz, 20000000u);
            QCOMPARE(storedRate(), QStringLiteral("20000000"));
            // 10 ms at 16.67 MHz: 166667 samples after twice the pre-trigger.
            QCOMPARE(PreTriggerSamples, 16667);
            QCOMPARE(RecordLength, 200001);
        }
        SaveMeasurementSettings(w->State);
        QCOMPARE(storedRate(), QStringLiteral("20000000"));

        bench->SetMode(0);
        w->StartStop();
        QTRY_COMPARE_WITH_TIMEOUT(w->State.CurrentShot.Count, 200001, SafetyNetMs);
        const TSchuss &shot = w->State.CurrentShot;
        QCOMPARE(shot.TimeValues[PreTriggerSamples], 0.0);
        const double lastTime = (200000 - 16667) * 1000.0 / 16666666;
        QVERIFY2(qAbs(shot.LastTime - lastTime) < 1e-9, qPrintable(QString::number(shot.LastTime, 'g', 12)));
    }

    // Typed into a timing edit and ended with Enter (which presses OK) on
    // the bench: the settings hold what was meant, with either decimal mark,
    // ties to even, and a value beyond a limit at the nearer limit.
    void typedTimingStored_data()
    {
        QTest::addColumn<int>("decimalCode");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        for (const int code : {44, 46}) {
            const char *setting = code == 44 ? "comma" : "point";
            QTest::addRow("record time, point, %s setting", setting)
                << code << "EditTBase" << "2.5" << "SampleTime_ns" << "2500000";
            QTest::addRow("record time, comma, %s setting", setting)
                << code << "EditTBase" << "2,5" << "SampleTime_ns" << "2500000";
            QTest::addRow("pre-trigger truncated, %s setting", setting)
                << code << "EditTriggeroffset" << "7.9" << "TriggerOffset" << "7";
        }
        QTest::newRow("sample rate, tie to even") << 44 << "EditSampleRate" << "12,345" << "Samplerate_Hz"
                                                  << "12340000";
        QTest::newRow("pre-trigger, negative") << 44 << "EditTriggeroffset" << "-5" << "TriggerOffset" << "1";
        QTest::newRow("averaging, decimal mark rounds") << 44 << "EditOversample" << "2,5" << "Oversampling"
                                                        << "2";
    }
    void typedTimingStored()
    {
        QFETCH(int, decimalCode);
        QFETCH(QString, edit);
        QFETCH(QString, keys);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        IniWriteInteger(QStringLiteral("PROGRAMM"), QStringLiteral("CSV_Kommazeichen_Wert"), decimalCode);
        LoadProgramSettings();
        bench = std::make_unique<TBenchWindow>(SimStatePath());
        QVERIFY(bench->Start());
        bool closed = false;
        WhenSetupShown([&](TFoScopeSetup *f) {
            auto *field = f->findChild<TSpinEdit *>(edit);
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, keys);
            QTest::keyClick(field, Qt::Key_Enter);
            closed = !f->isVisible();
        });
        QTest::mouseClick(bench->window()->SetupBtn, Qt::LeftButton);
        QVERIFY(closed);
        QCOMPARE(Keys(*folder, QStringLiteral("BETRIEBSART")).value(key), stored);
    }

    // Without a cancel button Esc ends nothing, wherever the focus is; the
    // dialog stays open and its OK still takes the values.
    void escapeKeepsTheDialogOpen()
    {
        TSetupValues v;
        v.rate = 20000000;
        QStringList closedBy;
        WhenSetupShown([&closedBy](TFoScopeSetup *f) {
            f->EditTBase->setValue(50);
            const QList<QWidget *> targets{f->EditTBase, f->EditFarbeScope, f->OkGbt, f};
            for (QWidget *target : targets) {
                target->setFocus();
                QTest::keyClick(target, Qt::Key_Escape);
                if (!f->isVisible())
                    closedBy << target->objectName();
            }
            if (f->isVisible())
                QTest::mouseClick(f->OkGbt, Qt::LeftButton);
        });
        Execute(v);
        QCOMPARE(closedBy, QStringList());
        QCOMPARE(v.time, 50000000u);
    }

    // Closing without OK keeps the values, but the axes take them, the
    // settings are written and the oscilloscope is armed all the same.
    void closeStillAppliesStoresAndArms()
    {
        bench = std::make_unique<TBenchWindow>(SimStatePath());
        QVERIFY(bench->Start());
        TFoVK431 *w = bench->window();
        TVK431State &s = w->State;
        // Values that differ from what the axes, the file and the instrument have.
        s.FarbeVSkala = VkColor::Red;
        SampleTime_ns = 4000000;
        IniWriteInteger(QStringLiteral("Charteinstellungen"), QStringLiteral("FarbeVSkala"), VkColor::Green);
        IniWriteInteger(QStringLiteral("Betriebsart"), QStringLiteral("Oversampling"), 7);
        QCOMPARE(RecordLength, 300000);

        WhenSetupShown([](TFoScopeSetup *f) {
            f->EditTBase->setValue(80);
            f->close();
        });
        w->RunScopeSetup();

        QCOMPARE(SampleTime_ns, 4000000u);
        QCOMPARE(w->ChartView.XYChart->BottomAxis()->Axis()->tickLabelColor(), QColor(Qt::red));
        QCOMPARE(Keys(*folder, QStringLiteral("CHARTEINSTELLUNGEN")).value(QStringLiteral("FarbeVSkala")),
                 QString::number(VkColor::Red));
        QCOMPARE(Keys(*folder, QStringLiteral("BETRIEBSART")).value(QStringLiteral("Oversampling")),
                 QStringLiteral("1"));
        QCOMPARE(RecordLength, 2 * PreTriggerSamples + 200000); // 4 ms at 50 MHz
        QCOMPARE(s.CurrentScopeState, ScopeState::Aktiv);
    }

    // "Sprache auswählen" opens the chooser; the language chosen there
    // re-translates the dialog and the main window at once.
    void languageChangeRetranslates()
    {
        Resourcepath = folder->path() + QStringLiteral("/Resource");
        folder->writeFile(QStringLiteral("Resource/1031.lng"), "[Global]\r\n\r\n");
        folder->writeFile(QStringLiteral("Resource/1033.lng"),
                          "[TFoScopeSetup]\r\nBitBtn1.Caption='Choose language'\r\n"
                          "checkM.Caption='Manual mode'\r\nDarstellung.Caption='Display'\r\n\r\n"
                          "[TFoVK431]\r\nSetupBtn.Hint='(F5) Set-up'\r\n\r\n"
                          "[Global]\r\n\r\n");
        CurrentLCID = 0;
        InitializePolyglotUnit();
        ZnTranslator = new TZnTranslator;
        ZnTranslator->SetLanguage(1031);
        delete FoScopeSetup.data();
        FoScopeSetup = new TFoScopeSetup;
        TFoVK431 w;
        w.Startuptimer.SetEnabled(false);
        const QString setupHint = w.SetupBtn->toolTip();
        QCOMPARE(FoScopeSetup->BitBtn1->text(), QStringLiteral("Sprache auswählen"));

        QString inDialog;
        WhenSetupShown([&inDialog](TFoScopeSetup *f) {
            WhenModal<TZnTranslator>([](TZnTranslator *) { return true; }, [](TZnTranslator *chooser) {
                QTableWidget *grid = chooser->Localesview;
                for (int row = 0; row < grid->rowCount(); ++row)
                    if (grid->item(row, 1) && grid->item(row, 1)->text() == QStringLiteral("1033"))
                        grid->selectRow(row);
                QTest::mouseClick(chooser->OKBtn, Qt::LeftButton);
            });
            QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
            inDialog = f->BitBtn1->text(); // translated while the dialog is still open
            f->close();
        });
        TSetupValues v;
        Execute(v);

        QCOMPARE(inDialog, QStringLiteral("Choose language"));
        QCOMPARE(CurrentLCID, 1033);
        QCOMPARE(FoScopeSetup->checkM->text(), QStringLiteral("Manual mode"));
        QCOMPARE(FoScopeSetup->Darstellung->title(), QStringLiteral("Display"));
        QVERIFY(setupHint != QStringLiteral("(F5) Set-up"));
        QCOMPARE(w.SetupBtn->toolTip(), QStringLiteral("(F5) Set-up"));
        QCOMPARE(IniReadInteger(QStringLiteral("PROGRAMM"), QStringLiteral("Language"), 0), 1033);
    }
};

QTEST_MAIN(TstScopeSetup)
#include "tst_scopesetup.moc"
