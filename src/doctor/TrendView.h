#pragma once
#include <QString>

class DoctorFigures;
class QWidget;

// The trend chart on the doctor's page. Qt Charts draws it in a module of
// its own beside the program (bplg-trend.so), loaded when the page first
// shows a period, so the start does not load Qt Charts.
class TrendView
{
public:
    virtual ~TrendView() = default;
    // Draws the period's trend, the pulse on request; the date labels then
    // follow the chart's width.
    virtual void draw(const DoctorFigures &figures, bool pulse) = 0;
};

namespace TrendModule {

inline constexpr char FileName[] = "bplg-trend.so";

// The chart's view, made inside the page's chart box (which keeps the keys
// and the screen reader's name) and owned by it. Throws AppError when the
// module cannot be loaded.
TrendView *create(QWidget *box);

} // namespace TrendModule
