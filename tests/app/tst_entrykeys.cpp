/*
 * Checks keyboard work on the entry page by running key scripts on a started window and comparing
 * the focus, the page, the messages and the stored rows. The table cases give their seed and the
 * changes expected to it; expectedRows merges the two into the full log, so unplanned writes show
 * up too. The local run() adds a check during the script, comparing the stored record with the
 * page after a Return in a value field. Two further tests walk a whole day field by field and
 * close the window with unsaved text. Seeding must come before the start, and the answers to
 * questions must be queued before the keys or clicks that raise them.
 */
#include "WindowHarness.h"

#include "KeyScript.h"
#include "RecordRows.h"
#include "app/FieldEdit.h"
#include "app/TBPLGF.h"
#include "entry/EntryPage.h"
#include "store/RecordList.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

// The entry page worked from the keyboard: each case starts the window on a
// few stored days (today is 2024/05/10), runs a key script and checks where
// the focus, the page and the stored rows end.
//
// The scripts are those of KeyScript.h.
class TestEntryKeys : public QObject
{
    Q_OBJECT
private slots:
    void script_data();
    void script();
    void everySaveStoresThePage();
    void closing_data();
    void closing();
};

namespace {

// The sample row and three days; the day before yesterday has values, the
// two later days none. Today's record is the last one.
QStringList threeDays()
{
    return {RecordRows::sample,
            WindowHarness::row(2, QStringLiteral("2024/05/08"),
                               QStringLiteral("KA1H=128 KA1L=78 KA1M=66 TG=59.8 MEM=朝は寒い")),
            WindowHarness::row(3, QStringLiteral("2024/05/09")), WindowHarness::row(4, QStringLiteral("2024/05/10"))};
}

// Today's record has the first number and the 8th the second: by date the
// 8th comes before it, and its values are the ones before today's.
QStringList todayFirst()
{
    return {WindowHarness::row(1, QStringLiteral("2024/05/10")),
            WindowHarness::row(2, QStringLiteral("2024/05/08"), QStringLiteral("KA1H=128 TG=59.8 MEM=朝は寒い"))};
}

// Lets run() tell a Return that should have stored the page from one pressed elsewhere, such as in
// the grid.
bool isValueField(WindowHarness &h, const QString &name)
{
    const auto &fields = h.window().entryPage().valueFields();
    return std::any_of(fields.cbegin(), fields.cend(), [&name](const QLineEdit *f) { return f->objectName() == name; });
}

// Today's morning readings filled, the rest of the day empty; and a day
// whose twelve readings are all filled.
QStringList morningFilled()
{
    return {RecordRows::sample,
            WindowHarness::row(2, QStringLiteral("2024/05/10"),
                               QStringLiteral("KA1H=131 KA1L=81 KA1M=61 KA2H=129 KA2L=79 KA2M=60"))};
}

// Adjacent literals are joined, so the blank after KY1H=125 is needed to keep it apart from
// KY1L=77.
QStringList fullDay()
{
    return {RecordRows::sample,
            WindowHarness::row(2, QStringLiteral("2024/05/10"),
                               QStringLiteral("KA1H=131 KA1L=81 KA1M=61 KA2H=129 KA2L=79 KA2M=60 KY1H=125 "
                                              "KY1L=77 KY1M=66 KY2H=124 KY2L=76 KY2M=65"))};
}

// The value fields painted yellow, by name in sorted order.
QString yellowFields(WindowHarness &h)
{
    // The search covers the whole window, so the date field is found too. Names are sorted to be
    // independent of child order and joined by commas, because a blank would split the word in the
    // shows column.
    QStringList names;
    for (const FieldEdit *field : h.window().findChildren<FieldEdit *>()) {
        if (field->palette().color(QPalette::Active, QPalette::Base) == QColor(255, 255, 0))
            names << field->objectName();
    }
    names.sort();
    return names.join(QLatin1Char(','));
}

// Ends in a line break so that the reason can be appended: a case compares the complete message
// text, not a part of it.
const QString Refused = QStringLiteral("保存できませんでした。何も書き込まれていません。\n");

// Today with readings, and a gap of two days before it.
QStringList todayWithReadings()
{
    // The 8th and 9th have no record, so Up from today passes two empty pages before it reaches
    // the 7th. The highest number is 3, so a day added in a case becomes record 4.
    return {RecordRows::sample,
            WindowHarness::row(2, QStringLiteral("2024/05/07"), QStringLiteral("KA1H=128 KA1L=78 KA1M=66 TG=59.8")),
            WindowHarness::row(3, QStringLiteral("2024/05/10"),
                               QStringLiteral("KA1H=141 KA1L=88 KA1M=70 TG=60.2 FYA=○ MEM=今日"))};
}

// Runs the script. After every Return in a value field, unless a message
// told why not, the stored record of the page's number must be exactly what
// the page showed before the Return.
void run(WindowHarness &h, const QString &script)
{
    // The callback gets the state from before a key and compares it with the state after it. A
    // failing QCOMPARE leaves only the lambda and the script goes on, so script() asks for
    // currentTestFailed afterwards.
    KeyScript::run(h, script, [&h](const KeyScript::Before &before) {
        if (before.key != Qt::Key_Return && before.key != Qt::Key_Enter)
            return;
        // An empty number means the day had no record before the Return, so there was no number to
        // look up; those cases rely on the final comparison of rows. An unchanged message count
        // means that the save was not refused.
        if (isValueField(h, before.focus) && !before.cnt.isEmpty() && h.modals().count() == before.told)
            QCOMPARE(h.storedRow(before.cnt.toInt()), before.page);
    });
}

// The seed rows with the changes applied: "CNT NAME=value ..." replaces
// columns of that record, or adds it when the seed lacks it; "CNT DELETE"
// removes it.
QStringList expectedRows(const QStringList &seed, const QStringList &changes)
{
    // The map keeps the rows in ascending number order, which is the order they are compared in.
    // Seeds need distinct numbers, since a later row would replace an earlier one with the same
    // number.
    QMap<int, QString> rows;
    for (const QString &row : seed)
        rows.insert(row.section(QLatin1Char('|'), 0, 0).toInt(), row);
    // For example, "4 KA1H=130" sets one column of seeded record 4. With a seed that ends at 3, "4
    // DT=2024/05/08 KA1H=150" starts from a blank record 4 instead, so the change has to bring the
    // date itself.
    for (const QString &change : changes) {
        const int cnt = change.section(QLatin1Char(' '), 0, 0).toInt();
        const QString columns = change.section(QLatin1Char(' '), 1);
        if (columns == QLatin1String("DELETE")) {
            rows.remove(cnt);
            continue;
        }
        // The default row has an empty date and is used only when the seed has no such number.
        // Column words are split at blanks, so a value with a blank in it cannot be written this
        // way.
        rows.insert(cnt, WindowHarness::withColumns(rows.value(cnt, WindowHarness::row(cnt, QString())), columns));
    }
    return rows.values();
}

} // namespace

