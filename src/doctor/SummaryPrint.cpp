/*
 * Lays out the printed summary of home blood pressure as a prepared report of A4 pages, in
 * millimetres. `build` fills one `Sheet` per page from the top down, and the parts of uneven
 * height hand back their bottom as the next part's top. The first page carries the tables, notes
 * and chart; the day table takes the room left and runs on to further pages until each day is
 * placed. Styles are shared through the report, while each page stays in its `Sheet` until the
 * page count is known and the page numbers can be written.
 */
#include "doctor/SummaryPrint.h"

#include "doctor/DoctorFigures.h"
#include "doctor/SummaryTable.h"
#include "doctor/TrendKinds.h"
#include "entry/steppers/Clock.h"
#include "store/RecordFields.h"

#include <QPageLayout>
#include <QPageSize>
#include <algorithm>
#include <vector>

namespace {

// A4 portrait, millimetres.
constexpr qreal Left = 15;
constexpr qreal Width = 180;
constexpr qreal Right = Left + Width;
constexpr qreal Top = 12;
constexpr qreal FootnoteRow = 4.2;
constexpr qreal PageNumberTop = 287;
// The footnote is stacked upwards from here, so it ends half a millimetre above the page number
// however many lines it has.
constexpr qreal FootnoteBottom = PageNumberTop - 0.5;

// Four weeks fit one page, the first day left out too: the figures, the
// stretches, the chart and 28 days in two blocks.
constexpr qreal SummaryRow = 3.6;
constexpr qreal SummaryFont = 8.5;
// Together with the title row this sets how many days a page holds; a taller row can push four
// weeks on to a second page.
constexpr qreal DayRow = 3.8;
constexpr qreal NoteRow = 3.8;
// The room `build` sets aside for the chart and the weeks' table beside it. Measured from their
// common top, the plot runs from 6 to 50, the date labels end at 55.5 and the legend's text at 61,
// so a change here has to go with the offsets in `chart`.
constexpr qreal ChartHeight = 62;

// The default colour of `line`, hence of the tables' rules.
const QColor Grey(150, 150, 150);
const QColor TreatmentColour(90, 40, 140);
// Fills the title rows, and draws the chart's grid lines so that they stay fainter than the axes.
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
    // Keeps a reference to the report, which therefore has to outlive the sheet. Styles and names
    // go into the report at once, the page itself only at `finish`.
    explicit Sheet(report::PreparedReport &report)
        : m_report(report)
    {
        // Without margins the coordinates count from the paper's edge, as `Left`, `Top` and the
        // other constants do.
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
        // Each text keeps to one line: the callers move on by fixed row heights, and a wrapped
        // text would run into the next row.
        style.wordWrap = false;
        m_page.addText(box, styleIndex(style), text);
    }
    void line(const QPolygonF &points, const QColor &colour = Grey, qreal width = 0.15,
              Qt::PenStyle dash = Qt::SolidLine, const QString &name = QString())
    {
        report::ItemStyle style;
        style.pen = report::Pen{width, colour, dash};
        // Only a line given a name registers one with the report; -1 stands for no name.
        m_page.addPolyline(points, styleIndex(style), name.isEmpty() ? -1 : m_report.addName(name));
    }
    // An ellipse or a rectangle outlined with the pen, filled unless hollow.
    void shape(const QRectF &box, report::ShapeKind kind, const QColor &colour, bool hollow, qreal width)
    {
        report::ItemStyle style;
        style.pen = report::Pen{width, colour, Qt::SolidLine};
        // A hollow shape is filled with white rather than left unfilled, so that the line of its
        // run, put on the page before it, does not show through the marker.
        style.fill = hollow ? QColor(Qt::white) : colour;
        style.shape = kind;
        m_page.addShape(box, styleIndex(style));
    }
    void fill(const QRectF &box, const QColor &colour)
    {
        report::ItemStyle style;
        style.fill = colour;
        m_page.addRect(box, styleIndex(style));
    }
    // Moves the page into the report, so it is called once, after the sheet's last item. The order
    // of these calls is the order of the pages.
    void finish()
    {
        m_page.squeeze();
        m_report.pages.append(std::move(m_page));
    }

private:
    // Looks for an equal style among those of the whole report, not just of this page, and adds
    // one only when there is none. Pages being filled at the same time can thus share an index.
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

void heading(Sheet &sheet, const DoctorFigures &figures, const QDate &printed, const QString &patient, bool first)
{
    sheet.text(QRectF(Left, Top, Width, 9),
               first ? QStringLiteral("家庭血圧のまとめ") : QStringLiteral("家庭血圧のまとめ（続き）"), AlignLeft,
               first ? 15 : 11, true);
    // A missing name is printed as not set, smaller and not bold, rather than leaving the place
    // blank.
    if (!patient.isEmpty())
        sheet.text(QRectF(Right - 110, Top, 110, 9), QStringLiteral("氏名 %1").arg(patient), AlignRight, 12, true);
    else
        sheet.text(QRectF(Right - 110, Top, 110, 9), QStringLiteral("氏名 未設定"), AlignRight, 10);
    sheet.text(QRectF(Left, Top + 10, 120, 6), periodText(figures), AlignLeft, 10);
    sheet.text(QRectF(Right - 70, Top + 10, 70, 6), QStringLiteral("印刷日 %1").arg(Clock::dateText(printed)),
               AlignRight, 10);
}

// The figures' table; returns its bottom.
qreal summaryTable(Sheet &sheet, const SummaryTable &table, qreal top)
{
    // Edges, not widths: with `Left` at 15 they are 15, 77, 115, 153 and 195, so column c lies
    // between entries c and c + 1.
    const qreal columns[] = {Left, Left + 62, Left + 100, Left + 138, Right};
    // `bold` is asked with the column's number, so the title row can answer yes throughout while
    // the other rows ask the table cell by cell.
    auto row = [&](const QStringList &cells, qreal y, auto bold) {
        // A wide row has two cells, the second spanning the three value columns.
        if (SummaryTable::isWide(cells)) {
            sheet.text(QRectF(columns[0] + 1.5, y, columns[1] - columns[0] - 3, SummaryRow), cells.at(0), AlignLeft,
                       SummaryFont, bold(0));
            sheet.text(QRectF(columns[1] + 1.5, y, Right - columns[1] - 3, SummaryRow), cells.at(1), AlignLeft,
                       SummaryFont, bold(1));
        } else {
            for (int c = 0; c < 4; ++c)
                sheet.text(QRectF(columns[c] + 1.5, y, columns[c + 1] - columns[c] - 3, SummaryRow), cells.value(c),
                           c == 0 ? AlignLeft : AlignRight, SummaryFont, bold(c));
        }
        sheet.line(segment(Left, y + SummaryRow, Right, y + SummaryRow));
    };
    sheet.fill(QRectF(Left, top, Width, SummaryRow), Shade);
    row(table.titles, top, [](int) { return true; });
    qreal y = top + SummaryRow;
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const QStringList &cells = table.rows.at(r);
        row(cells, y, [&](int c) { return table.isBold(r, c); });
        const qsizetype inner = SummaryTable::isWide(cells) ? 2 : 4;
        // The uprights are drawn row by row because a wide row must not be cut by the inner ones:
        // it gets edges 0, 1 and 4, an ordinary row all five.
        for (qsizetype c = 0; c <= 4; ++c) {
            if (c < inner || c == 4)
                sheet.line(segment(columns[c], y, columns[c], y + SummaryRow));
        }
        y += SummaryRow;
    }
    for (qreal x : columns)
        sheet.line(segment(x, top, x, top + SummaryRow));
    sheet.line(segment(Left, top, Right, top));
    return y;
}

