/*
 * Tests a table model of records that has a cursor, lists a long log in blocks from the newest day
 * back, and takes in one changed record without reading everything again. Records are put into a
 * new store by addDays, writeDay or plain SQL, then a RecordLoader or a direct reload fills a
 * RecordList. The widest check is compareWithReread, which sets the list beside a second one read
 * in date order. Tests and helpers share the store's swh, stnm and sqw: the clause must be set
 * before ucSql builds a statement from it, and the next build replaces the last.
 */
#include "RecordRows.h"
#include "TempWorkDir.h"
#include "core/AppError.h"
#include "store/DayRecord.h"
#include "store/RecordList.h"
#include "store/RecordLoader.h"
#include "store/Store.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

namespace {

// What a view holds of the list when it follows only the list's signals: a
// changed cell that no signal names stays as it was here.
class SignalledCopy
{
public:
    // The lambdas capture this and have no context object, so the copy has to stay at its address,
    // and the list must send none of these signals once the copy is gone. The test declares the
    // list first for that reason.
    explicit SignalledCopy(const RecordList &list)
        : m_list(list)
    {
        QObject::connect(&list, &QAbstractItemModel::modelReset, [this] { m_rows = rows(0, m_list.rowCount()); });
        // The signal's last row is inclusive while rows takes an exclusive end, hence last + 1.
        // Inserting upward puts each row at its final index: for rows 3 to 4, added.at(0) goes to
        // 3 and added.at(1) to 4.
        QObject::connect(&list, &QAbstractItemModel::rowsInserted, [this](const QModelIndex &, int first, int last) {
            const QList<QStringList> added = rows(first, last + 1);
            for (int row = first; row <= last; ++row)
                m_rows.insert(row, added.at(row - first));
        });
        QObject::connect(&list, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex &, int first, int last) { m_rows.remove(first, last - first + 1); });
        // Rereads just the cells the signal names. Taking whole rows here would hide a signal
        // whose column range is too narrow.
        QObject::connect(&list, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             for (int row = from.row(); row <= to.row(); ++row) {
                                 for (int column = from.column(); column <= to.column(); ++column)
                                     m_rows[row][column] = m_list.data(m_list.index(row, column)).toString();
                             }
                         });
        m_rows = rows(0, list.rowCount());
    }

    QList<QStringList> held() const { return m_rows; }
    QList<QStringList> rows(int first, int end) const
    {
        QList<QStringList> out;
        for (int row = first; row < end; ++row) {
            QStringList cells;
            for (int column = 0; column < m_list.columnCount(); ++column)
                cells.append(m_list.data(m_list.index(row, column)).toString());
            out.append(cells);
        }
        return out;
    }

private:
    const RecordList &m_list;
    QList<QStringList> m_rows;
};

} // namespace

class TestRecordList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fetchesEveryRowPastTheFirstBatch();
    void valuesReadAsSqliteWritesThem_data();
    void valuesReadAsSqliteWritesThem();
    void cursorMoves();
    void locateFindsTheFirstMatch();
    void emptyResultHasNoCurrentRow();
    void failedSelectThrowsAndEmpties();
    void savesInPlaceShowWhatARereadShows_data();
    void savesInPlaceShowWhatARereadShows();
    void refreshOfOneNumber_data();
    void refreshOfOneNumber();
    void olderDaysListedAsLookedAt();
    void olderDaysAfterAnotherWrite();

private:
    void addDays(int count);
    // Writes one record through the store's statements: an insert under a
    // new number, else an update of the number's record.
    void writeDay(const QString &number, const QString &date, bool insert, int reading, const QString &memo);
    void deleteNumber(const QString &number);
    // Every cell of the list against a list read again in the date order:
    // the same rows, or while older days may be unlisted, the newest whole
    // days.
    void compareWithReread(const RecordList &list);

    TempWorkDir *m_dir = nullptr;
    Tdm *m_dm = nullptr;
    Store *m_store = nullptr;
};

