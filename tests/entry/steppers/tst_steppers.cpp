/*
 * Checks the date, number and mark steppers, and the readers they build on, against tables of
 * typed text, key and expected result. Each test reads its columns by name, hands a QString to the
 * stepper by reference and compares what was left in it, together with the message given or
 * thrown. The date steps report trouble through a callback, while the number steps throw AppError,
 * which checkStep catches for both kinds. Today's date is shared state in Clock: it is set before
 * a test runs and reset afterwards.
 */
#include "core/AppError.h"
#include "entry/steppers/Clock.h"
#include "entry/steppers/DateReader.h"
#include "entry/steppers/Steppers.h"

#include <QTest>

using StepFn = void (*)(QString &, int);

class TestSteppers : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each data row. The rows of dateStep with empty text and the last
    // line of dateText count on 10 May 2024, so changing the day here means changing them too.
    void init() { Clock::setToday(QDate(2024, 5, 10)); }
    // Runs after failed rows as well, so every setToday is followed by a reset.
    void cleanup() { Clock::reset(); }

    void parseDate_data();
    void parseDate();
    void dateText();
    void readDate_data();
    void readDate();

    void dateStep_data();
    void dateStep();

    void wholeStep_data();
    // QtTest pairs a test with its table by name, so each kind of number needs its own slot and
    // _data function even though the check is shared.
    void wholeStep() { checkStep(Steppers::ucNm); }
    void tenthsStep_data();
    void tenthsStep() { checkStep(Steppers::ucNmB); }

    void markCycle_data();
    void markCycle();
    void readMark_data();
    void readMark();

    void asciiNumber_data();
    void asciiNumber();

private:
    // Kept out of the slots so that QtTest doesn't run it as a test. It fetches its columns from
    // the row in progress, so the calling test's table must have been set up with addStepColumns.
    void checkStep(StepFn step);
};

// The strict reader: blanks at either end and full-width digits are refused here, though
// DateReader::read accepts both in the next table. A refusal is an invalid QDate, and two invalid
// dates compare equal.
void TestSteppers::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("two-digit parts") << "2024/05/01" << QDate(2024, 5, 1);
    QTest::newRow("one-digit parts") << "2024/5/1" << QDate(2024, 5, 1);
    QTest::newRow("first year") << "0001/01/01" << QDate(1, 1, 1);
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("month 13") << "2024/13/01" << QDate();
    // Well formed, but no such day: it must be refused, not carried over into March.
    QTest::newRow("feb 30") << "2024/02/30" << QDate();
    QTest::newRow("trailing blank") << "2024/05/01 " << QDate();
    QTest::newRow("leading blank") << " 2024/05/01" << QDate();
    QTest::newRow("trailing text") << "2024/05/01x" << QDate();
    QTest::newRow("negative year") << "-2024/05/01" << QDate();
    // QDate has no year 0, as year -1 is followed directly by year 1.
    QTest::newRow("year zero") << "0000/01/01" << QDate();
    QTest::newRow("full-width year") << "２０２４/05/01" << QDate();
    QTest::newRow("sample row text") << "記入例" << QDate();
}

void TestSteppers::parseDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(Clock::parseDate(text), expected);
}