// The stretches side by side, the period first, each column titled with
// its name and dates; returns the bottom of the table.
qreal stretchTable(Sheet &sheet, const StretchColumns &stretches, qreal top)
{
    constexpr qreal NameWidth = 30;
    const qsizetype count = stretches.names.size();
    // The named columns share what the row titles leave: three stretches get (180 - 30) / 3 = 50
    // mm each. There must be at least one; `build` skips the table when there are no stretches.
    const qreal width = (Width - NameWidth) / qreal(count);
    // Column 0 holds the row titles and the stretches count from 1, so stretch c takes its name
    // and dates from index c - 1. With three stretches the left edges are 15, 45, 95 and 145.
    auto columnX = [&](qsizetype c) { return c == 0 ? Left : Left + NameWidth + qreal(c - 1) * width; };
    sheet.fill(QRectF(Left, top, Width, SummaryRow), Shade);
    for (qsizetype c = 1; c <= count; ++c) {
        sheet.text(QRectF(columnX(c) + 1.5, top, width - 3, SummaryRow),
                   stretches.names.at(c - 1) + QLatin1Char(' ') + stretches.dates.at(c - 1), AlignRight, SummaryFont,
                   true);
    }
    qreal y = top + SummaryRow;
    sheet.line(segment(Left, top, Right, top));
    sheet.line(segment(Left, y, Right, y));
    for (qsizetype r = 0; r < stretches.rows.size(); ++r) {
        const QStringList &cells = stretches.rows.at(r);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            sheet.text(QRectF(columnX(c) + 1.5, y, (c == 0 ? NameWidth : width) - 3, SummaryRow), cells.at(c),
                       c == 0 ? AlignLeft : AlignRight, SummaryFont, stretches.isBold(r, c));
        }
        y += SummaryRow;
        sheet.line(segment(Left, y, Right, y));
    }
    for (qsizetype c = 0; c <= count; ++c)
        sheet.line(segment(columnX(c), top, columnX(c), y));
    // The loop above draws left edges only; this closes the last column.
    sheet.line(segment(Right, top, Right, y));
    return y;
}