// Qt Test calls this before each test function and again for each data row, so every run starts
// from a store with just the sample record, number 1. The Tdm has to exist before the Store that
// is built on it.
void TestRecordList::init()
{
    m_dir = new TempWorkDir;
    m_dm = new Tdm;
    m_store = new Store(*m_dm, nullptr);
    m_store->uqCdb();
}

void TestRecordList::cleanup()
{
    // The reverse of the order in init: the Store goes before the Tdm it was built on, and the
    // work directory goes last.
    delete m_store;
    delete m_dm;
    delete m_dir;
}

void TestRecordList::addDays(int count)
{
    QSqlQuery q(m_dm->csq());
    QVERIFY(q.exec(QStringLiteral("begin")));
    // Day i gets number i + 2, because the sample record has number 1. For example, i = 53 is
    // number 55 on 2020/02/23 with a reading of 103.
    for (int i = 0; i < count; ++i) {
        const QString date = QDate(2020, 1, 1).addDays(i).toString(QStringLiteral("yyyy/MM/dd"));
        QVERIFY(q.exec(QStringLiteral("insert into IBPLG (CNT, DT, KA1H, TG) values (%1, '%2', %3, 60.0)")
                           .arg(i + 2)
                           .arg(date)
                           .arg(100 + i % 50)));
    }
    QVERIFY(q.exec(QStringLiteral("commit")));
}

void TestRecordList::fetchesEveryRowPastTheFirstBatch()
{
    addDays(600);
    RecordList list;
    m_store->swh = QStringLiteral(" order by CNT ");
    m_store->ucSql(1);
    list.reload(m_dm->csq(), m_store->sqw.text);
    QCOMPARE(list.count(), 601);
    QCOMPARE(list.rowCount(), 601);
    QCOMPARE(list.fieldCount(), 22);
    // A reload leaves the cursor on the last row, here index 600 of 601.
    QCOMPARE(list.currentRow(), 600);
    // The last day added is i = 599. Taking off the 366 days of 2020 leaves 233 days after
    // 2021/01/01, which is 2021/08/22, under number 601.
    QVERIFY(list.locate(QStringLiteral("DT"), QStringLiteral("2021/08/22")));
    QCOMPARE(list.text(QStringLiteral("CNT")), QStringLiteral("601"));
    QCOMPARE(list.text(QStringLiteral("TG")), QStringLiteral("60.0"));
    QCOMPARE(list.text(QStringLiteral("KA1M")), QString());
}

void TestRecordList::valuesReadAsSqliteWritesThem_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("text");

    QTest::newRow("integer") << "KA1H"
                             << "120"
                             << "120";
    // This is -(2^53 + 1), which a double cannot hold: a detour through double would end in 992
    // instead of 993.
    QTest::newRow("negative 64-bit") << "CNT"
                                     << "-9007199254740993"
                                     << "-9007199254740993";
    QTest::newRow("whole real keeps its point") << "TG"
                                                << "60.0"
                                                << "60.0";
    QTest::newRow("real") << "TG"
                          << "59.8"
                          << "59.8";
    QTest::newRow("negative real") << "TG"
                                   << "-0.1"
                                   << "-0.1";
    QTest::newRow("large real") << "TG"
                                << "1e20"
                                << "1.0e+20";
    QTest::newRow("text with quote and marks") << "MEM"
                                               << "'O''Brien ○×　頭痛'"
                                               << "O'Brien ○×　頭痛";
    // The emoji takes two UTF-16 units in a QString but is one code point, so a conversion that
    // worked unit by unit would break it.
    QTest::newRow("outside the basic plane") << "MEM"
                                             << "'血圧😀'"
                                             << "血圧😀";
    QTest::newRow("empty text") << "MEM"
                                << "''"
                                << "";
    QTest::newRow("NULL") << "KA1L"
                          << "NULL"
                          << "";
}

