// Bench only: the program started as main.cpp starts it, in the current
// directory, that prints the moment today's record is loaded, the focus has
// landed in its first empty reading and the window has repainted, then
// leaves. The runner notes when it made the process.
#include "Probe.h"
#include "app/Application.h"
#include "app/QtTranslations.h"
#include "app/Startup.h"
#include "app/TBPLGF.h"
#include "entry/EntryPage.h"
#include "entry/steppers/Clock.h"
#include "store/Tdm.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// Watches the focus: the start-up's first load moves it into a value field.
void reportWhenLanded(TBPLGF &window)
{
    // The first load may move the focus more than once; the first move
    // schedules the report.
    auto landed = std::make_shared<bool>(false);
    QObject::connect(qApp, &QApplication::focusChanged, &window, [&window, landed](QWidget *, QWidget *now) {
        if (*landed || !now || !window.entryPage().valueFields().contains(now))
            return;
        *landed = true;
        // The enter handler that moved the focus ends first; then the
        // pending paints run.
        QTimer::singleShot(0, &window, [&window] {
            QCoreApplication::processEvents();
            const qint64 ready = Probe::nowNs();
            const auto *mode = window.findChild<QLabel *>(QStringLiteral("p02ModL"));
            const bool today =
                window.entryPage().dateField()->text() == Clock::todayText() && mode->text() == QStringLiteral("修正");
            if (today)
                Probe::report("ready_ns", double(ready));
            else
                std::fprintf(stderr, "the focus landed, but not on today's stored record\n");
            QCoreApplication::exit(today ? 0 : 1);
        });
    });
    QTimer::singleShot(60000, qApp, [] {
        std::fprintf(stderr, "the start-up did not finish\n");
        QCoreApplication::exit(1);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QtTranslations::nameJapaneseWhereNoneIsNamed();
    Application app(argc, argv);
    app.setApplicationName(QStringLiteral("BPLG"));
    Startup startup;
    if (startup.refused())
        return 1;
    TBPLGF BPLGF;
    Tdm dm;
    BPLGF.attach(dm);
    reportWhenLanded(BPLGF);
    startup.notices().tellAfterStart(BPLGF, [] {});
    BPLGF.show();
    BPLGF.activateWindow();
    return app.exec();
}