// Dates as typed by hand and through an input method.
void TestSteppers::readDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");

    // Month and day differ in both dates, so a reader that swapped them would be caught: 2025/3/5
    // would come out as 3 May.
    const QDate dec10(2026, 12, 10);
    const QDate mar5(2025, 3, 5);
    QTest::newRow("stored form") << "2025/03/05" << mar5;
    QTest::newRow("no leading zeros") << "2025/3/5" << mar5;
    QTest::newRow("mixed zeros") << "2025/03/5" << mar5;
    QTest::newRow("full-width digits, middle dots") << "２０２６・１２・１０" << dec10;
    // U+FF65 looks much like the full-width middle dot of the row before but is another character,
    // hence the escape.
    QTest::newRow("half-width middle dots") << "2026\uFF6512\uFF6510" << dec10;
    QTest::newRow("full-width solidus") << "２０２６／１２／１０" << dec10;
    QTest::newRow("kanji") << "2026年12月10日" << dec10;
    // The closing 日 may be left out, but 年 and 月 belong together, and 日 can't follow slashes, as
    // the rows further down show.
    QTest::newRow("kanji full-width, no 日") << "２０２６年１２月１０" << dec10;
    QTest::newRow("kanji short") << "2025年3月5日" << mar5;
    QTest::newRow("hyphens") << "2025-3-5" << mar5;
    QTest::newRow("full-width hyphens") << "２０２５－０３－０５" << mar5;
    // The long vowel mark is what the hyphen key gives in Japanese kana input, so it has to count
    // as a hyphen.
    QTest::newRow("prolonged sound marks") << "2025ー3ー5" << mar5;
    QTest::newRow("full stops") << "2025.3.5" << mar5;
    QTest::newRow("full-width full stops") << "2025．3．5" << mar5;
    QTest::newRow("spaces around") << "  2025/3/5 " << mar5;
    QTest::newRow("ideographic spaces around") << "\u30002026・12・10\u3000" << dec10;
    QTest::newRow("leap day") << "2024/2/29" << QDate(2024, 2, 29);
    QTest::newRow("no leap day") << "2025/2/29" << QDate();
    QTest::newRow("month 13") << "2025/13/1" << QDate();
    QTest::newRow("day 0") << "2025/3/0" << QDate();
    QTest::newRow("year zero") << "0000/01/01" << QDate();
    // The year takes exactly four digits, so 25 is neither year 25 nor guessed to be 2025.
    QTest::newRow("two-digit year") << "25/3/5" << QDate();
    QTest::newRow("five-digit year") << "20250/3/5" << QDate();
    // Month and day take at most two digits, even where the number itself, here 5, would be a real
    // day.
    QTest::newRow("three-digit day") << "2025/3/005" << QDate();
    // Slash and hyphen are each fine alone, but both gaps of one date must use the same separator.
    QTest::newRow("mixed separators") << "2025/3-5" << QDate();
    QTest::newRow("月 without 年") << "2025/3月5日" << QDate();
    QTest::newRow("日 after slashes") << "2025/3/5日" << QDate();
    // Blanks are dropped only at the ends, not between the parts.
    QTest::newRow("space inside") << "2025/ 3/5" << QDate();
    QTest::newRow("trailing text") << "2025/3/5x" << QDate();
    QTest::newRow("missing day") << "2025/3" << QDate();
    QTest::newRow("missing day after separator") << "2025/3/" << QDate();
    QTest::newRow("negative year") << "-2025/3/5" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("blank") << "\u3000 " << QDate();
    QTest::newRow("sample row text") << "記入例" << QDate();
}

void TestSteppers::readDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(DateReader::read(text), expected);
}

void TestSteppers::dateText()
{
    // The year is padded to four digits, so year 5 becomes 0005. Years that don't fit this form,
    // such as 10000 or -1, give an empty text, as an invalid date does.
    QCOMPARE(Clock::dateText(QDate(2024, 5, 1)), QStringLiteral("2024/05/01"));
    QCOMPARE(Clock::dateText(QDate(5, 1, 1)), QStringLiteral("0005/01/01"));
    QCOMPARE(Clock::dateText(QDate(10000, 1, 1)), QString());
    QCOMPARE(Clock::dateText(QDate(-1, 12, 31)), QString());
    QCOMPARE(Clock::dateText(QDate()), QString());
    QCOMPARE(Clock::todayText(), QStringLiteral("2024/05/10"));
}

