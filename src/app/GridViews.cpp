/*
 * Dresses the shared record list for the grids without changing it: a proxy model replaces column
 * titles and supplies the texts a screen reader speaks, and a delegate colours the current row.
 * Roles and cells without a special answer fall through to the source model or the base delegate.
 */
#include "app/GridViews.h"

#include "store/RecordList.h"

namespace {

constexpr char16_t CurrentRowName[] = u"選択中の行";
constexpr char16_t EmptyCellName[] = u"空欄";

} // namespace

GridTitles::GridTitles(const QStringList &titles, const QStringList &spokenTitles, QObject *parent)
    : QIdentityProxyModel(parent),
      m_titles(titles),
      m_spokenTitles(spokenTitles)
{
}

QVariant GridTitles::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::AccessibleTextRole) {
        if (orientation == Qt::Horizontal)
            return m_spokenTitles.value(section);
        // The source's row header has text only at the current row's marker, so a non-empty text
        // is spoken as the current row, and a row without one gets no spoken name.
        return QIdentityProxyModel::headerData(section, orientation, Qt::DisplayRole).toString().isEmpty()
            ? QVariant()
            : QVariant(QString::fromUtf16(CurrentRowName));
    }
    // value() gives an empty text past the end of the list, so a short title list falls back to
    // the source's field name and at() stays in range.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && !m_titles.value(section).isEmpty())
        return m_titles.at(section);
    return QIdentityProxyModel::headerData(section, orientation, role);
}

QVariant GridTitles::data(const QModelIndex &index, int role) const
{
    if (role == Qt::AccessibleTextRole && QIdentityProxyModel::data(index, Qt::DisplayRole).toString().isEmpty())
        return QString::fromUtf16(EmptyCellName);
    return QIdentityProxyModel::data(index, role);
}

CurrentRowDelegate::CurrentRowDelegate(const RecordList &list, QObject *parent)
    : QStyledItemDelegate(parent),
      m_list(list)
{
}

void CurrentRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    static const QBrush yellow(QColor(255, 255, 0));
    // Compared at each paint, so no row number is stored here that could go out of date.
    if (index.row() == m_list.currentRow())
        option->backgroundBrush = yellow;
}
