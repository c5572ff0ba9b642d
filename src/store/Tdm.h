#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// One column row of the dictionary table AAATST.
struct DictColumn
{
    QString name; // CNAM
    QString kind; // KT
    QVariant length; // LN, NULL when not set
    int displayWidth = 0; // DPW, NULL counts as 0

    // Only these two kinds are written quoted; the match is case-sensitive.
    bool isText() const { return kind == QLatin1String("varchar") || kind == QLatin1String("nchar"); }
};

// The data module: the one connection to the database file and the queries
// that run on it. It knows nothing of tables or statements.
class Tdm
{
public:
    Tdm();
    ~Tdm();
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    void connect(const QString &fileName); // throws AppError
    // Why the connected log cannot be written, empty when it can: every
    // save is then refused with it.
    const QString &readOnly() const { return m_readOnly; }
    // Why the log at `fileName` (or its folder, where SQLite keeps the
    // journal) cannot be written, empty when it can or is not there.
    static QString readOnlyReason(const QString &fileName);
    void disconnect();
    QSqlDatabase csq() const;

    // Close the query, set its statement, run it; a failure throws AppError
    // with the reason.
    void open(QSqlQuery &query, const QString &sql);
    // The same with values bound to the statement's ? in order.
    void open(QSqlQuery &query, const QString &sql, const QVariantList &values);

    // Why a statement or a transaction failed, in Japanese, from SQLite's
    // result code, the driver's text after it.
    static QString reason(const QSqlError &error);
    // SQLite's count of the commits other connections made to the file
    // since this connection opened it; its own writes leave it as it is.
    static qint64 dataVersion(const QSqlDatabase &db);

    QSqlQuery qq; // scratch: dictionary table lookup, maximum record number
    QSqlQuery qw; // work: existence and row checks
    QList<DictColumn> qst; // dictionary rows of the current table, in column order

private:
    QString m_connectionName;
    QString m_readOnly;
};