// Up goes to the earlier date and Down to the later one, the reverse of the number steppers. Where
// complains is true, expected repeats the text, since a refused step must not change it.
void TestSteppers::dateStep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("complains");

    // Held as int because the stream operator of a row checks each value's type against its
    // column. The other keys are cast with int() for the same reason.
    const int up = Qt::Key_Up;
    const int down = Qt::Key_Down;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;

    QTest::newRow("up into leap day") << "2024/03/01" << up << none << "2024/02/29" << false;
    QTest::newRow("down") << "2024/03/01" << down << none << "2024/03/02" << false;
    // A month step keeps the day where it can and otherwise stops at the month's end: 31 March
    // less one month is 29 February in 2024 and 28 February in 2023.
    QTest::newRow("month up to leap feb end") << "2024/03/31" << up << shift << "2024/02/29" << false;
    QTest::newRow("month up to feb end") << "2023/03/31" << up << shift << "2023/02/28" << false;
    QTest::newRow("month down to feb end") << "2024/01/31" << down << shift << "2024/02/29" << false;
    QTest::newRow("month down over year") << "2024/12/15" << down << shift << "2025/01/15" << false;
    // Shift makes a month step only when neither Ctrl nor Alt is held with it. The keypad flag,
    // which Qt sets for keys on the number pad, makes no difference.
    QTest::newRow("shift+ctrl is a day") << "2024/03/31" << up << (shift | Qt::ControlModifier) << "2024/03/30"
                                         << false;
    QTest::newRow("shift+alt is a day") << "2024/03/31" << down << (shift | Qt::AltModifier) << "2024/04/01" << false;
    QTest::newRow("keypad shift is a month") << "2024/03/31" << up << (shift | keypad) << "2024/02/29" << false;
    QTest::newRow("keypad alone is a day") << "2024/03/31" << up << keypad << "2024/03/30" << false;
    QTest::newRow("down over year") << "2024/12/31" << down << none << "2025/01/01" << false;
    // Empty text stands for today, so Up gives 10 May less one day. A key that is no arrow writes
    // today without stepping.
    QTest::newRow("empty starts today") << "" << up << none << "2024/05/09" << false;
    QTest::newRow("empty other key is today") << "" << int(Qt::Key_Return) << none << "2024/05/10" << false;
    // A key that doesn't step still rewrites a readable date in the stored form.
    QTest::newRow("short form rewritten") << "2024/5/1" << int(Qt::Key_Left) << none << "2024/05/01" << false;
    QTest::newRow("short form down") << "2024/5/1" << down << none << "2024/05/02" << false;
    // The text is read in the loose way first, then stepped and written in the stored form: 1 May
    // less one day is 2024/04/30.
    QTest::newRow("input method form up") << "２０２４・５・１" << up << none << "2024/04/30" << false;
    QTest::newRow("kanji form month down") << "2024年1月31日" << down << shift << "2024/02/29" << false;
    QTest::newRow("no such month") << "2024/13/01" << up << none << "2024/13/01" << true;
    // Unreadable text is reported for any key, not just for the arrows.
    QTest::newRow("no date other key") << "abc" << int(Qt::Key_Left) << none << "abc" << true;
    // One day later would be year 10000, which dateText can't write. The next row leaves the range
    // at the other end, a month before January of year 1.
    QTest::newRow("past year 9999") << "9999/12/31" << down << none << "9999/12/31" << true;
    QTest::newRow("before year 1") << "0001/01/15" << up << shift << "0001/01/15" << true;
}

void TestSteppers::dateStep()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(QString, expected);
    QFETCH(bool, complains);

    // Collected in a list, so that a message given twice fails the test just as a missing one
    // does.
    QStringList messages;
    Steppers::ucDt(text, key, mods, [&](const QString &m) { messages << m; });
    QCOMPARE(text, expected);
    QCOMPARE(messages, complains ? QStringList{QStringLiteral("日付を確認してください")} : QStringList{});
}

// Rows for ucNm and ucNmB: an empty error means the step succeeds.
static void addStepColumns()
{
    // addStepRow and addErrorRow stream their values in this order, so a change here must be made
    // in both of them.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("error");
}

static void addStepRow(const char *name, const QString &text, int key, const QString &expected)
{
    QTest::newRow(name) << text << key << expected << QString();
}

static void addErrorRow(const char *name, const QString &text, int key, const QString &error)
{
    // The text is also the expected result: a step that throws must leave it as it was.
    QTest::newRow(name) << text << key << text << error;
}

// The part quoted is the piece that couldn't be read, which for tenths is only one side of the
// point.
static QString notInteger(const QString &part)
{
    return QStringLiteral("'%1' は整数ではありません").arg(part);
}

