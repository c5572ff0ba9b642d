#pragma once
#include <QIdentityProxyModel>
#include <QStringList>
#include <QStyledItemDelegate>

class RecordList;

// One grid's column titles over the shared record list; a column without a
// title of its own shows its field name.
class GridTitles : public QIdentityProxyModel
{
    Q_OBJECT
public:
    GridTitles(const QStringList &titles, QObject *parent = nullptr);
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_titles;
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
