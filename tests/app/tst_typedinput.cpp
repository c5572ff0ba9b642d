#include "WindowHarness.h"

#include "KeyScript.h"
#include "RecordRows.h"
#include "Waits.h"
#include "app/TBPLGF.h"
#include "store/RecordList.h"

#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

// What a person types, with or without a Japanese input method, is what the
// log stores: marks as ○ or ×, readings a body can have as pairs, no day
// after today, and every list in date order. Today is 2024/05/10.
class TestTypedInput : public QObject
{
    Q_OBJECT
private slots:
    void saveStoresWhatWasMeant_data();
    void saveStoresWhatWasMeant();
    void typedDates_data();
    void typedDates();
    void backFilledDayIsListedByItsDate();
    void inputMethodHints();
};

namespace {

const QString Refused = QStringLiteral("保存できませんでした。何も書き込まれていません。\n");

QString today()
{
    return WindowHarness::row(2, QStringLiteral("2024/05/10"), QStringLiteral("KA1H=140 KA1L=80 KA2H=130"));
}

QStringList log()
{
    return {RecordRows::sample, today()};
}

} // namespace

void TestTypedInput::saveStoresWhatWasMeant_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("told"); // why the save was refused; empty when it was not
    QTest::addColumn<QString>("shows"); // "name=text" words
    QTest::addColumn<QString>("stored"); // today's changed columns; "-" when nothing is saved

    QTest::newRow("ideographic space after a reading") << "@p201ka1hE p201ka1hE=１２８\u3000 Ret"
                                                       << ""
                                                       << "p201ka1hE=128"
                                                       << "KA1H=128";
    QTest::newRow("look-alike marks stored as marks")
        << "p214sch01E=\u2613 p215sch02E=ｏ p216sch03E=\u3007 p218fycHE=\u2612 @p217fycAE p217fycAE=Ｘ Ret"
        << ""
        << "p214sch01E=× p215sch02E=○ p216sch03E=○ p218fycHE=× p217fycAE=×"
        << "SJ1=× SJ2=○ SJ3=○ FYA=× FYH=×";
    QTest::newRow("look-alike mark stepped") << "@p219fycYE p219fycYE=o Up"
                                             << ""
                                             << "p219fycYE=×"
                                             << "-";
    QTest::newRow("other mark refused by name")
        << "p214sch01E=\u25B3 @p201ka1hE p201ka1hE=135 Ret"
        << Refused + QStringLiteral("足がむくんだ の値 \u25B3 は ○、× か空にしてください")
        << "p214sch01E=\u25B3 p201ka1hE=135"
        << "-";
    QTest::newRow("low above high") << "p202ka1lE=128 @p201ka1hE p201ka1hE=82 Ret"
                                    << Refused + QStringLiteral("朝1回目 低 128 が 高 82 以上です")
                                    << "p201ka1hE=82 p202ka1lE=128"
                                    << "-";
    QTest::newRow("low equal to high") << "p208ky1lE=90 @p207ky1hE p207ky1hE=90 Ret"
                                       << Refused + QStringLiteral("夕1回目 低 90 が 高 90 以上です")
                                       << "p207ky1hE=90 p208ky1lE=90"
                                       << "-";
    QTest::newRow("gap under 10") << "p202ka1lE=131 @p201ka1hE p201ka1hE=140 Ret"
                                  << Refused + QStringLiteral("朝1回目 高 140 と 低 131 の差が 10 未満です")
                                  << "p201ka1hE=140 p202ka1lE=131"
                                  << "-";
    QTest::newRow("gap over 150") << "p202ka1lE=40 @p201ka1hE p201ka1hE=191 Ret"
                                  << Refused + QStringLiteral("朝1回目 高 191 と 低 40 の差が 150 を超えています")
                                  << "p201ka1hE=191 p202ka1lE=40"
                                  << "-";
    QTest::newRow("gap of 10 saved") << "p202ka1lE=130 @p201ka1hE p201ka1hE=140 Ret"
                                     << ""
                                     << "p202ka1lE=130"
                                     << "KA1L=130";
    QTest::newRow("gap of 150 saved") << "p202ka1lE=40 @p201ka1hE p201ka1hE=190 Ret"
                                      << ""
                                      << "p201ka1hE=190"
                                      << "KA1H=190 KA1L=40";
    QTest::newRow("a half alone is no pair") << "@p204ka2hE p204ka2hE=90 Ret"
                                             << ""
                                             << "p204ka2hE=90"
                                             << "KA2H=90";
}

void TestTypedInput::saveStoresWhatWasMeant()
{
    QFETCH(QString, script);
    QFETCH(QString, told);
    QFETCH(QString, shows);
    QFETCH(QString, stored);

    WindowHarness h;
    h.seed(log());
    h.start();
    KeyScript::run(h, script);

    QCOMPARE(h.modals().texts(), told.isEmpty() ? QStringList() : QStringList{told});
    for (const QString &word : shows.split(QLatin1Char(' '))) {
        const QByteArray name = word.section(QLatin1Char('='), 0, 0).toLatin1();
        QCOMPARE(h.text(name.constData()), word.section(QLatin1Char('='), 1));
    }
    const QString expected = stored == QLatin1String("-") ? today() : WindowHarness::withColumns(today(), stored);
    QCOMPARE(h.storedRows(), (QStringList{RecordRows::sample, expected}));
}