void TestEntryKeys::script_data()
{
    QTest::addColumn<QStringList>("seed");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("focus");
    // "name=text" words: a control's text, cursor= the record list's current
    // date, or yellow= the value fields painted yellow, by name.
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("told");

    const QStringList none;
    const QStringList days = threeDays();
    const QString dateHint = QStringLiteral("↑↓キーで日付が変わります");
    const QString numberHint = QStringLiteral("↑↓キーで数字が変わります");
    const QString markHint = QStringLiteral("↑↓キーで○と×が変わります");
    const QString refusedHigh = Refused + QStringLiteral("朝1回目 高 の値 1477 は 20〜300 の範囲外です");

    // The date field: steps capped at today, loading the day or clearing the page.
    QTest::newRow("date Up loads the day before")
        << days << "@p01dtE Up"
        << "p01dtE"
        << "p01dtE=2024/05/09 p01cntL=3 p02ModL=修正 cursor=2024/05/09" << none << none;
    // Today is already shown, so Down has no later day to go to; page and list cursor stay on
    // record 4.
    QTest::newRow("date Down stops at today")
        << days << "@p01dtE Down"
        << "p01dtE"
        << "p01dtE=2024/05/10 p01cntL=4 p02ModL=修正 cursor=2024/05/10" << none << none;
    // The step starts from the typed text, not from the day last loaded: 2024/04/09 plus a month
    // is 2024/05/09, which is record 3.
    QTest::newRow("Shift+Down steps a month") << days << "@p01dtE p01dtE=2024/04/09 S+Down"
                                              << "p01dtE"
                                              << "p01dtE=2024/05/09 p01cntL=3 p02ModL=修正" << none << none;
    QTest::newRow("keypad Shift+Down steps a month") << days << "@p01dtE p01dtE=2024/04/09 KS+Down"
                                                     << "p01dtE"
                                                     << "p01dtE=2024/05/09 p01cntL=3" << none << none;
    // 2024/04/20 plus a month would be 2024/05/20, which lies after today and is cut back to
    // 2024/05/10.
    QTest::newRow("Shift+Down past today stops at today") << days << "@p01dtE p01dtE=2024/04/20 S+Down"
                                                          << "p01dtE"
                                                          << "p01dtE=2024/05/10 p01cntL=4 p02ModL=修正" << none << none;
    // Three steps go from the 10th over the 9th and 8th to the 7th. Without a record the number is
    // blank, the label turns to 新規 and the list has no current row, which is why cursor= expects
    // nothing.
    QTest::newRow("Up onto a day without a record shows it empty")
        << days << "@p01dtE Up Up Up"
        << "p01dtE"
        << "p01dtE=2024/05/07 p01cntL= p02ModL=新規 p201ka1hE= p213tgE= p220memE= cursor=" << none << none;
    // With no current row in the list, the step has to count from the date on the page; otherwise
    // it could not get from the 7th to the 6th.
    QTest::newRow("a further Up steps on from the empty day")
        << days << "@p01dtE Up Up Up Up"
        << "p01dtE"
        << "p01dtE=2024/05/06 p01cntL= p02ModL=新規" << none << none;
    // The 9th and 8th are empty days here, and they are stepped through in both directions rather
    // than skipped: three steps lead to the 7th and three lead back.
    QTest::newRow("across a gap of two days and back")
        << todayWithReadings() << "@p01dtE Up Up Up Down Down Down"
        << "p01dtE"
        << "p01dtE=2024/05/10 p01cntL=3 p02ModL=修正 p201ka1hE=141 cursor=2024/05/10" << none << none;
    QTest::newRow("Shift+Up onto a month without a record shows it empty")
        << days << "@p01dtE S+Up"
        << "p01dtE"
        << "p01dtE=2024/04/10 p02ModL=新規 p01cntL=" << none << none;
    QTest::newRow("a date that is no date is told, then capped at today")
        << days << "@p01dtE p01dtE=abc Up"
        << "p01dtE"
        << "p01dtE=2024/05/10 p01cntL=4 p02ModL=修正" << none << QStringList{QStringLiteral("日付を確認してください")};
    // The typed date without leading zeros is shown as 2024/05/08. That day has its first three
    // readings, so the focus goes to the fourth.
    QTest::newRow("Return on a typed date goes to that day")
        << days << "@p01dtE Up p01dtE=2024/5/8 Ret"
        << "p204ka2hE"
        << "p01dtE=2024/05/08 p01cntL=2 p02ModL=修正 p201ka1hE=128 cursor=2024/05/08" << none << none;
    QTest::newRow("Return on a typed date without a record shows it empty")
        << todayWithReadings() << "@p01dtE p01dtE=2024/04/01 Ret"
        << "p201ka1hE"
        << "p01dtE=2024/04/01 p01cntL= p02ModL=新規 p201ka1hE= p213tgE= cursor=" << none << none;
    QTest::newRow("Return on a text that is no date is told and stays")
        << days << "@p01dtE p01dtE=2024/13/01 Ret"
        << "p01dtE"
        << "p01dtE=2024/13/01 p01cntL=4" << none << QStringList{QStringLiteral("日付を確認してください")};
    // Tab keeps its ordinary target, the grid, but leaving the field still loads the typed day.
    QTest::newRow("Tab out of a typed date goes to that day")
        << todayWithReadings() << "@p01dtE p01dtE=2024/05/07 Tab"
        << "dgpa"
        << "p01dtE=2024/05/07 p01cntL=2 p201ka1hE=128 cursor=2024/05/07" << none << none;
    // The focus stays in the field that was clicked, although the day loaded on the way has no
    // readings; only the page content changes.
    QTest::newRow("a click out of a typed date goes to that day")
        << todayWithReadings() << "@p01dtE p01dtE=2024/05/08 @p213tgE"
        << "p213tgE"
        << "p01dtE=2024/05/08 p02ModL=新規 p201ka1hE= p213tgE=" << none << none;
    // Unlike Return, Escape gives no message about the unfinished date: it drops the text and
    // shows the loaded day's date again.
    QTest::newRow("Escape out of a text that is no date puts the day back")
        << todayWithReadings() << "@p01dtE p01dtE=2024/0 Esc"
        << "pc"
        << "p01dtE=2024/05/10 p01cntL=3 p201ka1hE=141" << none << none;
    QTest::newRow("Escape in the date field goes to the tab strip") << days << "@p01dtE Esc"
                                                                    << "pc"
                                                                    << "" << none << none;

    // Start values of empty fields, and the cursor left where it was.
    QTest::newRow("first reading Up from the previous record") << days << "@p01dtE Up Ret Up"
                                                               << "p201ka1hE"
                                                               << "p201ka1hE=129 cursor=2024/05/09" << none << none;
    // Up and Return lead to the empty page of the 9th. The record before it, the 8th, has 128, so
    // Down gives 127, as Up gives 129 in the case above. The cursor must still be on the 9th after
    // that lookup.
    QTest::newRow("first reading Down from the previous record") << days << "@p01dtE Up Ret Down"
                                                                 << "p201ka1hE"
                                                                 << "p201ka1hE=127 cursor=2024/05/09" << none << none;
    QTest::newRow("first low Up from the previous record") << days << "@p01dtE Up @p202ka1lE Up"
                                                           << "p202ka1lE"
                                                           << "p202ka1lE=79 cursor=2024/05/09" << none << none;
    // The 9th comes before today and has no reading. The step then starts from 120, giving 121
    // here and 119 for Down.
    QTest::newRow("first reading with an empty previous value") << days << "Up"
                                                                << "p201ka1hE"
                                                                << "p201ka1hE=121 cursor=2024/05/10" << none << none;
    QTest::newRow("first reading Down with an empty previous value") << days << "Down"
                                                                     << "p201ka1hE"
                                                                     << "p201ka1hE=119" << none << none;
    // A pulse without a previous value starts from 50, not from the 120 of a high reading.
    QTest::newRow("first pulse with an empty previous value") << days << "@p203ka1mE Up"
                                                              << "p203ka1mE"
                                                              << "p203ka1mE=51" << none << none;
    // Today has the lower number, 1, so a search by number would find nothing before it. By date
    // the 8th comes first, and its 128 gives 129.
    QTest::newRow("first reading from the day before by date") << todayFirst() << "Up"
                                                               << "p201ka1hE"
                                                               << "p201ka1hE=129 cursor=2024/05/10" << none << none;
    // The second reading starts from the first one on the same page, typed but not yet saved: 135
    // + 1 = 136.
    QTest::newRow("second morning high from the first") << days << "p201ka1hE=135 @p204ka2hE Up"
                                                        << "p204ka2hE"
                                                        << "p204ka2hE=136" << none << none;
    // Across the day, the first evening pulse starts from the first morning pulse: 70 - 1 = 69.
    QTest::newRow("first evening pulse from the first morning pulse") << days << "p203ka1mE=70 @p209ky1mE Down"
                                                                      << "p209ky1mE"
                                                                      << "p209ky1mE=69" << none << none;
    // The second evening high looks to the first evening high only. That is empty, so the
    // morning's 135 is passed over and the start is 120, giving 121.
    QTest::newRow("second evening high from an empty first evening high") << days << "p201ka1hE=135 @p210ky2hE Up"
                                                                          << "p210ky2hE"
                                                                          << "p210ky2hE=121" << none << none;
    QTest::newRow("second evening pulse from the first evening pulse") << days << "p209ky1mE=72 @p212ky2mE Up"
                                                                       << "p212ky2mE"
                                                                       << "p212ky2mE=73" << none << none;
    // The field's own 99 goes before the 135 that an empty field would have started from.
    QTest::newRow("a field with text steps from its own text") << days << "p201ka1hE=135 @p204ka2hE p204ka2hE=99 Up"
                                                               << "p204ka2hE"
                                                               << "p204ka2hE=100" << none << none;
    // The weight moves by a tenth: 59.8 from the 8th becomes 59.9.
    QTest::newRow("weight from the previous record") << days << "@p01dtE Up @p213tgE Up"
                                                     << "p213tgE"
                                                     << "p213tgE=59.9 cursor=2024/05/09" << none << none;
    // Without a previous weight the step starts from 40.0, so one Up gives 40.1.
    QTest::newRow("weight Up with an empty previous weight") << days << "@p213tgE Up"
                                                             << "p213tgE"
                                                             << "p213tgE=40.1 cursor=2024/05/10" << none << none;
    QTest::newRow("weight Down from the day before by date") << todayFirst() << "@p213tgE Down"
                                                             << "p213tgE"
                                                             << "p213tgE=59.7 cursor=2024/05/10" << none << none;
    QTest::newRow("symptom mark") << days << "@p214sch01E Up"
                                  << "p214sch01E"
                                  << "p214sch01E=○" << none << none;
    QTest::newRow("medication mark twice") << days << "@p217fycAE Up Up"
                                           << "p217fycAE"
                                           << "p217fycAE=×" << none << none;
    // The marks form a ring of three states, empty, ○ and ×, so three steps in one direction end
    // where they began.
    QTest::newRow("mark cycle back to empty") << days << "@p219fycYE Down Down Down"
                                              << "p219fycYE"
                                              << "p219fycYE=" << none << none;

    // The memo copies the previous memo.
    QTest::newRow("memo copies the previous memo") << days << "@p01dtE Up @p220memE p220memE=xyz Up"
                                                   << "p220memE"
                                                   << "p220memE=朝は寒い cursor=2024/05/09" << none << none;
    // On the page of the 8th the record before it is the sample row, which serves as a source like
    // any other day.
    QTest::newRow("memo copies the sample's memo") << days << "@p01dtE Up Up @p220memE Up"
                                                   << "p220memE"
                                                   << "p220memE=記入例 cursor=2024/05/08" << none << none;
    // An empty previous memo is copied as well, so the typed xyz is replaced by nothing.
    QTest::newRow("memo copies an empty previous memo") << days << "@p220memE p220memE=xyz Up"
                                                        << "p220memE"
                                                        << "p220memE=" << none << none;
    QTest::newRow("memo from the day before by date") << todayFirst() << "@p220memE p220memE=xyz Up"
                                                      << "p220memE"
                                                      << "p220memE=朝は寒い cursor=2024/05/10" << none << none;

    // Return: readings, medication and memo save; weight and symptoms move on only.
    QTest::newRow("Return in a reading saves and moves on")
        << days << "p201ka1hE=130 Ret"
        << "p202ka1lE"
        << "p201ka1hE=130 p02ModL=修正" << QStringList{QStringLiteral("4 KA1H=130")} << none;
    QTest::newRow("keypad Enter saves like Return") << days << "p201ka1hE=130 Enter"
                                                    << "p202ka1lE"
                                                    << "" << QStringList{QStringLiteral("4 KA1H=130")} << none;
    QTest::newRow("Return in the last reading goes to the weight")
        << days << "@p212ky2mE p212ky2mE=70 Ret"
        << "p213tgE"
        << "" << QStringList{QStringLiteral("4 KY2M=70")} << none;
    // Return in the weight stores the page too: record 4 holds 60.5 before the focus reaches the
    // first symptom.
    QTest::newRow("Return in the weight saves the day")
        << days << "@p213tgE p213tgE=60.5 Ret"
        << "p214sch01E"
        << "p213tgE=60.5" << QStringList{QStringLiteral("4 TG=60.5")} << none;
    QTest::newRow("Return in a symptom saves the day")
        << days << "@p216sch03E Up Ret"
        << "p217fycAE"
        << "p216sch03E=○" << QStringList{QStringLiteral("4 SJ3=○")} << none;
    // The keys run from the weight through the symptoms: ○ in the first, the second passed over, ○
    // in the third, then ○ in the first medication. Down on an empty mark gives ○ just as Up does.
    // The second symptom must stay empty in the record.
    QTest::newRow("a medication Return writes the weight and marks too")
        << days << "@p213tgE p213tgE=60.5 Ret Up Ret Ret Down Ret Up Ret"
        << "p218fycHE"
        << "p213tgE=60.5 p214sch01E=○ p216sch03E=○ p217fycAE=○"
        << QStringList{QStringLiteral("4 TG=60.5 SJ1=○ SJ3=○ FYA=○")} << none;
    QTest::newRow("Return in the last medication goes to the memo")
        << days << "@p219fycYE Up Ret"
        << "p220memE"
        << "" << QStringList{QStringLiteral("4 FYY=○")} << none;
    QTest::newRow("Return in the memo saves and enters the date field")
        << days << "@p220memE p220memE=メモ Ret"
        << "p01dtE"
        << "p02ModL=修正 p01cntL=4 a0P=" + dateHint << QStringList{QStringLiteral("4 MEM=メモ")} << none;
    // Two steps lead to the empty 8th. The first save gives it 3 + 1 = 4, and from then on the
    // page shows that number and the list stands on the new row.
    QTest::newRow("a stepped-to day without a record is stored by its first save")
        << todayWithReadings() << "@p01dtE Up Up Ret p201ka1hE=150 Ret"
        << "p202ka1lE"
        << "p201ka1hE=150 p01cntL=4 p02ModL=修正 p01dtE=2024/05/08 cursor=2024/05/08"
        << QStringList{QStringLiteral("4 DT=2024/05/08 KA1H=150")} << none;
    // The typed 61 is stored as 61.0, with one decimal. The final Down goes from the 9th to the
    // 10th and shows today's own weight again.
    QTest::newRow("a weight on a day without a record is stored by its Return")
        << todayWithReadings() << "@p01dtE Up Ret @p213tgE p213tgE=61 Ret @p01dtE Down"
        << "p01dtE"
        << "p01dtE=2024/05/10 p01cntL=3 p213tgE=60.2" << QStringList{QStringLiteral("4 DT=2024/05/09 TG=61.0")} << none;
    // The first Return leaves the date field and the next two pass empty readings. An empty page
    // must not become a record, or browsing with Return would fill the gaps in the log.
    QTest::newRow("an empty Return on a day without a record stores nothing")
        << todayWithReadings() << "@p01dtE Up Ret Ret Ret"
        << "p203ka1mE"
        << "p01dtE=2024/05/09 p02ModL=新規 p01cntL=" << none << none;

    // Escape moves back; in the grid it goes on to the date field.
    QTest::newRow("Escape in the first reading goes to the grid") << days << "Esc"
                                                                  << "dgpa"
                                                                  << "" << none << none;
    // The first Escape goes to the grid and the second to the date field. Entering the date field
    // is what stores 131, since no Return was pressed.
    QTest::newRow("a second Escape enters the date field, which saves what was typed")
        << days << "p201ka1hE=131 Esc Esc"
        << "p01dtE"
        << "p201ka1hE=131 p02ModL=修正 p01cntL=4 a0P=" + dateHint << QStringList{QStringLiteral("4 KA1H=131")} << none;
    // The refusal does not hold the focus back: the keys arrive in the date field while 1477 stays
    // on the page and record 3 stays as it was.
    QTest::newRow("a refused value keeps the page when the date field is entered")
        << todayWithReadings() << "@p201ka1hE p201ka1hE=1477 Esc Esc"
        << "p01dtE"
        << "p201ka1hE=1477 p01cntL=3 a0P=" + dateHint << none << QStringList{refusedHigh};
    QTest::newRow("Escape in the memo goes to the last medication") << days << "@p220memE Esc"
                                                                    << "p219fycYE"
                                                                    << "" << none << none;

    // A date typed by hand goes to its day; no save moves a record.
    QTest::newRow("a back-filled day leaves today as it was")
        << todayWithReadings() << "@p01dtE p01dtE=2024/03/01 Ret p201ka1hE=145 Ret"
        << "p202ka1lE"
        << "p01dtE=2024/03/01 p01cntL=4 p201ka1hE=145 p213tgE="
        << QStringList{QStringLiteral("4 DT=2024/03/01 KA1H=145")} << none;
    // The page showed the 8th when the date was typed over it. Return must clear those values, so
    // that entering the date field again by two Escapes has nothing to store under 2024/04/01.
    QTest::newRow("a typed date over a shown day, entered again, copies nothing")
        << days << "@p01dtE Up Up p01dtE=2024/04/01 Ret Esc Esc"
        << "p01dtE"
        << "p01dtE=2024/04/01 p01cntL= p02ModL=新規 p201ka1hE= cursor=" << none << none;
    // The date is never confirmed by Return here. Both page switches and the Tab pass over it, and
    // none may store today's readings under the typed date.
    QTest::newRow("an unconfirmed date and two page switches copy nothing")
        << todayWithReadings() << "@p01dtE p01dtE=2024/03/01 C+Tab CS+Tab Tab"
        << "p01dtE"
        << "p01dtE=2024/03/01 p01cntL= p02ModL=新規 p201ka1hE= p213tgE=" << none << none;
    // The whole hint is a single word without blanks, as the shows column requires. The unchanged
    // cursor shows that the typed digit did not move the grid to another row.
    QTest::newRow("a character typed in the grid is a hint, not a search")
        << todayWithReadings() << "@p201ka1hE Esc Digit5"
        << "dgpa"
        << "a0P=ここでは入力できません。Tabキーで入力欄へ移ってください cursor=2024/05/10" << none << none;
    QTest::newRow("a character typed on the tab strip is a hint")
        << todayWithReadings() << "@p01dtE Esc Digit5"
        << "pc"
        << "a0P=ここでは入力できません。Tabキーで入力欄へ移ってください p01dtE=2024/05/10" << none << none;
    // Switching pages is not a save: 150 is still on the page afterwards, while record 3 keeps its
    // 141.
    QTest::newRow("a page switch by keyboard goes to the tab strip")
        << todayWithReadings() << "@p201ka1hE p201ka1hE=150 C+PgDn C+PgUp"
        << "pc"
        << "p201ka1hE=150 p01cntL=3" << none << none;

    // Ctrl+Delete deletes the shown day after a question.
    QTest::newRow("delete answered いいえ keeps the day")
        << todayWithReadings() << "@p01dtE C+Del"
        << "p01dtE"
        << "p01dtE=2024/05/10 p01cntL=3 p201ka1hE=141" << none
        << QStringList{QStringLiteral("2024/05/10 の記録を削除しますか？")};
    // Yes stands before the key so that the answer is ready when the question opens. The script
    // moves to no field, so the focus is where the start put it, on the first empty reading. The
    // date stays on the page, now without a record.
    QTest::newRow("delete answered はい from a reading shows the date empty")
        << todayWithReadings() << "Yes C+Del"
        << "p204ka2hE"
        << "p01dtE=2024/05/10 p01cntL= p02ModL=新規 p201ka1hE= p220memE= cursor="
        << QStringList{QStringLiteral("3 DELETE")} << QStringList{QStringLiteral("2024/05/10 の記録を削除しますか？")};
    // The sample row is reached by typing its label as the date. No day belongs to the page after
    // the deletion, so it returns to today.
    QTest::newRow("the sample row can be deleted")
        << todayWithReadings() << "@p01dtE p01dtE=記入例 Yes C+Del"
        << "p01dtE"
        << "p01dtE=2024/05/10 p01cntL=3" << QStringList{QStringLiteral("1 DELETE")}
        << QStringList{QStringLiteral("記入例 の記録を削除しますか？")};

    // Readings a body can have.
    QTest::newRow("an impossible reading is refused, naming the field")
        << todayWithReadings() << "@p201ka1hE p201ka1hE=1477 Ret"
        << "p201ka1hE"
        << "p201ka1hE=1477 p01cntL=3" << none
        << QStringList{QStringLiteral("保存できませんでした。何も書き込まれていません。\n"
                                      "朝1回目 高 の値 1477 は 20〜300 の範囲外です")};
    // 12.5 is refused for its decimal before its size matters, though the message gives the range
    // as well.
    QTest::newRow("a reading with a decimal is refused")
        << todayWithReadings() << "@p208ky1lE p208ky1lE=12.5 Ret"
        << "p208ky1lE"
        << "p208ky1lE=12.5" << none
        << QStringList{QStringLiteral("保存できませんでした。何も書き込まれていません。\n"
                                      "夕1回目 低 の値 12.5 は整数で入力してください(20〜300)")};
    // The lower limit belongs to the range: 20 itself is stored.
    QTest::newRow("the lowest plausible reading is stored")
        << todayWithReadings() << "@p212ky2mE p212ky2mE=20 Ret"
        << "p213tgE"
        << "p212ky2mE=20" << QStringList{QStringLiteral("3 KY2M=20")} << none;
    // The upper limit is compared with the decimals included, so a tenth above 300 is already
    // refused.
    QTest::newRow("a weight above 300 is refused on its Return")
        << todayWithReadings() << "@p213tgE p213tgE=300.1 Ret"
        << "p213tgE"
        << "p213tgE=300.1" << none
        << QStringList{QStringLiteral("保存できませんでした。何も書き込まれていません。\n"
                                      "体重 の値 300.1 は 10〜300 の範囲外です")};

    // What was typed and not saved is saved before the page leaves the day;
    // a refused save keeps the day and the typed text.
    QTest::newRow("a typed reading is stored before a date step")
        << days << "p201ka1hE=131 @p01dtE Up"
        << "p01dtE"
        << "p01dtE=2024/05/09 p01cntL=3 p201ka1hE=" << QStringList{QStringLiteral("4 KA1H=131")} << none;
    // Told twice, since the save is tried twice: once when the date field is entered and again
    // when Up would leave the day. Both attempts fail and the page stays on record 3.
    QTest::newRow("a refused reading keeps the day on a date step")
        << todayWithReadings() << "p201ka1hE=1477 @p01dtE Up"
        << "p01dtE"
        << "p01dtE=2024/05/10 p01cntL=3 p201ka1hE=1477" << none << QStringList{refusedHigh, refusedHigh};
    // The second refusal comes from Return on the typed date. The date text goes back to the shown
    // day, so that the date and the kept readings still belong together.
    QTest::newRow("a refused reading keeps the day when a date is typed")
        << todayWithReadings() << "p201ka1hE=1477 @p01dtE p01dtE=2024/05/07 Ret"
        << "p01dtE"
        << "p01dtE=2024/05/10 p01cntL=3 p201ka1hE=1477" << none << QStringList{refusedHigh, refusedHigh};
    // The tilde brings the text in as an input method would, in full-width digits. It is stored in
    // plain form as 61.5.
    QTest::newRow("text an input method committed is stored before a date step")
        << days << "p213tgE~６１．５ @p01dtE Up"
        << "p01dtE"
        << "p01dtE=2024/05/09 p213tgE=" << QStringList{QStringLiteral("4 TG=61.5")} << none;

    // Going to a day gives the keys to its first empty reading.
    QTest::newRow("Return on the date of a full day goes to the first reading") << fullDay() << "@p01dtE Ret"
                                                                                << "p201ka1hE"
                                                                                << "p201ka1hE=131" << none << none;
    // Return skips the six morning readings that are filled. On a full day, as above, it falls
    // back to the first reading.
    QTest::newRow("Return on the date of a day with its morning filled goes to the evening")
        << morningFilled() << "@p01dtE Ret"
        << "p207ky1hE"
        << "p201ka1hE=131" << none << none;
    QTest::newRow("a step and Return go to the first empty reading of the day") << days << "@p01dtE Up Up Ret"
                                                                                << "p204ka2hE"
                                                                                << "p01dtE=2024/05/08" << none << none;
    // The third morning reading is empty although a later one is filled, so the search goes in
    // field order and stops at the first gap.
    QTest::newRow("a gap in the morning is the first empty reading")
        << QStringList{RecordRows::sample,
                       WindowHarness::row(2, QStringLiteral("2024/05/10"), QStringLiteral("KA1H=131 KA1L=81 KY1H=125"))}
        << "@p01dtE Ret"
        << "p203ka1mE"
        << "" << none << none;

    // The grid: a click or Return on a row goes to its day; Tab leaves it.
    QTest::newRow("a click on a row goes to its day")
        << days << "dgpa#1"
        << "p204ka2hE"
        << "p01dtE=2024/05/08 p01cntL=2 p201ka1hE=128 cursor=2024/05/08" << none << none;
    // Row 1 is the 8th, as rows count from 0 and the sample row is first. The typed 131 has to
    // reach record 4 before the page loads the clicked day.
    QTest::newRow("a click on a row stores what was typed first")
        << days << "p201ka1hE=131 dgpa#1"
        << "p204ka2hE"
        << "p01dtE=2024/05/08 p201ka1hE=128" << QStringList{QStringLiteral("4 KA1H=131")} << none;
    // After the refusal the focus stays in the grid and the page on today. One message is
    // expected, as the click tries one save.
    QTest::newRow("a click on a row after a refused value keeps the day")
        << todayWithReadings() << "p201ka1hE=1477 dgpa#1"
        << "dgpa"
        << "p01dtE=2024/05/10 p201ka1hE=1477" << none << QStringList{refusedHigh};
    // Row 1 is today's own row here, so no other day is loaded; the click still moves the focus,
    // past the filled morning to the evening.
    QTest::newRow("a click on the shown day's row goes to its first empty reading")
        << morningFilled() << "@p220memE dgpa#1"
        << "p207ky1hE"
        << "p01dtE=2024/05/10 p01cntL=2" << none << none;
    // Escape enters the grid on today's row, so two steps up reach the 8th and a third, in the
    // next case, the sample row.
    QTest::newRow("Return on a row goes to its day") << days << "Esc Up Up Ret"
                                                     << "p204ka2hE"
                                                     << "p01dtE=2024/05/08 p01cntL=2 cursor=2024/05/08" << none << none;
    QTest::newRow("Return on the sample row shows it") << days << "Esc Up Up Up Ret"
                                                       << "p204ka2hE"
                                                       << "p01dtE=記入例 p01cntL=1" << none << none;
    // Tab and Backtab leave the grid as a whole instead of moving from cell to cell, so the
    // keyboard cannot get stuck in it.
    QTest::newRow("Tab leaves the grid for the first reading") << days << "Esc Tab"
                                                               << "p201ka1hE"
                                                               << "" << none << none;
    QTest::newRow("Shift+Tab leaves the grid for the date field") << days << "Esc Backtab"
                                                                  << "p01dtE"
                                                                  << "" << none << none;

    // The hint line speaks of the field that has the keys, which alone is
    // yellow after a page switch; the start leaves the date field yellow.
    QTest::newRow("the start's hint is the first reading's")
        << days << ""
        << "p201ka1hE"
        << "a0P=" + numberHint + " yellow=p01dtE,p201ka1hE" << none << none;
    // Leaving the date field takes away the yellow that the start left on it, so one field remains
    // painted.
    QTest::newRow("a reading after Return from the date field")
        << days << "@p01dtE Ret"
        << "p201ka1hE"
        << "a0P=" + numberHint + " yellow=p201ka1hE" << none << none;
    QTest::newRow("a symptom's hint names the marks") << days << "@p214sch01E"
                                                      << "p214sch01E"
                                                      << "a0P=" + markHint << none << none;
    QTest::newRow("a medication's hint names the marks") << days << "@p219fycYE"
                                                         << "p219fycYE"
                                                         << "a0P=" + markHint << none << none;
    // The switch there and back must also clear the yellow that the start left on the date field,
    // or two names would be listed.
    QTest::newRow("after a page switch and back one field is yellow")
        << days << "C+Tab CS+Tab @p202ka1lE"
        << "p202ka1lE"
        << "a0P=" + numberHint + " yellow=p202ka1lE" << none << none;
    // With the keys on the tab strip no field has them, so the hint line and the list of yellow
    // fields are both expected to be empty.
    QTest::newRow("on the tab strip after a page switch no field is yellow") << days << "C+PgDn C+PgUp"
                                                                             << "pc"
                                                                             << "a0P= yellow=" << none << none;

    // Texts that do not convert are told and kept.
    QTest::newRow("a reading that is no integer")
        << days << "@p202ka1lE p202ka1lE=abc Up"
        << "p202ka1lE"
        << "p202ka1lE=abc" << none << QStringList{QStringLiteral("'abc' は整数ではありません")};
    QTest::newRow("a weight without a point")
        << days << "@p213tgE p213tgE=60 Down"
        << "p213tgE"
        << "p213tgE=60" << none << QStringList{QStringLiteral("'' は整数ではありません")};
}

