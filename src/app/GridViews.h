#pragma once
#include <QIdentityProxyModel>
#include <QStringList>
#include <QStyledItemDelegate>

class RecordList;

// One grid's column titles over the shared record list; a column without a
// title of its own shows its field name. A screen reader hears each column
// by the name the entry page gives it, the current row as such, and an
// empty cell as empty rather than as nothing.
class GridTitles : public QIdentityProxyModel
{
    Q_OBJECT
public:
    GridTitles(const QStringList &titles, const QStringList &spokenTitles, QObject *parent = nullptr);
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QStringList m_titles;
    QStringList m_spokenTitles;
};

// Paints the record list's current row yellow, in every grid that shows it.
class CurrentRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    CurrentRowDelegate(const RecordList &list, QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    const RecordList &m_list;
};
