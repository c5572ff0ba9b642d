#include "store/RecordList.h"

#include "core/AppError.h"
#include "store/RowReader.h"

RecordList::RecordList(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void RecordList::reload(const QSqlDatabase &db, const QString &sql)
{
    beginResetModel();
    m_fields.clear();
    m_widths.clear();
    m_text.clear();
    m_offsets.clear();
    m_rowCount = 0;
    m_current = -1;
    QString error;
    try {
        fetch(db, sql);
    } catch (const AppError &e) {
        error = e.text();
        m_fields.clear();
        m_widths.clear();
        m_text.clear();
        m_offsets.clear();
        m_rowCount = 0;
    }
    m_text.squeeze();
    m_offsets.squeeze();
    m_current = m_rowCount - 1;
    endResetModel();
    emit currentRowChanged(m_current);
    if (!error.isEmpty())
        throw AppError(error);
}

void RecordList::fetch(const QSqlDatabase &db, const QString &sql)
{
    RowReader rows(db, sql);
    const int fields = rows.columnCount();
    for (int i = 0; i < fields; ++i)
        m_fields.append(rows.columnName(i));
    m_widths = QList<int>(fields, 0);
    while (rows.next()) {
        m_offsets.append(quint32(m_text.size()));
        for (int i = 0; i < fields; ++i) {
            rows.appendText(i, m_text);
            m_offsets.append(quint32(m_text.size()));
        }
        ++m_rowCount;
    }
}

QByteArrayView RecordList::cell(int row, int column) const
{
    const int stride = fieldCount() + 1;
    const qsizetype from = m_offsets.at(row * stride + column);
    const qsizetype to = m_offsets.at(row * stride + column + 1);
    return QByteArrayView(m_text).sliced(from, to - from);
}

int RecordList::fieldIndex(const QString &name) const
{
    return int(m_fields.indexOf(name));
}

void RecordList::setCurrentRow(int row)
{
    if (row < -1 || row >= m_rowCount || row == m_current)
        return;
    const int old = m_current;
    m_current = row;
    if (old >= 0)
        emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0)
        emit headerDataChanged(Qt::Vertical, row, row);
    emit currentRowChanged(row);
}

bool RecordList::locate(const QString &field, const QString &value)
{
    const int column = fieldIndex(field);
    if (column < 0)
        throw AppError(QStringLiteral("%1: フィールドが見つかりません").arg(field));
    const QByteArray wanted = value.toUtf8();
    for (int row = 0; row < m_rowCount; ++row) {
        if (cell(row, column) == wanted) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

bool RecordList::prior()
{
    if (m_current <= 0)
        return false;
    setCurrentRow(m_current - 1);
    return true;
}

bool RecordList::next()
{
    if (m_current < 0 || m_current + 1 >= m_rowCount)
        return false;
    setCurrentRow(m_current + 1);
    return true;
}

QString RecordList::text(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= fieldCount())
        return QString();
    return QString::fromUtf8(cell(row, column));
}

QString RecordList::text(int row, const QString &field) const
{
    const int column = fieldIndex(field);
    if (column < 0)
        throw AppError(QStringLiteral("%1: フィールドが見つかりません").arg(field));
    return text(row, column);
}

QString RecordList::text(const QString &field) const
{
    return text(m_current, field);
}

void RecordList::setDisplayWidths(const QList<int> &characters)
{
    for (int i = 0; i < m_widths.size(); ++i)
        m_widths[i] = characters.value(i);
    emit displayWidthsChanged();
}

int RecordList::displayWidth(int column) const
{
    return column >= 0 && column < m_widths.size() ? m_widths.at(column) : 0;
}

int RecordList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int RecordList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : fieldCount();
}

QVariant RecordList::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    return text(index.row(), index.column());
}

QVariant RecordList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_fields.value(section);
    return section == m_current ? QStringLiteral("▶") : QString();
}
