#include "print/PrintPage.h"

#include "core/AppError.h"
#include "entry/steppers/Clock.h"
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
      m_range(child<QLineEdit>(root, "pc1dt1E"), child<QLineEdit>(root, "pc1dt2E"), child<QWidget>(root, "pc"), host,
              [this] { applyRange(); }),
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
    m_range.start()->setText(Clock::dateText(QDate(lastMonth.year(), lastMonth.month(), 1)));
    m_range.end()->clear();
}

void PrintPage::applyRange()
{
    m_store.swh = Store::rangeClause(m_range.start()->text(), m_range.end()->text());
    m_loader.reload();
}

void PrintPage::pc1dt1EEnter()
{
    m_range.enter(m_range.start());
}

void PrintPage::pc1dt1EExit()
{
    m_range.leave(m_range.start());
}

void PrintPage::pc1dt1EKeyDown(int key, Qt::KeyboardModifiers mods)
{
    m_range.keyDown(m_range.start(), key, mods);
}

void PrintPage::pc1dt2EEnter()
{
    m_range.enter(m_range.end());
}

void PrintPage::pc1dt2EExit()
{
    m_range.leave(m_range.end());
}

void PrintPage::pc1dt2EKeyDown(int key, Qt::KeyboardModifiers mods)
{
    m_range.keyDown(m_range.end(), key, mods);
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
