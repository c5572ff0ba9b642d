// The trend module's one entry point, which the doctor's page finds by name:
// a chart view inside the page's chart box.
#include "doctor/DoctorFigures.h"
#include "doctor/TrendChart.h"
#include "doctor/TrendView.h"

#include <QChart>
#include <QChartView>
#include <QLayout>
#include <QLegend>

namespace {

class ChartTrendView : public QChartView, public TrendView
{
public:
    explicit ChartTrendView(QWidget *box)
        : QChartView(new QChart, box)
    {
        setRenderHint(QPainter::Antialiasing);
        // The box has the keys and the name a screen reader says.
        setFocusPolicy(Qt::NoFocus);
        chart()->setMargins(QMargins(4, 4, 4, 4));
        chart()->legend()->setAlignment(Qt::AlignBottom);
        // The legend shows each line's style and marker, as drawn.
        chart()->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
        // The chart's texts as small as the summary table's, so twenty rows
        // fit the page.
        QFont small = box->font();
        small.setPixelSize(14);
        chart()->setFont(small);
        chart()->legend()->setFont(small);
        connect(chart(), &QChart::plotAreaChanged, this, [this] { TrendChart::relabel(*chart(), m_figures); });
        box->layout()->addWidget(this);
    }

    void draw(const DoctorFigures &figures, bool pulse) override
    {
        m_figures = figures;
        TrendChart::fill(*chart(), figures, pulse);
    }

private:
    DoctorFigures m_figures;
};

} // namespace

extern "C" Q_DECL_EXPORT TrendView *bplgTrendView(QWidget *box)
{
    return new ChartTrendView(box);
}