// The notes under the tables, the conclusion's bold; returns their bottom.
qreal noteLines(Sheet &sheet, const SummaryTable &table, qreal top)
{
    qreal y = top + 1;
    for (qsizetype n = 0; n < table.notes.size(); ++n) {
        // The bold notes have to come first in the list, since only their number is known.
        sheet.text(QRectF(Left, y, Width, NoteRow), table.notes.at(n), AlignLeft, 8.5, n < table.boldNotes);
        y += NoteRow;
    }
    return y + 1;
}

// The weeks' means in a narrow table beside the chart, a week to a line,
// the last ones that fit so that the figures keep to the first page.
constexpr qreal WeeksWidth = 54;
constexpr qreal WeekRow = 3.6;

void weeksTable(Sheet &sheet, const SummaryTable &table, qreal top)
{
    // The legend below keeps its row.
    const qsizetype fit = qsizetype((ChartHeight - 8) / WeekRow) - 2;
    // (62 - 8) / 3.6 gives 15 rows; less the heading and the column titles, 13 weeks remain. Of 20
    // weeks the first 7 are dropped, and the heading then says how many are shown. With 13 or
    // fewer `from` is 0 and the plain heading is used.
    const qsizetype from = std::max<qsizetype>(0, table.weeks.size() - fit);
    const qreal left = Right - WeeksWidth;
    const qreal widths[] = {WeeksWidth * 0.38, WeeksWidth * 0.31, WeeksWidth * 0.31};
    sheet.text(QRectF(left, top, WeeksWidth, WeekRow),
               from ? QStringLiteral("週ごとの平均（直近%1週）").arg(fit) : QStringLiteral("週ごとの平均"), AlignLeft,
               8, true);
    qreal y = top + WeekRow;
    // Writes at the shared `y` and moves it on, so the shading for the titles has to be placed
    // before the first call.
    auto line = [&](const QStringList &cells, bool bold) {
        qreal x = left;
        for (int c = 0; c < 3; ++c) {
            sheet.text(QRectF(x + 0.8, y, widths[c] - 1.6, WeekRow), cells.value(c), c == 0 ? AlignLeft : AlignRight,
                       7.5, bold);
            x += widths[c];
        }
        y += WeekRow;
        sheet.line(segment(left, y, Right, y));
    };
    sheet.fill(QRectF(left, y, WeeksWidth, WeekRow), Shade);
    line({QStringLiteral("週"), QStringLiteral("朝 高/低"), QStringLiteral("夕 高/低")}, true);
    for (qsizetype w = from; w < table.weeks.size(); ++w)
        line(table.weeks.at(w), false);
}