void TestRecordList::valuesReadAsSqliteWritesThem()
{
    QFETCH(QString, column);
    QFETCH(QString, literal);
    QFETCH(QString, text);
    QSqlQuery q(m_dm->csq());
    // The store holds just the sample record, so no where clause is needed. The literal goes into
    // the SQL as written and SQLite sees its type: 60.0 arrives as a real, a quoted value as text.
    QVERIFY(q.exec(QStringLiteral("update IBPLG set %1 = %2").arg(column, literal)));
    RecordList list;
    list.reload(m_dm->csq(), QStringLiteral("select * from IBPLG"));
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.text(column), text);
    QCOMPARE(list.data(list.index(0, list.fieldIndex(column))).toString(), text);
}

void TestRecordList::cursorMoves()
{
    addDays(2);
    RecordList list;
    m_store->swh = QStringLiteral(" order by CNT ");
    m_store->ucSql(1);
    list.reload(m_dm->csq(), m_store->sqw.text);
    // The spy is made after the reload, so the count of 3 below is two steps up and one down. The
    // prior refused at the first row sends no signal.
    QSignalSpy moved(&list, &RecordList::currentRowChanged);
    QVERIFY(list.prior());
    QCOMPARE(list.text(QStringLiteral("DT")), QStringLiteral("2020/01/01"));
    QVERIFY(list.prior());
    QVERIFY(!list.prior()); // the first row: nothing moves
    QCOMPARE(list.currentRow(), 0);
    QCOMPARE(list.text(QStringLiteral("DT")), QStringLiteral("記入例"));
    QVERIFY(list.next());
    QCOMPARE(list.currentRow(), 1);
    QCOMPARE(moved.count(), 3);
    QVERIFY_THROWS_EXCEPTION(AppError, list.text(QStringLiteral("NOPE")));
}

void TestRecordList::locateFindsTheFirstMatch()
{
    QSqlQuery q(m_dm->csq());
    QVERIFY(q.exec(QStringLiteral("insert into IBPLG (CNT, DT, KA1H) values (2, '2024/05/10', 111)")));
    QVERIFY(q.exec(QStringLiteral("insert into IBPLG (CNT, DT, KA1H) values (3, '2024/05/10', 222)")));
    RecordList list;
    list.reload(m_dm->csq(), QStringLiteral("select * from IBPLG order by CNT"));
    QVERIFY(list.locate(QStringLiteral("DT"), QStringLiteral("2024/05/10")));
    QCOMPARE(list.text(QStringLiteral("KA1H")), QStringLiteral("111"));
    // The value must match whole: 2024/05/1 begins both of the inserted days, yet it finds
    // nothing.
    QVERIFY(!list.locate(QStringLiteral("DT"), QStringLiteral("2024/05/1")));
    QCOMPARE(list.currentRow(), 1); // a miss leaves the cursor alone
}

void TestRecordList::emptyResultHasNoCurrentRow()
{
    RecordList list;
    // A select without rows still describes its columns, so fieldCount stays at 22 while
    // currentRow is -1. With no current row, text gives empty text for a known column instead of
    // throwing.
    list.reload(m_dm->csq(), QStringLiteral("select * from IBPLG where DT < ''"));
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.currentRow(), -1);
    QCOMPARE(list.fieldCount(), 22);
    QVERIFY(!list.prior());
    QCOMPARE(list.text(QStringLiteral("DT")), QString());
}

void TestRecordList::failedSelectThrowsAndEmpties()
{
    RecordList list;
    list.reload(m_dm->csq(), QStringLiteral("select * from IBPLG"));
    QCOMPARE(list.count(), 1);
    // A failed reload leaves no old rows behind. A failed fetchOlder does the opposite and keeps
    // the list, as olderDaysAfterAnotherWrite checks.
    QVERIFY_THROWS_EXCEPTION(AppError, list.reload(m_dm->csq(), QStringLiteral("select * from NOPE")));
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.currentRow(), -1);
}

