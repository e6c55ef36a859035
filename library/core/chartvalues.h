#pragma once
// The value arrays of the chart layer. A series takes such an array over
// without copying it (the arrays are implicitly shared), so a record whose
// fields have these types hands its points to the chart in one step each.

#include <QRgb>
#include <QVector>

using TChartValues = QVector<double>;
// One colour per point; the chart layer itself colours points by ranges
// (TChartSeries::SetPointColors), so this array is only carried along.
using TColorArray = QVector<QRgb>;