// A kind's marker at a point, as on the page.
void marker(Sheet &sheet, const QPointF &at, TrendKind::Shape shape, bool hollow, const QColor &colour)
{
    constexpr qreal Half = 0.75;
    // The box is centred on the point, 1.5 mm a side; the square is drawn slightly smaller than
    // the circle.
    const QRectF box(at - QPointF(Half, Half), QSizeF(2 * Half, 2 * Half));
    switch (shape) {
    case TrendKind::Shape::Circle:
        sheet.shape(box, report::ShapeKind::Ellipse, colour, hollow, 0.2);
        break;
    case TrendKind::Shape::Square:
        sheet.shape(box.adjusted(0.1, 0.1, -0.1, -0.1), report::ShapeKind::Rectangle, colour, hollow, 0.2);
        break;
    case TrendKind::Shape::Triangle:
        // The top point is repeated at the end to close the outline.
        sheet.line(
            QPolygonF(QList<QPointF>{{at.x(), box.top()}, box.bottomRight(), box.bottomLeft(), {at.x(), box.top()}}),
            colour, 0.2);
        break;
    }
}

// `right` is the edge the chart may use, short of the page's when the weeks' table stands beside
// it. Needs a period: the days' places are found by dividing by its length.
void chart(Sheet &sheet, const DoctorFigures &figures, bool pulse, qreal top, qreal right)
{
    const qreal plotLeft = Left + 12;
    // The 21 mm at the right hold the reference labels: 1 mm of gap and two places of 10 mm.
    const qreal plotRight = right - 21;
    const qreal plotTop = top + 6;
    const qreal plotBottom = top + 50;
    const auto [low, high] = figures.chartRange(pulse);
    const qreal days = qreal(figures.periodDays());
    // Each day has an equal slot and is plotted at its middle. For 28 days over the full width,
    // 147 mm of plot, a slot is 5.25 mm and day 0 lies at 27 + 2.625 = 29.625.
    auto xAt = [&](qreal day) { return plotLeft + (day + 0.5) / days * (plotRight - plotLeft); };
    // Page coordinates grow downwards, so `low` falls on the plot's bottom and `high` on its top;
    // the two must differ.
    auto yAt = [&](qreal value) { return plotBottom - (value - low) / (high - low) * (plotBottom - plotTop); };

    sheet.text(QRectF(Left, top + 0.5, 20, 4), QStringLiteral("mmHg"), AlignLeft, 7);
    for (double v = low; v <= high; v += DoctorFigures::ChartStep) {
        sheet.line(segment(plotLeft, yAt(v), plotRight, yAt(v)), Shade, 0.15);
        sheet.text(QRectF(Left, yAt(v) - 2, 10.5, 4), QString::number(int(v)), AlignRight, 7);
    }
    sheet.line(QPolygonF(QList<QPointF>{{plotLeft, plotTop}, {plotLeft, plotBottom}, {plotRight, plotBottom}}), Grey,
               0.2);
    for (const ReferenceLine &reference : referenceLines(figures.target)) {
        const qreal y = yAt(reference.value);
        sheet.line(segment(plotLeft, y, plotRight, y), reference.colour, 0.25, ReferenceStyle, reference.label);
        // The target's label stands in the second place, 10 mm further right, so that it stays
        // readable when its line lies close to another reference line.
        sheet.text(QRectF(plotRight + (reference.isTarget ? 11 : 1), y - 2, 10, 4), reference.label, AlignLeft, 7,
                   false, reference.colour);
    }
    // A date label stays within the chart's width at either end.
    for (const auto &[day, label] : figures.dateLabels()) {
        const qreal x = xAt(qreal(day));
        sheet.line(segment(x, plotBottom, x, plotBottom + 1), Grey, 0.2);
        // On a full-width chart of 28 days the last day lies at 171.375; its label would start at
        // 161.375 and is held at 154, ending with the plot at 174.
        const qreal boxLeft = std::clamp(x - 10, Left, plotRight - 20);
        sheet.text(QRectF(boxLeft, plotBottom + 1.5, 20, 4), label, AlignCentre, 7);
    }
    qreal legendX = plotLeft;
    const qreal legendY = top + 59;
    // Places an entry and moves on by a fixed step. Only what is drawn asks for one, so a kind
    // without values leaves no gap.
    auto legend = [&](const QString &label, const auto &sample) {
        sample(QPointF(legendX, legendY));
        sheet.text(QRectF(legendX + 8, legendY - 2, 20, 4), label, AlignLeft, 7);
        legendX += 27;
    };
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
            // A run of a single day has nothing to join; it shows by its marker alone.
            if (points.size() > 1)
                sheet.line(points, kind.colour(), kind.width() * 0.3, kind.style(), kind.label());
            // Every day, an isolated one too, shows its kind's marker.
            for (const QPointF &point : std::as_const(points))
                marker(sheet, point, kind.shape(), kind.hollow(), kind.colour());
        }
        legend(kind.label(), [&](const QPointF &at) {
            sheet.line(segment(at.x(), at.y(), at.x() + 7, at.y()), kind.colour(), kind.width() * 0.3, kind.style());
            marker(sheet, at + QPointF(3.5, 0), kind.shape(), kind.hollow(), kind.colour());
        });
    }
    // The treatment's start: a line before its day, with its date.
    if (figures.treatmentStart.isValid()) {
        // Half a day back from the slot's middle is its left edge. A start on the period's sixth
        // day, index 5, gives `xAt(4.5)`, or 53.25 on a full-width chart of 28 days, midway
        // between the fifth and sixth days' markers.
        const qreal x = xAt(qreal(figures.first.daysTo(figures.treatmentStart)) - 0.5);
        sheet.line(segment(x, plotTop, x, plotBottom), TreatmentColour, 0.3, Qt::DashLine, QStringLiteral("服薬開始"));
        sheet.text(QRectF(x + 0.8, plotTop, 30, 4),
                   QStringLiteral("服薬開始 %1").arg(figures.treatmentStart.toString(QStringLiteral("M/d"))), AlignLeft,
                   7, false, TreatmentColour);
    }
    // The first day left out: shown, in grey, with no line.
    for (const DayFigures &day : figures.days) {
        if (!day.leftOut)
            continue;
        for (const TrendKind &kind : TrendKinds) {
            const Fraction &f = day.means[kind.occasion][kind.measure];
            // The left-out day follows the same pulse choice as the runs, and a mean that is not
            // set gets no marker.
            if (f.isSet() && (pulse || kind.measure != Pulse))
                marker(sheet, QPointF(xAt(qreal(figures.first.daysTo(day.date))), yAt(f.value())), kind.shape(), true,
                       leftOutColour());
        }
        legend(QStringLiteral("除いた初日"), [&](const QPointF &at) {
            marker(sheet, at + QPointF(3.5, 0), TrendKind::Shape::Square, true, leftOutColour());
        });
    }
}