void TestRecordList::writeDay(const QString &number, const QString &date, bool insert, int reading, const QString &memo)
{
    m_store->record = DayRecord();
    // Finds a field's place by column name, so the test does not depend on positions. The name
    // must be in RecordRows::columns, since indexOf gives -1 for any other.
    auto slot = [this](const char *column) -> QString & {
        return m_store->record.at(int(RecordRows::columns.indexOf(QLatin1String(column))));
    };
    slot("CNT") = number;
    slot("DT") = date;
    slot("KA1H") = QString::number(reading);
    slot("KA1L") = QString::number(reading - 40);
    slot("TG") = QStringLiteral("60.0");
    slot("MEM") = memo;
    // Record, table and clause are all in place before ucSql builds from them: 2 makes an insert,
    // 3 an update that numberIs limits to this number. An empty sqw means the store refused the
    // record, and rejection tells why.
    m_store->stnm = Store::RecordTable;
    m_store->swh = insert ? QString() : Store::numberIs(number);
    m_store->ucSql(insert ? 2 : 3);
    QVERIFY2(!m_store->sqw.isEmpty(), qPrintable(m_store->rejection()));
    QVERIFY2(m_store->uexSql(1), qPrintable(m_store->lastError()));
}

void TestRecordList::deleteNumber(const QString &number)
{
    m_store->stnm = Store::RecordTable;
    m_store->swh = Store::numberIs(number);
    m_store->ucSql(4);
    QVERIFY2(m_store->uexSql(1), qPrintable(m_store->lastError()));
}

void TestRecordList::compareWithReread(const RecordList &list)
{
    RecordList reread;
    // This replaces the store's clause and statement, so a test that needs its own swh afterwards
    // has to set it again.
    m_store->stnm = Store::RecordTable;
    m_store->swh = Store::dateOrder();
    m_store->ucSql(1);
    reread.reload(m_dm->csq(), m_store->sqw.text);
    // Date order puts the newest day last, so unlisted rows lie at the start of the reread. With
    // 32 rows stored and 6 listed, unlisted is 26, and row 0 of the list must equal row 26 of the
    // reread.
    const int unlisted = reread.count() - list.rowCount();
    if (list.hasOlder()) {
        QVERIFY(unlisted >= 0);
        // The row just before the first listed one has to be of another day, or a day would be
        // listed in part.
        if (list.rowCount() > 0)
            QVERIFY(reread.text(unlisted - 1, QStringLiteral("DT")) != list.text(0, QStringLiteral("DT")));
    } else {
        QCOMPARE(unlisted, 0);
    }
    for (int row = 0; row < list.rowCount(); ++row) {
        for (int column = 0; column < reread.fieldCount(); ++column)
            QCOMPARE(list.data(list.index(row, column)).toString(), reread.text(unlisted + row, column));
    }
}

void TestRecordList::savesInPlaceShowWhatARereadShows_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("blockRows"); // 0: the list's own
    // Fixed seeds repeat the same steps on each run, so a failure can be replayed from the row's
    // name. Each seed runs with the list's own block size and again with blocks of 4, which makes
    // refresh and locate work while older days are unlisted.
    for (const quint32 seed : {1u, 7u, 2024u, 90210u}) {
        QTest::addRow("seed %u", seed) << seed << 0;
        QTest::addRow("seed %u, older days unlisted", seed) << seed << 4;
    }
}

