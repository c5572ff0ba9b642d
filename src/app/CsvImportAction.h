#pragma once
#include <QString>
#include <functional>

class CsvImport;
class MonitorImport;
struct CsvImportResult;
class Notifier;
class QWidget;

// The window's part of reading a CSV back: asking for the file, showing a
// long import's progress with a way to cancel it, and telling the person
// what was imported. The reading itself is CsvImport's.
class CsvImportAction
{
public:
    // Asks for the file to read, starting with the suggested one; empty
    // text when the person cancels. Tests put their own in place.
    using FileChooser = std::function<QString(QWidget *parent, const QString &suggested)>;

    CsvImportAction(QWidget *parent, CsvImport &import, Notifier &notifier);

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // How long an import runs before its progress shows; tests show it at once.
    void setProgressDelay(int ms) { m_progressDelayMs = ms; }
    // The road of the monitor app's export, which the file's header tells.
    void setMonitorImport(MonitorImport *import) { m_monitorImport = import; }
    void p01b02BClick();

    static QString summary(const CsvImportResult &result);

private:
    QWidget *m_parent;
    CsvImport &m_import;
    Notifier &m_notifier;
    FileChooser m_chooseFile;
    int m_progressDelayMs = 1000;
    MonitorImport *m_monitorImport = nullptr;
};