void TestSteppers::checkStep(StepFn step)
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(QString, expected);
    QFETCH(QString, error);

    // Stays null when nothing is thrown, which QCOMPARE takes as equal to the empty error of a
    // successful row.
    QString thrown;
    try {
        step(text, key);
    } catch (const AppError &e) {
        thrown = e.text();
    }
    QCOMPARE(thrown, error);
    // Checked after a throw too, to catch a step that changes the text before it fails.
    QCOMPARE(text, expected);
}

void TestSteppers::wholeStep_data()
{
    addStepColumns();
    const int up = Qt::Key_Up;
    const int down = Qt::Key_Down;
    // Given when the text is a valid 32-bit number but the step would leave the range. Text that
    // doesn't fit 32 bits to begin with gets the notInteger message instead.
    const QString range = QStringLiteral("値は -2147483648 から 2147483647 までにしてください");

    addStepRow("120 up", "120", up, "121");
    addStepRow("120 down", "120", down, "119");
    // Empty text counts as 0.
    addStepRow("empty up", "", up, "1");
    addStepRow("empty down", "", down, "-1");
    // Leading zeros are not kept: 007 goes to 8, not 008.
    addStepRow("leading zeros up", "007", up, "8");
    addStepRow("leading zeros down", "007", down, "6");
    addStepRow("zero up", "0", up, "1");
    addStepRow("zero down", "0", down, "-1");
    addStepRow("minus one up", "-1", up, "0");
    addStepRow("plus sign", "+5", up, "6");
    addStepRow("other key", "120", Qt::Key_Left, "120");
    addStepRow("max down", "2147483647", down, "2147483646");
    addStepRow("min up", "-2147483648", up, "-2147483647");
    addErrorRow("max up", "2147483647", up, range);
    addErrorRow("min down", "-2147483648", down, range);
    addErrorRow("letters up", "abc", up, notInteger("abc"));
    addErrorRow("letters down", "abc", down, notInteger("abc"));
    addErrorRow("digits then letter", "12a", up, notInteger("12a"));
    addErrorRow("sign alone", "-", up, notInteger("-"));
    // This stepper neither trims nor converts full-width digits. That is the work of
    // ucAsciiNumber, tested at the end.
    addErrorRow("blank", " 12", up, notInteger(" 12"));
    addErrorRow("full-width digits", "１２０", up, notInteger("１２０"));
    addErrorRow("decimal", "59.8", up, notInteger("59.8"));
    // Down would bring this back to 2147483647, which is in range, but reading the text fails
    // before any step is taken.
    addErrorRow("beyond 32 bits", "2147483648", down, notInteger("2147483648"));
    addErrorRow("far beyond 32 bits", "-99999999999999999999", up, notInteger("-99999999999999999999"));
}

