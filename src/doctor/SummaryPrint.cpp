#include "doctor/SummaryPrint.h"

#include "doctor/DoctorFigures.h"
#include "doctor/SummaryTable.h"
#include "doctor/TrendKinds.h"
#include "entry/steppers/Clock.h"

#include <QPageLayout>
#include <QPageSize>
#include <vector>

namespace {

// A4 portrait, millimetres.
constexpr qreal Left = 15;
constexpr qreal Width = 180;
constexpr qreal Right = Left + Width;
constexpr qreal Top = 12;
constexpr qreal FootnoteTop = 281;
constexpr qreal PageNumberTop = 287;
constexpr qreal RowsBottom = 277;

constexpr qreal SummaryRow = 4.6;
constexpr qreal DayRow = 4.3;
constexpr qreal ChartHeight = 68;

const QColor Grey(150, 150, 150);
const QColor Shade(230, 230, 230);

using report::HAlign;
constexpr HAlign AlignLeft = HAlign::Left;
constexpr HAlign AlignRight = HAlign::Right;
constexpr HAlign AlignCentre = HAlign::Center;

// Puts items on one page of the summary, each with its style from the
// report's table, every look kept once.
class Sheet
{
public:
    explicit Sheet(report::PreparedReport &report)
        : m_report(report)
    {
        m_page.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    }

    void text(const QRectF &box, const QString &text, HAlign align = AlignLeft, qreal size = 9, bool bold = false,
              const QColor &colour = QColor(0, 0, 0))
    {
        report::ItemStyle style;
        style.font.name = QStringLiteral("ＭＳ ゴシック");
        style.font.size = size;
        style.font.color = colour;
        if (bold)
            style.font.style = report::FontStyle::Bold;
        style.hAlign = align;
        style.vAlign = report::VAlign::Center;
        style.wordWrap = false;
        m_page.addText(box, styleIndex(style), text);
    }
    void line(const QPolygonF &points, const QColor &colour = Grey, qreal width = 0.15,
              Qt::PenStyle dash = Qt::SolidLine)
    {
        report::ItemStyle style;
        style.pen = report::Pen{width, colour, dash};
        m_page.addPolyline(points, styleIndex(style));
    }
    void fill(const QRectF &box, const QColor &colour)
    {
        report::ItemStyle style;
        style.fill = colour;
        m_page.addRect(box, styleIndex(style));
    }
    void finish()
    {
        m_page.squeeze();
        m_report.pages.append(std::move(m_page));
    }

private:
    qint32 styleIndex(const report::ItemStyle &style)
    {
        const qsizetype at = m_report.styles.indexOf(style);
        return at >= 0 ? qint32(at) : m_report.addStyle(style);
    }

