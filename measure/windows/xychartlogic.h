#pragma once
// The arithmetic of the main chart apart from its widgets: which scale row
// each axis and read-out takes, the axis spans from a row or from the user's
// values, the read-out format pictures, the two colours of a shot, the point
// nearest to the mouse, and the colours as the settings store them.

#include "betriebsart.h"
#include "vk431ranges.h"

#include <QColor>
#include <QString>
#include <QtGlobal>

class QPlainTextEdit;
class TChartSeries;

// The debug memo keeps this many lines, the newest.
inline constexpr int DebugMemoMaxLines = 1000;

// A fixed axis: its range and the step between its labels.
struct TAxisSpan {
    double Minimum = 0;
    double Maximum = 0;
    double Increment = 0;
};

// From a scale row: a margin of 1.1 increments below 0 and above SkalaMax.
TAxisSpan RowAxisSpan(const ScaleRow &row);
// From the user's values: half an increment and a tenth of that as margin.
TAxisSpan UserAxisSpan(double minimum, double maximum, double ticks);

// The rows of the bottom (voltage) axis and of the left (current) axis; a
// row index outside its table takes the nearest row. The voltage axis shows
// the gate voltage in transfer mode.
const ScaleRow &VoltageAxisRow(TBetriebsart mode, int vRow);
const ScaleRow &CurrentAxisRow(int aRow);
const ScaleRow &VceRow(int vRow);

// The display format of a read-out edit: the row's picture and its unit.
QString ReadoutFormat(const ScaleRow &row);

// The shot curve's two colour runs: points 0 .. RisingLast in the rising
// colour, FallingFirst .. count-1 in the falling one; an empty run has its
// last index below its first.
struct TShotColorSplit {
    qsizetype RisingFirst = 0;
    qsizetype RisingLast = -1;
    qsizetype FallingFirst = 0;
    qsizetype FallingLast = -1;
};
TShotColorSplit SplitShotColors(qsizetype count, qsizetype messpunktIndex);

// The point nearest to (x, y) by whole-pixel distance, rounded: the best
// distance starts at 10000 and only a strictly smaller one is taken, so the
// first of equally near points wins and a point 10000 pixels away or more
// never does. Index keeps its value when no point qualifies; nothing happens
// without a series.
void FindNearestPoint(const TChartSeries *series, int x, int y, int &index);
// The same over screen positions already computed.
void FindNearestScreenPoint(const int *screenX, const int *screenY, qsizetype count, int x, int y, int &index);

// A colour as the settings store it, red in the low byte.
QColor VkQColor(int color);
int VkColorValue(const QColor &color);

// Adds a line at the end of the memo, in one edit of its text; the memo drops
// its oldest lines beyond DebugMemoMaxLines.
void AppendDebugLine(QPlainTextEdit *memo, const QString &text);
