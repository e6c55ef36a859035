// Converting a record into a shot: the boxcar, the conversion to volts and
// amperes, the timing, the measuring window and the overflow flags, on
// records whose raw samples are laid out sample by sample.

#include "shotrecord.h"
#include "shotvectors.h"

#include <QtTest>
#include <vector>

namespace {

// Three channels of one record, all at 0 V unless a case sets samples.
struct Record {
    // Every sample starts at 32768, the code that converts to zero. The channels are, in order,
    // voltage, current and gate voltage.
    explicit Record(int length)
        : raw(3, std::vector<quint16>(size_t(length), 32768))
    {
        in.RecordLength = length;
        in.Samplerate_Hz = 1000; // 1 ms per sample: whole-numbered times
        // The fifth value of each row is its full range: 20 for V, 100 for A and 20 for the gate.
        // Offset and Offset_bin stay at their defaults unless a case sets them.
        in.RowV = {20, 0, 4, 0, 20};
        in.RowA = {8, 0, 6, 0, 100};
        in.RowVG = {8, 0, 0, 0, 20};
        // A window this wide holds every point, so Evaluate succeeds.
        in.WindowLow = -1e9;
        in.WindowHigh = 1e9;
    }
    // The raw pointers are taken at each call, so samples changed between calls are read.
    bool Evaluate(TSchuss &shot)
    {
        for (int c = 0; c < 3; ++c)
            in.Raw[c] = raw[c].data();
        return EvaluateRecord(in, shot);
    }
    std::vector<std::vector<quint16>> raw;
    TRecordInput in;
};

// For example, the top code 65535 is 32767 steps above zero, and 32767 * Step20 is about 19.9997.
constexpr double Step20 = 20.0 * 2 / 65535; // one raw step at a full range of 20

} // namespace

