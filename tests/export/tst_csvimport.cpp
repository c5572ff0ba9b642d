/*
 * Feeds CSV files to CsvImport and checks three things: the counts it returns, the records in the
 * log afterwards and, for a refused file, that the database file has not changed. Log joins a
 * store, a loader and a notifier with the importer under test, and each test makes its own, so no
 * records pass from one test to the next. The bytes come from the program's own export, from
 * line() encoded by cp932(), or are put together by hand. They go in through importBytes() where
 * only the content matters and through importFile() where the path or the kind of file does. The
 * merge rule under test is by date: a new day is added, a day that held only its date is filled,
 * and a day with other values is left alone and reported.
 */
#include "Cp932Bytes.h"
#include "EachFunctionRun.h"
#include "RecordRows.h"
#include "StoreLog.h"
#include "core/AppError.h"
#include "export/Cp932Reader.h"
#include "export/CsvExport.h"
#include "export/CsvImport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using RecordRows::Values;

// A line in the export's form, with a record number the import does not use.
QString line(const QString &dt, const Values &values = {}, int cnt = 0)
{
    // The cells are joined without any quoting, so commas in a memo stand bare in the line. That
    // works because the memo is the last field.
    return RecordRows::cells(cnt, dt, values).join(QLatin1Char(','));
}

// A stored row in the form Log::rows() gives.
QString row(int cnt, const QString &dt, const Values &values = {})
{
    return RecordRows::day(cnt, dt, values);
}

// Double-byte and half-width kana, a mark, commas in the memo.
const Values EncodedValues = {{"KA1H", "120"}, {"SJ1", "○"}, {"FYY", "×"}, {"MEM", "体重・ﾒﾓ, 朝"}};
const Values DayTwo = {{"KA1H", "100"}, {"KA1L", "70"}, {"KA1M", "65"}, {"MEM", "x,y"}};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The export's path lies in subdirectories that a fresh log may not have yet, so they are made
    // first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The lines of an export without their record numbers.
QList<QByteArray> withoutNumbers(const QByteArray &csv)
{
    QList<QByteArray> lines = csv.split('\n');
    // The piece after the last line end is empty. There indexOf() gives -1, so mid(0) leaves it
    // empty and both sides of a comparison still have the same number of pieces.
    for (QByteArray &l : lines)
        l = l.mid(l.indexOf(',') + 1);
    return lines;
}

// A log with the CSV import as the window holds it.
struct Log : StoreLog
{
    QByteArray exported()
    {
        // The export writes to its fixed path, from which the bytes are read back; an earlier
        // export at that path is replaced.
        CsvExport(store, notifier).uqpb1(1);
        return readFile(CsvExport::filePath());
    }

    CsvImportResult importBytes(const QByteArray &bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return import.importFrom(buffer);
    }

    // The store and loader come from the base struct, so they are built before this member and
    // destroyed after it.
    CsvImport import{store, loader};
};

} // namespace

class TestCsvImport : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void encodings_data();
    void encodings();
    void mergeByDate();
    void listsTheFirstFiveDiffering();
    void oddFiles_data();
    void oddFiles();
    void exportIsNeverUtf8();
    void badLines_data();
    void badLines();
    void badFiles_data();
    void badFiles();
    void reloadKeepsTheRange();
};

