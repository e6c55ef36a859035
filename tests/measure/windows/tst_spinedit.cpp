// The main window's number edits typed key by key: the bound value follows
// every key, and its echo leaves the field as the user types it, with either
// decimal character; limits and decimals apply when the typing ends. On the
// simulated bench the pulse parameters typed go to the set and into the
// settings as meant, in both decimal settings.

#include "benchwindow.h"
#include "measurefixture.h"
#include "measuretest.h"
#include "testsupport.h"

#include "spinedit.h"
#include "tfovk431.h"
#include "vk431state.h"

#include "znlib_progsettings.h"
#include "znlib_settings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <memory>

class TstSpinEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    std::unique_ptr<TFoVK431> window;
    std::unique_ptr<TBenchWindow> bench;
    QByteArray firstStartSettings;

    // Types the keys into the edit; "\b" is the backspace key.
    static void Type(QWidget *edit, const QString &keys)
    {
        for (const QChar c : keys) {
            if (c == u'\b')
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClicks(edit, QString(c));
        }
    }

private slots:
    void initTestCase()
    {
        QuietRaiseWarnings();
        // The number formats the program's start-up forces, before any window:
        // the locale's group separator is the point.
        QLocale german(QLocale::German, QLocale::Germany);
        german.setNumberOptions(QLocale::OmitGroupSeparator);
        QLocale::setDefault(german);
        firstStartSettings = FirstStartSettings();
        QVERIFY(!firstStartSettings.isEmpty());
    }
    void init()
    {
        folder = std::make_unique<TestAppFolder>();
        folder->writeSettings(firstStartSettings);
        ResetProgramGlobals();
    }
    void cleanup()
    {
        bench.reset();
        window.reset();
        delete FoMsg;
        folder.reset();
    }

    void typedKeyByKey_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("decimalCode");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("finish"); // Enter ends the typing
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("gate voltage, comma") << "EditGateSpannung" << 0 << 44 << "7,25" << false << 7.25 << "7,25";
        QTest::newRow("gate voltage, point") << "EditGateSpannung" << 0 << 46 << "7.25" << false << 7.25 << "7.25";
        QTest::newRow("Vce target, comma") << "EditSpannung_T" << 2 << 44 << "7,25" << false << 7.25 << "7,25";
        QTest::newRow("Vce target, point") << "EditSpannung_T" << 2 << 46 << "7.25" << true << 7.25 << "7.25";
        QTest::newRow("one decimal") << "editlaststrom" << 0 << 44 << "123,4" << false << 123.4 << "123,4";
        QTest::newRow("whole numbers") << "editLastdauer" << 0 << 44 << "250" << false << 250.0 << "250";
        QTest::newRow("fewer decimals, finished") << "EditGateSpannung" << 0 << 44 << "7,2" << true << 7.2 << "7,20";
        QTest::newRow("above the maximum") << "EditGateSpannung" << 0 << 44 << "25" << true << 20.0 << "20,00";
        QTest::newRow("backspace, retyped") << "EditGateSpannung" << 0 << 44 << "7,29\b5" << false << 7.25 << "7,25";
        QTest::newRow("all erased, retyped")
            << "EditGateSpannung" << 0 << 46 << "7.2\b\b\b12.5" << true << 12.5 << "12.50";
    }
    void typedKeyByKey()
    {
        QFETCH(QString, edit);
        QFETCH(int, mode);
        QFETCH(int, decimalCode);
        QFETCH(QString, keys);
        QFETCH(bool, finish);
        QFETCH(double, value);
        QFETCH(QString, text);
        IniWriteInteger(QStringLiteral("PROGRAMM"), QStringLiteral("CSV_Kommazeichen_Wert"), decimalCode);
        LoadProgramSettings();
        window = NewWindowWithoutDevices();
        window->EditBetriebsart->setCurrentIndex(mode);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), SafetyNetMs));

        auto *field = window->findChild<TSpinEdit *>(edit);
        QVERIFY(field && field->isVisible());
        // The last value the change handlers saw.
        double seen = -1;
        const QObject listening;
        connect(&field->Bound(), &TSpinValue::changed, &listening, [&] { seen = field->Bound().Value(); });
        field->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), SafetyNetMs);
        field->selectAll();
        Type(field, keys);
        if (finish)
            QTest::keyClick(field, Qt::Key_Enter);

        QCOMPARE(field->value(), value);
        QCOMPARE(field->text(), text);
        QCOMPARE(field->Bound().Value(), value);
        QCOMPARE(seen, value);
    }

    // A value set by code with more decimals than the edit shows (a stored
    // setting written by hand) shows as the setpoint is rounded from it.
    void valueSetByCodeShowsTheSetpoint()
    {
        window = NewWindowWithoutDevices();
        window->State.EditGateSpannung.SetValue(12.125);
        window->State.editlaststrom.SetValue(12.25);
        QCOMPARE(window->EditGateSpannung->text(), QStringLiteral("12,12"));
        QCOMPARE(window->editlaststrom->text(), QStringLiteral("12,2"));
        QCOMPARE(window->State.EditGateSpannung.Value(), 12.125);
    }

    // Typed into a pulse parameter edit and ended with Enter: the field shows
    // what goes to the set, one "P" carries it (load current in tenths and
    // gate voltage in hundredths, ties to even), and the settings keep it.
    // The parameters before: 10 A, 100 µs, 100 mA, 15 V.
    void typedReachesTheSet_data()
    {
        QTest::addColumn<int>("decimalCode");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown"); // with the comma; the point setting shows a point
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored"); // as shown
        // The rows about the decimal mark run in both decimal settings.
        const struct {
            const char *name, *edit, *keys, *shown, *command, *key, *stored;
            bool bothSettings;
        } rows[] = {
            {"gate voltage, point", "EditGateSpannung", "1.5", "1,50", "P100,100,100,150;", "Gatespannung", "1,50",
             true},
            {"gate voltage, comma", "EditGateSpannung", "1,5", "1,50", "P100,100,100,150;", "Gatespannung", "1,50",
             true},
            {"gate voltage, tie to even", "EditGateSpannung", "12.125", "12,12", "P100,100,100,1212;",
             "Gatespannung", "12,12", true},
            {"load current, tie to even", "editlaststrom", "12,25", "12,2", "P122,100,100,1500;", "LastStrom", "12",
             true},
            {"gate voltage, negative", "EditGateSpannung", "-5", "1,00", "P100,100,100,100;", "Gatespannung", "1,00",
             false},
            {"gate voltage, above the limit", "EditGateSpannung", "25", "20,00", "P100,100,100,2000;",
             "Gatespannung", "20,00", false},
            {"gate current, decimal mark rounds", "EditGateStrom", "150.5", "150", "P100,100,150,1500;",
             "GateStrom", "150", false},
            {"load duration, decimal mark rounds", "editLastdauer", "251,5", "252", "P100,252,100,1500;",
             "Lastdauer", "252", false},
        };
        for (const int code : {44, 46}) {
            for (const auto &r : rows) {
                if (code == 46 && !r.bothSettings)
                    continue;
                QString shown = QString::fromUtf8(r.shown), stored = QString::fromUtf8(r.stored);
                if (code == 46) {
                    shown.replace(u',', u'.');
                    stored.replace(u',', u'.');
                }
                QTest::addRow("%s, %s setting", r.name, code == 44 ? "comma" : "point")
                    << code << r.edit << r.keys << shown << r.command << r.key << stored;
            }
        }
    }
    void typedReachesTheSet()
    {
        QFETCH(int, decimalCode);
        QFETCH(QString, edit);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, command);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        IniWriteInteger(QStringLiteral("PROGRAMM"), QStringLiteral("CSV_Kommazeichen_Wert"), decimalCode);
        LoadProgramSettings();
        const QString section = QStringLiteral("Betriebsart");
        IniWriteInteger(section, QStringLiteral("LastStrom"), 10);
        IniWriteInteger(section, QStringLiteral("Lastdauer"), 100);
        IniWriteInteger(section, QStringLiteral("GateStrom"), 100);
        IniWriteFloat(section, QStringLiteral("Gatespannung"), 2, 15);
        // The parameters go out this long after the last change.
        IniWriteInteger(section, QStringLiteral("Verstelldelay"), 20);
        bench = std::make_unique<TBenchWindow>();
        QVERIFY(bench->Start());
        TFoVK431 *w = bench->window();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w, SafetyNetMs));

        auto *field = w->findChild<TSpinEdit *>(edit);
        QVERIFY(field && field->isVisible());
        field->setFocus();
        field->selectAll();
        Type(field, keys);
        QTest::keyClick(field, Qt::Key_Enter);
        QCOMPARE(field->text(), shown);

        const auto parameters = [this] {
            QStringList sent;
            for (const QString &c : bench->SimCommands())
                if (c.startsWith(u'P'))
                    sent << c;
            return sent;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!parameters().isEmpty(), SafetyNetMs);
        QCOMPARE(parameters(), QStringList{command});
        QCOMPARE(Keys(*folder, QStringLiteral("BETRIEBSART")).value(key), stored);
    }
};

QTEST_MAIN(TstSpinEdit)
#include "tst_spinedit.moc"
