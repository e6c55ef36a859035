// The axis dialog: its form, where it opens for a click near the screen's
// edges, a click on each axis of the main chart, the values it shows (from
// the scale rows or from the settings), what OK and Cancel leave behind, and
// numbers typed key by key stored as meant in both decimal settings.

#include "measurefixture.h"
#include "measuretest.h"
#include "testsupport.h"

#include "chartaxis.h"
#include "chartlayer.h"
#include "tfoaxissetup.h"
#include "tfovk431.h"
#include "vk431ranges.h"

#include "znlib_progsettings.h"
#include "znlib_settings.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

const QString ChartSection = QStringLiteral("Charteinstellungen");
// The section as the settings file writes it.
const QString ChartSectionInFile = QStringLiteral("CHARTEINSTELLUNGEN");

// A number as the settings file writes it.
double Num(const QString &text)
{
    return QString(text).replace(u',', u'.').toDouble();
}

struct TSpan {
    double min, max, inc;
};

// The six values the dialog shows, in the order I max, ticks, min, U max, ticks, min.
QList<double> Shown(const TFoAxisSetup *d)
{
    return {d->editimax->value(), d->editIticks->value(), d->EditImin->value(),
            d->EditUMax->value(), d->EditUTicks->value(), d->EditUmin->value()};
}

} // namespace

Q_DECLARE_METATYPE(TSpan)

class TstAxisDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;
    std::unique_ptr<TFoVK431> w;
    QByteArray firstStartSettings;

    static void CompareAxis(const TChartAxis *axis, const TSpan &e)
    {
        QVERIFY2(qAbs(axis->Minimum() - e.min) < 1e-9, qPrintable(QString::number(axis->Minimum())));
        QVERIFY2(qAbs(axis->Maximum() - e.max) < 1e-9, qPrintable(QString::number(axis->Maximum())));
        QVERIFY2(qAbs(axis->Increment() - e.inc) < 1e-9, qPrintable(QString::number(axis->Increment())));
    }
    // Runs the dialog for the axis at the mouse position: look at it, then
    // press OK or Cancel.
    void RunDialog(QChar axis, const QPoint &mouse, bool ok, std::function<void(TFoAxisSetup *)> look = {})
    {
        bool ran = false;
        WhenModal<TFoAxisSetup>([](TFoAxisSetup *) { return true; },
                                [&](TFoAxisSetup *d) {
                                    ran = true;
                                    if (look)
                                        look(d);
                                    (ok ? d->BitBtn1 : d->BitBtn2)->click();
                                });
        w->AxisSetupDialog(axis, mouse);
        QVERIFY(ran);
    }
    QPoint ScreenMiddle() const { return QGuiApplication::primaryScreen()->geometry().center(); }

