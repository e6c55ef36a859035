#pragma once
// A curve drawn on pixels straight from its samples, in one walk over them
// and with the very pixels that joining every pair of consecutive samples
// would light (see chartraster.h for how a segment is set):
// - a sample in the pixel of the one before adds nothing;
// - samples in one pixel column only widen the column's run of pixels, which
//   is set once the curve leaves the column;
// - a step to one of the eight neighbouring pixels lights no pixel between
//   its ends, so a chunk of samples that stays inside a block of 2 x 2 pixels
//   sets just the pixels it visits;
// - only a longer step is set as a segment.
// A piece of the curve that never leaves its first pixel sets nothing, as
// the segments of a piece of one pixel are none; a sample that cannot be
// drawn (a value not finite) breaks the curve.
// Where x ascends, with many samples to a pixel column, the walk goes a
// column at a time: a search on x finds where the column ends, and only the
// lowest and highest y of the column are mapped to pixels; samples beyond
// the area's edges are skipped, except the steps into and out of it.

#include "chartraster.h"

// Sets the pixels of the curve through the samples from..to-1 (cells by the
// map, as CellOf gives them); ascending tells that x ascends over them.
// Returns the points of the drawn curve: the ends of the segments and column
// runs set (an end where the next one starts counted once) and the pixels
// set for a curve at rest.
qsizetype DrawSamples(TRaster &raster, const double *x, const double *y, qsizetype from, qsizetype to,
                      const TPixelMap &map, bool ascending);
