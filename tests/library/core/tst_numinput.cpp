// What a number field makes of a typed text: either decimal mark, never a
// thousands separator, rounding to the field's decimals with ties to even on
// the digits as typed, the texts that are not yet or never a number, and a
// number beyond the field's limits moved to the nearer one.
#include "testsupport.h"
#include "znlib_numinput.h"
#include "znlib_str.h"

#include <QtTest>

// parse sets DecimalChar per row. The other tests use the globals as ResetLibraryGlobals leaves
// them, and their expected texts show a comma as the mark.
class TestNumInput : public QObject {
    Q_OBJECT

private slots:
    void init() { ResetLibraryGlobals(); }

    void parse_data()
    {
        QTest::addColumn<ushort>("decimalChar");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QValidator::State>("state");
        QTest::addColumn<double>("value");
        const auto ok = QValidator::Acceptable;
        const auto typing = QValidator::Intermediate;
        const auto refused = QValidator::Invalid;
        // The same rows run under both settings, showing that ',' and '.' are each accepted as the
        // mark whatever the setting is.
        for (const ushort mark : {ushort(','), ushort('.')}) {
            const QString tag = mark == ',' ? QStringLiteral("comma setting: ") : QStringLiteral("point setting: ");
            // Puts the setting's name in front of each row name, so the rows of the two passes get
            // different names.
            auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(tag + QLatin1String(name)));
            };
            row("point") << mark << "1.5" << 2 << ok << 1.5;
            row("comma") << mark << "1,5" << 2 << ok << 1.5;
            row("no thousands separator") << mark << "1.234,5" << 1 << refused << 0.0;
            row("point after a comma") << mark << "1,234.5" << 1 << refused << 0.0;
            // Three digits after a point are read as decimals, not as a thousands group: "1.000"
            // is 1.0.
            row("three decimals after a point") << mark << "1.000" << 2 << ok << 1.0;
        }
        const ushort c = ',';
        // "12,25" at one decimal is a tie between 12.2 and 12.3 and goes to the even 12.2; "12,35"
        // likewise goes to 12.4.
        QTest::newRow("tie to even, down") << c << "12,25" << 1 << ok << 12.2;
        QTest::newRow("tie to even, up") << c << "12,35" << 1 << ok << 12.4;
        QTest::newRow("tie of a value stored above it") << c << "12.125" << 2 << ok << 12.12;
        QTest::newRow("above the tie") << c << "12,1251" << 2 << ok << 12.13;
        QTest::newRow("below the tie") << c << "2,6749" << 2 << ok << 2.67;
        QTest::newRow("tie judged as typed, not as stored") << c << "2.675" << 2 << ok << 2.68;
        QTest::newRow("negative tie") << c << "-3.25" << 1 << ok << -3.2;
        // 9.96 rounds up to 10.0, which gains a digit in front of the mark.
        QTest::newRow("carry into a new digit") << c << "9,96" << 1 << ok << 10.0;
        QTest::newRow("whole number, tie down") << c << "100,5" << 0 << ok << 100.0;
        QTest::newRow("whole number, tie up") << c << "101,5" << 0 << ok << 102.0;
        QTest::newRow("whole number, half rounds to zero") << c << ",5" << 0 << ok << 0.0;
        QTest::newRow("negative rounding to zero") << c << "-0,4" << 0 << ok << 0.0;
        QTest::newRow("mark first") << c << ".5" << 1 << ok << 0.5;
        QTest::newRow("mark last") << c << "12," << 2 << ok << 12.0;
        QTest::newRow("plus sign") << c << "+5" << 0 << ok << 5.0;
        QTest::newRow("blanks around") << c << " 7,9 " << 1 << ok << 7.9;
        QTest::newRow("negative") << c << "-5" << 1 << ok << -5.0;
        // Texts that could still become a number while typing are Intermediate.
        QTest::newRow("empty") << c << "" << 2 << typing << 0.0;
        QTest::newRow("lone minus") << c << "-" << 2 << typing << 0.0;
        QTest::newRow("lone mark") << c << "," << 2 << typing << 0.0;
        QTest::newRow("minus and mark") << c << "-." << 2 << typing << 0.0;
        QTest::newRow("two signs") << c << "--5" << 2 << refused << 0.0;
        QTest::newRow("sign after a digit") << c << "5-" << 2 << refused << 0.0;
        QTest::newRow("blank inside") << c << "1 000" << 2 << refused << 0.0;
        QTest::newRow("exponent") << c << "1e3" << 2 << refused << 0.0;
        QTest::newRow("letter") << c << "12A" << 2 << refused << 0.0;
        // Four hundred nines are beyond the range of a double, so the text is refused.
        QTest::newRow("too large for a double") << c << QString(400, u'9') << 0 << refused << 0.0;
        // The settings' own decimal character is accepted too, so "2;5" reads as 2.5.
        QTest::newRow("other decimal character of the settings") << ushort(';') << "2;5" << 1 << ok << 2.5;
    }
    void parse()
    {
        QFETCH(ushort, decimalChar);
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(QValidator::State, state);
        QFETCH(double, value);
        DecimalChar = QChar(decimalChar);
        const TTypedNumber typed = ParseTypedNumber(text, decimals);
        QCOMPARE(typed.State, state);
        QCOMPARE(typed.Value, value);
        // What the field shows again of it reads back as the same number.
        if (state == QValidator::Acceptable)
            QCOMPARE(ParseTypedNumber(FloatToStrDec(decimals, value), decimals).Value, value);
    }

    void limits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QValidator::State>("state");
        // Results are shown with one decimal and a comma: a text outside 1 to 10 is moved to the
        // nearer limit, so "-5" gives "1,0" and "79" gives "10,0".
        QTest::addColumn<QString>("clamped"); // null: back to the field's value
        QTest::newRow("within") << "7.9" << QValidator::Acceptable << "7,9";
        QTest::newRow("on the limit") << "10" << QValidator::Acceptable << "10,0";
        QTest::newRow("negative, below") << "-5" << QValidator::Intermediate << "1,0";
        QTest::newRow("above") << "79" << QValidator::Intermediate << "10,0";
        // 10.04 rounds to 10.0 at one decimal, so it lands on the limit and is Acceptable.
        QTest::newRow("rounded onto the limit") << "10,04" << QValidator::Acceptable << "10,0";
        QTest::newRow("empty") << "" << QValidator::Intermediate << QString();
        QTest::newRow("no number") << "7x" << QValidator::Invalid << QString();
    }
    // A field of one decimal from 1 to 10.
    void limits()
    {
        QFETCH(QString, text);
        QFETCH(QValidator::State, state);
        QFETCH(QString, clamped);
        QCOMPARE(NumberFieldState(text, 1, 1, 10), state);
        QCOMPARE(ClampedNumberText(text, 1, 1, 10), clamped);
        // QString's == treats a null string and an empty one as equal, so this line is what checks
        // for a null result.
        QCOMPARE(ClampedNumberText(text, 1, 1, 10).isNull(), clamped.isNull());
    }

    // Rounding a value to a field's decimals agrees with the setpoint
    // rounded from it (value times ten to the decimals, ties to even).
    void roundToDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("rounded");
        // 12.125 is halfway between 12.12 and 12.13 and goes to the even 12.12; 12.375 goes to
        // 12.38.
        QTest::newRow("tie down") << 12.125 << 2 << 12.12;
        QTest::newRow("tie up") << 12.375 << 2 << 12.38;
        // Stored a little below 2.675, but times 100 it is 267.5, as for the setpoint.
        QTest::newRow("scaled onto the tie") << 2.675 << 2 << 2.68;
        QTest::newRow("tenths") << 12.25 << 1 << 12.2;
        QTest::newRow("whole") << 2.5 << 0 << 2.0;
        QTest::newRow("negative") << -0.125 << 2 << -0.12;
        // 1e308 times 10^6 would exceed the range of a double, so the value comes back unchanged.
        QTest::newRow("too large to scale") << 1e308 << 6 << 1e308;
    }
    void roundToDecimals()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, rounded);
        QCOMPARE(RoundToDecimals(value, decimals), rounded);
    }
};

// The tests need no application object, so none is created.
QTEST_APPLESS_MAIN(TestNumInput)
#include "tst_numinput.moc"
