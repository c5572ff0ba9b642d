#include "app/Application.h"

#include "app/MessageBoxes.h"

#include <QIcon>
#include <exception>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The class of the windows on X11, which the menu entry's
    // StartupWMClass names; Wayland matches the entry by its file name.
    setApplicationName(QStringLiteral("BPLG"));
    setDesktopFileName(QStringLiteral(BPLG_APP_ID));
}

// Without the SVG plugin, the desktop's generic icon.
void Application::setProgramIcon()
{
    setWindowIcon(QIcon(QStringLiteral(":/icons/" BPLG_APP_ID ".svg")));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        MessageBoxes::show(activeWindow(), QMessageBox::Critical, applicationName(), QString::fromUtf8(e.what()));
    } catch (...) {
        MessageBoxes::show(activeWindow(), QMessageBox::Critical, applicationName(),
                           QStringLiteral("不明なエラーが発生しました"));
    }
    return false;
}