// Export, import into a fresh log, export again: the same lines but for
// the record numbers.
void TestCsvImport::roundTrip()
{
    Log original;
    original.add(QStringLiteral("insert into IBPLG (CNT, DT, KA1H, KA1L, KA1M, TG, SJ1, FYY, MEM) values "
                                "(2, '2024/05/01', 120, 80, 60, 60.0, '○', '×', 'a,b,,c')"));
    original.add(QStringLiteral("insert into IBPLG (CNT, DT, KY2H, TG, MEM) values "
                                "(3, '2024/05/02', 135, 55.5, '彼は''はい''と言った \"引用\"')"));
    original.add(QStringLiteral("insert into IBPLG (CNT, DT) values (4, '2024/05/03')"));
    original.add(QStringLiteral("insert into IBPLG (CNT, DT, TG, MEM) values (9, '2023/12/31', 59.8, ',')"));
    const QByteArray first = original.exported();
    // The four days added above and the sample record.
    QCOMPARE(first.count("\r\n"), 5);

    Log fresh;
    // The path is asked for again now that the second log exists and the bytes are written there,
    // so the import does not depend on the first log's file still being in place.
    writeFile(CsvExport::filePath(), first);
    const CsvImportResult result = fresh.import.importFile(CsvExport::filePath());
    QCOMPARE(result.added, 4);
    QCOMPARE(result.alike, 0);
    QCOMPARE(result.differing, 0);
    // The sample line is recognised and counted apart: it is neither added nor compared as a day,
    // which is why five lines give four added.
    QCOMPARE(result.samples, 1);
    const QByteArray second = fresh.exported();
    QCOMPARE(second.size(), first.size());
    QCOMPARE(withoutNumbers(second), withoutNumbers(first));
    // New days take the next numbers in file order, which is date order.
    QCOMPARE(fresh.rows().at(1), row(2, QStringLiteral("2023/12/31"), {{"TG", "59.8"}, {"MEM", ","}}));
    QCOMPARE(fresh.notifier.depth, 0);

    // Read again, everything is there alike.
    const CsvImportResult again = fresh.import.importFile(CsvExport::filePath());
    QCOMPARE(again.added, 0);
    QCOMPARE(again.alike, 4);
    // Compared with the record numbers this time: a second import of the same file must not
    // renumber or rewrite anything.
    QCOMPARE(fresh.exported(), second);
}

void TestCsvImport::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("memo"); // the memo the record holds

    const QString text = line(QStringLiteral("2024/05/01"), EncodedValues);
    // Relies on MEM being the last entry of EncodedValues; encodings() replaces the last value on
    // the same ground.
    const QString memo = EncodedValues.last().second;
    const QByteArray utf8 = text.toUtf8();
    QTest::newRow("code page 932, CR LF") << cp932({text}) << memo;
    QTest::newRow("code page 932, LF") << cp932({text}).replace("\r\n", "\n") << memo;
    // cp932() ends each line with CR LF, so chopping two bytes leaves a last line without an end.
    // It must be imported like the others.
    QTest::newRow("code page 932, no end on the last line") << cp932({text}).chopped(2) << memo;
    QTest::newRow("UTF-8 with a byte order mark") << QByteArray("\xEF\xBB\xBF" + utf8 + "\r\n") << memo;
    QTest::newRow("UTF-8 without a mark, LF") << QByteArray(utf8 + "\n") << memo;
    // Characters of code page 932 that plain Shift_JIS has not.
    QTest::newRow("code page 932 beyond Shift_JIS")
        << cp932({text}).replace(cp932({memo}).chopped(2), "\x81\x60\x81\x7C\x87\x40\x87\x8A\x81\x61")
        << QStringLiteral("～－①㈱∥");
    QTest::newRow("code page 932, CR alone") << cp932({text}).replace("\r\n", "\r") << memo;
}

// The same line in every form the reader accepts gives the same record.
void TestCsvImport::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, memo);
    Values values = EncodedValues;
    values.last().second = memo;
    Log log;
    QCOMPARE(log.importBytes(bytes).added, 1);
    // The sample holds number 1, so the new record takes 2, whatever number the line carried.
    QCOMPARE(log.rows(), QStringList({RecordRows::sample, row(2, QStringLiteral("2024/05/01"), values)}));
}

