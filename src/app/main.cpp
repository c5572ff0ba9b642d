#include "app/Application.h"
#include "app/TBPLGF.h"
#include "store/Tdm.h"

int main(int argc, char **argv)
{
    Application app(argc, argv);
    app.setApplicationName(QStringLiteral("BPLG"));
    // The window first, the data module second: nothing touches the
    // database before the window's first activation.
    TBPLGF BPLGF;
    Tdm dm;
    BPLGF.attach(dm);
    BPLGF.show();
    // Without a window manager nothing else would activate it.
    BPLGF.activateWindow();
    return app.exec();
}