    report::PreparedReport &m_report;
    report::PreparedPage m_page;
};

QPolygonF segment(qreal x1, qreal y1, qreal x2, qreal y2)
{
    return QPolygonF(QList<QPointF>{{x1, y1}, {x2, y2}});
}

QString periodText(const DoctorFigures &figures)
{
    if (!figures.hasPeriod)
        return QStringLiteral("期間がありません");
    return QStringLiteral("期間 %1 ～ %2（%3日間）")
        .arg(Clock::dateText(figures.first), Clock::dateText(figures.last))
        .arg(figures.periodDays());
}

void heading(Sheet &sheet, const DoctorFigures &figures, const QDate &printed, bool first)
{
    sheet.text(QRectF(Left, Top, Width, 9),
               first ? QStringLiteral("家庭血圧のまとめ") : QStringLiteral("家庭血圧のまとめ（続き）"), AlignLeft,
               first ? 15 : 11, true);
    sheet.text(QRectF(Left, Top + 10, 120, 6), periodText(figures), AlignLeft, 10);
    sheet.text(QRectF(Right - 70, Top + 10, 70, 6), QStringLiteral("印刷日 %1").arg(Clock::dateText(printed)),
               AlignRight, 10);
}

// Returns the bottom of the table and its line.
qreal summaryTable(Sheet &sheet, const SummaryTable &table, qreal top)
{
    const qreal columns[] = {Left, Left + 62, Left + 100, Left + 138, Right};
    auto row = [&](const QStringList &cells, qreal y, bool bold) {
        for (int c = 0; c < 4; ++c)
            sheet.text(QRectF(columns[c] + 1.5, y, columns[c + 1] - columns[c] - 3, SummaryRow), cells.value(c),
                       c == 0 ? AlignLeft : AlignRight, 9, bold);
        sheet.line(segment(Left, y + SummaryRow, Right, y + SummaryRow));
    };
    sheet.fill(QRectF(Left, top, Width, SummaryRow), Shade);
    row(table.titles, top, true);
    qreal y = top + SummaryRow;
    for (const QStringList &cells : table.rows) {
        row(cells, y, false);
        y += SummaryRow;
    }
    for (qreal x : columns)
        sheet.line(segment(x, top, x, y));
    sheet.line(segment(Left, top, Right, top));
    if (!table.footer.isEmpty())
        sheet.text(QRectF(Left, y + 1, Width, 5), table.footer, AlignLeft, 9);
    return y + 6;
}

void chart(Sheet &sheet, const DoctorFigures &figures, bool pulse, qreal top)
{
    const qreal plotLeft = Left + 12;
    const qreal plotRight = Right - 10;
    const qreal plotTop = top + 2;
    const qreal plotBottom = top + 54;
    const auto [low, high] = figures.chartRange(pulse);
    const qreal days = qreal(figures.periodDays());
    auto xAt = [&](qreal day) { return plotLeft + (day + 0.5) / days * (plotRight - plotLeft); };
    auto yAt = [&](qreal value) { return plotBottom - (value - low) / (high - low) * (plotBottom - plotTop); };

    for (double v = low; v <= high; v += DoctorFigures::ChartStep) {
        sheet.line(segment(plotLeft, yAt(v), plotRight, yAt(v)), Shade, 0.15);
        sheet.text(QRectF(Left, yAt(v) - 2, 10.5, 4), QString::number(int(v)), AlignRight, 7);
    }
    sheet.line(QPolygonF(QList<QPointF>{{plotLeft, plotTop}, {plotLeft, plotBottom}, {plotRight, plotBottom}}), Grey,
               0.2);
    for (int limit : {DoctorFigures::HighSystolic, DoctorFigures::HighDiastolic}) {
        sheet.line(segment(plotLeft, yAt(limit), plotRight, yAt(limit)), thresholdColour(), 0.25, Qt::DashLine);
        sheet.text(QRectF(plotRight + 1, yAt(limit) - 2, 9, 4), QString::number(limit), AlignLeft, 7, false,
                   thresholdColour());
    }
    for (const auto &[day, label] : figures.dateLabels()) {
        sheet.line(segment(xAt(qreal(day)), plotBottom, xAt(qreal(day)), plotBottom + 1), Grey, 0.2);
        sheet.text(QRectF(xAt(qreal(day)) - 10, plotBottom + 1.5, 20, 4), label, AlignCentre, 7);
    }
    qreal legendX = plotLeft;
    for (const TrendKind &kind : TrendKinds) {
        if (kind.measure == Pulse && !pulse)
            continue;
        const QList<DoctorFigures::Run> runs = figures.runs(kind.occasion, kind.measure);
        if (runs.isEmpty())
            continue;
        for (const DoctorFigures::Run &run : runs) {
            QPolygonF points;
            for (qsizetype i = 0; i < run.days.size(); ++i)
                points << QPointF(xAt(qreal(run.days.at(i))), yAt(run.values.at(i)));
            if (points.size() == 1)
                sheet.fill(QRectF(points.first() - QPointF(0.6, 0.6), QSizeF(1.2, 1.2)), kind.colour());
            else
                sheet.line(points, kind.colour(), kind.width() * 0.3, kind.style());
        }
        const qreal legendY = top + 63;
        sheet.line(segment(legendX, legendY, legendX + 7, legendY), kind.colour(), kind.width() * 0.3, kind.style());
        sheet.text(QRectF(legendX + 8, legendY - 2, 20, 4), kind.label(), AlignLeft, 7);
        legendX += 29;
    }
}

QString dayText(const QDate &date, const QDate &previous)
{
    return date.toString(previous.isValid() && previous.year() == date.year() ? QStringLiteral("M/d")
                                                                              : QStringLiteral("yyyy/M/d"));
}

// Two blocks of rows side by side, from top to the foot of the page; gives
// back how many days it placed.
qsizetype dayTable(Sheet &sheet, const DoctorFigures &figures, qsizetype from, qreal top)
{
    constexpr qreal DateWidth = 18;
    constexpr qreal ValueWidth = 11;
    constexpr qreal BlockWidth = DateWidth + 6 * ValueWidth;
    const QStringList titles = {QStringLiteral("日付"),  QStringLiteral("朝 高"), QStringLiteral("朝 低"),
                                QStringLiteral("朝 脈"), QStringLiteral("夕 高"), QStringLiteral("夕 低"),
                                QStringLiteral("夕 脈")};
    const qsizetype rowsPerBlock = qsizetype((RowsBottom - top - DayRow) / DayRow);
    qsizetype at = from;
    for (int block = 0; block < 2 && at < figures.days.size(); ++block) {
        const qreal x = Left + block * (Width - BlockWidth);
        auto columnX = [&](int c) { return c == 0 ? x : x + DateWidth + (c - 1) * ValueWidth; };
        sheet.fill(QRectF(x, top, BlockWidth, DayRow), Shade);
        for (int c = 0; c < 7; ++c)
            sheet.text(QRectF(columnX(c) + 1, top, (c == 0 ? DateWidth : ValueWidth) - 2, DayRow), titles.at(c),
                       c == 0 ? AlignLeft : AlignRight, 8, true);
        qreal y = top + DayRow;
        for (qsizetype r = 0; r < rowsPerBlock && at < figures.days.size(); ++r, ++at) {
            const DayFigures &day = figures.days.at(at);
            const QDate previous = at > from ? figures.days.at(at - 1).date : QDate();
            sheet.text(QRectF(columnX(0) + 1, y, DateWidth - 2, DayRow), dayText(day.date, previous), AlignLeft, 8);
            for (int o = 0; o < OccasionCount; ++o) {
                for (int m = 0; m < MeasureCount; ++m) {
                    const Fraction &f = day.means[size_t(o)][size_t(m)];
                    sheet.text(QRectF(columnX(1 + o * 3 + m) + 1, y, ValueWidth - 2, DayRow), f.text(), AlignRight, 8,
                               day.isHigh(Occasion(o), Measure(m)));
                }
            }
            y += DayRow;
            sheet.line(segment(x, y, x + BlockWidth, y));
        }
    }
    return at - from;
}

} // namespace