void TestEntryKeys::script()
{
    QFETCH(QStringList, seed);
    QFETCH(QString, keys);
    QFETCH(QString, focus);
    QFETCH(QString, shows);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, told);

    WindowHarness h;
    h.seed(seed);
    h.start();
    // The start must be silent, so that the messages compared at the end all come from the script.
    QCOMPARE(h.modals().count(), 0);
    run(h, keys);
    // A failed check inside run() does not end this function by itself. Stopping here keeps the
    // first failure from being followed by others that only result from it.
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(h.focusedName(), focus);
    // Empty parts are skipped, so a case may leave shows empty and check focus and rows alone.
    for (const QString &word : shows.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = word.section(QLatin1Char('='), 0, 0);
        // Two names are not controls: cursor reads the date of the list's current row and yellow
        // collects the painted fields. Other names are looked up as controls in the window.
        const QString actual = name == QLatin1String("cursor") ? h.window().recordList().text(QStringLiteral("DT"))
            : name == QLatin1String("yellow")                  ? yellowFields(h)
                                                               : h.text(name.toLatin1().constData());
        // The text after the first equals sign may be empty, so "p01cntL=" demands an empty
        // control.
        const QString expected = word.section(QLatin1Char('='), 1);
        QVERIFY2(actual == expected,
                 qPrintable(QStringLiteral("%1 shows '%2', expected '%3'").arg(name, actual, expected)));
    }
    QCOMPARE(h.modals().texts(), told);
    QCOMPARE(h.storedRows(), expectedRows(seed, changes));
}

