/*
 * Checks how emphasis conditions and system variables are read and then decided. A slot ending in
 * _data fills a table, and Qt Test runs the slot of the same name once per row, fetching the
 * columns by name. A condition passes two stages: bindCondition turns it into a bound object or
 * gathers an error, then holds decides it against a PrintState that tells which dataset row is
 * current. Texts take a similar path through bind and evaluate, so one bound text can be evaluated
 * again as the state changes.
 */
#include <QtTest>

#include "print/engine/TextBinder.h"
#include "print/engine/TextExpression.h"

using namespace report;

// Emphasis conditions read and decided over one row, and the system
// variables of a text.
class TestConditions : public QObject
{
    Q_OBJECT

private slots:
    // The fields come from a single row in which A is 135 and B is x. Where an error is given, the
    // false under holds is only a filler: conditions() returns before it compares that column.
    void conditions_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("value"); // the object's own
        QTest::addColumn<bool>("holds");
        QTest::addColumn<QString>("error");
        QTest::newRow("at the limit") << "Value >= 135"
                                      << "135" << true << "";
        QTest::newRow("below the limit") << "Value >= 135"
                                         << "134" << false << "";
        QTest::newRow("decimal") << "Value > 59.5"
                                 << "59.8" << true << "";
        QTest::newRow("negative") << "value<-1"
                                  << "-2" << true << "";
        // An empty reading does not count as 0, which would be below 135 and make the condition
        // hold.
        QTest::newRow("empty reading") << "Value < 135"
                                       << "" << false << "";
        QTest::newRow("empty equals empty text") << "Value = ''"
                                                 << "" << true << "";
        // The doubled quote stands for one quote, so both sides are a'b and "differs" is false.
        QTest::newRow("text") << "Value <> 'a''b'"
                              << "a'b" << false << "";
        // Ordering two texts is no error but does not hold, even though b sorts after a.
        QTest::newRow("text not ordered") << "Value > 'a'"
                                          << "b" << false << "";
        // As texts " 135.0" and 135 differ; they are equal only when both are compared as numbers.
        QTest::newRow("numbers as numbers") << "Value = 135"
                                            << " 135.0" << true << "";
        QTest::newRow("field") << "<ds.\"A\"> >= 135"
                               << "" << true << "";
        QTest::newRow("field in square brackets") << "[ds.\"B\"] = 'x'"
                                                  << "" << true << "";
        QTest::newRow("bare field") << "ds.A <= 134"
                                    << "" << false << "";
        QTest::newRow("and") << "(Value >= 135) and (<ds.\"A\"> < 200)"
                             << "150" << true << "";
        QTest::newRow("and, one side false") << "Value >= 135 AND Value < 140"
                                             << "150" << false << "";
        QTest::newRow("or") << "Value >= 135 or <ds.\"B\"> = 'x'"
                            << "1" << true << "";
        // With "and" first this is true or (false and false), so it holds. Read from left to right
        // it would be (true or false) and false, which does not.
        QTest::newRow("and binds closer") << "Value = 1 or Value = 2 and Value = 3"
                                          << "1" << true << "";
        QTest::newRow("brackets first") << "(Value = 1 or Value = 2) and Value = 3"
                                        << "1" << false << "";
        QTest::newRow("no comparison") << "Value"
                                       << "1" << false << "条件を読めません: Value";
        QTest::newRow("unknown word") << "Value >= Limit"
                                      << "1" << false << "条件を読めません";
        QTest::newRow("open bracket") << "(Value = 1"
                                      << "1" << false << "条件を読めません";
        QTest::newRow("open quote") << "Value = 'x"
                                    << "1" << false << "条件を読めません";
        QTest::newRow("trailing text") << "Value = 1 1"
                                       << "1" << false << "条件を読めません";
        // The 40 brackets on either side match, so it is the depth of nesting that is refused
        // here.
        QTest::newRow("too deep") << QString(40, u'(') + "Value = 1" + QString(40, u')') << "1" << false
                                  << "条件を読めません";
        QTest::newRow("unknown field") << "<ds.\"NOPE\"> = 1"
                                       << "1" << false << "不明なフィールド \"NOPE\"";
        QTest::newRow("unknown dataset") << "<other.\"A\"> = 1"
                                         << "1" << false << "不明なデータセット \"other\"";
    }

    void conditions()
    {
        QFETCH(QString, condition);
        QFETCH(QString, value);
        QFETCH(QString, error);
        const TableDataset ds({"A", "B"}, {{"135", "x"}});
        const QHash<QString, const Dataset *> datasets{{"ds", &ds}};
        const ReportPage page;
        ErrorList errors;
        TextBinder binder(page, datasets, QDateTime(), &errors);
        const auto bound = binder.bindCondition("Memo1", condition, 0);
        const QStringList texts = errors.texts();
        // A refused condition gives nothing to call holds on, so the error rows end here. The
        // message must begin with the object's name passed to bindCondition; the table may give
        // just the start of what follows it.
        if (!error.isEmpty()) {
            QVERIFY(!bound);
            QCOMPARE(texts.size(), 1);
            QVERIFY2(texts.first().startsWith("Memo1: " + error), qPrintable(texts.first()));
            return;
        }
        QVERIFY2(bound, qPrintable(texts.join('\n')));
        PrintState state;
        // The current row is looked up by the dataset's address, so the key must be the same
        // object that was handed to the binder.
        state.rows.insert(&ds, 0);
        QTEST(bound->holds(state, value), "holds");
    }

    void variables_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<SystemVariable>("variable");
        QTest::newRow("page") << "[Page]" << SystemVariable::Page;
        QTest::newRow("page#") << "[PAGE#]" << SystemVariable::Page;
        QTest::newRow("total pages") << "[TotalPages#]" << SystemVariable::TotalPages;
        QTest::newRow("date") << "[ date ]" << SystemVariable::Date;
        QTest::newRow("time") << "[Time]" << SystemVariable::Time;
        // The # matters for lines: with and without it these are two different variables, whereas
        // [Page] and [PAGE#] are the same one.
        QTest::newRow("line#") << "[Line#]" << SystemVariable::Line;
        QTest::newRow("line") << "[Line]" << SystemVariable::LineInGroup;
    }

    void variables()
    {
        QFETCH(QString, text);
        // The plain text in front becomes part 0, which leaves the variable as part 1 and shows
        // that the two are split.
        const ParsedText parsed = parseText("p. " + text);
        QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
        QCOMPARE(parsed.parts.size(), 2);
        QCOMPARE(parsed.parts.at(1).kind, TextPart::Kind::Variable);
        QTEST(parsed.parts.at(1).variable, "variable");
    }

    // The page count is "?" until known; [Date] and [Time] are the build's
    // moment, through the object's format.
    void variableTexts()
    {
        const ReportPage page;
        ErrorList errors;
        // No datasets are needed, since system variables take their values from the build's moment
        // and the state. The 59 seconds are dropped, not rounded: 08:05:59 shows as 08:05.
        TextBinder binder(page, {}, QDateTime(QDate(2024, 7, 1), QTime(8, 5, 59)), &errors);
        View view;
        view.text = "[Page#] / [TotalPages#] [Date] [Time] [Line#]";
        const BoundText text = binder.bind(view, 0);
        QVERIFY(text.needsPageCount());
        PrintState state;
        state.page = 2;
        state.line = 17;
        QCOMPARE(text.evaluate(state), "2 / ? 2024/07/01 08:05 17");
        // The same bound text is evaluated again, so a page count learned late needs no second
        // bind.
        state.totalPages = 3;
        QCOMPARE(text.evaluate(state), "2 / 3 2024/07/01 08:05 17");

        view.text = "[Date]";
        // In this format mm next to dd is the month, giving 07. Qt's own date formats read mm as
        // minutes, which would give 05.
        view.format = {DisplayFormat::Kind::DateTime, "mm/dd"};
        QCOMPARE(binder.bind(view, 0).evaluate(state), "07/01");
        QVERIFY(!binder.bind(view, 0).needsPageCount());
        QVERIFY(errors.isEmpty());
    }
};

QTEST_MAIN(TestConditions)
#include "tst_conditions.moc"
