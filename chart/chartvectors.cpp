/*
 * Vectorised helpers for drawing: the range of a set of values, the mapping of a chunk of samples
 * to 32-bit pixel cells, and a check of x order. Each function handles as many values as it can in
 * SSE2 registers, two doubles per register, then finishes the rest with a scalar loop that
 * continues from the same index and folds into the same accumulators, so both paths give one
 * result. IsAscending clears the wide registers before its vector loop.
 */
#include "chartvectors.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool MinMax(const double *v, qsizetype n, double &lowest, double &highest)
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    qsizetype i = 0;
    double lo = Inf, hi = -Inf;
    bool finite = true;
#if defined(__SSE2__)
    // Two pairs of accumulators take four values per step; for n = 7 the vector loop covers
    // indices 0 to 3 and the scalar loop 4 to 6.
    __m128d lo0 = _mm_set1_pd(Inf), lo1 = lo0, hi0 = _mm_set1_pd(-Inf), hi1 = hi0;
    // v - v is +0 for a finite value and NaN otherwise; the bits gather any NaN.
    __m128d nan0 = _mm_setzero_pd(), nan1 = nan0;
    for (; i + 4 <= n; i += 4) {
        const __m128d a = _mm_loadu_pd(v + i), b = _mm_loadu_pd(v + i + 2);
        lo0 = _mm_min_pd(lo0, a), hi0 = _mm_max_pd(hi0, a);
        lo1 = _mm_min_pd(lo1, b), hi1 = _mm_max_pd(hi1, b);
        nan0 = _mm_or_pd(nan0, _mm_sub_pd(a, a));
        nan1 = _mm_or_pd(nan1, _mm_sub_pd(b, b));
    }
    const __m128i nan = _mm_castpd_si128(_mm_or_pd(nan0, nan1));
    // The gathered bits are tested as four 32-bit lanes against zero; all 16 mask bytes set means
    // every lane was zero, so no value in the vector part was infinite or NaN.
    finite = _mm_movemask_epi8(_mm_cmpeq_epi32(nan, _mm_setzero_si128())) == 0xFFFF;
    double l[2], h[2];
    _mm_storeu_pd(l, _mm_min_pd(lo0, lo1));
    _mm_storeu_pd(h, _mm_max_pd(hi0, hi1));
    lo = std::min(l[0], l[1]);
    hi = std::max(h[0], h[1]);
#endif
    for (; i < n; ++i) {
        // The flag from the vector part carries into the tail, so one non-finite value anywhere
        // gives false.
        finite = finite && std::isfinite(v[i]);
        lo = std::min(lo, v[i]);
        hi = std::max(hi, v[i]);
    }
    lowest = lo;
    highest = hi;
    return finite;
}

int FloorHalfAdded(double halfAdded)
{
    // Conversion truncates toward zero, which is one too high for negatives: -0.2 truncates to 0,
    // and since 0 > -0.2 one is subtracted, giving -1.
    const int t = int(halfAdded);
    return t - int(double(t) > halfAdded);
}