// Walks today's page by Return from the first reading to the memo, typing a
// value into each field first: after each Return today's record holds
// every value typed so far, in its stored form, and nothing after it.
void TestEntryKeys::everySaveStoresThePage()
{
    // Each field's column, the text typed into it and the text stored.
    struct Step
    {
        // The column is looked up in RecordFields to find the control that should have the focus
        // at this step.
        const char *column;
        QString typed;
        QString stored;
    };
    // The order must be the order in which Return visits the fields. Some texts differ from their
    // stored form: 0130 loses its leading zero, 065.5 becomes 65.5 and the mark U+2613 becomes ×.
    // FYY stays empty, to show that an empty field in between does not stop the walk.
    const QList<Step> steps = {
        {"KA1H", u"0130"_s, u"130"_s}, {"KA1L", u"078"_s, u"78"_s},
        {"KA1M", u"62"_s, u"62"_s},    {"KA2H", u"125"_s, u"125"_s},
        {"KA2L", u"82"_s, u"82"_s},    {"KA2M", u"61"_s, u"61"_s},
        {"KY1H", u"118"_s, u"118"_s},  {"KY1L", u"77"_s, u"77"_s},
        {"KY1M", u"59"_s, u"59"_s},    {"KY2H", u"120"_s, u"120"_s},
        {"KY2L", u"79"_s, u"79"_s},    {"KY2M", u"60"_s, u"60"_s},
        {"TG", u"065.5"_s, u"65.5"_s}, {"SJ1", u"○"_s, u"○"_s},
        {"SJ2", u"×"_s, u"×"_s},       {"SJ3", u"\u2613"_s, u"×"_s},
        {"FYA", u"○"_s, u"○"_s},       {"FYH", u"×"_s, u"×"_s},
        {"FYY", QString(), QString()}, {"MEM", u"it's 'quoted'"_s, u"it's 'quoted'"_s},
    };
    const QString today = u"2024/05/10"_s;
    WindowHarness h;
    h.seed(threeDays());
    h.start();
    // Grows by one column per step, so each comparison covers the earlier values again and catches
    // a save that loses one of them.
    RecordRows::Values done;
    for (const Step &step : steps) {
        // Read before typing, because the Return below moves the focus to the next field.
        const QString field = h.focusedName();
        // Proves that the last Return landed on the control of the next column; otherwise the
        // value would be typed into the wrong field.
        QCOMPARE(field, QLatin1String(RecordFields::at(QString::fromLatin1(step.column)).control));
        h.type(qPrintable(field), step.typed);
        h.keyToFocused(Qt::Key_Return);
        QCOMPARE(h.modals().count(), 0);
        done.append({QLatin1String(step.column), step.stored});
        QCOMPARE(h.storedRow(4), RecordRows::day(4, today, done));
    }
    QCOMPARE(h.focusedName(), QStringLiteral("p01dtE"));
    // Twenty saves of one day must not add a record: the log still has the sample row and three
    // days.
    QCOMPARE(h.storedRows().size(), 4);
}

