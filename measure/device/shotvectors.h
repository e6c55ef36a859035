#pragma once
// The wide vector steps of reading a shot, for processors that have them
// (x86-64 with AVX2). They do the portable steps' operations in the same
// order and use no fused ones, so the values agree to the last bit.

#include <QtGlobal>
#include <array>

// Points are formed in blocks of this many.
inline constexpr qint32 ShotBlock = 16;

// One channel while its points are formed: the newest and the oldest raw
// sample of point 0, its output, the raw offsets of a boxcar (base), the
// conversion, and the running sum of the samples before the newest one.
struct TWideChannel {
    const quint16 *newest;
    const quint16 *oldest;
    double *out;
    qint32 base;
    double factor;
    double offset;
    qint32 carry;
};

// Set from the processor when the program starts; false where the wide
// steps cannot run. Tests switch it off to run the portable steps.
extern bool UseWideVectors;

// Points 0 .. points - 1 (whole blocks) of the three channels with 32-bit
// sums: offset + factor * (sum + base); the carries move on.
void WidePoints(std::array<TWideChannel, 3> &channels, bool boxcar, qint32 points);
// The same points' times, (first + p) * delta, and whether a newest sample
// of channel 1 or 2 lies above the overflow limit.
void WideTimesAndOverflow(double first, double delta, const quint16 *newestV, const quint16 *newestA, double *time,
                          qint32 points, bool &overV, bool &overA);
