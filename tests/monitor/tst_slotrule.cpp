/*
 * Runs SlotRule::plan over a table of cases, each giving the readings, the placements expected,
 * five counts of what is left out and the first and last day seen. plan turns its result into the
 * same text form as the table before comparing, so a mismatch can be read directly. Slots 0 and 1
 * are the two of the morning, 2 and 3 those of the evening.
 */
#include "ReadingText.h"
#include "monitor/SlotRule.h"

#include <QTest>

// The rule that puts a timed reading into its day's slot. Now is
// 2026/12/10 12:00.
class TestSlotRule : public QObject
{
    Q_OBJECT
private slots:
    void plan_data();
    void plan();
};

void TestSlotRule::plan_data()
{
    QTest::addColumn<QStringList>("readings");
    // "day reading values" for each slot filled.
    QTest::addColumn<QStringList>("placed");
    // Other time, third and later, implausible, future, repeated.
    QTest::addColumn<QList<int>>("left");
    QTest::addColumn<QString>("days");

    QTest::newRow("a morning's two in time order, given in any order")
        << QStringList{"2026/12/09 06:20 135/85/68", "2026/12/09 06:15 138/88/70"}
        << QStringList{"2026/12/09 0 2026/12/09 06:15 138/88/70", "2026/12/09 1 2026/12/09 06:20 135/85/68"}
        << QList<int>{0, 0, 0, 0, 0} << "2026/12/09 2026/12/09";
    // 04:00 and 17:00 already belong to a slot, 12:00 and 16:59 to none. The reading at 03:59 is
    // filed under 2026/12/08, yet the span of days ends on 2026/12/09, because it uses the
    // reading's own date.
    QTest::newRow("edges of the morning and the evening")
        << QStringList{"2026/12/08 04:00 120/80/60", "2026/12/08 11:59 121/80/60", "2026/12/08 12:00 122/80/60",
                       "2026/12/08 16:59 123/80/60", "2026/12/08 17:00 124/80/60", "2026/12/09 03:59 125/80/60"}
        << QStringList{"2026/12/08 0 2026/12/08 04:00 120/80/60", "2026/12/08 1 2026/12/08 11:59 121/80/60",
                       "2026/12/08 2 2026/12/08 17:00 124/80/60", "2026/12/08 3 2026/12/09 03:59 125/80/60"}
        << QList<int>{2, 0, 0, 0, 0} << "2026/12/08 2026/12/09";
    QTest::newRow("after midnight is the evening of the day before")
        << QStringList{"2026/12/01 00:30 130/80/0"} << QStringList{"2026/11/30 2 2026/12/01 00:30 130/80/0"}
        << QList<int>{0, 0, 0, 0, 0} << "2026/12/01 2026/12/01";
    // The 01:00 reading is the third of the evening of 2026/12/05, not a first one of 2026/12/06.
    QTest::newRow("the third of an evening is left, the next morning is its own")
        << QStringList{"2026/12/05 21:00 130/80/60", "2026/12/05 22:00 131/80/60", "2026/12/06 01:00 132/80/60",
                       "2026/12/06 07:00 133/80/60"}
        << QStringList{"2026/12/05 2 2026/12/05 21:00 130/80/60", "2026/12/05 3 2026/12/05 22:00 131/80/60",
                       "2026/12/06 0 2026/12/06 07:00 133/80/60"}
        << QList<int>{0, 1, 0, 0, 0} << "2026/12/05 2026/12/06";
    // The values sit on both sides of the limits. A gap between high and low of 10 or 150 passes,
    // 9 or 151 does not; a high of 300 passes, 310 does not; a pulse of 20 or 300 passes, 19 or
    // 301 does not. A refused reading uses up nothing, so 06:07 still gets slot 0.
    QTest::newRow("an implausible reading takes no slot")
        << QStringList{"2026/12/09 06:00 300/291/60", "2026/12/09 06:01 19/10/60",   "2026/12/09 06:02 310/160/60",
                       "2026/12/09 06:03 140/131/60", "2026/12/09 06:04 300/149/60", "2026/12/09 06:05 120/80/19",
                       "2026/12/09 06:06 120/80/301", "2026/12/09 06:07 120/110/20", "2026/12/09 06:08 300/150/300"}
        << QStringList{"2026/12/09 0 2026/12/09 06:07 120/110/20", "2026/12/09 1 2026/12/09 06:08 300/150/300"}
        << QList<int>{0, 0, 7, 0, 0} << "2026/12/09 2026/12/09";
    // 12:01 is outside the morning and the evening as well, but it counts as future alone: a
    // reading left out has one reason.
    QTest::newRow("after now") << QStringList{"2026/12/10 11:59 120/80/60", "2026/12/10 12:01 120/80/60",
                                              "2026/12/11 06:00 120/80/60"}
                               << QStringList{"2026/12/10 0 2026/12/10 11:59 120/80/60"} << QList<int>{0, 0, 0, 2, 0}
                               << "2026/12/10 2026/12/11";
    // Only the same time with the same values is a repeat. Two different readings at 06:15 both
    // stay, the lower first, and the copy is not counted as a third.
    QTest::newRow("a reading given twice counts once")
        << QStringList{"2026/12/09 06:15 138/88/70", "2026/12/09 06:15 120/80/60", "2026/12/09 06:15 138/88/70"}
        << QStringList{"2026/12/09 0 2026/12/09 06:15 120/80/60", "2026/12/09 1 2026/12/09 06:15 138/88/70"}
        << QList<int>{0, 0, 0, 0, 1} << "2026/12/09 2026/12/09";
    // Without readings both dates are invalid and print as empty text, which leaves just the space
    // between them.
    QTest::newRow("nothing") << QStringList{} << QStringList{} << QList<int>{0, 0, 0, 0, 0} << " ";
}

void TestSlotRule::plan()
{
    QFETCH(QStringList, readings);
    QFETCH(QStringList, placed);
    QFETCH(QList<int>, left);
    QFETCH(QString, days);

    const SlotPlan plan = SlotRule::plan(ReadingText::parse(readings), QDateTime(QDate(2026, 12, 10), QTime(12, 0)));
    QStringList got;
    for (const SlotPlacement &p : plan.placed)
        got << QStringLiteral("%1 %2 %3")
                   .arg(p.day.toString(QStringLiteral("yyyy/MM/dd")))
                   .arg(p.reading)
                   .arg(ReadingText::of(p.value));
    QCOMPARE(got, placed);
    // The counts must be listed in the order the column left uses.
    QCOMPARE((QList<int>{plan.otherTime, plan.thirdOrLater, plan.implausible, plan.future, plan.repeated}), left);
    QCOMPARE(plan.first.toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char(' ')
                 + plan.last.toString(QStringLiteral("yyyy/MM/dd")),
             days);
}

QTEST_GUILESS_MAIN(TestSlotRule)
#include "tst_slotrule.moc"