namespace SummaryPrint {

report::PreparedReport build(const DoctorFigures &figures, bool pulse, const QDate &printed)
{
    report::PreparedReport out;
    std::vector<Sheet> sheets;
    qsizetype placed = 0;
    do {
        Sheet &sheet = sheets.emplace_back(out);
        const bool first = sheets.size() == 1;
        heading(sheet, figures, printed, first);
        qreal y = Top + 19;
        if (first) {
            y = summaryTable(sheet, SummaryTable::of(figures), y);
            if (figures.hasPeriod) {
                chart(sheet, figures, pulse, y);
                y += ChartHeight;
            }
        }
        placed += dayTable(sheet, figures, placed, y);
        sheet.text(QRectF(Left, FootnoteTop, Width, 5),
                   QStringLiteral("家庭血圧の基準 %1/%2 mmHg: 日本高血圧学会 高血圧治療ガイドライン2019")
                       .arg(DoctorFigures::HighSystolic)
                       .arg(DoctorFigures::HighDiastolic),
                   AlignLeft, 8);
    } while (placed < figures.days.size());
    for (size_t n = 0; n < sheets.size(); ++n) {
        sheets[n].text(QRectF(Left, PageNumberTop, Width, 5), QStringLiteral("%1 / %2").arg(n + 1).arg(sheets.size()),
                       AlignCentre);
        sheets[n].finish();
    }
    return out;
}

} // namespace SummaryPrint
