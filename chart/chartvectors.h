#pragma once
// The loops of the chart's drawing that run over many values at once: with
// SSE2 where the processor has it (every x86-64 does), plainly otherwise.

#include "chartthinning.h"

// Coordinates at least this far from 0 are left to PixelOf: below it, cells
// fit 32 bits.
inline constexpr double IntPixel = 1e9;

// The lowest and highest of n values; false when one of them is not finite.
bool MinMax(const double *v, qsizetype n, double &lowest, double &highest);

// The cell of a coordinate that lies less than IntPixel from 0, with the
// half already added: the floor, as PixelOf takes it.
int FloorHalfAdded(double halfAdded);

// Maps n samples to their cells (x to cx, y to cy) as PixelOf rounds them,
// and gives the bounds of the cells. False, with the cells not all set, when
// a coordinate is not finite or lies IntPixel or more from 0.
bool MapChunk(const double *x, const double *y, int n, const TPixelMap &map, int *cx, int *cy, TCellRect &bounds);

// Whether every x is finite and none is smaller than the one before.
bool IsAscending(const double *x, qsizetype count);

// Clears the upper halves of the wide vector registers where the processor
// has them: code built for plain x86-64 runs several times slower while
// another library's wide vector code has left them in use.
void ClearWideRegisters();