// The year is printed only where it changes or where there is no previous date: 2024/12/31 is
// followed by 2025/1/1 and then 1/2.
QString dayText(const QDate &date, const QDate &previous)
{
    return date.toString(previous.isValid() && previous.year() == date.year() ? QStringLiteral("M/d")
                                                                              : QStringLiteral("yyyy/M/d"));
}

// Two blocks of rows side by side, from top to the rows' bottom; gives
// back how many days it placed. Each day: its date (marked when left out),
// the occasion means, the weight and the medication marks, which the
// title names as the entry page does ("服薬" over "朝 昼 夜").
qsizetype dayTable(Sheet &sheet, const DoctorFigures &figures, qsizetype from, qreal top, qreal bottom)
{
    constexpr qreal DateWidth = 19;
    constexpr qreal ValueWidth = 8;
    constexpr qreal MarkWidth = 4.6;
    constexpr qreal TitleRow = 2 * 3.4;
    constexpr int Values = int(OccasionCount) * int(MeasureCount) + 1; // and the weight
    // Two blocks must fit into `Width`. With two occasions, three measures and three medication
    // marks, a block takes 19 + 56 + 13.8 = 88.8 mm, leaving 2.4 mm between the two.
    constexpr qreal BlockWidth = DateWidth + Values * ValueWidth + MedicationCount * MarkWidth;
    // One title for the date and one for each of the `Values` columns, in the order of the
    // occasions and, within them, the measures; the cells below are placed by that arithmetic, not
    // by title.
    const QStringList titles = {QStringLiteral("日付"),  QStringLiteral("朝 高"),
                                QStringLiteral("朝 低"), QStringLiteral("朝 脈"),
                                QStringLiteral("夕 高"), QStringLiteral("夕 低"),
                                QStringLiteral("夕 脈"), RecordFields::nth(RecordField::Kind::Weight, 0).pageName()};
    const QString medication = RecordFields::nth(RecordField::Kind::Medication, 0).pageName().section(u' ', 0, 0);
    // Indexed by the day's medication state, so the order has to follow that enumeration. The
    // first state has no mark and prints nothing.
    const QString marks[] = {QString(), QStringLiteral("○"), QStringLiteral("×"), QStringLiteral("？")};
    // Rounded down, so no row passes `bottom`. On a continuation page this is (268.7 - 31 - 6.8) /
    // 3.8, 60 rows a block and 120 days a page.
    const qsizetype rowsPerBlock = qsizetype((bottom - top - TitleRow) / DayRow);
    qsizetype at = from;
    for (int block = 0; block < 2 && at < figures.days.size(); ++block) {
        // The first block starts at the left margin, the second is set so that it ends at the
        // right one.
        const qreal x = Left + block * (Width - BlockWidth);
        auto columnX = [&](int c) {
            if (c == 0)
                return x;
            if (c <= Values)
                return x + DateWidth + (c - 1) * ValueWidth;
            return x + DateWidth + Values * ValueWidth + (c - 1 - Values) * MarkWidth;
        };
        const qreal marksX = columnX(Values + 1);
        sheet.fill(QRectF(x, top, BlockWidth, TitleRow), Shade);
        sheet.text(QRectF(columnX(0) + 0.8, top, DateWidth - 1.6, TitleRow), titles.at(0), AlignLeft, 7, true);
        for (int c = 1; c <= Values; ++c)
            sheet.text(QRectF(columnX(c) + 0.5, top, ValueWidth - 1, TitleRow), titles.at(c), AlignRight, 7, true);
        sheet.text(QRectF(marksX, top, MedicationCount * MarkWidth, TitleRow / 2), medication, AlignCentre, 6.5, true);
        for (int k = 0; k < MedicationCount; ++k) {
            sheet.text(QRectF(columnX(Values + 1 + k), top + TitleRow / 2, MarkWidth, TitleRow / 2),
                       RecordFields::nth(RecordField::Kind::Medication, k).pageName().section(u' ', 1), AlignCentre,
                       6.5, true);
        }
        qreal y = top + TitleRow;
        for (qsizetype r = 0; r < rowsPerBlock && at < figures.days.size(); ++r, ++at) {
            const DayFigures &day = figures.days.at(at);
            // Forgotten at the start of each page, so a page's first date carries its year; the
            // second block goes on from the first without repeating it.
            const QDate previous = at > from ? figures.days.at(at - 1).date : QDate();
            const QColor ink = day.leftOut ? leftOutColour() : QColor(0, 0, 0);
            sheet.text(QRectF(columnX(0) + 0.8, y, DateWidth - 1.6, DayRow),
                       dayText(day.date, previous) + (day.leftOut ? QStringLiteral("＊") : QString()), AlignLeft, 7.5,
                       false, ink);
            for (int o = 0; o < OccasionCount; ++o) {
                for (int m = 0; m < MeasureCount; ++m) {
                    const Fraction &f = day.means[size_t(o)][size_t(m)];
                    // Column 0 is the date. The second occasion's second measure comes to 1 + 3 +
                    // 1 = 5, under the title "夕 低".
                    const int c = 1 + o * MeasureCount + m;
                    sheet.text(QRectF(columnX(c) + 0.5, y, ValueWidth - 1, DayRow), f.text(), AlignRight, 7.5,
                               day.isHigh(Occasion(o), Measure(m)), ink);
                }
            }
            sheet.text(QRectF(columnX(Values) + 0.5, y, ValueWidth - 1, DayRow), day.weight.text(), AlignRight, 7.5,
                       false, ink);
            for (int k = 0; k < MedicationCount; ++k) {
                const QString &text = marks[int(day.medication[size_t(k)])];
                if (!text.isEmpty())
                    sheet.text(QRectF(columnX(1 + Values + k), y, MarkWidth, DayRow), text, AlignCentre, 7.5, false,
                               ink);
            }
            y += DayRow;
            sheet.line(segment(x, y, x + BlockWidth, y));
        }
    }
    return at - from;
}