void TestEntryKeys::closing_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("byButton"); // the 閉じる button, else the window's close event (Alt+F4)
    QTest::addColumn<bool>("answerYes"); // to the question whether to close without saving
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("told");

    const QStringList none;
    const QString question = QStringLiteral("入力した値は保存されていません。保存せずに閉じますか？");
    const QString refused = Refused + QStringLiteral("朝1回目 高 の値 1477 は 20〜300 の範囲外です");

    // Both Returns have already stored their values, so closing has nothing left to save and asks
    // nothing.
    QTest::newRow("the weight and a symptom confirmed, then 閉じる")
        << "@p213tgE p213tgE=61.5 Ret Up Ret" << true << false << true << QStringList{QStringLiteral("4 TG=61.5 SJ1=○")}
        << none;
    // No Return was pressed, so the stored 131 can come only from the close itself.
    QTest::newRow("a reading typed without Return, then Alt+F4")
        << "p201ka1hE=131" << false << false << true << QStringList{QStringLiteral("4 KA1H=131")} << none;
    QTest::newRow("a reading an input method committed, then 閉じる")
        << "p201ka1hE~１２８" << true << false << true << QStringList{QStringLiteral("4 KA1H=128")} << none;
    // The step up leads to the 9th, so the memo belongs to record 3 and not to today's record 4.
    QTest::newRow("a memo typed on a stepped-to day, then Alt+F4")
        << "@p01dtE Up @p220memE p220memE=雨" << false << false << true << QStringList{QStringLiteral("3 MEM=雨")}
        << none;
    QTest::newRow("nothing typed closes at once") << "@p01dtE Up" << false << false << true << none << none;
    // Nothing is queued as an answer here, so the question gets its default, and the window has to
    // stay open with the text in place.
    QTest::newRow("a refused reading keeps the window: いいえ is the default")
        << "p201ka1hE=1477" << false << false << false << none << QStringList{refused, question};
    // The same refused text, now with a click on the button and the answer はい: the window closes
    // and the rows stay as seeded.
    QTest::newRow("a refused reading closed by はい writes nothing")
        << "p201ka1hE=1477" << true << true << true << none << QStringList{refused, question};
}

