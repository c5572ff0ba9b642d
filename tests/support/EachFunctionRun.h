#pragma once
#include <QCoreApplication>
#include <QObject>

// Runs each test function of the object in a Qt Test run of its own. Qt
// Test fails a function that an exception escapes and then lets the
// exception end the whole run, so the functions after it would never
// report; here that run ends, the exception's text is written, and the
// next function runs. With arguments (a function, an option) it is one
// ordinary run. The result is the number of failed functions, at most 127.
int runEachFunction(QObject &tests, int argc, char **argv);

#define BPLG_TEST_GUILESS_MAIN_EACH(TestObject)                                                                        \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QCoreApplication app(argc, argv);                                                                              \
        TestObject tests;                                                                                              \
        return runEachFunction(tests, argc, argv);                                                                     \
    }
