// The number fields typed key by key: a point and a comma both are the
// decimal mark in either decimal setting, a second mark never enters, more
// decimals than the field keeps round with ties to even, and a number beyond
// a limit, negative ones included, moves to the nearer limit when the typing
// ends. The field shows the number with the decimal character of the settings.

#include "testsupport.h"

#include "numberedit.h"
#include "znlib_str.h"

#include <QtTest>
#include <memory>

class TstNumberEdit : public QObject {
    Q_OBJECT

    // Gives the field the focus in a shown window, replaces its text by the
    // keys and, when asked, ends the typing with Enter.
    static void Type(QAbstractSpinBox *field, const QString &keys, bool finish)
    {
        field->show();
        field->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(field, SafetyNetMs));
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, keys);
        if (finish)
            QTest::keyClick(field, Qt::Key_Enter);
    }

private slots:
    void initTestCase()
    {
        // The locale as the program's start-up forces it: its group
        // separator is the point, which the fields must never read as such.
        QLocale german(QLocale::German, QLocale::Germany);
        german.setNumberOptions(QLocale::OmitGroupSeparator);
        QLocale::setDefault(german);
    }
    void init() { ResetLibraryGlobals(); }

    void decimalField_data()
    {
        QTest::addColumn<ushort>("decimalChar");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("finish");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        const ushort comma = ',', point = '.';
        QTest::newRow("point, comma setting") << comma << 2 << 1.0 << 20.0 << "" << "1.5" << true << 1.5 << "1,50";
        QTest::newRow("comma, point setting") << point << 2 << 1.0 << 20.0 << "" << "1,5" << true << 1.5 << "1.50";
        QTest::newRow("point, point setting") << point << 2 << 1.0 << 20.0 << "" << "1.5" << true << 1.5 << "1.50";
        QTest::newRow("second mark does not enter")
            << comma << 1 << -1e7 << 1e7 << " A" << "1.234,5" << false << 1.2 << "1.2345 A";
        QTest::newRow("second mark, finished")
            << comma << 1 << -1e7 << 1e7 << " A" << "1.234,5" << true << 1.2 << "1,2 A";
        QTest::newRow("tie to even while typing") << comma << 2 << 1.0 << 20.0 << "" << "12,125" << false << 12.12
                                                 << "12,125";
        QTest::newRow("tie to even, finished") << comma << 2 << 1.0 << 20.0 << "" << "12.125" << true << 12.12
                                              << "12,12";
        QTest::newRow("negative tie") << comma << 1 << -1e7 << 1e7 << " A" << "-3.25" << true << -3.2 << "-3,2 A";
        QTest::newRow("minus below the limits") << comma << 1 << 1.0 << 10.0 << "" << "-5" << true << 1.0 << "1,0";
        QTest::newRow("above the limits") << point << 1 << 1.0 << 10.0 << "" << "79" << true << 10.0 << "10.0";
        QTest::newRow("unit after the number") << comma << 3 << -1e7 << 1e7 << " mm" << "2.5" << true << 2.5
                                              << "2,500 mm";
        QTest::newRow("letter refused") << comma << 1 << 1.0 << 10.0 << "" << "7x" << false << 7.0 << "7";
        QTest::newRow("erased: back to the value") << comma << 1 << 1.0 << 10.0 << "" << "" << true << 5.0 << "5,0";
    }
    void decimalField()
    {
        QFETCH(ushort, decimalChar);
        QFETCH(int, decimals);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(QString, suffix);
        QFETCH(QString, keys);
        QFETCH(bool, finish);
        QFETCH(double, value);
        QFETCH(QString, text);
        DecimalChar = QChar(decimalChar);
        auto field = std::make_unique<TNumberEdit>();
        field->setDecimals(decimals);
        field->setRange(minimum, maximum);
        field->setSuffix(suffix);
        field->setValue(5);
        Type(field.get(), keys, finish);
        QCOMPARE(field->value(), value);
        QCOMPARE(field->text(), text);
    }

    // Whole numbers take a decimal mark too and round, so that a mark is
    // never dropped and the digits after it never scale the number.
    void wholeField_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("value");
        QTest::newRow("comma, tie to even") << "2,5" << 2;
        QTest::newRow("point, tie to even") << "3.5" << 4;
        QTest::newRow("no thousands separator") << "1.000" << 1;
        QTest::newRow("minus below the limits") << "-3" << 1;
        QTest::newRow("above the limits") << "17" << 16;
    }
    void wholeField()
    {
        QFETCH(QString, keys);
        QFETCH(int, value);
        auto field = std::make_unique<TWholeNumberEdit>();
        field->setRange(1, 16);
        field->setValue(5);
        Type(field.get(), keys, true);
        QCOMPARE(field->value(), value);
        QCOMPARE(field->text(), QString::number(value));
    }
};

QTEST_MAIN(TstNumberEdit)
#include "tst_numberedit.moc"
