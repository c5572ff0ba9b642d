/*
 * Sorts a template page's bands by position and pairs headers, footers and group bands with the
 * data band they belong to. One walk from top to bottom holds headers and group headers back until
 * a data band takes them, and group footers until the next data band or the end closes the current
 * one. Bands left without a partner become problem texts rather than stopping the plan. The plan
 * holds pointers into the page's band list, so that page must outlive it unchanged.
 */
#include "print/engine/BandPlan.h"

#include <QSet>
#include <algorithm>

namespace report {

QList<const Band *> BandPlan::chain(const Band *band) const
{
    QList<const Band *> result{band};
    // Remembers the bands already taken, the first included: if A names B and B names A, the walk
    // stops after A, B instead of looping for ever.
    QSet<const Band *> seen{band};
    for (QString next = band->child; !next.isEmpty();) {
        const auto found = std::find_if(bands.cbegin(), bands.cend(),
                                        [&](const Band *b) { return b->kind == BandKind::Child && b->name == next; });
        if (found == bands.cend() || seen.contains(*found))
            break;
        seen.insert(*found);
        result.append(*found);
        next = (*found)->child;
    }
    return result;
}

BandPlan planBands(const ReportPage &page)
{
    BandPlan plan;
    for (const Band &band : page.bands)
        plan.bands.append(&band);
    // Stable, so bands with the same top keep their order in the file.
    std::stable_sort(plan.bands.begin(), plan.bands.end(),
                     [](const Band *a, const Band *b) { return a->rect.top() < b->rect.top(); });

    // Headers wait for the data band below them; footers go to the one
    // above them.
    QList<const Band *> headers;
    QList<const Band *> groupHeaders;
    QList<const Band *> groupFooters;
    auto closeData = [&] {
        if (plan.data.isEmpty())
            return;
        // Groups run from the outermost in, footers from the data outwards, so they pair in
        // reverse: with groups G1, G2 and footers F1, F2, F1 goes to index 2 - 1 - 0 = 1, which is
        // G2, and F2 to G1.
        DataPlan &data = plan.data.last();
        // The group footer nearest the data closes the innermost group.
        for (qsizetype i = 0; i < groupFooters.size() && i < data.groups.size(); ++i)
            data.groups[data.groups.size() - 1 - i].footer = groupFooters.at(i);
        for (qsizetype i = data.groups.size(); i < groupFooters.size(); ++i)
            plan.problems.append(
                QStringLiteral("%1: 対応するグループヘッダーがありません").arg(groupFooters.at(i)->name));
        groupFooters.clear();
    };
    for (const Band *band : plan.bands) {
        switch (band->kind) {
        case BandKind::ReportTitle:
            plan.titles.append(band);
            break;
        case BandKind::PageHeader:
            plan.pageHeaders.append(band);
            break;
        case BandKind::PageFooter:
            plan.pageFooters.append(band);
            break;
        case BandKind::ReportSummary:
            plan.summaries.append(band);
            break;
        case BandKind::Header:
            headers.append(band);
            break;
        case BandKind::GroupHeader:
            groupHeaders.append(band);
            break;
        case BandKind::MasterData:
            // The group footers gathered so far belong to the data band above, which is last in
            // the list only until the new one is appended.
            closeData();
            plan.data.append({band, headers, {}, {}});
            for (const Band *header : groupHeaders)
                plan.data.last().groups.append({header, nullptr});
            headers.clear();
            groupHeaders.clear();
            break;
        case BandKind::GroupFooter:
            if (plan.data.isEmpty())
                plan.problems.append(QStringLiteral("%1: 上にデータバンドがありません").arg(band->name));
            else
                groupFooters.append(band);
            break;
        case BandKind::Footer:
            if (plan.data.isEmpty())
                plan.problems.append(QStringLiteral("%1: 上にデータバンドがありません").arg(band->name));
            else
                plan.data.last().footers.append(band);
            break;
        case BandKind::Child:
            break; // printed after the band that names it
        }
    }
    // No data band follows the last one to close it.
    closeData();
    for (const Band *band : headers + groupHeaders)
        plan.problems.append(QStringLiteral("%1: 下にデータバンドがありません").arg(band->name));
    for (const Band *band : plan.bands) {
        if (band->child.isEmpty())
            continue;
        const bool found = std::any_of(plan.bands.cbegin(), plan.bands.cend(), [&](const Band *b) {
            return b->kind == BandKind::Child && b->name == band->child;
        });
        if (!found)
            plan.problems.append(QStringLiteral("%1: 子バンド %2 がありません").arg(band->name, band->child));
    }
    return plan;
}

} // namespace report
