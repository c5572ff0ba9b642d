#include "app/GridViews.h"

#include "store/RecordList.h"

GridTitles::GridTitles(const QStringList &titles, QObject *parent)
    : QIdentityProxyModel(parent),
      m_titles(titles)
{
}

QVariant GridTitles::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && !m_titles.value(section).isEmpty())
        return m_titles.at(section);
    return QIdentityProxyModel::headerData(section, orientation, role);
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
    if (index.row() == m_list.currentRow())
        option->backgroundBrush = yellow;
}