void TestCsvImport::mergeByDate()
{
    Log log;
    log.add(QStringLiteral("insert into IBPLG (CNT, DT, KA1H, TG) values (2, '2024/05/01', 120, 60.0)"));
    log.add(QStringLiteral("insert into IBPLG (CNT, DT) values (3, '2024/05/02')"));
    log.add(QStringLiteral("insert into IBPLG (CNT, DT, KA1H, MEM) values (7, '2024/05/03', 130, '家')"));
    // A day stored twice, its later record written first: a line meets the
    // day's first record by number, here the empty one.
    log.add(QStringLiteral("insert into IBPLG (CNT, DT, KA1H) values (5, '2024/05/04', 125)"));
    log.add(QStringLiteral("insert into IBPLG (CNT, DT) values (4, '2024/05/04')"));
    const QStringList before = log.rows();

    // The numbers 40 to 47 occur nowhere in the log, so a record that took its number from the
    // file would show up at once in the rows compared below.
    const QByteArray file = cp932({
        line(QStringLiteral("2024/05/10"), {{"KA1H", "111"}}, 40),
        RecordRows::sampleCells().join(QLatin1Char(',')),
        // Alike: the date without leading zeros and the weight without its
        // decimal are the stored values all the same.
        line(QStringLiteral("2024/5/1"), {{"KA1H", "120"}, {"TG", "60"}}, 41),
        line(QStringLiteral("2024/05/02"), DayTwo, 42),
        line(QStringLiteral("2024/05/03"), {{"KA1H", "131"}, {"MEM", "家"}}, 43),
        line(QStringLiteral("2024/5/9"), {{"KA1H", "112"}}, 44),
        // A day twice in the file: the first line made it, the second finds
        // it; the day is named once and counted by its first line.
        line(QStringLiteral("2024/05/10"), {{"KA1H", "199"}}, 45),
        line(QStringLiteral("2024/05/09"), {{"KA1H", "112"}}, 46),
        line(QStringLiteral("2024/05/04"), {{"KA1H", "125"}}, 47),
    });
    const CsvImportResult result = log.importBytes(file);
    // Two new days, 2024/05/10 and 2024/05/09, and two days filled that held only a date,
    // 2024/05/02 and record 4 of 2024/05/04. Filling an empty day therefore counts as added,
    // although no record is inserted.
    QCOMPARE(result.added, 4);
    QCOMPARE(result.alike, 1);
    QCOMPARE(result.differing, 1);
    // The log holds 130 for this day and the file 131. The stored record wins, and the day is only
    // reported.
    QCOMPARE(result.firstDiffering, QStringList{QStringLiteral("2024/05/03")});
    QCOMPARE(result.repeated, 2);
    QCOMPARE(result.firstRepeated, QStringList({QStringLiteral("2024/05/10"), QStringLiteral("2024/05/09")}));
    QCOMPARE(result.samples, 1);

    // New records go on from the highest number: 7 is taken, so the new days become 8 and 9 in
    // file order, and the unused 6 stays free. Record 8 keeps 111 from the first line of its day,
    // not 199 from the second, and 2024/5/9 is stored with its leading zeros.
    QCOMPARE(log.rows(),
             QStringList({
                 before.at(0),
                 before.at(1),
                 row(3, QStringLiteral("2024/05/02"), DayTwo),
                 row(4, QStringLiteral("2024/05/04"), {{"KA1H", "125"}}),
                 row(5, QStringLiteral("2024/05/04"), {{"KA1H", "125"}}),
                 row(7, QStringLiteral("2024/05/03"), {{"KA1H", "130"}, {"MEM", "家"}}),
                 row(8, QStringLiteral("2024/05/10"), {{"KA1H", "111"}}),
                 row(9, QStringLiteral("2024/05/09"), {{"KA1H", "112"}}),
             }));
}

void TestCsvImport::listsTheFirstFiveDiffering()
{
    Log log;
    QStringList lines;
    for (int day = 1; day <= 7; ++day) {
        log.add(QStringLiteral("insert into IBPLG (CNT, DT, KA1H) values (%1, '2024/06/%2', 120)")
                    .arg(day + 1)
                    .arg(day, 2, 10, QLatin1Char('0')));
        // The lines run backwards, from 2024/06/07 for day 1 to 2024/06/01 for day 7. This way the
        // list of five shows whether it follows the file or the dates.
        lines << line(QStringLiteral("2024/06/%1").arg(8 - day, 2, 10, QLatin1Char('0')), {{"KA1H", "121"}});
    }
    const CsvImportResult result = log.importBytes(cp932(lines));
    // The count goes on to 7 although only five days are named.
    QCOMPARE(result.differing, 7);
    QCOMPARE(result.firstDiffering,
             QStringList({QStringLiteral("2024/06/07"), QStringLiteral("2024/06/06"), QStringLiteral("2024/06/05"),
                          QStringLiteral("2024/06/04"), QStringLiteral("2024/06/03")}));
}

