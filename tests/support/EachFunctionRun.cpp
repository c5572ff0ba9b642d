/*
 * Lists an object's test functions through its meta-object and gives each one a separate
 * QTest::qExec call, so an exception caught here costs that function alone. Arguments on the
 * command line bypass the list and go to Qt Test unchanged.
 */
#include "EachFunctionRun.h"

#include <QMetaMethod>
#include <QTest>
#include <cstdio>
#include <exception>

namespace {

// The functions Qt Test runs: private slots without arguments, neither a
// data function nor one of the four it runs around them.
QStringList testFunctions(const QMetaObject &meta)
{
    static const QList<QByteArray> around = {"initTestCase", "cleanupTestCase", "init", "cleanup"};
    QStringList names;
    // Starting at methodOffset leaves out slots inherited from base classes.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private
            || method.parameterCount() != 0 || method.name().endsWith("_data") || around.contains(method.name()))
            continue;
        names.append(QString::fromLatin1(method.name()));
    }
    return names;
}

} // namespace

int runEachFunction(QObject &tests, int argc, char **argv)
{
    const QString program = QString::fromLocal8Bit(argv[0]);
    if (argc > 1)
        return QTest::qExec(&tests, argc, argv);
    int failed = 0;
    for (const QString &function : testFunctions(*tests.metaObject())) {
        try {
            // Any nonzero result counts as one failed function, however many checks or data rows
            // failed in it.
            failed += QTest::qExec(&tests, QStringList{program, function}) != 0 ? 1 : 0;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: exception: %s\n", qPrintable(function), e.what());
            ++failed;
        } catch (...) {
            std::fprintf(stderr, "%s: exception of an unknown type\n", qPrintable(function));
            ++failed;
        }
    }
    // Unix keeps only the low eight bits of an exit status, so 256 failures would otherwise read
    // as 0.
    return qMin(failed, 127);
}