// Closing the window saves what was typed and not saved; a refused save is
// told, and the window closes only when the person says so.
void TestEntryKeys::closing()
{
    QFETCH(QString, keys);
    QFETCH(bool, byButton);
    QFETCH(bool, answerYes);
    QFETCH(bool, closed);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, told);

    WindowHarness h;
    h.seed(threeDays());
    h.start();
    run(h, keys);
    if (answerYes) {
        // Queued before the close, in the order the messages appear: the refusal is dismissed
        // first, then the question is answered with はい. In the other order the first answer would
        // go to the wrong box.
        h.modals().push([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
        h.modals().push([](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            box->button(QMessageBox::Yes)->click();
        });
    }
    if (byButton)
        QTest::mouseClick(h.widget("a0bb"), Qt::LeftButton);
    else
        h.window().close();
    QVERIFY(h.modals().settle());

    QCOMPARE(h.window().isVisible(), !closed);
    QCOMPARE(h.modals().texts(), told);
    // A fresh threeDays() equals the seed, so rows without a listed change are checked to be
    // untouched.
    QCOMPARE(h.storedRows(), expectedRows(threeDays(), changes));
    // The literal fits because the one case that keeps the window open types 1477; another such
    // case with a different text would need its own expected value.
    if (!closed)
        QCOMPARE(h.text("p201ka1hE"), QStringLiteral("1477"));
}

// The test class has Q_OBJECT and is defined in a .cpp, so the generated moc code has to be
// included below, after the class.
QTEST_MAIN(TestEntryKeys)
#include "tst_entrykeys.moc"
