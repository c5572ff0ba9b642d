#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/QtTranslations.h"
#include "app/SingleCopyLock.h"
#include "app/StartupNotices.h"
#include "app/TBPLGF.h"
#include "app/TestSeam.h"
#include "core/AppError.h"
#include "entry/steppers/Clock.h"
#include "store/DailyBackup.h"
#include "store/Store.h"
#include "store/Tdm.h"

int main(int argc, char **argv)
{
    // Help, version and where need neither a display nor a file.
    const CommandLine command(CommandLine::argumentsOf(argc, argv));
    if (command.action() != CommandLine::Action::Start)
        return command.answer();
    if (!command.enterDirectory())
        return 1;

    Application app(argc, argv);
    app.setApplicationName(QStringLiteral("BPLG"));
    TestSeam seam;
    // Before anything else touches a file of the working directory.
    const SingleCopyLock lock;
    if (lock.state() == SingleCopyLock::State::HeldElsewhere) {
        StartupNotices::tellWithoutWindow(QStringLiteral("血圧記録は既に起動しています"));
        return 1;
    }
    QtTranslations translations;
    translations.install(QtTranslations::chosenLocale());

    StartupNotices notices;
    if (lock.state() == SingleCopyLock::State::Held) {
        try {
            DailyBackup(Store::LogFile).run(Clock::today());
        } catch (const AppError &e) {
            notices.add(e.text());
        }
    } else {
        notices.add(lock.failure());
    }

    // The window first, the data module second: nothing touches the
    // database before the window's first activation.
    TBPLGF BPLGF;
    Tdm dm;
    BPLGF.attach(dm);
    notices.tellAfterStart(BPLGF, [&seam] { seam.started(); });
    BPLGF.show();
    // Without a window manager nothing else would activate it.
    BPLGF.activateWindow();
    return app.exec();
}
