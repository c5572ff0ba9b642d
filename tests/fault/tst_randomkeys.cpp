#include "WindowHarness.h"

#include "FaultRun.h"
#include "RecordRows.h"
#include "SideConnection.h"
#include "app/TBPLGF.h"
#include "entry/EntryFields.h"
#include "entry/EntryPage.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// The entry page under a long seeded run of random keys and typed texts,
// its message boxes closed as they come. After every step no record is lost
// and every record the step changed holds what the page showed before the
// step, column by column, as a number or as text. That is what a save
// writes: it copies the page first thing, and a step changes the fields only
// after its save or without one; only the date is rewritten before, in its
// date form, or today when entering the date field finds no date there, and
// the numbers, read in ASCII whatever form the input method typed. The
// record written is the page's own, or the first stored record of its day,
// or a new one after the largest number for a day not stored yet. A save
// may be refused for a value that is no number or that a body cannot have,
// never by the database.
// The file's integrity is checked every 500 steps and at the end.
class TestRandomKeys : public QObject
{
    Q_OBJECT
private slots:
    void randomKeysLoseNothing();
};

namespace {

const int Columns = int(RecordRows::columns.size());
constexpr int FirstValueColumn = 2; // CNT, DT, then the page's fields
const QDate Today(2024, 5, 10);

using Row = QList<QVariant>;
using Rows = QMap<qint64, Row>;

// The page's record number, date and twenty field texts.
struct Page
{
    QString cnt;
    QString date;
    QStringList values;
};

Page pageOf(WindowHarness &h)
{
    Page page{h.text("p01cntL"), h.text("p01dtE"), {}};
    for (const QLineEdit *field : h.window().entryPage().valueFields())
        page.values << field->text();
    return page;
}

// The program's file, read between the steps.
class StoredRecords : public SideConnection
{
public:
    explicit StoredRecords(const QString &path)
        : SideConnection(QStringLiteral("randomkeys"), path)
    {
    }

    // The dictionary's text lengths by column position; 0 for no length.
    QList<int> lengths() const
    {
        QList<int> out;
        QSqlQuery q(db());
        q.exec(QStringLiteral("select LN from AAATST where TBID = 1 order by CNT"));
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }

    void read(Rows &out) const
    {
        QSqlQuery q(db());
        QVERIFY2(q.exec(QStringLiteral("select * from IBPLG")), qPrintable(q.lastError().text()));
        while (q.next()) {
            Row row;
            for (int i = 0; i < Columns; ++i)
                row << q.value(i);
            const qint64 cnt = row.first().toLongLong();
            QVERIFY2(!out.contains(cnt), qPrintable(QStringLiteral("record %1 stored twice").arg(cnt)));
            out.insert(cnt, row);
        }
    }
};

bool isNumber(const QVariant &v)
{
    const int type = v.typeId();
    return type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double;
}

// What a text column keeps of a longer text: its length in characters,
// never half of a surrogate pair.
QString cut(const QString &text, int length)
{
    if (length <= 0 || text.size() <= length)
        return text;
    QString kept = text.left(length);
    if (kept.back().isHighSurrogate())
        kept.chop(1);
    return kept;
}

// The date stored for a date field's text: year/month/day in ASCII digits,
// the month and the day in one or two, written with two; a field that holds
// no date is set to today on entering it.
QString storedDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{4})/([0-9]{1,2})/([0-9]{1,2})$"));
    const QRegularExpressionMatch parts = form.match(text);
    const QDate date = parts.hasMatch()
        ? QDate(parts.captured(1).toInt(), parts.captured(2).toInt(), parts.captured(3).toInt())
        : QDate();
    return (date.isValid() ? date : Today).toString(QStringLiteral("yyyy/MM/dd"));
}

// A number as an input method may type it, read in ASCII: full-width
// digits, minus signs and point.
QString asciiNumber(QString text)
{
    for (QChar &c : text) {
        if (c >= QChar(u'０') && c <= QChar(u'９'))
            c = QChar(u'0' + (c.unicode() - u'０'));
        else if (c == QChar(u'－') || c == QChar(u'−'))
            c = QLatin1Char('-');
        else if (c == QChar(u'．'))
            c = QLatin1Char('.');
    }
    return text;
}