void TestCsvImport::oddFiles_data()
{
    QTest::addColumn<QStringList>("stored"); // records in the log first
    QTest::addColumn<QByteArray>("bytes"); // the file; empty: the log's own export
    QTest::addColumn<QStringList>("rows"); // the log afterwards, after the sample
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("alike");
    QTest::addColumn<QStringList>("cut");
    QTest::addColumn<QStringList>("repeated");

    const QString day1 = QStringLiteral("2024/05/01");
    const QString day2 = QStringLiteral("2024/05/02");
    const QStringList none;

    // The record number alone does not tell the two records apart. Filling 2024/05/02 by number
    // only would also overwrite the 120 of 2024/05/01.
    QTest::newRow("two records under one number: only the empty day is filled")
        << QStringList{QStringLiteral("(2, '2024/05/01', 120, NULL)"), QStringLiteral("(2, '2024/05/02', NULL, NULL)")}
        << cp932({line(day2, {{"KA1H", "130"}})})
        << QStringList{row(2, day1, {{"KA1H", "120"}}), row(2, day2, {{"KA1H", "130"}})} << 1 << 0 << none << none;

    const Values walk = {{"MEM", "散歩した"}};
    const Values cold = {{"MEM", "風邪気味"}};
    // The memos hold the only bytes above ASCII, so they alone can tell the reader which encoding
    // this is.
    QTest::newRow("UTF-8 without a mark, only the memos not ASCII")
        << none << QByteArray((line(day1, walk) + "\r\n" + line(day2, cold) + "\r\n").toUtf8())
        << QStringList{row(2, day1, walk), row(3, day2, cold)} << 2 << 0 << none << none;

    QStringList days;
    QStringList crRows;
    for (int d = 1; d <= 5; ++d) {
        const QString day = QStringLiteral("2024/05/0%1").arg(d);
        days << line(day, {{"KA1H", QString::number(110 + d)}, {"MEM", "朝"}});
        // The sample is record 1, so day d becomes record 1 + d: 2024/05/01 with reading 111 is
        // record 2.
        crRows << row(1 + d, day, {{"KA1H", QString::number(110 + d)}, {"MEM", "朝"}});
    }
    QTest::newRow("lines ending in CR alone")
        << none << cp932(days).replace("\r\n", "\r") << crRows << 5 << 0 << none << none;

    // The reader takes the file 64 KiB at a time: one line's CR is the
    // first read's last byte and its LF the next read's first.
    QByteArray split;
    QStringList splitRows;
    // Offset 65535, the last byte of the first read, counted from 0. The CR has to land exactly
    // here.
    const qsizetype edge = 64 * 1024 - 1;
    // The length of a line with an empty memo, without its line end. It is the same for each date,
    // as the date text is always ten characters.
    const qsizetype emptyLine = line(day1).size();
    // Memos of 100 characters, then two lines that end the first read
    // with a CR, then one more.
    for (QDate day(2020, 1, 1); split.size() <= edge + 2; day = day.addDays(1)) {
        // The memo length that would put this line's CR at the edge. While it is over 300, memos
        // of 100 bring the edge nearer by emptyLine + 102 a line.
        const qsizetype left = edge - split.size() - emptyLine;
        // Up to 200 the memo simply takes what is left. From 201 to 300 that would be over the
        // column length and be cut, so two lines share it: with 250 left this memo gets 100, and
        // the next round finds 148 - emptyLine left and takes that. A negative value means the
        // edge is passed and one more ordinary line follows.
        const QString text(left < 0 || left > 300 ? 100 : left <= 200 ? left : left - 150, u'm');
        const QString date = day.toString(QStringLiteral("yyyy/MM/dd"));
        split += line(date, {{"MEM", text}}).toLatin1() + "\r\n";
        splitRows << row(int(splitRows.size()) + 2, date, {{"MEM", text}});
    }
    // Checks the construction itself. If the line format changes and the CR no longer falls on the
    // edge, the row fails here instead of quietly testing nothing special.
    QVERIFY(split.at(edge) == '\r' && split.at(edge + 1) == '\n');
    QTest::newRow("CR LF split between two reads")
        << none << split << splitRows << int(splitRows.size()) << 0 << none << none;

    // 202 characters, of which 200 are kept: the 198 長 and the first two of ここまで. The limit counts
    // characters, as each of these takes two bytes in code page 932.
    const QString memo = QString(198, u'長') + QStringLiteral("ここまで");
    QTest::newRow("a memo over the column length is cut and told")
        << none << cp932({line(day1, {{"MEM", memo}})}) << QStringList{row(2, day1, {{"MEM", memo.left(200)}})} << 1
        << 0 << QStringList{day1} << none;

    // The reader gives ～ and － for the bytes 81 60 and 81 7C, not the 〜 and − stored here. The
    // line must still count as alike, and the stored memo keeps its own characters.
    QTest::newRow("own export with 〜 and − is alike")
        << QStringList{QStringLiteral("(2, '2024/05/01', 120, '散歩〜公園−帰宅')")} << QByteArray()
        << QStringList{row(2, day1, {{"KA1H", "120"}, {"MEM", "散歩〜公園−帰宅"}})} << 0 << 1 << none << none;

    // The first line makes the day with nothing but its date, and the second fills it with 125.
    // The day is still counted as added once, and it is named as repeated.
    QTest::newRow("a date twice: named once, counted once")
        << none << cp932({line(day1), line(QStringLiteral("2024/5/1"), {{"KA1H", "125"}})})
        << QStringList{row(2, day1, {{"KA1H", "125"}})} << 1 << 0 << none << QStringList{day1};
}

