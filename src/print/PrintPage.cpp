#include "print/PrintPage.h"

#include "core/AppError.h"
#include "entry/steppers/Clock.h"
#include "entry/steppers/Steppers.h"
#include "page/PageControls.h"
#include "page/PageHost.h"
#include "print/RecordDataset.h"
#include "store/RecordLoader.h"
#include "store/Store.h"

#include <QAbstractButton>
#include <QDate>
#include <QLineEdit>
#include <QWidget>

using namespace PageControls;

PrintPage::PrintPage(QWidget *root, Store &store, RecordList &list, RecordLoader &loader, PageHost &host)
    : m_store(store),
      m_list(list),
      m_loader(loader),
      m_host(host),
      m_pageControl(child<QWidget>(root, "pc")),
      m_start(child<QLineEdit>(root, "pc1dt1E")),
      m_end(child<QLineEdit>(root, "pc1dt2E")),
      m_print(child<QAbstractButton>(root, "pc1prtB")),
      m_run(root->window(), host)
{
}

void PrintPage::udpc1(int id)
{
    switch (id) {
    case 1:
        setDefaultRange();
        break;
    default:
        break;
    }
}

// From the first day of the previous month, with no end; the list is
// narrowed only on Return.
void PrintPage::setDefaultRange()
{
    const QDate lastMonth = Clock::today().addMonths(-1);
    m_start->setText(Clock::dateText(QDate(lastMonth.year(), lastMonth.month(), 1)));
    m_end->clear();
}

void PrintPage::enterDate(QLineEdit *field)
{
    m_host.setFocusColour(field, true);
    m_host.setHint(QString::fromUtf16(DateHint));
}

void PrintPage::leaveDate(QLineEdit *field)
{
    m_host.setFocusColour(field, false);
    m_host.setHint(QString());
}

// Only the field's text changes; the grids follow on Return.
void PrintPage::stepDate(QLineEdit *field, int key, Qt::KeyboardModifiers mods)
{
    QString text = field->text();
    Steppers::ucDt(text, key, mods, [this](const QString &message) { m_host.inform(message); });
    field->setText(text);
}

void PrintPage::applyRange()
{
    m_store.swh = Store::rangeClause(m_start->text(), m_end->text());
    m_loader.reload();
}

void PrintPage::pc1dt1EEnter()
{
    enterDate(m_start);
}

void PrintPage::pc1dt1EExit()
{
    leaveDate(m_start);
}

void PrintPage::pc1dt1EKeyDown(int key, Qt::KeyboardModifiers mods)
{
    if (isArrow(key)) {
        stepDate(m_start, key, mods);
    } else if (isReturn(key)) {
        applyRange();
        m_host.focusNext(m_start);
    } else if (key == Qt::Key_Escape) {
        m_host.focusControl(m_pageControl);
    }
}

void PrintPage::pc1dt2EEnter()
{
    enterDate(m_end);
}

void PrintPage::pc1dt2EExit()
{
    leaveDate(m_end);
}

void PrintPage::pc1dt2EKeyDown(int key, Qt::KeyboardModifiers mods)
{
    if (isArrow(key)) {
        stepDate(m_end, key, mods);
    } else if (isReturn(key)) {
        applyRange();
        m_host.focusNext(m_end);
    } else if (key == Qt::Key_Escape) {
        m_host.focusPrevious(m_end);
    }
}

void PrintPage::pc1prtBKeyDown(int key, Qt::KeyboardModifiers mods)
{
    Q_UNUSED(mods);
    if (key == Qt::Key_Escape)
        m_host.focusPrevious(m_print);
}

// The rows loaded at this moment, whatever loaded them last.
void PrintPage::pc1prtBClick()
{
    const RecordDataset rows(m_list);
    m_run.run(rows);
}
