#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/QtTranslations.h"
#include "app/Startup.h"
#include "app/TBPLGF.h"
#include "app/TestSeam.h"
#include "store/Tdm.h"

int main(int argc, char **argv)
{
    // Help, version and where need neither a display nor a file.
    const CommandLine command(CommandLine::argumentsOf(argc, argv));
    if (command.action() != CommandLine::Action::Start)
        return command.answer();
    if (!command.enterDirectory())
        return 1;

    QtTranslations::nameJapaneseWhereNoneIsNamed();
    Application app(argc, argv);
    TestSeam seam;
    Startup startup;
    if (startup.refused())
        return 1;

    // The window first, the data module second: nothing touches the
    // database before the window's first activation.
    TBPLGF BPLGF;
    Tdm dm;
    BPLGF.attach(dm);
    startup.notices().tellAfterStart(BPLGF, [&seam] { seam.started(); });
    BPLGF.show();
    // Without a window manager nothing else would activate it.
    BPLGF.activateWindow();
    return app.exec();
}
