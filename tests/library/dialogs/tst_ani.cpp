// The busy-cursor window: hidden and idle after start-up, and its timer
// stepping the screen pointer through the ten busy shapes.

#include "testsupport.h"

#include "thdtimer.h"
#include "znlib_ani.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Cursors are compared by their pixel images, which makes two shapes equal exactly when their
// pixmaps match.
QImage ImageOf(const QCursor &cursor)
{
    return cursor.pixmap().toImage();
}

} // namespace

class TestAni : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hiddenAndIdleAfterStart();
    void pointerTable();
    void tickCyclesOneToTen();
    void timerDrivesTheCycle();
};

void TestAni::init()
{
    InitBusyCursorWindow();
}

// The screen pointer is reset so that a cycle started by one test does not carry into the next.
void TestAni::cleanup()
{
    ReleaseBusyCursorWindow();
    SetScreenCursor(0);
}

void TestAni::hiddenAndIdleAfterStart()
{
    QVERIFY(ANIForm);
    QVERIFY(!ANIForm->isVisible());
    QCOMPARE(ANIForm->size(), QSize(335, 79));
    QVERIFY(!ANIForm->Cursortimer->Enabled());
    QCOMPARE(ANIForm->Cursortimer->Interval(), 100);
    QCOMPARE(ANIForm->PointerNumber(), 0);
    // A wait of 250 ms covers more than two 100 ms intervals, so a timer running by mistake would
    // have moved the pointer.
    QTest::qWait(250); // nothing starts the cycle meanwhile
    QCOMPARE(ScreenCursor(), 0);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestAni::pointerTable()
{
    // Ten distinct busy shapes, the blank pointer at 11, nothing beyond.
    QList<QImage> shapes;
    for (int n = 1; n <= 10; ++n) {
        QVERIFY(HasScreenPointer(n));
        const QImage image = ImageOf(ScreenPointer(n));
        QVERIFY(!image.isNull());
        QVERIFY2(!shapes.contains(image), qPrintable(QStringLiteral("shape %1 repeats an earlier one").arg(n)));
        shapes << image;
    }
    QCOMPARE(ScreenPointer(11).shape(), Qt::BlankCursor);
    QVERIFY(!HasScreenPointer(12));
}

void TestAni::tickCyclesOneToTen()
{
    // Starting from 0, the first tick gives shape 1, and the eleventh tick wraps from 10 back to
    // 1.
    const QList<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2};
    for (int step : expected) {
        ANIForm->CursorTimerTimer();
        QCOMPARE(ANIForm->PointerNumber(), step);
        QCOMPARE(ScreenCursor(), step);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(ImageOf(*QGuiApplication::overrideCursor()), ImageOf(ScreenPointer(step)));
    }
}

void TestAni::timerDrivesTheCycle()
{
    QSignalSpy ticks(ANIForm->Cursortimer, &TThreadedTimer::ticked);
    ANIForm->Cursortimer->SetEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 12, SafetyNetMs);
    ANIForm->Cursortimer->SetEnabled(false);
    const int steps = int(ticks.count());
    // For example, 12 ticks counted from 0 give (12 - 1) % 10 + 1 = 2. The timer is disabled
    // before counting, so the count and the pointer refer to the same step.
    QCOMPARE(ANIForm->PointerNumber(), (steps - 1) % 10 + 1);
    QCOMPARE(ScreenCursor(), ANIForm->PointerNumber());
}

QTEST_MAIN(TestAni)
#include "tst_ani.moc"
