// A test program whose second function throws and whose fourth fails, run
// by tst_eachfunctionrun.
#include "EachFunctionRun.h"
#include "core/AppError.h"

#include <QTest>

class Child : public QObject
{
    Q_OBJECT
private slots:
    void first() { QVERIFY(true); }
    void second() { throw AppError(QStringLiteral("planted")); }
    void third_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("one") << 1;
    }
    void third()
    {
        QFETCH(int, n);
        QCOMPARE(n, 1);
    }
    void fourth() { QVERIFY(false); }
};

BPLG_TEST_GUILESS_MAIN_EACH(Child)
#include "EachFunctionChild.moc"
