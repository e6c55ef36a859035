// The main window's number edits typed key by key: the bound value follows
// every key, and its echo leaves the field as the user types it, with either
// decimal character; limits and decimals apply when the typing ends.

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
};

QTEST_MAIN(TstSpinEdit)
#include "tst_spinedit.moc"
