#include "doctor/DoctorPage.h"

#include "doctor/DoctorPageWidget.h"
#include "doctor/SummaryPrint.h"
#include "doctor/SummaryTable.h"
#include "doctor/TrendChart.h"
#include "doctor/TrendView.h"
#include "entry/steppers/Clock.h"
#include "entry/steppers/DateReader.h"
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
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>

using namespace PageControls;

namespace {

// The period a doctor is shown first: four weeks up to today.
constexpr int DefaultDays = 28;

// Two thirds of the window's width.
constexpr int WidestTable = 600;

// Why the page shows the default name and target, said once, beside them.
QString fallbackNote(LogSettings::Fallback fallback)
{
    switch (fallback) {
    case LogSettings::Fallback::None:
        break;
    case LogSettings::Fallback::Missing:
        return QStringLiteral("記録ファイルに設定がまだなく、既定値です");
    case LogSettings::Fallback::Unreadable:
        return QStringLiteral("記録ファイルの設定を読めず、読めない値は既定値です");
    }
    return QString();
}

// The target as an input method may type it, "１３０・８０" for 130/80.
std::optional<HomeTarget> typedTarget(const QString &text, QString *why = nullptr)
{
    QString ascii = text;
    Steppers::ucAsciiNumber(ascii);
    return HomeTarget::read(ascii, why);
}

// A period field's date in the date text form; other text stays as typed.
QDate readPeriodField(QLineEdit *field)
{
    const QDate date = DateReader::read(field->text());
    if (date.isValid())
        field->setText(Clock::dateText(date));
    return date;
}

// A row of the table on the page: its cells, those shown bold, and
// whether it titles the rows under it.
struct ShownRow
{
    QStringList cells;
    QList<qsizetype> bold;
    bool heading = false;
};

const QColor HeadingShade(230, 230, 230);

// The figures, then the stretches side by side under a row of their names
// and dates, then the weeks under theirs.
QList<ShownRow> shownRows(const SummaryTable &summary)
{
    QList<ShownRow> rows;
    for (qsizetype r = 0; r < summary.rows.size(); ++r) {
        ShownRow row{summary.rows.at(r), {}};
        for (qsizetype c = 0; c < row.cells.size(); ++c) {
            if (summary.isBold(r, c))
                row.bold << c;
        }
        rows << row;
    }
    const StretchColumns &stretches = summary.stretches;
    if (!stretches.isEmpty()) {
        QStringList titles{QString()};
        for (qsizetype c = 0; c < stretches.names.size(); ++c)
            titles << stretches.names.at(c) + QLatin1Char('\n') + stretches.dates.at(c);
        rows << ShownRow{titles, {}, true};
        for (qsizetype r = 0; r < stretches.rows.size(); ++r) {
            ShownRow row{stretches.rows.at(r), {}};
            for (qsizetype c = 0; c < row.cells.size(); ++c) {
                if (stretches.isBold(r, c))
                    row.bold << c;
            }
            rows << row;
        }
    }
    if (!summary.weeks.isEmpty()) {
        rows << ShownRow{{QStringLiteral("週ごとの平均"), QStringLiteral("朝"), QStringLiteral("夕")}, {}, true};
        for (const QStringList &week : summary.weeks)
            rows << ShownRow{week, {}};
    }
    return rows;
}

} // namespace

DoctorPage::DoctorPage(DoctorPageWidget &page, Store &store, PageHost &host)
    : m_page(page),
      m_store(store),
      m_host(host),
      m_range(child<QLineEdit>(&page, DoctorControls::Start), child<QLineEdit>(&page, DoctorControls::End),
              child<QWidget>(page.window(), "pc"), host, [this] { applyPeriod(); }),
      m_leaveOutFirst(child<QAbstractButton>(&page, DoctorControls::LeaveOutFirst)),
      m_pulse(child<QAbstractButton>(&page, DoctorControls::Pulse)),
      m_table(child<QTableWidget>(&page, DoctorControls::Table)),
      m_conclusion(child<QLabel>(&page, DoctorControls::Conclusion)),
      m_outside(child<QLabel>(&page, DoctorControls::Outside)),
      m_name(child<QLineEdit>(&page, DoctorControls::Name)),
      m_target(child<QLineEdit>(&page, DoctorControls::Target)),
      m_settingsNote(child<QLabel>(&page, DoctorControls::SettingsNote)),
      m_chartBox(child<QWidget>(&page, DoctorControls::Chart)),
      m_wiring(host)
{
    askDirectInput(m_target, Qt::ImhPreferNumbers);
    wire();
}

QWidget *DoctorPage::widget() const
{
    return &m_page;
}

QList<QWidget *> DoctorPage::controls() const
{
    return m_page.controls();
}