// Saves, new days after, before and between the stored ones, a day stored
// a second time under its own number and deletes, each followed by the
// in-place refresh, on a log with the sample record, a record without a
// date and gaps between its days.
void TestRecordList::savesInPlaceShowWhatARereadShows()
{
    QFETCH(quint32, seed);
    QFETCH(int, blockRows);
    QRandomGenerator random(seed);
    const QDate first(2024, 1, 1);
    // The first records lie three days apart: 14 days with numbers 10 to 49. Dates drawn later run
    // from 3 days before the first day to 42 after it, so they can hit gaps, stored days and both
    // ends.
    constexpr int Span = 40;
    QSqlQuery q(m_dm->csq());
    QVERIFY(q.exec(QStringLiteral("insert into IBPLG (CNT, DT, MEM) values (2, 'メモ', 'no date')")));
    QList<QString> numbers{QStringLiteral("1"), QStringLiteral("2")};
    QMap<QString, QString> dateOf; // number -> date, for the dated records
    for (int day = 0; day < Span; day += 3) {
        const QString number = QString::number(day + 10);
        writeDay(number, first.addDays(day).toString(QStringLiteral("yyyy/MM/dd")), true, 120, QString());
        numbers.append(number);
        dateOf.insert(number, first.addDays(day).toString(QStringLiteral("yyyy/MM/dd")));
    }

    RecordList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    if (blockRows > 0)
        list.setBlockRows(blockRows);
    RecordLoader loader(*m_store, list);
    // The loader reads its clause from swh here. Later refreshes cannot lean on swh, because
    // writeDay, deleteNumber and compareWithReread replace it.
    m_store->swh = Store::dateOrder();
    loader.reload();
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    // Made after the load, so it starts from the listed rows and from here on learns of changes by
    // signals alone.
    const SignalledCopy view(list);

    for (int step = 0; step < 80; ++step) {
        // The current row is on a record that the step may or may not touch.
        list.setCurrentRow(list.count() > 0 ? int(random.bounded(list.count())) : -1);
        const QString current = list.text(QStringLiteral("CNT"));
        // The step number makes each memo new, so a save changes at least one cell and a missing
        // dataChanged shows up in the view. The quote checks that text gets through the store's
        // SQL unchanged.
        const QString memo = QStringLiteral("歩数%1 '").arg(step);
        const int reading = 100 + int(random.bounded(80));
        QString number;
        switch (random.bounded(4)) {
        case 0: // a save of a stored day
            if (dateOf.isEmpty())
                continue;
            number = dateOf.keys().at(int(random.bounded(dateOf.size())));
            writeDay(number, dateOf.value(number), false, reading, memo);
            break;
        case 1: // a new day anywhere in the span, a gap or a stored day
        case 2: {
            number = QString::number(loader.nextNumber());
            const QString date = first.addDays(random.bounded(-3, Span + 3)).toString(QStringLiteral("yyyy/MM/dd"));
            writeDay(number, date, true, reading, memo);
            numbers.append(number);
            dateOf.insert(number, date);
            break;
        }
        default:
            if (numbers.isEmpty())
                continue;
            // The numbers include 1 and 2, which have no date, so deletes can reach the undated
            // records too.
            number = numbers.takeAt(int(random.bounded(numbers.size())));
            dateOf.remove(number);
            deleteNumber(number);
            break;
        }
        const qsizetype resetsBefore = resets.count();
        loader.refresh(number);
        compareWithReread(list);
        // The comparison before this one checks that the cells are right; this one checks that
        // their changes were announced.
        QCOMPARE(view.held(), view.rows(0, list.rowCount()));
        // A failed check inside compareWithReread returns from that helper alone, so the loop has
        // to ask for itself and stop.
        if (QTest::currentTestFailed())
            return;
        // The current row stays on its record, or is none once it is gone;
        // a day saved before the listed days lists them again.
        if (resets.count() == resetsBefore)
            QCOMPARE(list.text(QStringLiteral("CNT")), numbers.contains(current) ? current : QString());
        // A day is found as the page looks for it: its first row, or none.
        const QString day = first.addDays(random.bounded(-3, Span + 3)).toString(QStringLiteral("yyyy/MM/dd"));
        const bool stored = std::find(dateOf.cbegin(), dateOf.cend(), day) != dateOf.cend();
        QCOMPARE(list.locate(QStringLiteral("DT"), day), stored);
        if (stored) {
            QCOMPARE(list.text(QStringLiteral("DT")), day);
            QVERIFY(list.currentRow() == 0 || list.text(list.currentRow() - 1, QStringLiteral("DT")) != day);
        }
        // The locate above may have brought older days into the list, so it is compared once more.
        compareWithReread(list);
    }
    // With the list's own block size, none of the 80 steps may fall back to a reset.
    if (blockRows == 0)
        QCOMPARE(resets.count(), 0);
}

