// A test function that an exception escapes fails alone: the functions
// after it still run and report.
#include "ProgramRun.h"

#include <QTemporaryDir>
#include <QTest>

class TestEachFunctionRun : public QObject
{
    Q_OBJECT
private slots:
    void exceptionFailsItsFunctionAlone();
};

void TestEachFunctionRun::exceptionFailsItsFunctionAlone()
{
    QTemporaryDir dir;
    ProgramRun child(QStringLiteral(EACH_FUNCTION_CHILD), {}, dir.path());
    QVERIFY(child.finish());
    const QString out = child.out();
    const QString err = child.err();
    // The exit status counts the failures: second() and fourth() make 2, while first() and
    // third(one) add nothing.
    QCOMPARE(child.status(), 2);
    for (const char *line : {"PASS   : Child::first()", "FAIL!  : Child::second() Caught unhandled exception",
                             "PASS   : Child::third(one)", "FAIL!  : Child::fourth()"})
        QVERIFY2(out.contains(QLatin1String(line)), qPrintable(out));
    // The exception's own text is looked for on standard error, with the function's name; the
    // report on standard output only calls it unhandled.
    QVERIFY2(err.contains(QStringLiteral("second: exception: planted")), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestEachFunctionRun)
#include "tst_eachfunctionrun.moc"