void TestSteppers::tenthsStep_data()
{
    addStepColumns();
    const int up = Qt::Key_Up;
    const int down = Qt::Key_Down;
    // The 32-bit limits again, moved one place, because the value is counted in tenths: 2147483647
    // tenths is 214748364.7.
    const QString range = QStringLiteral("値は -214748364.8 から 214748364.7 までにしてください");

    // Each entry holds a text and its results for Up and Down. In tenths, 9.9 is 99, so Up gives
    // 100, written 10.0, and Down gives 98, written 09.8 with the integer part padded to two
    // digits. The sign must survive an integer part of zero: -0.5 is -5 tenths and goes up to
    // -00.4, while -00.1 goes up to 00.0 without a minus. Digits after the first decimal are
    // dropped, not rounded: 59.85 counts as 598 tenths and steps to 59.9 or 59.7.
    const struct
    {
        const char *text, *up, *down;
    } steps[] = {
        {"", "00.1", "-00.1"},     {"59.8", "59.9", "59.7"},   {"09.9", "10.0", "09.8"},    {"9.9", "10.0", "09.8"},
        {"00.0", "00.1", "-00.1"}, {"-00.1", "00.0", "-00.2"}, {"-01.0", "-00.9", "-01.1"}, {"-9.9", "-09.8", "-10.0"},
        {"5.5", "05.6", "05.4"},   {"99.9", "100.0", "99.8"},  {"100.0", "100.1", "99.9"},  {"40.0", "40.1", "39.9"},
        {"59.85", "59.9", "59.7"}, {"-0.5", "-00.4", "-00.6"}, {"-10.0", "-09.9", "-10.1"}, {"+5.5", "05.6", "05.4"},
    };
    for (const auto &s : steps) {
        const QString text = QString::fromUtf8(s.text);
        addStepRow(qPrintable(text + " up"), text, up, QString::fromUtf8(s.up));
        addStepRow(qPrintable(text + " down"), text, down, QString::fromUtf8(s.down));
    }
    // No step, but the value is still rewritten with a two-digit integer part.
    addStepRow("other key keeps value", "5.5", Qt::Key_Left, "05.5");
    addStepRow("top down", "214748364.7", down, "214748364.6");
    addStepRow("bottom up", "-214748364.8", up, "-214748364.7");

    // A part is missing in each of these: no point at all, nothing after it, nothing before it.
    // The missing part is read as empty text, so the message quotes nothing between its marks.
    for (const char *text : {"60", "59.", ".5"}) {
        addErrorRow(qPrintable(QString::fromUtf8(text) + " up"), text, up, notInteger(""));
        addErrorRow(qPrintable(QString::fromUtf8(text) + " down"), text, down, notInteger(""));
    }
    addErrorRow("letter tenths", "5.x", up, notInteger("x"));
    addErrorRow("letter integer", "a5.5", up, notInteger("a5"));
    addErrorRow("full-width integer", "５.5", up, notInteger("５"));
    // Only the first decimal is used, but the emoji takes two UTF-16 units. Cutting after one
    // would put half a character into the message.
    addErrorRow("emoji tenths", "5.😀", up, notInteger("😀"));
    // 3000000000 is too large as an integer part and fails while being read. In the next row
    // 300000000 can be read, but ten times that is beyond 32 bits, so the range message comes
    // instead.
    addErrorRow("integer beyond 32 bits", "3000000000.0", up, notInteger("3000000000"));
    addErrorRow("tenths beyond 32 bits", "300000000.0", up, range);
    addErrorRow("top up", "214748364.7", up, range);
    addErrorRow("bottom down", "-214748364.8", down, range);
}

// Both arrows go the same way round: empty, circle, cross, empty. Text that is no mark stays, as
// does a mark under any other key.
void TestSteppers::markCycle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");

    const QString circle = QStringLiteral("\u25CB");
    const QString cross = QStringLiteral("\u00D7");
    QTest::newRow("empty up") << "" << int(Qt::Key_Up) << circle;
    QTest::newRow("empty down") << "" << int(Qt::Key_Down) << circle;
    QTest::newRow("circle up") << circle << int(Qt::Key_Up) << cross;
    QTest::newRow("circle down") << circle << int(Qt::Key_Down) << cross;
    QTest::newRow("cross up") << cross << int(Qt::Key_Up) << "";
    QTest::newRow("cross down") << cross << int(Qt::Key_Down) << "";
    QTest::newRow("other text stays") << "\u25B3" << int(Qt::Key_Up) << "\u25B3";
    QTest::newRow("other key") << circle << int(Qt::Key_Return) << circle;
}

void TestSteppers::markCycle()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(QString, expected);

    QString mark = text;
    Steppers::ucJt(mark, key);
    QCOMPARE(mark, expected);
    // Two more steps make three, a full round, so every row must end where it began. Rows whose
    // text doesn't change pass as well.
    Steppers::ucJt(mark, key);
    Steppers::ucJt(mark, key);
    QCOMPARE(mark, text);
}

