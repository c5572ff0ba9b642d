#pragma once
#include <QDialog>
#include <QTimer>

class PageView;
class QAction;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolBar;

namespace report {
class PageSource;
}

// The preview window: the pages of a source, shown while the rest are still
// built, with the commands to page, zoom, find, print and save as PDF. The
// print and save commands are the caller's; they work only once every page
// is there.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(report::PageSource &source, QWidget *parent = nullptr);

    PageView *view() const { return m_view; }
    // Builds pages between events until the source is done, from the first
    // paint on, so the first page shows before anything else is built.
    void startBuilding();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void printRequested();
    void savePdfRequested();
    // The source stopped building, whole or at its limit.
    void buildingEnded();

private:
    struct Command
    {
        const char *name;
        QString text;
        QKeySequence key;
        void (ReportPreview::*run)();
    };

    QToolBar *pagingBar();
    QToolBar *zoomAndFindBar();
    void connectParts();
    QAction *addCommand(QWidget *holder, const Command &command);
    void buildSlice();
    void updateState();
    void goFirst();
    void goPrevious();
    void goNext();
    void goLast();
    void goTo();
    void focusPageNumber();
    void zoomIn();
    void zoomOut();
    void wholePage();
    void pageWidth();
    void actualSize();
    void focusFind();
    void findNext();
    void print();
    void savePdf();

    report::PageSource &m_source;
    PageView *m_view;
    QSpinBox *m_pageNumber;
    QLabel *m_counter;
    QLabel *m_zoomLabel;
    QLabel *m_message;
    QLabel *m_findStatus;
    QLineEdit *m_find;
    QAction *m_print = nullptr;
    QAction *m_savePdf = nullptr;
    QTimer m_building;
    bool m_buildAfterPaint = false;
    // Where the last match was: the next search starts after it.
    int m_findPage = 0;
    int m_findIndex = -1;
};