void DoctorPage::wire()
{
    m_wiring.field(m_range.start(), this, &DoctorPage::pd1dt1EEnter, &DoctorPage::pd1dt1EExit,
                   &DoctorPage::pd1dt1EKeyDown);
    m_wiring.field(m_range.end(), this, &DoctorPage::pd1dt2EEnter, &DoctorPage::pd1dt2EExit,
                   &DoctorPage::pd1dt2EKeyDown);
    m_wiring.field(m_name, this, &DoctorPage::pd1nmEEnter, &DoctorPage::pd1nmEExit, &DoctorPage::pd1nmEKeyDown);
    m_wiring.field(m_target, this, &DoctorPage::pd1tgEEnter, &DoctorPage::pd1tgEExit, &DoctorPage::pd1tgEKeyDown);
    const struct
    {
        QAbstractButton *button;
        void (DoctorPage::*click)();
    } buttons[] = {
        {m_leaveOutFirst, &DoctorPage::pd1skCClick},
        {m_pulse, &DoctorPage::pd1plsCClick},
        {child<QAbstractButton>(&m_page, DoctorControls::Print), &DoctorPage::pd1prtBClick},
    };
    for (const auto &button : buttons)
        m_wiring.click(button.button, [this, click = button.click] { (this->*click)(); });
    // Escape and Return on the buttons and the views.
    for (QWidget *control : {static_cast<QWidget *>(m_leaveOutFirst), static_cast<QWidget *>(m_pulse),
                             static_cast<QWidget *>(buttons[2].button), child<QWidget>(&m_page, DoctorControls::Chart),
                             static_cast<QWidget *>(m_table)}) {
        m_wiring.keys(control,
                      [this, control](int key, Qt::KeyboardModifiers mods) { controlKeyDown(control, key, mods); });
    }
}

void DoctorPage::udpd1(int id)
{
    switch (id) {
    case 1:
        m_range.start()->setText(Clock::dateText(Clock::today().addDays(1 - DefaultDays)));
        m_range.end()->setText(Clock::todayText());
        readSettings();
        break;
    default:
        break;
    }
}

void DoctorPage::readSettings()
{
    m_settings = LogSettings::read(m_store.dm().csq());
    m_settingsNote->setText(fallbackNote(m_settings.fallback));
    showSettings();
}

void DoctorPage::showSettings()
{
    m_name->setText(m_settings.name);
    m_target->setText(m_settings.target.text());
}

// Writes the settings; the page keeps the stored ones when the file
// refuses.
void DoctorPage::saveSettings(const LogSettings &changed)
{
    changed.write(m_store.dm().csq());
    m_settings = changed;
    m_settings.fallback = LogSettings::Fallback::None;
    m_settingsNote->clear();
}

void DoctorPage::pageShown()
{
    applyPeriod();
}

// Reads the period's days afresh. A field that holds no date leaves no
// period, and the table says so.
void DoctorPage::applyPeriod()
{
    const QDate first = readPeriodField(m_range.start());
    const QDate last = readPeriodField(m_range.end());
    m_rows.clear();
    if (first.isValid() && last.isValid() && first <= last) {
        BusyScope busy(&m_host);
        m_rows = PeriodRows::read(m_store.dm().csq(), Clock::dateText(first), Clock::dateText(last),
                                  DoctorFigures::columns());
    }
    m_figures = DoctorFigures::compute(first, last, m_leaveOutFirst->isChecked(), m_rows, m_settings.target);
    showFigures();
}

void DoctorPage::showFigures()
{
    drawTrend();
    showTable();
}

// The chart, and the same figures in words for a screen reader on its box.
void DoctorPage::drawTrend()
{
    if (!m_trend)
        m_trend = TrendModule::create(m_chartBox);
    m_trend->draw(m_figures, m_pulse->isChecked());
    m_chartBox->setAccessibleDescription(TrendChart::description(m_figures, m_pulse->isChecked()));
}

void DoctorPage::showTable()
{
    const SummaryTable summary = SummaryTable::of(m_figures);
    const QList<ShownRow> rows = shownRows(summary);
    m_table->clear();
    m_table->clearSpans();
    int columns = 0;
    for (const ShownRow &row : rows)
        columns = std::max(columns, int(row.cells.size()));
    m_table->setColumnCount(columns);
    m_table->setHorizontalHeaderLabels(summary.titles);
    m_table->setRowCount(int(rows.size()));
    QFont bold = m_table->font();
    bold.setBold(true);
    for (int r = 0; r < rows.size(); ++r) {
        const ShownRow &row = rows.at(r);
        const bool wide = SummaryTable::isWide(row.cells);
        for (int c = 0; c < row.cells.size(); ++c) {
            // The few-days note on a line of its own keeps the columns narrow.
            QString text = row.cells.at(c);
            text.replace(SummaryTable::fewDaysNote(), QLatin1Char('\n') + SummaryTable::fewDaysNote());
            auto *item = new QTableWidgetItem(text);
            if (row.heading || row.bold.contains(c))
                item->setFont(bold);
            if (row.heading)
                item->setBackground(HeadingShade);
            item->setTextAlignment(c == 0 || wide ? Qt::AlignLeft | Qt::AlignVCenter
                                                  : Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(r, c, item);
        }
        if (wide)
            m_table->setSpan(r, 1, 1, columns - 1);
    }
    m_table->resizeColumnsToContents();
    m_table->resizeRowsToContents();
    // The table takes the width its texts need, up to two thirds of the
    // window's, so "（5日未満）" is never cut off; the chart takes the rest.
    int width = 2 * m_table->frameWidth() + m_table->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_table->columnCount(); ++c)
        width += m_table->columnWidth(c);
    m_table->setMinimumWidth(std::min(width, WidestTable));
    // The conclusion in bold, as on paper; the other notes, then how the
    // figures are made.
    const QString conclusion = summary.notes.mid(0, summary.boldNotes).join(QLatin1Char('\n'));
    m_conclusion->setText(conclusion);
    m_conclusion->setHidden(conclusion.isEmpty());
    m_outside->setText(
        (summary.notes.mid(summary.boldNotes) << SummaryTable::thresholdNote() << SummaryTable::meansNote())
            .join(QLatin1Char('\n')));
}