// Files an editor or an old log makes: the log changes exactly as the
// result says.
void TestCsvImport::oddFiles()
{
    QFETCH(QStringList, stored);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QFETCH(int, added);
    QFETCH(int, alike);
    QFETCH(QStringList, cut);
    QFETCH(QStringList, repeated);

    Log log;
    for (const QString &values : stored)
        log.add(QStringLiteral("insert into IBPLG (CNT, DT, KA1H, MEM) values ") + values);
    // Only possible once the stored records are in, since the export is made from this very log.
    if (bytes.isEmpty())
        bytes = log.exported();
    const CsvImportResult result = log.importBytes(bytes);
    QCOMPARE(log.rows(), QStringList{RecordRows::sample} + rows);
    QCOMPARE(result.added, added);
    QCOMPARE(result.alike, alike);
    // No row has a conflicting day, so a difference reported here is a comparison gone wrong.
    QCOMPARE(result.differing, 0);
    QCOMPARE(result.cut, int(cut.size()));
    QCOMPARE(result.firstCut, cut);
    QCOMPARE(result.repeated, int(repeated.size()));
    QCOMPARE(result.firstRepeated, repeated);
}

// Code page 932 with Japanese in it is practically never valid UTF-8, so
// trying UTF-8 first never misreads the program's own export: each common
// memo alone in a file.
void TestCsvImport::exportIsNeverUtf8()
{
    const QStringList memos = {
        "散歩した", "風邪気味", "頭痛", "体調良好", "寝不足", "飲み会", "薬を飲み忘れた", "運動した", "疲れ",   "外食",
        "通院",     "雨",       "晴れ", "二日酔い", "めまい", "残業",   "旅行中",         "発熱",     "肩こり", "ﾒﾓ",
    };
    Log log;
    for (const QString &memo : memos) {
        // This removes the sample too. Its own Japanese text would otherwise be in the file and
        // could settle the encoding in place of the memo.
        log.add(QStringLiteral("delete from IBPLG"));
        log.add(QStringLiteral("insert into IBPLG (CNT, DT, MEM) values (1, '2024/05/01', '%1')").arg(memo));
        QBuffer file;
        file.setData(log.exported());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The encoding is asked for before any line is read, so it must be settled when the reader
        // is made.
        QVERIFY2(Cp932Reader(&file).encoding() == Cp932Reader::Encoding::Cp932, qPrintable(memo));
    }
}

