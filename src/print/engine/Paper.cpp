/*
 * Turns a template page's paper code, measures and orientation into a layout without margins,
 * using the code only where its standard size matches the measures.
 */
#include "print/engine/Paper.h"

#include <QPageSize>

namespace report {
namespace {

bool sameSize(const QSizeF &a, const QSizeF &b)
{
    return qAbs(a.width() - b.width()) < 0.5 && qAbs(a.height() - b.height()) < 0.5;
}

} // namespace

QPageLayout pageLayout(const ReportPage &page)
{
    // The size is kept upright, 297 x 210 becoming 210 x 297, because the layout's orientation
    // does the turning.
    const QSizeF portrait(qMin(page.paperWidth, page.paperHeight), qMax(page.paperWidth, page.paperHeight));
    QPageSize size(QPageSize::id(page.paperSize));
    if (!size.isValid() || !sameSize(size.size(QPageSize::Millimeter), portrait))
        size = QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const auto orientation =
        page.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(size, orientation, QMarginsF(), QPageLayout::Millimeter);
}

} // namespace report