void DoctorPage::pd1dt1EEnter()
{
    m_range.enter(m_range.start());
}

void DoctorPage::pd1dt1EExit()
{
    m_range.leave(m_range.start());
}

void DoctorPage::pd1dt1EKeyDown(int key, Qt::KeyboardModifiers mods)
{
    m_range.keyDown(m_range.start(), key, mods);
}

void DoctorPage::pd1dt2EEnter()
{
    m_range.enter(m_range.end());
}

void DoctorPage::pd1dt2EExit()
{
    m_range.leave(m_range.end());
}

void DoctorPage::pd1dt2EKeyDown(int key, Qt::KeyboardModifiers mods)
{
    m_range.keyDown(m_range.end(), key, mods);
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

void DoctorPage::pd1nmEEnter()
{
    m_host.setFocusColour(m_name, true);
    m_host.setHint(
        QStringLiteral("まとめに印刷する氏名（%1文字まで）。Enterで確定します").arg(LogSettings::NameLength));
}

// Leaving without Return keeps what is stored, and the box shows it.
void DoctorPage::pd1nmEExit()
{
    m_host.setFocusColour(m_name, false);
    m_host.setHint(QString());
    m_name->setText(m_settings.name);
}

void DoctorPage::pd1nmEKeyDown(int key, Qt::KeyboardModifiers mods)
{
    Q_UNUSED(mods);
    if (isReturn(key)) {
        const QString name = m_name->text().trimmed();
        if (name != m_settings.name || m_settings.fallback != LogSettings::Fallback::None) {
            LogSettings changed = m_settings;
            changed.name = name;
            saveSettings(changed);
        }
        m_host.focusNext(m_name);
    } else if (key == Qt::Key_Escape) {
        m_host.focusPrevious(m_name);
    }
}

void DoctorPage::pd1tgEEnter()
{
    m_host.setFocusColour(m_target, true);
    m_host.setHint(QStringLiteral("↑↓キーで 125/75・130/80・135/85。Enterで確定します"));
}

void DoctorPage::pd1tgEExit()
{
    m_host.setFocusColour(m_target, false);
    m_host.setHint(QString());
    m_target->setText(m_settings.target.text());
}

void DoctorPage::pd1tgEKeyDown(int key, Qt::KeyboardModifiers mods)
{
    Q_UNUSED(mods);
    if (isArrow(key)) {
        const HomeTarget shown = typedTarget(m_target->text()).value_or(m_settings.target);
        m_target->setText(shown.stepped(key == Qt::Key_Down ? 1 : -1).text());
    } else if (isReturn(key)) {
        applyTarget();
    } else if (key == Qt::Key_Escape) {
        m_host.focusPrevious(m_target);
    }
}

// A target that does not read is refused, named in the message; the stored
// one stays and the box keeps the text to be corrected.
void DoctorPage::applyTarget()
{
    QString why;
    const std::optional<HomeTarget> target = typedTarget(m_target->text(), &why);
    if (!target) {
        m_host.inform(QStringLiteral("%1。目標は %2 のままです。").arg(why, m_settings.target.text()));
        m_host.focusControl(m_target);
        return;
    }
    if (*target != m_settings.target || m_settings.fallback != LogSettings::Fallback::None) {
        LogSettings changed = m_settings;
        changed.target = *target;
        saveSettings(changed);
        m_figures = DoctorFigures::compute(m_figures.first, m_figures.last, m_leaveOutFirst->isChecked(), m_rows,
                                           m_settings.target);
        showFigures();
    }
    m_target->setText(m_settings.target.text());
    m_host.focusNext(m_target);
}

void DoctorPage::pd1skCClick()
{
    m_figures = DoctorFigures::compute(m_figures.first, m_figures.last, m_leaveOutFirst->isChecked(), m_rows,
                                       m_settings.target);
    showFigures();
}

void DoctorPage::pd1plsCClick()
{
    drawTrend();
}

// The figures the page shows, as the page shows them.
void DoctorPage::pd1prtBClick()
{
    report::PreparedSource summary(SummaryPrint::build(m_figures, m_pulse->isChecked(), Clock::today(), m_settings.name,
                                                       m_settings.fallback != LogSettings::Fallback::None));
    PreviewRun(m_page.window(), m_host).run(summary, QStringLiteral("家庭血圧のまとめ"));
}