void TestCsvImport::badLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("named"); // what the message must name

    // Good lines first: a new day and a day that held only its date, so a
    // refused file proves that written lines are undone too.
    const QStringList good = {
        line(QStringLiteral("2024/07/01"), {{"KA1H", "120"}}),
        line(QStringLiteral("2024/05/02"), {{"KA1H", "121"}}),
    };
    // The bad line is the third, after the two good ones, which is why the rows expect 3 行目. A
    // valid line follows it, so the error cannot be mistaken for one at the end of the file.
    auto file = [&](const QString &bad) { return cp932(good + QStringList{bad, line(QStringLiteral("2024/07/09"))}); };

    QTest::newRow("too few fields") << file(QStringLiteral("5,2024/07/02,120,80"))
                                    << QStringList{QStringLiteral("3 行目"), QStringLiteral("4 個")};
    // An empty line is not skipped: it counts as a line with one field, the empty text before any
    // comma.
    QTest::newRow("empty line") << file(QString()) << QStringList{QStringLiteral("3 行目"), QStringLiteral("1 個")};
    // Well formed, but February has no 30th day: the form of the date alone is not enough.
    QTest::newRow("no date") << file(line(QStringLiteral("2024/02/30"), {{"KA1H", "120"}}))
                             << QStringList{QStringLiteral("3 行目"), QStringLiteral("日付"),
                                            QStringLiteral("2024/02/30")};
    QTest::newRow("empty date") << file(line(QString(), {{"KA1H", "120"}}))
                                << QStringList{QStringLiteral("3 行目"), QStringLiteral("日付")};
    QTest::newRow("reading not a number")
        << file(line(QStringLiteral("2024/07/02"), {{"KA1L", "abc"}}))
        << QStringList{QStringLiteral("3 行目"), QStringLiteral("朝1回目 低"), QStringLiteral("abc")};
    // Digits to a reader, but not ASCII ones, and the message must quote them unchanged.
    QTest::newRow("full-width digits") << file(line(QStringLiteral("2024/07/02"), {{"KA1H", "１２０"}}))
                                       << QStringList{QStringLiteral("3 行目"), QStringLiteral("朝1回目 高"),
                                                      QStringLiteral("１２０")};
    // Blanks are not trimmed away, and the quoted value keeps its blank so that the user can see
    // the cause.
    QTest::newRow("weight with a blank") << file(line(QStringLiteral("2024/07/02"), {{"TG", " 60.5"}}))
                                         << QStringList{QStringLiteral("3 行目"), QStringLiteral("体重"),
                                                        QStringLiteral(" 60.5")};
    QTest::newRow("mark") << file(line(QStringLiteral("2024/07/02"), {{"SJ3", "はい"}}))
                          << QStringList{QStringLiteral("3 行目"), QStringLiteral("脈が急に速く(遅く)なった"),
                                         QStringLiteral("はい")};

    // The faulty bytes cannot come out of an encoder, so MEMO is encoded as a placeholder and
    // exchanged afterwards. 81 opens a two-byte character, but the CR of the line end follows it.
    // The message must show the field's bytes in hexadecimal, without that CR.
    QByteArray invalid = file(line(QStringLiteral("2024/07/02"), {{"MEM", "MEMO"}}));
    invalid.replace("MEMO", "ab\x81");
    QTest::newRow("not code page 932") << invalid
                                       << QStringList{QStringLiteral("3 行目"), QStringLiteral("メモ の値"),
                                                      QStringLiteral("61 62 81")};
    QByteArray nul = file(line(QStringLiteral("2024/07/02"), {{"MEM", "MEMO"}}));
    // The length is given because the constructor would otherwise stop at the NUL and leave only
    // the a.
    nul.replace("MEMO", QByteArray("a\0b", 3));
    QTest::newRow("NUL byte") << nul
                              << QStringList{QStringLiteral("3 行目"), QStringLiteral("メモ の値"),
                                             QStringLiteral("61 00 62")};
    // 70000 characters are more than one 64 KiB read, so the line's end does not come with its
    // beginning.
    QTest::newRow("line too long") << file(line(QStringLiteral("2024/07/02"), {{"MEM", QString(70000, u'x')}}))
                                   << QStringList{QStringLiteral("3 行目"), QStringLiteral("長すぎます")};
    // Nothing valid comes after the error, so it must be noticed on the very last line as well.
    QTest::newRow("bad line last") << cp932(good + QStringList{line(QStringLiteral("2024/07/03"), {{"KA1H", "-"}})})
                                   << QStringList{QStringLiteral("3 行目"), QStringLiteral("朝1回目 高"),
                                                  QStringLiteral("の値 -")};
    QTest::newRow("impossible reading") << file(line(QStringLiteral("2024/07/02"), {{"KA2H", "1477"}}))
                                        << QStringList{QStringLiteral("3 行目"),
                                                       QStringLiteral("朝2回目 高 の値 1477 は 20〜300 の範囲外です")};
    // Both values are possible readings taken singly; only the pair is refused. The wording of the
    // message covers equal values too.
    QTest::newRow("low above high") << file(line(QStringLiteral("2024/07/02"), {{"KY1H", "82"}, {"KY1L", "128"}}))
                                    << QStringList{QStringLiteral("3 行目"),
                                                   QStringLiteral("夕1回目 低 128 が 高 82 以上です")};
}

