#pragma once
#include <QColor>
#include <QDate>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>

class DoctorFigures;
class QPagedPaintDevice;

// A placed item of the printed summary, in millimetres from the paper's
// top left corner: a text in its box, a line or polyline, or a filled box.
struct SummaryItem
{
    enum Kind { Text, Polyline, Fill };
    Kind kind = Text;
    QRectF box; // Text, Fill
    QPolygonF points; // Polyline
    QString text;
    qreal pointSize = 9;
    bool bold = false;
    int align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor colour = QColor(0, 0, 0);
    qreal width = 0.2; // line width, mm
    Qt::PenStyle dash = Qt::SolidLine;
};

struct SummarySheet
{
    QList<SummaryItem> items;
};

// The one-page summary for the doctor (more pages only when the table of
// days needs them), laid out from the same figures as the page: title,
// period with its year and the print date, the summary table, the chart,
// the days with values at or above the threshold in bold, the threshold's
// source and "n / m" page numbers. No diagnosis, no advice.
namespace SummaryPrint {

QList<SummarySheet> sheets(const DoctorFigures &figures, bool pulse, const QDate &printed);

// Draws the sheets on A4 paper; false when the device cannot be painted on
// or the painter could not finish.
bool paint(const QList<SummarySheet> &sheets, QPagedPaintDevice *device);

} // namespace SummaryPrint
