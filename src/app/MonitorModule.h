#pragma once

class MonitorImport;
class QWidget;

// 機器から読込 lives in a module of its own beside the program, loaded at
// its first use: Qt Bluetooth and the libraries it needs then cost the
// start nothing.
namespace MonitorModule {

inline constexpr char FileName[] = "bplg-monitor.so";

// Shows the dialog that reads a monitor into the log, until it is closed.
// Throws AppError when the module cannot be loaded.
void readMonitor(MonitorImport &import, QWidget *parent);

} // namespace MonitorModule