// The threshold and the target, told apart, and how a mean is made.
QStringList footnote(const DoctorFigures &figures, bool defaultTarget)
{
    return {
        SummaryTable::thresholdNote(),
        QStringLiteral("降圧目標: %1 mmHg 未満（%2。目標は医師の指示による）")
            .arg(figures.target.text(), defaultTarget ? QStringLiteral("既定値") : QStringLiteral("この記録の設定")),
        SummaryTable::meansNote(), QStringLiteral("判定は印刷した値（小数1桁）による。基準または目標以上の平均は太字")};
}

} // namespace

namespace SummaryPrint {

// `pulse` reaches only the chart; the day table prints its pulse columns either way.
// `defaultTarget` changes only the words beside the target in the footnote.
report::PreparedReport build(const DoctorFigures &figures, bool pulse, const QDate &printed, const QString &patient,
                             bool defaultTarget)
{
    report::PreparedReport out;
    std::vector<Sheet> sheets;
    const QStringList notes = footnote(figures, defaultTarget);
    // Four lines of 4.2 mm put the footnote's top at 286.5 - 16.8 = 269.7, the same on each page;
    // the day table stops 1 mm above it.
    const qreal footnoteTop = FootnoteBottom - FootnoteRow * qreal(notes.size());
    qsizetype placed = 0;
    // The body runs before the test, so a period without days still gives a page with its heading,
    // tables and footnote.
    do {
        // Adding a sheet may move the earlier ones in memory, so this reference holds for one
        // round only and is taken anew in the next.
        Sheet &sheet = sheets.emplace_back(out);
        const bool first = sheets.size() == 1;
        heading(sheet, figures, printed, patient, first);
        qreal y = Top + 19;
        if (first) {
            const SummaryTable table = SummaryTable::of(figures);
            y = summaryTable(sheet, table, y);
            if (!table.stretches.isEmpty())
                y = stretchTable(sheet, table.stretches, y + 1);
            y = noteLines(sheet, table, y);
            if (figures.hasPeriod) {
                if (!table.weeks.isEmpty())
                    weeksTable(sheet, table, y);
                // Starts at the same height as the weeks' table. Beside it the chart ends at 195 -
                // 54 - 2 = 139, otherwise at the right margin.
                chart(sheet, figures, pulse, y, table.weeks.isEmpty() ? Right : Right - WeeksWidth - 2);
                y += ChartHeight;
            }
        }
        // `placed` is both the number of days done and the index of the next one, so a page takes
        // up where the last one stopped.
        placed += dayTable(sheet, figures, placed, y, footnoteTop - 1);
        qreal noteY = footnoteTop;
        for (const QString &line : notes) {
            sheet.text(QRectF(Left, noteY, Width, FootnoteRow), line, AlignLeft, 8);
            noteY += FootnoteRow;
        }
    } while (placed < figures.days.size());
    // A second pass, since the total is known only once the days have run out. The number has to
    // go on before `finish` gives the page away.
    for (size_t n = 0; n < sheets.size(); ++n) {
        sheets[n].text(QRectF(Left, PageNumberTop, Width, 5), QStringLiteral("%1 / %2").arg(n + 1).arg(sheets.size()),
                       AlignCentre);
        sheets[n].finish();
    }
    return out;
}

} // namespace SummaryPrint