// What an input method writes for a mark: the mark it means, or false
// with the text kept; one arrow steps from the mark it means.
void TestSteppers::readMark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("mark");
    QTest::addColumn<QString>("stepped");

    // These two code points are the stored marks. The look-alikes below are other characters and
    // must be turned into them.
    const QString circle = QStringLiteral("\u25CB");
    const QString cross = QStringLiteral("\u00D7");
    // The stepped column is empty because a cross is followed by no mark. For the circles below it
    // is the cross.
    for (const char16_t *text : {u"\u2613", u"\u2612", u"\u2717", u"\u2715", u"\u2573", u"ｘ", u"Ｘ", u"x", u"X"})
        QTest::newRow(qPrintable(QStringLiteral("cross %1").arg(QString::fromUtf16(text))))
            << QString::fromUtf16(text) << cross << true << "";
    for (const char16_t *text : {u"\u25EF", u"\u3007", u"ｏ", u"Ｏ", u"o", u"O"})
        QTest::newRow(qPrintable(QStringLiteral("circle %1").arg(QString::fromUtf16(text))))
            << QString::fromUtf16(text) << circle << true << cross;
    QTest::newRow("circle") << circle << circle << true << cross;
    QTest::newRow("cross") << cross << cross << true << "";
    QTest::newRow("empty") << ""
                           << "" << true << circle;
    QTest::newRow("ideographic space around") << "\u3000x " << cross << true << "";
    // Blanks are trimmed first, so this is the empty mark: it counts as read, and one step gives a
    // circle.
    QTest::newRow("blank") << "\u3000"
                           << "" << true << circle;
    QTest::newRow("two crosses") << "xx"
                                 << "xx" << false << "xx";
    QTest::newRow("triangle") << "\u25B3"
                              << "\u25B3" << false << "\u25B3";
    QTest::newRow("question mark") << "?"
                                   << "?" << false << "?";
    QTest::newRow("digit") << "1"
                           << "1" << false << "1";
    // The whole text has to be one mark. A leading o doesn't make this a circle.
    QTest::newRow("word") << "ok"
                          << "ok" << false << "ok";
}

void TestSteppers::readMark()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(bool, mark);
    QFETCH(QString, stepped);

    QString read = text;
    QCOMPARE(Steppers::readMark(read), mark);
    QCOMPARE(read, expected);
    // A fresh copy, since readMark has already rewritten the first one. It shows that ucJt
    // understands the look-alikes by itself.
    QString step = text;
    Steppers::ucJt(step, Qt::Key_Up);
    QCOMPARE(step, stepped);
}

void TestSteppers::asciiNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("full-width digits") << "０１２３４５６７８９"
                                       << "0123456789";
    QTest::newRow("full-width hyphen-minus") << "－５"
                                             << "-5";
    QTest::newRow("minus sign") << "\u2212１２"
                                << "-12";
    QTest::newRow("full-width full stop") << "６０．５"
                                          << "60.5";
    QTest::newRow("ASCII stays") << "-59.8"
                                 << "-59.8";
    QTest::newRow("mixed") << "1２3"
                           << "123";
    // Characters are converted one at a time, so one that has no ASCII form here stays without
    // holding back the digits before it.
    QTest::newRow("other full-width stays") << "１２Ａ"
                                            << "12Ａ";
    QTest::newRow("ideographic full stop stays") << "６０。５"
                                                 << "60。5";
    QTest::newRow("full-width plus stays") << "＋１"
                                           << "＋1";
    // Unicode counts this as a decimal digit too, so a conversion that went by QChar::isDigit
    // would wrongly pick it up.
    QTest::newRow("Arabic-Indic digit stays") << "\u0661"
                                              << "\u0661";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("ideographic space after") << "128\u3000"
                                             << "128";
    QTest::newRow("spaces around") << " ６１．５ "
                                   << "61.5";
    // Blanks go only at the ends. Closing this gap would turn two numbers into 128.
    QTest::newRow("space inside stays") << "1 28"
                                        << "1 28";
    // A middle dot, full or half width, becomes the slash between two numbers.
    QTest::newRow("target with middle dot") << "１３０・８０"
                                            << "130/80";
    QTest::newRow("target with full-width solidus") << "１３０／８０"
                                                    << "130/80";
    QTest::newRow("target with half-width middle dot") << "130\uFF6580"
                                                       << "130/80";
}

void TestSteppers::asciiNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    Steppers::ucAsciiNumber(text);
    QCOMPARE(text, expected);
}

// Needs no display, as the steppers take plain text and key codes. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSteppers)
#include "tst_steppers.moc"
