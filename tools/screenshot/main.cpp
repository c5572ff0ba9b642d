// Starts the real window on a small made-up log and saves a picture of it.
#include "app/Application.h"
#include "app/TBPLGF.h"
#include "entry/steppers/Clock.h"
#include "store/Tdm.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

// Works in two timed steps inside the event loop: after 500 ms the rows go in and the focus moves,
// and 300 ms later the window is grabbed and the program quits.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    // Made absolute before setCurrent, or a relative name would land in the temporary directory
    // and be deleted with it.
    const QString output = QFileInfo(app.arguments().value(1, QStringLiteral("window.png"))).absoluteFilePath();
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    Clock::setToday(QDate(2024, 5, 10));

    TBPLGF window;
    Tdm dm;
    window.attach(dm);
    window.show();
    QApplication::setActiveWindow(&window);
    QTimer::singleShot(500, &app, [&] {
        // A week of readings before today, then a fresh look at today.
        QSqlQuery q(dm.csq());
        // For i from 0 to 6 this gives CNT 3 to 9, DT 2024/05/03 to 2024/05/09 and TG 59.0 to
        // 60.2.
        for (int i = 0; i < 7; ++i) {
            q.exec(QStringLiteral("insert into IBPLG (CNT, DT, KA1H, KA1L, KA1M, KA2H, KA2L, KA2M, TG, SJ1, FYA, MEM) "
                                  "values (%1, '%2', %3, %4, %5, %6, %7, %8, %9, '○', '○', '散歩した')")
                       .arg(i + 3)
                       .arg(QDate(2024, 5, 3).addDays(i).toString(QStringLiteral("yyyy/MM/dd")))
                       .arg(128 + i % 5)
                       .arg(82 - i % 3)
                       .arg(64 + i % 4)
                       .arg(124 + i % 4)
                       .arg(80 - i % 2)
                       .arg(62 + i % 3)
                       .arg(59.0 + i * 0.2, 0, 'f', 1));
        }
        // Setting the focus where it already is sends no focus event, so it goes through dgpa
        // first.
        window.findChild<QWidget *>(QStringLiteral("dgpa"))->setFocus();
        window.findChild<QWidget *>(QStringLiteral("p01dtE"))->setFocus();
        QTimer::singleShot(300, &app, [&] {
            window.grab().save(output);
            app.quit();
        });
    });
    return app.exec();
}