void TestRecordList::refreshOfOneNumber_data()
{
    QTest::addColumn<QString>("clause");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<bool>("elsewhere"); // the change comes from another connection

    // Number 2 goes from 2024/05/09 to 2024/05/11 and so passes number 3: its row has to move, not
    // just change its cells.
    QTest::newRow("a date changed outside") << ""
                                            << "update IBPLG set DT = '2024/05/11' where CNT = 2"
                                            << "2" << true << false;
    QTest::newRow("a number on two days") << ""
                                          << "insert into IBPLG (CNT, DT) values (2, '2024/05/01')"
                                          << "2" << true << false;
    // A refresh of 9 alone would leave the old row listed under 2, a number that is no longer
    // stored, so the whole list is read.
    QTest::newRow("a number changed by another program") << ""
                                                         << "update IBPLG set CNT = 9 where CNT = 2"
                                                         << "9" << false << true;
    // Refreshing gives up a range or another order: afterwards the loader's clause is the date
    // order, and the days outside the range are listed too.
    QTest::newRow("a list of a range") << " where DT glob '2024/*' order by DT "
                                       << "update IBPLG set KA1H = 150 where CNT = 3"
                                       << "3" << false << false;
    QTest::newRow("a list in number order") << " order by CNT "
                                            << "update IBPLG set KA1H = 150 where CNT = 3"
                                            << "3" << false << false;
    QTest::newRow("a new record without a date") << ""
                                                 << "insert into IBPLG (CNT, DT) values (9, 'メモ')"
                                                 << "9" << false << false;
    // Number and day together no longer single out one row, so the list cannot tell which place
    // belongs to which record.
    QTest::newRow("one number on one day twice") << ""
                                                 << "insert into IBPLG (CNT, DT) values (3, '2024/05/10')"
                                                 << "3" << false << false;
    QTest::newRow("a number in another form") << ""
                                              << "update IBPLG set KA1H = 150 where CNT = 3"
                                              << "03" << false << false;
}