private slots:
    void initTestCase()
    {
        QuietRaiseWarnings();
        firstStartSettings = FirstStartSettings();
        QVERIFY(!firstStartSettings.isEmpty());
        QVERIFY(!firstStartSettings.contains("User_"));
    }
    void init()
    {
        folder = std::make_unique<TestAppFolder>();
        folder->writeSettings(firstStartSettings);
        ResetMeasurementTables();
        FoAxisSetup = new TFoAxisSetup;
        if (QByteArray(QTest::currentTestFunction()) == "placement")
            return;
        w = NewWindowWithoutDevices();
        w->resize(1000, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get(), SafetyNetMs));
        w->ApplyScales();
    }
    void cleanup()
    {
        w.reset();
        delete FoAxisSetup.data();
        folder.reset();
    }

    // Caption, a fixed client area of 480 by 86 without border icons, the
    // current row above the voltage row (maximum, ticks, minimum), cancel
    // above OK at the right, and the numbers as the formats show them.
    void form()
    {
        TFoAxisSetup *d = FoAxisSetup;
        QCOMPARE(d->windowTitle(), QStringLiteral("Achsenskalen einstellen"));
        QCOMPARE(d->size(), QSize(480, 86));
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QVERIFY(d->windowFlags() & Qt::Tool);
        QVERIFY(!(d->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d, SafetyNetMs));
        for (QWidget *c : std::initializer_list<QWidget *>{d->editimax, d->editIticks, d->EditImin, d->EditUMax,
                                                           d->EditUTicks, d->EditUmin, d->BitBtn1, d->BitBtn2})
            QVERIFY2(d->rect().contains(c->geometry()), qPrintable(c->objectName()));
        QCOMPARE(d->editIticks->y(), d->editimax->y());
        QVERIFY(d->editimax->x() < d->editIticks->x() && d->editIticks->x() < d->EditImin->x());
        QVERIFY(d->EditUMax->y() > d->editimax->y());
        QCOMPARE(d->EditUMax->x(), d->editimax->x());
        QVERIFY(d->BitBtn2->y() < d->BitBtn1->y());
        QVERIFY(d->BitBtn1->x() > d->EditUmin->x() + d->EditUmin->width() - 1);
        const QStringList labels = {"I - Max", "Ticks", "Min", "U - Max", "Ticks", "Min"};
        QStringList shown;
        for (QLabel *label : d->findChildren<QLabel *>())
            shown << label->text();
        for (const QString &label : labels)
            QVERIFY2(shown.contains(label), qPrintable(label));

        d->editimax->setValue(1234.56);
        QCOMPARE(d->editimax->text(), QStringLiteral("1234,6 A"));
        d->EditImin->setValue(-5);
        QCOMPARE(d->EditImin->text(), QStringLiteral("-5,0 A"));
        d->EditUTicks->setValue(0.25);
        QCOMPARE(d->EditUTicks->text(), QStringLiteral("0,25 V"));
        d->EditUmin->setValue(-2.5);
        QCOMPARE(d->EditUmin->text(), QStringLiteral("-2,50 V"));
        d->hide();
    }

    // 20 pixels left of the mouse; the current axis' dialog hangs below the
    // mouse, the voltage axis' stands above it; kept on the screen.
    void placement_data()
    {
        QTest::addColumn<QChar>("axis");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("I, middle") << QChar(u'I') << QPoint(300, 300) << QPoint(280, 280);
        QTest::newRow("U, middle") << QChar(u'U') << QPoint(300, 300) << QPoint(280, 194);
        QTest::newRow("U near the top") << QChar(u'U') << QPoint(300, 60) << QPoint(280, 0);
        QTest::newRow("I near the top") << QChar(u'I') << QPoint(300, 5) << QPoint(280, 0);
        QTest::newRow("I near the bottom") << QChar(u'I') << QPoint(300, 760) << QPoint(280, 768 - 86);
        QTest::newRow("near the left") << QChar(u'I') << QPoint(10, 300) << QPoint(0, 280);
        QTest::newRow("near the right") << QChar(u'U') << QPoint(1000, 300) << QPoint(1024 - 480, 194);
    }
    void placement()
    {
        QFETCH(QChar, axis);
        QFETCH(QPoint, mouse);
        QFETCH(QPoint, position);
        QCOMPARE(AxisDialogPosition(axis, mouse, QSize(480, 86), QRect(0, 0, 1024, 768)), position);
    }

    // A click with any button on the left axis opens the dialog for the
    // current axis, on the bottom axis for the voltage axis, each with its
    // maximum focused and placed by the mouse; the other axes do nothing.
    void clickOnAxis_data()
    {
        QTest::addColumn<QString>("axis");
        QTest::addColumn<int>("button");
        QTest::newRow("left axis") << "left" << int(Qt::LeftButton);
        QTest::newRow("left axis, right button") << "left" << int(Qt::RightButton);
        QTest::newRow("bottom axis") << "bottom" << int(Qt::LeftButton);
    }
    void clickOnAxis()
    {
        QFETCH(QString, axis);
        QFETCH(int, button);
        const QRect plot = w->ChartView.XYChart->PlotRect();
        const bool left = axis == QLatin1String("left");
        const QPoint at = left ? QPoint(plot.left() - 2, plot.center().y()) : QPoint(plot.center().x(), plot.bottom() + 2);
        const QPoint mouse = w->ChartView.XYChart->mapToGlobal(at);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QString focused;
        QPoint placed;
        QSize frame;
        bool ran = false;
        WhenModal<TFoAxisSetup>([](TFoAxisSetup *) { return true; },
                                [&](TFoAxisSetup *d) {
                                    ran = true;
                                    focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
                                    placed = d->pos();
                                    frame = d->frameGeometry().size();
                                    d->BitBtn2->click();
                                });
        QTest::mouseClick(w->ChartView.XYChart, Qt::MouseButton(button), {}, at);
        QVERIFY(ran);
        QCOMPARE(focused, left ? QStringLiteral("editimax") : QStringLiteral("EditUMax"));
        QCOMPARE(placed, AxisDialogPosition(left ? u'I' : u'U', mouse, frame, screen));

        // The right axis is hidden; a click on it is handed on by code alone.
        std::unique_ptr<ModalCatcher> none = std::make_unique<ModalCatcher>();
        w->xychartClickAxis(w->ChartView.XYChart->RightAxis(), Qt::LeftButton, {}, at);
        w->xychartClickAxis(w->ChartView.XYChart->TopAxis(), Qt::LeftButton, {}, at);
        QCOMPARE(none->texts, QStringList());
    }

    // Near the screen's edges the dialog stays on the screen.
    void placedOnTheScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QRect placed;
        RunDialog(u'U', screen.topLeft() + QPoint(30, 40), false, [&](TFoAxisSetup *d) { placed = d->frameGeometry(); });
        QCOMPARE(placed.topLeft(), screen.topLeft() + QPoint(10, 0));
        RunDialog(u'I', screen.bottomRight(), false, [&](TFoAxisSetup *d) { placed = d->frameGeometry(); });
        QCOMPARE(placed.bottomRight(), screen.bottomRight());
    }

    // Without the user's scaling the dialog starts from the scale rows: the
    // Scale_V row also in transfer mode. The first opening writes the keys.
    void seededFromRows_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("output") << 1;
        QTest::newRow("transfer: still the Vce row") << 2;
    }
    void seededFromRows()
    {
        QFETCH(int, mode);
        w->EditBetriebsart->setCurrentIndex(mode);
        w->State.VRow = 2;  // 5 V, ticks 0,5
        w->State.ARow = 5;  // 50 A, ticks 5
        QList<double> shown;
        RunDialog(u'I', ScreenMiddle(), false, [&](TFoAxisSetup *d) { shown = Shown(d); });
        QCOMPARE(shown, (QList<double>{50, 5, 0, 5, 0.5, 0}));
        const QMap<QString, QString> keys = Keys(*folder, ChartSectionInFile);
        QCOMPARE(Num(keys.value("User_Imax")), 50.0);
        QCOMPARE(Num(keys.value("User_ITicks")), 5.0);
        QCOMPARE(Num(keys.value("User_Imin")), 0.0);
        QCOMPARE(Num(keys.value("User_Umax")), 5.0);
        QCOMPARE(Num(keys.value("User_UTicks")), 0.5);
        QCOMPARE(Num(keys.value("User_Umin")), 0.0);
        QVERIFY(!w->State.UserScaling);
    }

    // With the user's scaling on, the values in force are shown, not the
    // rows; stored values win over both.
    void seededFromSettings()
    {
        w->State.UserScaling = true;
        w->ChartView.User_Imax = 444;
        w->ChartView.User_ITicks = 44;
        w->ChartView.User_Imin = -4;
        w->ChartView.User_Umax = 4.5;
        w->ChartView.User_UTicks = 0.5;
        w->ChartView.User_Umin = -0.5;
        QList<double> shown;
        RunDialog(u'I', ScreenMiddle(), false, [&](TFoAxisSetup *d) { shown = Shown(d); });
        QCOMPARE(shown, (QList<double>{444, 44, -4, 4.5, 0.5, -0.5}));

        IniWriteFloat(ChartSection, "User_Imax", 1, 300);
        IniWriteFloat(ChartSection, "User_ITicks", 1, 25);
        IniWriteFloat(ChartSection, "User_Imin", 1, -50);
        IniWriteFloat(ChartSection, "User_Umax", 2, 12.5);
        IniWriteFloat(ChartSection, "User_UTicks", 2, 2.5);
        IniWriteFloat(ChartSection, "User_Umin", 2, -2.5);
        RunDialog(u'U', ScreenMiddle(), false, [&](TFoAxisSetup *d) { shown = Shown(d); });
        QCOMPARE(shown, (QList<double>{300, 25, -50, 12.5, 2.5, -2.5}));
        w->State.UserScaling = false;
        RunDialog(u'U', ScreenMiddle(), false, [&](TFoAxisSetup *d) { shown = Shown(d); });
        QCOMPARE(shown, (QList<double>{300, 25, -50, 12.5, 2.5, -2.5}));
    }

    // OK on the seeded values narrows both axes from 1.1 to 0.55 ticks
    // beyond the rows' ranges, and writes the values with 1 and 2 decimals.
    void okNarrowsTheAxes()
    {
        w->State.VRow = 4; // 20 V, ticks 2
        w->State.ARow = 8; // 500 A, ticks 50
        w->ApplyScales();
        CompareAxis(w->ChartView.XYChart->BottomAxis(), {-2.2, 22.2, 2});
        CompareAxis(w->ChartView.XYChart->LeftAxis(), {-55, 555, 50});
        RunDialog(u'U', ScreenMiddle(), true);
        QVERIFY(w->State.UserScaling);
        CompareAxis(w->ChartView.XYChart->BottomAxis(), {-1.1, 21.1, 2});
        CompareAxis(w->ChartView.XYChart->LeftAxis(), {-27.5, 527.5, 50});
        const QMap<QString, QString> keys = Keys(*folder, ChartSectionInFile);
        QCOMPARE(keys.value("User_Imax"), QStringLiteral("500,0"));
        QCOMPARE(keys.value("User_ITicks"), QStringLiteral("50,0"));
        QCOMPARE(keys.value("User_Umax"), QStringLiteral("20,00"));
        QCOMPARE(keys.value("User_Umin"), QStringLiteral("0,00"));
    }

    // Values typed into the dialog scale both axes, whichever was clicked.
    void okTakesTypedValues()
    {
        RunDialog(u'I', ScreenMiddle(), true, [](TFoAxisSetup *d) {
            QCOMPARE(d->focusWidget(), static_cast<QWidget *>(d->editimax));
            QTest::keyClicks(d->editimax, QStringLiteral("120"));
            d->EditUMax->selectAll();
            QTest::keyClicks(d->EditUMax, QStringLiteral("8,5"));
            d->EditUTicks->setValue(0.5);
            d->editIticks->setValue(10);
            d->EditImin->setValue(-20);
        });
        QCOMPARE(w->ChartView.User_Imax, 120.0);
        QCOMPARE(w->ChartView.User_Umax, 8.5);
        CompareAxis(w->ChartView.XYChart->LeftAxis(), {-25.5, 125.5, 10});
        CompareAxis(w->ChartView.XYChart->BottomAxis(), {-0.275, 8.775, 0.5});
        QCOMPARE(Keys(*folder, ChartSectionInFile).value("User_Umax"), QStringLiteral("8,50"));
    }

    // Typed key by key, then OK: a point and a comma both are the decimal
    // mark, a second mark does not enter, more decimals than the field keeps
    // round with ties to even, and the settings hold what the field showed.
    void typedValuesStored_data()
    {
        QTest::addColumn<int>("decimalCode");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("stored"); // with the comma; the point setting writes a point
        for (const int code : {44, 46}) {
            const char *setting = code == 44 ? "comma" : "point";
            QTest::addRow("I max, point, %s setting", setting) << code << "editimax" << "12.5" << "User_Imax" << 12.5
                                                               << "12,5";
            QTest::addRow("ticks, negative tie, %s setting", setting)
                << code << "editIticks" << "-3.25" << "User_ITicks" << -3.2 << "-3,2";
            QTest::addRow("second mark does not enter, %s setting", setting)
                << code << "editimax" << "1.234,5" << "User_Imax" << 1.2 << "1,2";
            QTest::addRow("U max, comma, %s setting", setting) << code << "EditUMax" << "8,125" << "User_Umax"
                                                               << 8.12 << "8,12";
        }
        QTest::newRow("U min, negative") << 44 << "EditUmin" << "-2.5" << "User_Umin" << -2.5 << "-2,50";
    }
    void typedValuesStored()
    {
        QFETCH(int, decimalCode);
        QFETCH(QString, edit);
        QFETCH(QString, keys);
        QFETCH(QString, key);
        QFETCH(double, value);
        QFETCH(QString, stored);
        IniWriteInteger(QStringLiteral("PROGRAMM"), QStringLiteral("CSV_Kommazeichen_Wert"), decimalCode);
        LoadProgramSettings();
        if (decimalCode == 46)
            stored.replace(u',', u'.');
        RunDialog(u'I', ScreenMiddle(), true, [&](TFoAxisSetup *d) {
            auto *field = d->findChild<QDoubleSpinBox *>(edit);
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, keys);
        });
        const QMap<QString, double> taken{{"User_Imax", w->ChartView.User_Imax},
                                          {"User_ITicks", w->ChartView.User_ITicks},
                                          {"User_Umax", w->ChartView.User_Umax},
                                          {"User_Umin", w->ChartView.User_Umin}};
        QCOMPARE(taken.value(key), value);
        QCOMPARE(Keys(*folder, ChartSectionInFile).value(key), stored);
    }

    // Cancel changes no value, flag or axis.
    void cancelChangesNothing()
    {
        const TSpan bottom{w->ChartView.XYChart->BottomAxis()->Minimum(), w->ChartView.XYChart->BottomAxis()->Maximum(),
                           w->ChartView.XYChart->BottomAxis()->Increment()};
        const TSpan left{w->ChartView.XYChart->LeftAxis()->Minimum(), w->ChartView.XYChart->LeftAxis()->Maximum(),
                         w->ChartView.XYChart->LeftAxis()->Increment()};
        QList<double> seeded;
        RunDialog(u'I', ScreenMiddle(), false, [&](TFoAxisSetup *d) {
            seeded = Shown(d);
            d->editimax->setValue(999);
            d->EditUMax->setValue(99);
        });
        QVERIFY(!w->State.UserScaling);
        CompareAxis(w->ChartView.XYChart->BottomAxis(), bottom);
        CompareAxis(w->ChartView.XYChart->LeftAxis(), left);
        QCOMPARE(w->ChartView.User_Imax, seeded.at(0));
        QCOMPARE(Num(Keys(*folder, ChartSectionInFile).value("User_Imax")), seeded.at(0));
    }
};

QTEST_MAIN(TstAxisDialog)
#include "tst_axisdialog.moc"
