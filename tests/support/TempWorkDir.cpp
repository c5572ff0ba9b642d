/*
 * Switches the process into a temporary directory, leaving it before its removal.
 */
#include "TempWorkDir.h"

#include <QDir>

TempWorkDir::TempWorkDir()
    : m_previous(QDir::currentPath())
{
    Q_ASSERT(m_dir.isValid());
    QDir::setCurrent(m_dir.path());
}

TempWorkDir::~TempWorkDir()
{
    QDir::setCurrent(m_previous);
}