// Why the stored row does not hold the page, or empty text when it does.
QString mismatch(const Row &row, const Page &page, const QList<int> &lengths)
{
    const QString dt = storedDate(page.date);
    if (row.at(1).toString() != dt)
        return QStringLiteral("DT %1, the page had %2").arg(row.at(1).toString(), page.date);
    for (int i = 0; i < page.values.size(); ++i) {
        const int column = FirstValueColumn + i;
        const QVariant &v = row.at(column);
        QString text = page.values.at(i);
        if (isNumber(v))
            text = asciiNumber(text);
        bool same;
        if (v.isNull())
            same = text.isEmpty();
        else if (isNumber(v))
            same = text.toDouble() == v.toDouble() && !text.isEmpty();
        else
            same = v.toString() == cut(text, lengths.value(column));
        if (!same)
            return QStringLiteral("column %1 holds '%2', the page had '%3'").arg(column).arg(v.toString(), text);
    }
    return QString();
}

// Why a step should not have written record cnt, or empty text: a save
// writes the page's record, or the first stored record of the page's day,
// or a new record numbered after the largest for a day not stored yet.
QString wrongRecord(qint64 cnt, const Page &page, const Rows &before)
{
    const QString dt = storedDate(page.date);
    qint64 firstOfDay = 0;
    for (auto it = before.cbegin(); it != before.cend() && !firstOfDay; ++it) {
        if (it.value().at(1).toString() == dt)
            firstOfDay = it.key();
    }
    if (before.contains(cnt)) {
        if (QString::number(cnt) == page.cnt || cnt == firstOfDay)
            return QString();
        return QStringLiteral("the page showed record '%1', the day's first is %2").arg(page.cnt).arg(firstOfDay);
    }
    if (firstOfDay)
        return QStringLiteral("a new record for a day stored as %1").arg(firstOfDay);
    const qint64 next = before.isEmpty() ? 1 : before.lastKey() + 1;
    return cnt == next ? QString() : QStringLiteral("a new record, the next number is %1").arg(next);
}

QString describe(const Row &row)
{
    QStringList cells;
    for (const QVariant &v : row)
        cells << v.toString();
    return cells.join(QLatin1Char('|'));
}

const char16_t *const TypedTexts[] = {u"it's",   u"a,b", u"\"quoted\"", u"😀", u"1,5", u"'; drop table IBPLG; --",
                                      u"１２０", u"ｶﾅ",  u"メモ,です",  u"○", u"×",   u"x😀",
                                      u"''",     u"\\",  u"e"};

// Mostly what a body can have, now and then a slip of the finger.
const char16_t *const TypedNumbers[] = {u"120", u"80", u"65",   u"135",  u"0142", u"72", u"300", u"20",
                                        u"118", u"64", u"59.8", u"1477", u"7.25", u"-3", u"1."};

// Dates a person types into the date field, some of them no dates.
const char16_t *const TypedDates[] = {u"2024/5/1",   u"2024/04/30", u"2024/05/09", u"2024/4/7",
                                      u"2023/12/31", u"2024/02/29", u"2024/02/30", u"2024/5/10",
                                      u"2024/06/01", u"abc",        u"2024/3/15",  u"2024/05/03"};

// One random step: a key or a typed text to the focused control.
class KeyMonkey
{
public:
    explicit KeyMonkey(quint32 seed)
        : m_random(seed)
    {
    }