// A single bad line imports nothing, names its line, field and value, and
// leaves the log's file byte for byte as it was.
void TestCsvImport::badLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, named);

    Log log;
    // The day that the second good line fills. After the refusal it must hold only its date again.
    log.add(QStringLiteral("insert into IBPLG (CNT, DT) values (2, '2024/05/02')"));
    // Unlike the date order an export sets, so a clause changed by the failed import and not put
    // back is noticed below.
    log.store.swh = QStringLiteral(" order by CNT ");
    const QByteArray before = readFile(QStringLiteral("SQDB.DB"));
    writeFile(QStringLiteral("in.csv"), bytes);
    try {
        log.import.importFile(QStringLiteral("in.csv"));
        // QFAIL leaves the test function, so the checks after the block run only when the import
        // has thrown an AppError.
        QFAIL("a bad line was imported");
    } catch (const AppError &e) {
        QVERIFY2(e.text().contains(QStringLiteral("何も取り込んでいません")), qPrintable(e.text()));
        for (const QString &name : named)
            QVERIFY2(e.text().contains(name), qPrintable(e.text() + QStringLiteral(" / ") + name));
    }
    QCOMPARE(log.rows(), QStringList({RecordRows::sample, row(2, QStringLiteral("2024/05/02"))}));
    const QByteArray after = readFile(QStringLiteral("SQDB.DB"));
    QCOMPARE(after.size(), before.size());
    QVERIFY(after == before);
    QCOMPARE(log.store.swh.text, QStringLiteral(" order by CNT "));
    QCOMPARE(log.notifier.depth, 0);
    // The connection is free for the next save.
    QVERIFY(log.store.uexSql() || log.store.sqw.isEmpty());
    log.add(QStringLiteral("insert into IBPLG (CNT, DT) values (3, '2024/05/03')"));
}

void TestCsvImport::badFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("named");

    QTest::newRow("empty file") << "empty" << QStringLiteral("空です");
    QTest::newRow("directory") << "directory" << QStringLiteral("ファイルではありません");
    QTest::newRow("missing file") << "missing" << QStringLiteral("in.csv");
    // Opening a socket's file fails with ENXIO, and the message must pass on the system's own
    // reason in brackets. That text depends on the locale, so it is asked for here and not spelled
    // out.
    QTest::newRow("a file no one can open")
        << "unopenable" << QStringLiteral("（") + QString::fromLocal8Bit(std::strerror(ENXIO)) + QStringLiteral("）");
    // Opening a FIFO for reading waits until someone writes to it. The kind of file must therefore
    // be checked before the open, or this row would hang.
    QTest::newRow("FIFO, which would hold the open") << "fifo" << QStringLiteral("名前付きパイプです");
    QTest::newRow("1 MB of garbage") << "garbage" << QStringLiteral("1 行目");
    QTest::newRow("1 MB without a line end") << "oneline" << QStringLiteral("長すぎます");
}

