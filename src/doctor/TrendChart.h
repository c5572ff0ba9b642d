#pragma once

class DoctorFigures;
class QChart;
class QString;

// The trend of a period drawn into a chart: the morning and the evening
// means of each day, systolic and diastolic (the pulse on request), the
// threshold lines with their numbers, and a date axis with the year where
// it changes. A day without a value is a gap: line series have none, so
// each run of consecutive days is a series of its own, with one legend
// entry per kind. The treatment's start is a vertical line named with its
// date.
namespace TrendChart {

void fill(QChart &chart, const DoctorFigures &figures, bool pulse);
// The date labels again for the chart's present width: never closer than
// the widest label, so they never overlap.
void relabel(QChart &chart, const DoctorFigures &figures);

// The figures the chart draws, in words, for a screen reader: the period,
// each occasion's means and the lines drawn for the threshold and the
// target. Qt Core alone, so the page says it without loading the chart.
QString description(const DoctorFigures &figures, bool pulse);

} // namespace TrendChart