// A change the save does not make still ends as a re-read shows it: in
// place where the number's rows tell their places, else by reading the
// whole list again in the date order.
void TestRecordList::refreshOfOneNumber()
{
    QFETCH(QString, clause);
    QFETCH(QString, change);
    QFETCH(QString, number);
    QFETCH(bool, inPlace);
    QFETCH(bool, elsewhere);
    QSqlQuery q(m_dm->csq());
    QVERIFY(q.exec(QStringLiteral("insert into IBPLG (CNT, DT, KA1H) values (2, '2024/05/09', 111)")));
    QVERIFY(q.exec(QStringLiteral("insert into IBPLG (CNT, DT, KA1H) values (3, '2024/05/10', 222)")));
    RecordList list;
    RecordLoader loader(*m_store, list);
    m_store->swh = clause.isEmpty() ? Store::dateOrder() : clause;
    loader.reload();
    {
        // Opened for each data row, though used just where elsewhere is set. The inner block ends
        // the query and the database handle first, because Qt wants none of them alive when
        // removeDatabase is called.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(m_dm->csq().databaseName());
        QVERIFY(other.open());
        QSqlQuery changing(elsewhere ? other : m_dm->csq());
        QVERIFY2(changing.exec(change), qPrintable(changing.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    loader.refresh(number);
    QCOMPARE(resets.count(), inPlace ? 0 : 1);
    QCOMPARE(loader.clause(), Store::dateOrder());
    compareWithReread(list);
}

// A long log lists its newest days, whole, and the older ones as they are
// looked at: the block before the first row, a day before them, a record
// found by its number; in the end what a whole read lists.
void TestRecordList::olderDaysListedAsLookedAt()
{
    addDays(30); // 2020/01/01 to 2020/01/30, numbers 2 to 31, and the sample record
    QSqlQuery q(m_dm->csq());
    QVERIFY(q.exec(QStringLiteral("insert into IBPLG (CNT, DT) values (40, '2020/01/26')")));
    RecordList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.setBlockRows(5);
    RecordLoader loader(*m_store, list);
    m_store->swh = Store::dateOrder();
    loader.reload();
    // Five rows end inside 2020/01/26, whose two records are both listed.
    QCOMPARE(list.count(), 6);
    QVERIFY(list.hasOlder());
    QCOMPARE(list.text(QStringLiteral("DT")), QStringLiteral("2020/01/30"));
    compareWithReread(list);

    // Row 0 is not the end while older days are unlisted: prior reads the block before it, then
    // steps from 2020/01/26 to 2020/01/25. In cursorMoves, where nothing is older, the same call
    // returns false.
    list.setCurrentRow(0);
    QVERIFY(list.prior());
    QCOMPARE(list.text(QStringLiteral("DT")), QStringLiteral("2020/01/25"));
    compareWithReread(list);

    // Older rows are read back to the day looked for and no further, so 2020/01/10 becomes row 0.
    QVERIFY(list.locate(QStringLiteral("DT"), QStringLiteral("2020/01/10")));
    QCOMPARE(list.currentRow(), 0);
    compareWithReread(list);
    // A day before all stored ones is a miss that does not pull in the rest of the log, so
    // hasOlder stays true.
    QVERIFY(!list.locate(QStringLiteral("DT"), QStringLiteral("2019/12/31")));
    QVERIFY(list.hasOlder());

    // The sample record carries no date: it is listed first, after every day.
    QVERIFY(list.locate(QStringLiteral("CNT"), QStringLiteral("1")));
    QCOMPARE(list.currentRow(), 0);
    QVERIFY(!list.hasOlder());
    QVERIFY(!list.fetchOlder());
    compareWithReread(list);

    RecordList blocks;
    // There are 32 rows. The first read takes seven, 2020/01/25 to 2020/01/30 with the 26th twice.
    // Then come the days 24 to 18, 17 to 11 and 10 to 4, and last the three oldest days with the
    // sample record: four more reads, after which fetchOlder returns false.
    blocks.setBlockRows(7);
    m_store->swh.clear();
    m_store->ucSql(1);
    blocks.reloadRecent(m_dm->csq(), m_store->sqw.text);
    int reads = 0;
    while (blocks.fetchOlder())
        ++reads;
    QCOMPARE(reads, 4);
    compareWithReread(blocks);
}

// Another program's commit between two reads: the listed days are read
// again before the older ones join them, and the cursor keeps its record.
// A read that fails throws and leaves the list as it was.
void TestRecordList::olderDaysAfterAnotherWrite()
{
    addDays(30);
    RecordList list;
    // The first read lists 2020/01/26 to 2020/01/30. Of the three changes below, two touch listed
    // days and the third moves an unlisted day in among them.
    list.setBlockRows(5);
    RecordLoader loader(*m_store, list);
    m_store->swh = Store::dateOrder();
    loader.reload();
    // Moves the cursor off the last row, where the reload left it, because that record is deleted
    // next.
    QVERIFY(list.locate(QStringLiteral("DT"), QStringLiteral("2020/01/28")));
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(m_dm->csq().databaseName());
        QVERIFY(other.open());
        QSqlQuery changing(other);
        QVERIFY(changing.exec(QStringLiteral("delete from IBPLG where DT = '2020/01/30'")));
        QVERIFY(changing.exec(QStringLiteral("insert into IBPLG (CNT, DT) values (50, '2020/01/27')")));
        // This record passes from the older part to the listed one. If fetchOlder read just the
        // days before 2020/01/26, it would turn up in neither.
        QVERIFY(changing.exec(QStringLiteral("update IBPLG set DT = '2020/01/29' where DT = '2020/01/24'")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QVERIFY(list.fetchOlder());
    compareWithReread(list);
    QCOMPARE(list.text(QStringLiteral("DT")), QStringLiteral("2020/01/28"));

    const int listed = list.count();
    QSqlQuery q(m_dm->csq());
    // Renaming the table makes the next select fail while the connection stays open, so the
    // failure comes from the read itself.
    QVERIFY(q.exec(QStringLiteral("alter table IBPLG rename to GONE")));
    QVERIFY_THROWS_EXCEPTION(AppError, list.fetchOlder());
    QCOMPARE(list.count(), listed);
    QVERIFY(list.hasOlder());
    QCOMPARE(list.text(QStringLiteral("DT")), QStringLiteral("2020/01/28"));
}

QTEST_GUILESS_MAIN(TestRecordList)
#include "tst_recordlist.moc"