    // A person mostly types numbers into number fields and only now and
    // then something else; a field that holds no number refuses every
    // save of the page until it is put right.
    void step(QWidget *target, bool dateField, bool numberField)
    {
        int roll = int(m_random.bounded(100));
        if (numberField && roll >= 78 && roll < 98 && m_random.bounded(8))
            roll = 86; // a number over the field's text
        if (roll < 16)
            QTest::keyClick(target, Qt::Key_Up);
        else if (roll < 28)
            QTest::keyClick(target, Qt::Key_Down);
        else if (roll < 32)
            QTest::keyClick(target, m_random.bounded(2) ? Qt::Key_Up : Qt::Key_Down, Qt::ShiftModifier);
        else if (roll < 34)
            QTest::keyClick(target, m_random.bounded(2) ? Qt::Key_Left : Qt::Key_Right);
        else if (roll < 56)
            QTest::keyClick(target, m_random.bounded(4) ? Qt::Key_Return : Qt::Key_Enter);
        else if (roll < 62)
            QTest::keyClick(target, Qt::Key_Escape);
        else if (roll < 67)
            QTest::keyClick(target, Qt::Key_Tab);
        else if (roll < 70)
            QTest::keyClick(target, Qt::Key_Backspace);
        else if (roll < 78)
            QTest::keyClick(target, char('0' + m_random.bounded(10)));
        else if (roll < 80)
            QTest::keyClick(target, char('a' + m_random.bounded(26)));
        else if (roll < 85)
            replaceText(target, QString());
        else if (roll < 96)
            replaceText(target,
                        dateField                                ? pick(TypedDates)
                            : numberField || m_random.bounded(2) ? pick(TypedNumbers)
                                                                 : pick(TypedTexts));
        else if (roll < 98)
            typeText(target, pick(TypedTexts));
        else
            // Longer than the memo column, cut inside a surrogate pair.
            replaceText(target, QString(199, QLatin1Char('x')) + QStringLiteral("😀😀"));
    }

private:
    template<std::size_t N>
    QString pick(const char16_t *const (&texts)[N])
    {
        return QString::fromUtf16(texts[m_random.bounded(int(N))]);
    }

    // As an input method commits text: one event carrying all of it.
    static void typeText(QWidget *target, const QString &text)
    {
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text, Qt::NoModifier);
    }

    // Selects all and types over it; no text clears the field.
    static void replaceText(QWidget *target, const QString &text)
    {
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(target, Qt::Key_Backspace);
        else
            typeText(target, text);
    }

    QRandomGenerator m_random;
};

bool isNumberField(WindowHarness &h, QWidget *w)
{
    const qsizetype at = h.window().entryPage().valueFields().indexOf(w);
    if (at < 0)
        return false;
    const EntryField::Step step = entryFields()[at].step;
    return step == EntryField::Step::Integer || step == EntryField::Step::Decimal;
}

// The controls of the entry page the keys go to; the tab strip and the
// close button belong to the window, the other pages to other tests.
bool onEntryPage(WindowHarness &h, QWidget *w)
{
    return w && h.widget("ats")->isAncestorOf(w);
}

// Types a value a body can have over the field a refusal names, as the
// page names it on the message's second line.
void putRight(WindowHarness &h, const QString &refusal)
{
    const QString line = refusal.section(QLatin1Char('\n'), 1, 1);
    for (const RecordField &field : RecordFields::values()) {
        if (!line.startsWith(field.pageName() + QLatin1Char(' ')))
            continue;
        if (field.isMark()) {
            h.type(field.control, QStringLiteral("○"));
        } else if (line.startsWith(field.pageName() + QStringLiteral(" の値"))) {
            h.type(field.control,
                   field.kind == RecordField::Kind::Weight ? QStringLiteral("60.5") : QStringLiteral("120"));
        } else {
            // A reading's pair: both halves as a body has them.
            h.type(RecordFields::reading(field.reading, RecordField::Measure::Systolic).control, QStringLiteral("120"));
            h.type(RecordFields::reading(field.reading, RecordField::Measure::Diastolic).control, QStringLiteral("80"));
        }
        return;
    }
}

} // namespace