bool MapChunk(const double *x, const double *y, int n, const TPixelMap &map, int *cx, int *cy, TCellRect &bounds)
{
    int k = 0;
    // The bounds start beyond any accepted coordinate, so the first sample replaces them.
    double loX = IntPixel, hiX = -IntPixel, loY = IntPixel, hiY = -IntPixel;
    bool inRange = true;
#if defined(__SSE2__)
    const __m128d ax = _mm_set1_pd(map.ax), x0 = _mm_set1_pd(map.x0), bx = _mm_set1_pd(map.bx);
    const __m128d ay = _mm_set1_pd(map.ay), y0 = _mm_set1_pd(map.y0), by = _mm_set1_pd(map.by);
    const __m128d half = _mm_set1_pd(0.5), limit = _mm_set1_pd(IntPixel);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
    __m128d ok = _mm_castsi128_pd(_mm_set1_epi32(-1));
    __m128d lx = _mm_set1_pd(IntPixel), hx = _mm_set1_pd(-IntPixel), ly = lx, hy = hx;
    // Both coordinates of two samples at a time, in the same steps as PixelOf.
    auto floor2 = [](__m128d v) {
        // The two truncated values land in the low two 32-bit lanes.
        const __m128i t = _mm_cvttpd_epi32(v);
        const __m128i above = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(t), v));
        // The compare gives an all-ones 64-bit mask per lane where the truncation lies above the
        // value; the shuffle moves the low 32 bits of each mask (lanes 0 and 2) beside the
        // truncated values, and adding -1 subtracts one, as FloorHalfAdded does.
        return _mm_add_epi32(t, _mm_shuffle_epi32(above, _MM_SHUFFLE(3, 3, 2, 0)));
    };
    for (; k + 2 <= n; k += 2) {
        const __m128d px = _mm_add_pd(_mm_add_pd(_mm_mul_pd(ax, _mm_sub_pd(_mm_loadu_pd(x + k), x0)), bx), half);
        const __m128d py = _mm_add_pd(_mm_add_pd(_mm_mul_pd(ay, _mm_sub_pd(_mm_loadu_pd(y + k), y0)), by), half);
        // Fails for values that are not finite, too.
        ok = _mm_and_pd(ok, _mm_and_pd(_mm_cmplt_pd(_mm_and_pd(px, magnitude), limit),
                                       _mm_cmplt_pd(_mm_and_pd(py, magnitude), limit)));
        lx = _mm_min_pd(lx, px), hx = _mm_max_pd(hx, px);
        ly = _mm_min_pd(ly, py), hy = _mm_max_pd(hy, py);
        // Only the low 64 bits, the two 32-bit cells, are written, so nothing past cx[k + 1] is
        // touched.
        _mm_storel_epi64(reinterpret_cast<__m128i *>(cx + k), floor2(px));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(cy + k), floor2(py));
    }
    // The vector loop never stops early; a failing pair is only recorded in ok and is decided
    // here, together with the scalar tail.
    inRange = _mm_movemask_pd(ok) == 3;
    double v[2];
    _mm_storeu_pd(v, lx), loX = std::min(v[0], v[1]);
    _mm_storeu_pd(v, hx), hiX = std::max(v[0], v[1]);
    _mm_storeu_pd(v, ly), loY = std::min(v[0], v[1]);
    _mm_storeu_pd(v, hy), hiY = std::max(v[0], v[1]);
#endif
    for (; k < n; ++k) {
        const double px = map.ax * (x[k] - map.x0) + map.bx + 0.5;
        const double py = map.ay * (y[k] - map.y0) + map.by + 0.5;
        if (!(std::fabs(px) < IntPixel && std::fabs(py) < IntPixel)) {
            inRange = false;
            break;
        }
        loX = std::min(loX, px), hiX = std::max(hiX, px);
        loY = std::min(loY, py), hiY = std::max(hiY, py);
        cx[k] = FloorHalfAdded(px);
        cy[k] = FloorHalfAdded(py);
    }
    if (!inRange)
        return false;
    // The cells follow the coordinates in one direction.
    bounds = TCellRect{FloorHalfAdded(loX), FloorHalfAdded(loY), FloorHalfAdded(hiX), FloorHalfAdded(hiY)};
    return true;
}

bool IsAscending(const double *x, qsizetype count)
{
    if (count <= 0)
        return true;
    ClearWideRegisters();
    // Comparisons with NaN fail; an infinity could only stand at an end.
    if (!std::isfinite(x[0]) || !std::isfinite(x[count - 1]))
        return false;
    qsizetype i = 0;
    bool ascending = true;
#if defined(__SSE2__)
    // In blocks, so that values out of order end the search early.
    constexpr qsizetype Block = 512;
    while (ascending && i + 2 < count) {
        __m128d all = _mm_castsi128_pd(_mm_set1_epi32(-1));
        // Each step compares x[i] with x[i + 1] and x[i + 1] with x[i + 2]; the end at count - 2
        // keeps x[i + 2] inside the array. For count = 5, i = 0 checks pairs 0-1 and 1-2, i = 2
        // checks 2-3 and 3-4, and the scalar loop has nothing left.
        for (const qsizetype end = std::min(i + Block, count - 2); i < end; i += 2)
            all = _mm_and_pd(all, _mm_cmple_pd(_mm_loadu_pd(x + i), _mm_loadu_pd(x + i + 1)));
        // The outer loop stops after any block with a pair out of order, so at most one block of
        // 512 values is compared past it.
        ascending = _mm_movemask_pd(all) == 3;
    }
#endif
    for (; ascending && i + 1 < count; ++i)
        ascending = x[i] <= x[i + 1];
    return ascending;
}

void ClearWideRegisters()
{
#if defined(__x86_64__) && defined(__GNUC__)
    // The processor is checked once, on the first call; vzeroupper is an AVX instruction and is
    // issued only where AVX exists.
    static const bool wide = __builtin_cpu_supports("avx");
    if (wide)
        __asm__ volatile("vzeroupper");
#endif
}