void TestTypedInput::typedDates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("shown"); // the date field afterwards
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("focus");

    const QString future = QStringLiteral("%1 は今日 (2024/05/10) より後の日付です。今日までの日付を入力してください");
    QTest::newRow("input method date") << "２０２４・５・７"
                                       << ""
                                       << "2024/05/07"
                                       << "新規"
                                       << "p201ka1hE";
    // The stored day's morning high and low are filled: the keys go to its
    // first empty reading.
    QTest::newRow("kanji date of a stored day") << "2024年5月10日"
                                                << ""
                                                << "2024/05/10"
                                                << "修正"
                                                << "p203ka1mE";
    QTest::newRow("tomorrow") << "2024/5/11" << future.arg(QStringLiteral("2024/05/11")) << "2024/5/11"
                              << "修正"
                              << "p01dtE";
    QTest::newRow("input method future date")
        << "\u3000２０２６・１２・１０" << future.arg(QStringLiteral("2026/12/10")) << "\u3000２０２６・１２・１０"
        << "修正"
        << "p01dtE";
}

// A typed date goes to its day on Return; a day after today is refused
// there, the focus stays and nothing is made.
void TestTypedInput::typedDates()
{
    QFETCH(QString, typed);
    QFETCH(QString, told);
    QFETCH(QString, shown);
    QFETCH(QString, mode);
    QFETCH(QString, focus);

    WindowHarness h;
    h.seed(log());
    h.start();
    h.focus("p01dtE");
    h.type("p01dtE", typed);
    h.keyToFocused(Qt::Key_Return);

    QCOMPARE(h.modals().texts(), told.isEmpty() ? QStringList() : QStringList{told});
    QCOMPARE(h.text("p01dtE"), shown);
    QCOMPARE(h.text("p02ModL"), mode);
    QCOMPARE(h.focusedName(), focus);
    QCOMPARE(h.storedRows(), log());
}

// A day filled in later is listed among its neighbours in both grids and in
// the CSV, the sample first; its record number is the next one all the same.
void TestTypedInput::backFilledDayIsListedByItsDate()
{
    WindowHarness h;
    h.seed({RecordRows::sample, WindowHarness::row(2, QStringLiteral("2024/05/09"), QStringLiteral("KA1H=121")),
            WindowHarness::row(3, QStringLiteral("2024/05/02"), QStringLiteral("KA1H=122"))});
    h.start(); // today is record 4
    KeyScript::run(h, "@p01dtE p01dtE=2024/5/5 Ret p201ka1hE=125 Ret");
    QCOMPARE(h.modals().texts(), QStringList());
    QCOMPARE(h.storedRow(5), WindowHarness::row(5, QStringLiteral("2024/05/05"), QStringLiteral("KA1H=125")));

    const QStringList ordered{QStringLiteral("記入例"), QStringLiteral("2024/05/02"), QStringLiteral("2024/05/05"),
                              QStringLiteral("2024/05/09"), QStringLiteral("2024/05/10")};
    QCOMPARE(h.gridDates("dgpa"), ordered);
    QCOMPARE(h.gridDates("dgpc"), ordered);
    // The grids' current row is the shown day.
    QCOMPARE(h.window().recordList().text(QStringLiteral("DT")), QStringLiteral("2024/05/05"));
    QCOMPARE(qobject_cast<QTableView *>(h.widget("dgpa"))->currentIndex().row(), 2);

    qobject_cast<QTabWidget *>(h.widget("pc"))->setCurrentIndex(1);
    h.focus("p01b01B");
    h.keyToFocused(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(h.modals().count(), 2, Waits::Deadline);
    QFile csv(QStringLiteral("血圧/CSV/血圧.CSV"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QStringList lines;
    for (const QByteArray &line : csv.readAll().split('\n')) {
        if (!line.isEmpty())
            lines << QString::fromLatin1(line).section(QLatin1Char(','), 0, 1);
    }
    // The sample's date is written in code page 932, so only its number is compared.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0).section(QLatin1Char(','), 0, 0), QStringLiteral("1"));
    QCOMPARE(lines.mid(1),
             (QStringList{QStringLiteral("3,2024/05/02"), QStringLiteral("5,2024/05/05"),
                          QStringLiteral("2,2024/05/09"), QStringLiteral("4,2024/05/10")}));

    // A new day's reading starts from the day before it, not from the last
    // record made.
    qobject_cast<QTabWidget *>(h.widget("pc"))->setCurrentIndex(0);
    KeyScript::run(h, "@p01dtE p01dtE=2024/5/3 Ret @p201ka1hE Up");
    QCOMPARE(h.text("p201ka1hE"), QStringLiteral("123"));
}

// Numbers, dates and marks ask for direct input; the memo and the name keep
// the input method.
void TestTypedInput::inputMethodHints()
{
    WindowHarness h;
    h.start();
    const Qt::InputMethodHints direct = Qt::ImhPreferLatin | Qt::ImhLatinOnly | Qt::ImhNoPredictiveText;
    for (const char *name : {"p01dtE", "p201ka1hE", "p213tgE", "p214sch01E", "p219fycYE", "pc1dt1E", "pc1dt2E",
                             "pd1dt1E", "pd1dt2E", "pd1tgE"})
        QVERIFY2((h.edit(name)->inputMethodHints() & direct) == direct, name);
    QVERIFY(h.edit("p201ka1hE")->inputMethodHints().testFlag(Qt::ImhDigitsOnly));
    QVERIFY(h.edit("p213tgE")->inputMethodHints().testFlag(Qt::ImhFormattedNumbersOnly));
    for (const char *name : {"p220memE", "pd1nmE"})
        QCOMPARE(h.edit(name)->inputMethodHints(), Qt::ImhNone);
}

QTEST_MAIN(TestTypedInput)
#include "tst_typedinput.moc"
