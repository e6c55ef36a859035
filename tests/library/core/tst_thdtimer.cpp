// The main-thread replacement of the threaded timer.
#include "testsupport.h"
#include "thdtimer.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>
#include <stdexcept>

class TestThdTimer : public QObject {
    Q_OBJECT

private slots:
    void nextIntervalCountsFromHandlerEnd()
    {
        TThreadedTimer timer;
        QElapsedTimer clock;
        QList<qint64> starts;
        QList<qint64> ends;
        // The 20 ms interval is shorter than the 50 ms the handler sleeps, so a timer counting
        // from the start of a tick would fire again as soon as the handler returns.
        timer.SetInterval(20);
        timer.SetOnTimer([&] {
            starts << clock.elapsed();
            QThread::msleep(50); // a slow handler
            ends << clock.elapsed();
            if (starts.size() == 2)
                timer.SetEnabled(false);
        });
        clock.start();
        timer.SetEnabled(true);
        QTRY_COMPARE_WITH_TIMEOUT(starts.size(), 2, SafetyNetMs);
        // At least 19 ms from the first end to the second start shows the wait began when the
        // handler returned; the 1 ms short of 20 allows for the millisecond rounding of elapsed().
        QVERIFY(starts[1] - ends[0] >= 19);
        QTest::qWait(100); // no tick may come meanwhile
        QCOMPARE(starts.size(), 2); // disabled inside the handler: no further tick
    }

    void exceptionInHandlerIsDroppedAndTimerGoesOn()
    {
        TThreadedTimer timer;
        int ticks = 0;
        timer.SetInterval(0); // interval 0 still fires
        timer.SetOnTimer([&] {
            ++ticks;
            // Every tick throws, so reaching three ticks shows an exception never stopped the
            // timer.
            throw std::runtime_error("tick failed");
        });
        timer.SetEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, SafetyNetMs);
        // Disabled before ticks and timer go out of scope.
        timer.SetEnabled(false);
    }
};

QTEST_MAIN(TestThdTimer)
#include "tst_thdtimer.moc"