void TestCsvImport::badFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, named);

    Log log;
    const QString path = QDir::current().filePath(QStringLiteral("in.csv"));
    if (kind == QLatin1String("empty")) {
        writeFile(path, QByteArray());
    } else if (kind == QLatin1String("directory")) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == QLatin1String("unopenable")) {
        // A socket in the file's place: opening it fails for root too.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The name is relative because sun_path holds only about a hundred bytes, which the full
        // path of a work directory could exceed. It leads to the same place as path, which is
        // built on the current directory.
        qstrncpy(address.sun_path, QFile::encodeName(QStringLiteral("in.csv")).constData(), sizeof address.sun_path);
        // bind() creates the file, and closing the descriptor does not remove it, so the socket is
        // still in place when the import tries to open it.
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        QVERIFY(bound);
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("garbage")) {
        QByteArray garbage(1 << 20, Qt::Uninitialized);
        // A fixed seed gives the same bytes in each run, so a failure can be repeated. The high
        // byte of each step is used, as the low bits of such a generator repeat after short
        // periods.
        quint32 seed = 7;
        for (char &c : garbage) {
            seed = seed * 1103515245u + 12345u;
            c = char(seed >> 24);
        }
        writeFile(path, garbage);
    } else if (kind == QLatin1String("oneline")) {
        writeFile(path, QByteArray(1 << 20, 'a'));
    }
    const QByteArray before = readFile(QStringLiteral("SQDB.DB"));
    try {
        log.import.importFile(path);
        QFAIL("a bad file was imported");
    } catch (const AppError &e) {
        QVERIFY2(e.text().contains(named), qPrintable(e.text()));
        QVERIFY2(e.text().contains(QStringLiteral("何も取り込んでいません")), qPrintable(e.text()));
    }
    // Byte for byte, as with a bad line: a refused file must not touch the database at all.
    QCOMPARE(readFile(QStringLiteral("SQDB.DB")), before);
    QCOMPARE(log.rows(), QStringList{RecordRows::sample});
}

// The list is reloaded with the clause it showed, not with the one the
// last operation left behind.
void TestCsvImport::reloadKeepsTheRange()
{
    Log log;
    log.add(QStringLiteral("insert into IBPLG (CNT, DT) values (2, '2024/05/01')"));
    // The clause of a list limited to May. reload() takes it from the store and from then on the
    // loader must hold on to it.
    const QString range = QStringLiteral(" where DT >= '2024/05/01' and DT <= '2024/05/31' order by DT ");
    log.store.swh = range;
    log.loader.reload();
    QCOMPARE(log.list.count(), 1);
    log.store.swh = QStringLiteral(" order by CNT "); // as the export leaves it
    int reloads = 0;
    log.loader.addListener([&] { ++reloads; });

    // In file order the new records become 3, 4 and 5. 2024/06/01 lies outside the range, and the
    // date 2024/05/03 comes last, so neither number order nor a missing limit could give the
    // expected list.
    writeFile(QStringLiteral("in.csv"),
              cp932({line(QStringLiteral("2024/05/20"), {{"KA1H", "120"}}),
                     line(QStringLiteral("2024/06/01"), {{"KA1H", "121"}}),
                     line(QStringLiteral("2024/05/03"), {{"KA1H", "122"}})}));
    log.import.importFile(QStringLiteral("in.csv"));
    // One reload for the whole file, not one for each of its three lines.
    QCOMPARE(reloads, 1);
    QCOMPARE(log.loader.clause().text, range);
    // Four days are stored by now, but 2024/06/01 is not shown. With the clause left in the store
    // the list would hold five records, the sample among them.
    QCOMPARE(log.list.count(), 3);
    QCOMPARE(log.list.text(0, QStringLiteral("DT")), QStringLiteral("2024/05/01"));
    QCOMPARE(log.list.text(1, QStringLiteral("DT")), QStringLiteral("2024/05/03"));
    QCOMPARE(log.list.text(2, QStringLiteral("DT")), QStringLiteral("2024/05/20"));
}

BPLG_TEST_GUILESS_MAIN_EACH(TestCsvImport)
#include "tst_csvimport.moc"