class TstShotRecord : public QObject {
    Q_OBJECT

private slots:
    // Volts = Offset + Fullrange * 2 / 65535 * (raw + Offset_bin - 32768). In the row "raw offset
    // reads as the offset", raw 32668 plus 100 gives 32768, so only the offset 1.5 remains.
    void conversion_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("offsetBin");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("volts");
        QTest::newRow("zero") << 32768 << 0 << 0.0 << 0.0;
        QTest::newRow("top code") << 65535 << 0 << 0.0 << 32767 * Step20; // about 19.9997
        QTest::newRow("bottom code") << 0 << 0 << 0.0 << -32768 * Step20;
        QTest::newRow("raw offset reads as the offset") << 32768 - 100 << 100 << 1.5 << 1.5;
        QTest::newRow("raw offset shifts") << 32768 << 100 << 0.0 << 100 * Step20;
    }
    void conversion()
    {
        QFETCH(int, raw);
        QFETCH(int, offsetBin);
        QFETCH(double, offset);
        QFETCH(double, volts);
        Record r(8);
        std::fill(r.raw[0].begin(), r.raw[0].end(), quint16(raw));
        r.in.RowV.Offset_bin = offsetBin;
        r.in.RowV.Offset = offset;
        TSchuss shot;
        QVERIFY(r.Evaluate(shot));
        // Oversampling is left at its default, which gives one point per sample here: 8 points
        // from 8 samples.
        QCOMPARE(shot.Count, 8);
        for (double v : shot.VceValues)
            QVERIFY2(qAbs(v - volts) < 1e-12, qPrintable(QString::number(v, 'g', 17)));
        // With every point inside the window, the shot's own voltage has the same value.
        QVERIFY(qAbs(shot.Vce - volts) < 1e-12);
    }

    void boxcarAndTiming_data()
    {
        QTest::addColumn<int>("oversampling");
        QTest::newRow("1") << 1;
        QTest::newRow("4") << 4;
        QTest::newRow("whole record") << 10;
    }
    void boxcarAndTiming()
    {
        QFETCH(int, oversampling);
        Record r(10);
        for (int j = 0; j < 10; ++j)
            r.raw[1][j] = quint16(32768 + 100 * j); // a current ramp
        r.in.Oversampling = oversampling;
        r.in.PreTriggerSamples = 2;
        r.in.Samplerate_Hz = 50000000;
        TSchuss shot;
        r.Evaluate(shot);
        // Points = samples - boxcar + 1, which gives 10, 7 and 1 for boxcars of 1, 4 and 10.
        const int count = 10 - oversampling + 1;
        QCOMPARE(shot.Count, count);
        for (auto *values : {&shot.IcValues, &shot.VceValues, &shot.VgValues, &shot.TimeValues})
            QCOMPARE(values->size(), count);
        QCOMPARE(shot.PointColors.size(), count);
        const double step = 100.0 * 2 / 65535; // Fullrange 100
        for (int p = 0; p < count; ++p) {
            // The mean of samples p .. p + oversampling - 1, timed at the newest.
            const double mean = (p + (oversampling - 1) / 2.0) * 100;
            QVERIFY(qAbs(shot.IcValues[p] - mean * step) < 1e-9);
            // Times are in ms from the trigger: the newest sample's index less the two pre-trigger
            // samples, times 1000 / rate. So point 0 with boxcar 4 lies at 1 * 0.00002 ms.
            const double time = (p + oversampling - 1 - 2) * 1000.0 / 50000000;
            QVERIFY(qAbs(shot.TimeValues[p] - time) < 1e-15);
        }
        QCOMPARE(shot.LastTime, shot.TimeValues.last());
    }

    // Points 96 .. 107 at 96 .. 107 ms, the current equal to the point's index.
    void measuringWindow_data()
    {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("meanIc");
        // Only points strictly between low and high count. Here that is points 100 to 103, with
        // mean 101.5, and the middle position 101.5 rounds to the even 102.
        QTest::newRow("points 100 to 103, tie to even") << 99.5 << 103.5 << true << 102 << 101.5;
        QTest::newRow("bounds are outside") << 100.0 << 103.0 << true << 102 << 101.5; // 101 and 102
        // Only point 101 lies strictly between 100 and 102.
        QTest::newRow("one point") << 100.0 << 102.0 << true << 101 << 101.0;
        // Points 101 to 104 have mean 102.5, and the middle position 102.5 rounds to the even 102.
        QTest::newRow("points 101 to 104, tie to even") << 100.5 << 104.5 << true << 102 << 102.5;
        // No point lies strictly between 100 and 101, so Evaluate fails, the index is 0 and the
        // current is that of point 0 at 96 ms.
        QTest::newRow("empty window") << 100.0 << 101.0 << false << 0 << 96.0; // the first point
    }
    void measuringWindow()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(bool, result);
        QFETCH(int, index);
        QFETCH(double, meanIc);
        Record r(12);
        // A negative pre-trigger count moves the times forward, so sample j is at j + 96 ms.
        r.in.PreTriggerSamples = -96;
        r.in.RowA = {8, 0, 6, 0, 65535.0 / 2}; // one ampere per raw step
        for (int j = 0; j < 12; ++j)
            r.raw[1][j] = quint16(32768 + 96 + j);
        r.in.WindowLow = low;
        r.in.WindowHigh = high;
        TSchuss shot;
        QCOMPARE(r.Evaluate(shot), result);
        // The index counts from point 0, which lies at 96 ms.
        QCOMPARE(shot.MesspunktIndex, result ? index - 96 : 0);
        QVERIFY2(qAbs(shot.Ic - meanIc) < 1e-9, qPrintable(QString::number(shot.Ic)));
        // The last of the 12 points lies at 96 + 11 = 107 ms.
        QCOMPARE(shot.LastTime, 107.0);
    }

    void overflow_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("overV");
        QTest::addColumn<bool>("overA");
        // Codes up to 65504 are in range; 65505 and above set the flag.
        QTest::newRow("V at the limit") << 0 << 5 << 65504 << false << false;
        QTest::newRow("V above") << 0 << 5 << 65505 << true << false;
        QTest::newRow("A above") << 1 << 5 << 65505 << false << true;
        QTest::newRow("A at the top") << 1 << 7 << 65535 << false << true;
        QTest::newRow("gate has no test") << 2 << 5 << 65535 << false << false;
        // With a boxcar of 4 the first three samples are never tested.
        QTest::newRow("before the first point") << 1 << 2 << 65535 << false << false;
        // Point 0 with a boxcar of 4 ends at sample 3, the first sample that is tested.
        QTest::newRow("newest of the first point") << 1 << 3 << 65535 << false << true;
    }
    void overflow()
    {
        QFETCH(int, channel);
        QFETCH(int, sample);
        QFETCH(int, value);
        QFETCH(bool, overV);
        QFETCH(bool, overA);
        Record r(8);
        r.in.Oversampling = 4;
        r.raw[channel][sample] = quint16(value);
        TSchuss shot;
        // Both flags start true, so the expected false results show that Evaluate clears them, not
        // only sets them.
        shot.OverflowV = shot.OverflowA = true; // from an earlier shot
        r.Evaluate(shot);
        QCOMPARE(shot.OverflowV, overV);
        QCOMPARE(shot.OverflowA, overA);
    }

    // Records long enough for the block-wise work: every point against the
    // plain mean of its samples, the times, and an overflow late in the record.
    void longRecordMatchesDirectMeans_data()
    {
        QTest::addColumn<int>("oversampling");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("offsetBin");
        QTest::addColumn<bool>("wide");
        // Both the portable steps and, where the processor has them, the wide vector steps.
        for (const bool wide : {false, true}) {
            const char *steps = wide ? "wide vectors" : "portable";
            // Each row gives the boxcar, the record length, the raw offset and whether wide
            // vectors are asked for.
            QTest::addRow("1, %s", steps) << 1 << 1000 << 0 << wide;
            QTest::addRow("3, raw offset, %s", steps) << 3 << 1000 << 5 << wide;
            QTest::addRow("10, odd length, %s", steps) << 10 << 1037 << -7 << wide;
            QTest::addRow("16, %s", steps) << 16 << 999 << 0 << wide;
            // A boxcar of 40000 samples of up to 65504 each can sum to 2620160000, which is more
            // than a signed 32-bit sum holds.
            QTest::addRow("64-bit sums, %s", steps) << 40000 << 40100 << 0 << wide;
        }
    }
    void longRecordMatchesDirectMeans()
    {
        QFETCH(int, oversampling);
        QFETCH(int, length);
        QFETCH(int, offsetBin);
        QFETCH(bool, wide);
        // UseWideVectors is global. The guard saves and restores it, and wide rows use the wide
        // steps only where they were available.
        const bool available = UseWideVectors;
        const auto restore = qScopeGuard([available] { UseWideVectors = available; });
        UseWideVectors = wide && available;
        Record r(length);
        // Seeded with the length, so each row gets the same samples on every run.
        QRandomGenerator random{quint32(length)};
        for (auto &channel : r.raw)
            for (quint16 &sample : channel)
                sample = quint16(random.bounded(65505));
        r.raw[1][length - 2] = 65505;
        r.in.Oversampling = oversampling;
        r.in.PreTriggerSamples = 100;
        r.in.RowV.Offset_bin = offsetBin;
        r.in.RowVG.Offset = 0.25;
        TSchuss shot;
        r.Evaluate(shot);
        const int count = length - oversampling + 1;
        QCOMPARE(shot.Count, count);
        const AdcRange *rows[3] = {&r.in.RowV, &r.in.RowA, &r.in.RowVG};
        const TChartValues *values[3] = {&shot.VceValues, &shot.IcValues, &shot.VgValues};
        for (int c = 0; c < 3; ++c) {
            // The reference is a 64-bit sliding sum of the last oversampling samples, and a point
            // is complete once j reaches oversampling - 1.
            qint64 sum = 0;
            for (int j = 0; j < length; ++j) {
                sum += r.raw[c][j];
                if (j >= oversampling)
                    sum -= r.raw[c][j - oversampling];
                if (j < oversampling - 1)
                    continue;
                const int p = j - oversampling + 1;
                // The same conversion as in Evaluate, applied to the plain mean of the point's
                // samples.
                const double mean = double(sum) / oversampling + rows[c]->Offset_bin - 32768;
                const double expected = rows[c]->Offset + rows[c]->Fullrange * 2 / 65535 * mean;
                // The tolerance grows with the size of the expected value.
                QVERIFY2(qAbs((*values[c])[p] - expected) <= 1e-9 * (1 + qAbs(expected)),
                         qPrintable(QStringLiteral("channel %1 point %2").arg(c + 1).arg(p)));
                // At 1000 Hz a sample is 1 ms, so each point lies at its newest sample less the
                // 100 pre-trigger samples.
                QCOMPARE(shot.TimeValues[p], double(j - 100) * 1.0);
            }
        }
        QVERIFY(!shot.OverflowV);
        QVERIFY(shot.OverflowA);
    }

    void recordShorterThanBoxcar()
    {
        // Three samples are fewer than a boxcar of 4, so no point can be formed.
        Record r(3);
        r.in.Oversampling = 4;
        TSchuss shot;
        shot.Ic = 7;
        shot.Vce = 8;
        shot.Vg = 9;
        shot.MesspunktIndex = 5;
        // The arrays and the index hold values from an earlier shot. Evaluate must clear these but
        // keep Ic, Vce and Vg.
        shot.IcValues = TChartValues(100, 1.0);
        QVERIFY(!r.Evaluate(shot));
        QCOMPARE(shot.Count, 0);
        QVERIFY(shot.IcValues.isEmpty());
        QVERIFY(shot.TimeValues.isEmpty());
        QCOMPARE(shot.MesspunktIndex, 0);
        QCOMPARE(shot.Ic, 7.0);
        QCOMPARE(shot.Vce, 8.0);
        QCOMPARE(shot.Vg, 9.0);
    }

    // The chart may still hold the arrays of the last shot: it keeps them.
    void sharedArraysAreNotOverwritten()
    {
        Record r(6);
        TSchuss shot;
        r.Evaluate(shot);
        // A copy taken as the chart would take it, before the next record is evaluated.
        const TChartValues shown = shot.VceValues;
        std::fill(r.raw[0].begin(), r.raw[0].end(), quint16(65535));
        r.Evaluate(shot);
        // The copy still holds the zeros of the first record.
        QCOMPARE(shown, TChartValues(6, 0.0));
        // 65535 converts to about 19.9997 V.
        QVERIFY(shot.VceValues[0] > 19);
    }

    // Shown after every read, the shot's arrays take turns; neither the
    // arrays shown nor a copy of an earlier shot ever change.
    void arraysTakeTurnsWhileShown()
    {
        Record r(6);
        TSchuss shot;
        TChartValues shown;
        TSchuss copy;
        for (int read = 0; read < 6; ++read) {
            // Each read raises the level by 1000 steps.
            const quint16 raw = quint16(32768 + 1000 * read);
            std::fill(r.raw[0].begin(), r.raw[0].end(), raw);
            QVERIFY(r.Evaluate(shot));
            const TChartValues expected(6, (raw - 32768) * Step20);
            QCOMPARE(shot.VceValues, expected);
            if (read > 0)
                QCOMPARE(shown, TChartValues(6, (raw - 1000 - 32768) * Step20));
            if (read == 3)
                copy = shot;
            if (read > 3)
                QCOMPARE(copy.VceValues, TChartValues(6, 3000 * Step20));
            shown = shot.VceValues;
        }
        // Once nothing is shown, the arrays are filled in place.
        shown = TChartValues();
        copy = TSchuss();
        const double *data = shot.VceValues.constData();
        QVERIFY(r.Evaluate(shot));
        // With no other holder, the next read writes into the same storage.
        QCOMPARE(shot.VceValues.constData(), data);
    }
};

QTEST_APPLESS_MAIN(TstShotRecord)
#include "tst_shotrecord.moc"
