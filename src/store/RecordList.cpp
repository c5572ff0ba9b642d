#include "RecordList.h"

#include "AppError.h"
#include "ValueText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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

    QSqlQuery query(db);
    query.setForwardOnly(true);
    QString error;
    if (query.exec(sql)) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            m_fields.append(record.fieldName(i));
        m_widths = QList<int>(m_fields.size(), 0);
        const int fields = int(m_fields.size());
        while (query.next()) {
            m_offsets.append(quint32(m_text.size()));
            for (int i = 0; i < fields; ++i) {
                m_text += valueText(query.value(i));
                m_offsets.append(quint32(m_text.size()));
            }
            ++m_rowCount;
        }
        if (query.lastError().isValid())
            error = query.lastError().text();
    } else {
        error = query.lastError().text();
    }
    query.finish();
    if (!error.isEmpty()) {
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
    const int stride = fieldCount() + 1;
    for (int row = 0; row < m_rowCount; ++row) {
        const qsizetype from = m_offsets.at(row * stride + column);
        const qsizetype to = m_offsets.at(row * stride + column + 1);
        if (QStringView(m_text).sliced(from, to - from) == value) {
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
    const int stride = fieldCount() + 1;
    const qsizetype from = m_offsets.at(row * stride + column);
    const qsizetype to = m_offsets.at(row * stride + column + 1);
    return m_text.sliced(from, to - from);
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
