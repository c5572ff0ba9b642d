#include "doctor/DoctorPage.h"

#include "doctor/DoctorPageWidget.h"
#include "doctor/SummaryPrint.h"
#include "doctor/SummaryTable.h"
#include "doctor/TrendChart.h"
#include "entry/steppers/Clock.h"
#include "entry/steppers/Steppers.h"
#include "page/PageControls.h"
#include "page/PageHost.h"
#include "print/PreviewRun.h"
#include "print/engine/PageSource.h"
#include "store/PeriodRows.h"
#include "store/Store.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

using namespace PageControls;

namespace {

// The period a doctor is shown first: four weeks up to today.
constexpr int DefaultDays = 28;

} // namespace

DoctorPage::DoctorPage(DoctorPageWidget &page, Store &store, PageHost &host)
    : m_page(page),
      m_store(store),
      m_host(host),
      m_pageControl(child<QWidget>(page.window(), "pc")),
      m_start(child<QLineEdit>(&page, "pd1dt1E")),
      m_end(child<QLineEdit>(&page, "pd1dt2E")),
      m_leaveOutFirst(child<QAbstractButton>(&page, "pd1skC")),
      m_pulse(child<QAbstractButton>(&page, "pd1plsC")),
      m_table(child<QTableWidget>(&page, "pd2sumV")),
      m_outside(child<QLabel>(&page, "pd2oorL"))
{
}

void DoctorPage::udpd1(int id)
{
    switch (id) {
    case 1:
        m_start->setText(Clock::dateText(Clock::today().addDays(1 - DefaultDays)));
        m_end->setText(Clock::todayText());
        break;
    default:
        break;
    }
}

void DoctorPage::pageShown()
{
    applyPeriod();
}

void DoctorPage::enterDate(QLineEdit *field)
{
    m_host.setFocusColour(field, true);
    m_host.setHint(QString::fromUtf16(DateHint));
}

void DoctorPage::leaveDate(QLineEdit *field)
{
    m_host.setFocusColour(field, false);
    m_host.setHint(QString());
}

void DoctorPage::stepDate(QLineEdit *field, int key, Qt::KeyboardModifiers mods)
{
    QString text = field->text();
    Steppers::ucDt(text, key, mods, [this](const QString &message) { m_host.inform(message); });
    field->setText(text);
}

// Reads the period's days afresh. A field that holds no date leaves no
// period, and the table says so.
void DoctorPage::applyPeriod()
{
    const QDate first = Clock::parseDate(m_start->text());
    const QDate last = Clock::parseDate(m_end->text());
    m_rows.clear();
    if (first.isValid() && last.isValid() && first <= last) {
        BusyScope busy(&m_host);
        m_rows = PeriodRows::read(m_store.dm().csq(), Clock::dateText(first), Clock::dateText(last),
                                  DoctorFigures::columns());
    }
    m_figures = DoctorFigures::compute(first, last, m_leaveOutFirst->isChecked(), m_rows);
    showFigures();
}

void DoctorPage::showFigures()
{
    TrendChart::fill(*m_page.chart(), m_figures, m_pulse->isChecked());
    showTable();
}

void DoctorPage::showTable()
{
    const SummaryTable summary = SummaryTable::of(m_figures);
    m_table->clear();
    m_table->setColumnCount(int(summary.titles.size()));
    m_table->setHorizontalHeaderLabels(summary.titles);
    m_table->setRowCount(int(summary.rows.size()));
    for (int r = 0; r < summary.rows.size(); ++r) {
        for (int c = 0; c < summary.rows.at(r).size(); ++c) {
            auto *item = new QTableWidgetItem(summary.rows.at(r).at(c));
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(r, c, item);
        }
    }
    m_table->resizeColumnsToContents();
    m_outside->setText(summary.footer);
}

void DoctorPage::pd1dt1EEnter()
{
    enterDate(m_start);
}

void DoctorPage::pd1dt1EExit()
{
    leaveDate(m_start);
}

void DoctorPage::pd1dt1EKeyDown(int key, Qt::KeyboardModifiers mods)
{
    if (isArrow(key)) {
        stepDate(m_start, key, mods);
    } else if (isReturn(key)) {
        applyPeriod();
        m_host.focusNext(m_start);
    } else if (key == Qt::Key_Escape) {
        m_host.focusControl(m_pageControl);
    }
}

void DoctorPage::pd1dt2EEnter()
{
    enterDate(m_end);
}

void DoctorPage::pd1dt2EExit()
{
    leaveDate(m_end);
}

void DoctorPage::pd1dt2EKeyDown(int key, Qt::KeyboardModifiers mods)
{
    if (isArrow(key)) {
        stepDate(m_end, key, mods);
    } else if (isReturn(key)) {
        applyPeriod();
        m_host.focusNext(m_end);
    } else if (key == Qt::Key_Escape) {
        m_host.focusPrevious(m_end);
    }
}

// Escape moves back as on the print page; Return on a check box moves on
// (Space checks it).
void DoctorPage::controlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers mods)
{
    Q_UNUSED(mods);
    if (key == Qt::Key_Escape)
        m_host.focusPrevious(control);
    else if (isReturn(key) && (control == m_leaveOutFirst || control == m_pulse))
        m_host.focusNext(control);
}

void DoctorPage::pd1skCClick()
{
    m_figures = DoctorFigures::compute(m_figures.first, m_figures.last, m_leaveOutFirst->isChecked(), m_rows);
    showFigures();
}

void DoctorPage::pd1plsCClick()
{
    TrendChart::fill(*m_page.chart(), m_figures, m_pulse->isChecked());
}

// The figures the page shows, as the page shows them.
void DoctorPage::pd1prtBClick()
{
    report::PreparedSource summary(SummaryPrint::build(m_figures, m_pulse->isChecked(), Clock::today()));
    PreviewRun(m_page.window(), m_host).run(summary, QStringLiteral("家庭血圧のまとめ"));
}
