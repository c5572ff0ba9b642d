#include "print/PrintPage.h"

#include "core/AppError.h"
#include "entry/steppers/Clock.h"
#include "entry/steppers/DateReader.h"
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

namespace {

constexpr char16_t NoRecordsInRange[] = u"この範囲に記録がありません";

// The page's tab and controls in the form, as Tab walks them.
const char *const PrintControls[] = {"cts", "pc1P", "pc1dt1E", "pc1dt2E", "pc1prtB", "pc2P", "dgpc"};

QList<QWidget *> printControls(QWidget *root)
{
    QList<QWidget *> controls;
    for (const char *name : PrintControls)
        controls.append(child<QWidget>(root, name));
    return controls;
}

} // namespace

PrintPage::PrintPage(QWidget *root, Store &store, RecordList &list, RecordLoader &loader, PageHost &host)
    : m_store(store),
      m_list(list),
      m_loader(loader),
      m_host(host),
      m_controls(printControls(root)),
      m_range(child<QLineEdit>(root, "pc1dt1E"), child<QLineEdit>(root, "pc1dt2E"), child<QWidget>(root, "pc"), host,
              [this] { applyRange(); }),
      m_print(child<QAbstractButton>(root, "pc1prtB")),
      m_run(root->window(), host),
      m_wiring(host)
{
    wire();
}

void PrintPage::wire()
{
    m_wiring.field(m_range.start(), this, &PrintPage::pc1dt1EEnter, &PrintPage::pc1dt1EExit,
                   &PrintPage::pc1dt1EKeyDown);
    m_wiring.field(m_range.end(), this, &PrintPage::pc1dt2EEnter, &PrintPage::pc1dt2EExit, &PrintPage::pc1dt2EKeyDown);
    m_wiring.keys(m_print, [this](int key, Qt::KeyboardModifiers mods) { pc1prtBKeyDown(key, mods); });
    m_wiring.click(m_print, [this] { pc1prtBClick(); });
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

// The range is read as dates, however they were typed, and both fields
// then show them in the date text form; an empty field leaves that side
// open. A text that is no date is told and nothing changes.
void PrintPage::applyRange()
{
    QDate bounds[2];
    QLineEdit *fields[2] = {m_range.start(), m_range.end()};
    for (int i = 0; i < 2; ++i) {
        if (fields[i]->text().trimmed().isEmpty())
            continue;
        bounds[i] = DateReader::read(fields[i]->text());
        if (!bounds[i].isValid()) {
            m_host.inform(QStringLiteral("日付を確認してください: %1").arg(fields[i]->text()));
            throw OperationAborted();
        }
    }
    for (int i = 0; i < 2; ++i)
        fields[i]->setText(Clock::dateText(bounds[i]));
    m_store.swh = Store::rangeClause(bounds[0], bounds[1]);
    m_loader.reload();
    if (!RecordDataset(m_list).hasRow(0))
        m_host.inform(QString::fromUtf16(NoRecordsInRange));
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
// A range without a dated record prints nothing: a report of no days would
// show averages of 0.
void PrintPage::pc1prtBClick()
{
    // The report prints the whole list, of which the grids show the newest
    // days first: the older days are read as the pages reach them.
    const RecordDataset rows(m_list);
    const bool any = rows.hasRow(0);
    if (!rows.error().isEmpty())
        throw AppError(rows.error());
    if (!any) {
        m_host.inform(QString::fromUtf16(NoRecordsInRange));
        return;
    }
    m_run.run(rows);
}