void TestRandomKeys::randomKeysLoseNothing()
{
    const int seed = FaultRun::setting("BPLG_FAULT_SEED", 8);
    const int steps = FaultRun::setting("BPLG_FAULT_KEYS", 3000);
    qInfo("seed %d, %d steps", seed, steps);

    WindowHarness h;
    QStringList seedRows{RecordRows::sample};
    for (int day = 1; day <= 12; ++day) {
        // Every other day of the last weeks has a record, a third of them empty.
        const QString dt = QDate(2024, 5, 10).addDays(-2 * day).toString(QStringLiteral("yyyy/MM/dd"));
        const QString values =
            day % 3 ? QStringLiteral("KA1H=%1 KA1L=80 TG=60.5 FYA=○ MEM=メモ%2").arg(120 + day).arg(day) : QString();
        seedRows << RecordRows::day(day + 1, dt, values);
    }
    h.seed(seedRows);
    h.start();

    const StoredRecords file(h.dir().file(QStringLiteral("SQDB.DB")));
    QCOMPARE(file.integrity(), QStringLiteral("ok"));
    const QList<int> lengths = file.lengths();
    QCOMPARE(lengths.size(), Columns);
    Rows before;
    file.read(before);

    KeyMonkey monkey{quint32(seed)};
    int changes = 0;
    int refused = 0;
    for (int step = 0; step < steps; ++step) {
        const Page page = pageOf(h);
        const int told = h.modals().count();
        // A closed message box leaves the window inactive here; a person
        // clicks it again.
        if (QApplication::activeWindow() != &h.window())
            QApplication::setActiveWindow(&h.window());
        QWidget *target = h.focused();
        if (!onEntryPage(h, target))
            h.focus("p01dtE"); // as a click into the date field
        else
            monkey.step(target, target == h.edit("p01dtE"), isNumberField(h, target));
        QVERIFY2(!QApplication::activeModalWidget(), "a message box stayed open");

        for (const QString &text : h.modals().texts().mid(told)) {
            if (text.startsWith(QStringLiteral("保存できませんでした"))) {
                QVERIFY2(text.contains(QStringLiteral("は数値ではありません"))
                             || text.contains(QStringLiteral("範囲外です"))
                             || text.contains(QStringLiteral("整数で入力してください"))
                             || text.contains(QStringLiteral("小数点以下1桁までです"))
                             || text.contains(QStringLiteral("以上です")) || text.contains(QStringLiteral("未満です"))
                             || text.contains(QStringLiteral("を超えています"))
                             || text.contains(QStringLiteral("○、× か空にしてください")),
                         qPrintable(text));
                ++refused;
                // Mostly the person puts right the field the message names.
                if (step % 4)
                    putRight(h, text);
            }
        }

        Rows after;
        file.read(after);
        if (QTest::currentTestFailed())
            return;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(after.contains(it.key()),
                     qPrintable(QStringLiteral("step %1: record %2 lost").arg(step).arg(it.key())));
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (before.value(it.key()) == it.value())
                continue;
            QString why = wrongRecord(it.key(), page, before);
            if (why.isEmpty())
                why = mismatch(it.value(), page, lengths);
            QVERIFY2(why.isEmpty(),
                     qPrintable(QStringLiteral("step %1: record %2 is %3: %4")
                                    .arg(step)
                                    .arg(it.key())
                                    .arg(describe(it.value()), why)));
            ++changes;
        }
        before = after;
        if (step % 500 == 499)
            QCOMPARE(file.integrity(), QStringLiteral("ok"));
    }
    QCOMPARE(file.integrity(), QStringLiteral("ok"));
    qInfo("%d records written, %d saves refused, %lld records at the end, %lld boxes", changes, refused,
          qint64(before.size()), qint64(h.modals().count()));
    QMap<QString, int> boxes;
    for (const QString &text : h.modals().texts())
        ++boxes[text.section(QLatin1Char('\n'), 0, 0)];
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
        qInfo("%5d x %s", it.value(), qPrintable(it.key()));
    // The run must have reached the saves, not only wandered.
    QVERIFY(changes >= steps / 100);
}

QTEST_MAIN(TestRandomKeys)
#include "tst_randomkeys.moc"
