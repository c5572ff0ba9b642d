#pragma once
#include <QString>
#include <QtGlobal>

// A part of the program kept in a module beside it and loaded at its first
// use, so that the libraries it needs cost the start nothing. Only the
// program's own directory is searched: a module is code, never taken from
// where a path from outside points.
namespace ProgramModule {

// The named function of the module file, loaded once and kept. Throws
// AppError that names the part (what) and why it could not be loaded.
QFunctionPointer entry(const char *file, const char *function, const QString &what);

} // namespace ProgramModule
