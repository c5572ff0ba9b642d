#pragma once
#include <Qt>
#include <functional>

class PageHost;
class QLineEdit;
class QWidget;

// The two date fields of a range, as the print page and the doctor's page
// work them: yellow and the date hint while focused, the arrow keys step the
// date (Shift a month) without applying it, Return applies the range and
// moves on, Escape goes back (from the start field to the tab strip).
class DateRange
{
public:
    using Apply = std::function<void()>;

    DateRange(QLineEdit *start, QLineEdit *end, QWidget *pageControl, PageHost &host, Apply apply);

    QLineEdit *start() const { return m_start; }
    QLineEdit *end() const { return m_end; }

    void enter(QLineEdit *field);
    void leave(QLineEdit *field);
    void keyDown(QLineEdit *field, int key, Qt::KeyboardModifiers mods);

private:
    QLineEdit *m_start;
    QLineEdit *m_end;
    QWidget *m_pageControl;
    PageHost &m_host;
    Apply m_apply;
};
