#include "entry/EntryPage.h"

#include "core/AppError.h"
#include "entry/EntryFields.h"
#include "entry/steppers/Clock.h"
#include "entry/steppers/DateReader.h"
#include "entry/steppers/Steppers.h"
#include "page/PageControls.h"
#include "page/PageHost.h"
#include "store/RecordList.h"
#include "store/RecordLoader.h"
#include "store/Store.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>

namespace {

const QString DateColumn = RecordFields::nth(RecordField::Kind::Date, 0).columnName();
constexpr RecordField::Measure ReadingMeasures[] = {RecordField::Measure::Systolic, RecordField::Measure::Diastolic,
                                                    RecordField::Measure::Pulse};

// A save refused before anything was written; the page keeps what was
// typed.
class SaveRefused : public AppError
{
public:
    using AppError::AppError;
};

// The value field of a field of the description.
int valueIndex(const RecordField &field)
{
    return RecordFields::indexOf(field) - RecordFields::indexOf(RecordFields::values().front());
}

} // namespace

using namespace PageControls;

EntryPage::EntryPage(QWidget *root, Store &store, RecordList &list, RecordLoader &loader, PageHost &host)
    : m_store(store),
      m_list(list),
      m_loader(loader),
      m_host(host),
      m_pageControl(child<QWidget>(root, "pc")),
      m_date(child<QLineEdit>(root, "p01dtE")),
      m_cnt(child<QLabel>(root, "p01cntL")),
      m_mode(child<QLabel>(root, "p02ModL")),
      m_firstLoad(child<QLabel>(root, "p01selL")),
      m_wiring(host)
{
    for (const RecordField &field : RecordFields::values())
        m_values.append(child<QLineEdit>(root, field.control));
    askDirectInput(m_date, Qt::ImhDate | Qt::ImhPreferNumbers);
    for (int i = 0; i < m_values.size(); ++i) {
        if (const std::optional<Qt::InputMethodHints> hints = entryFields()[i].inputHints())
            askDirectInput(m_values.at(i), *hints);
    }
    // Whoever reloads the list, the page shows its day again.
    m_loader.addListener([this] { showReloaded(); });
    // The tab and the controls before the value fields, as Tab walks them.
    auto *grid = child<QAbstractItemView>(root, "dgpa");
    m_controls = {child<QWidget>(root, "ats"), child<QWidget>(root, "pa0101P"), m_date, grid,
                  child<QWidget>(root, "pa0102P")};
    wire(grid);
}

QList<QWidget *> EntryPage::controls() const
{
    QList<QWidget *> controls = m_controls;
    for (QLineEdit *field : m_values)
        controls.append(field);
    return controls;
}

// "s" marks the first load after start-up.
void EntryPage::start()
{
    m_firstLoad->setText(QStringLiteral("s"));
    udpa1(1);
}

void EntryPage::takeKeys()
{
    m_date->setText(Clock::todayText());
    m_host.focusControl(m_date);
}

void EntryPage::wire(QAbstractItemView *grid)
{
    m_wiring.field(
        m_date, [this] { p01dtEEnter(); }, [this] { p01dtEExit(); },
        [this](int key, Qt::KeyboardModifiers mods) { p01dtEKeyDown(key, mods); });
    for (int i = 0; i < m_values.size(); ++i) {
        m_wiring.field(
            m_values.at(i), [this, i] { fieldEnter(i); }, [this, i] { fieldExit(i); },
            [this, i](int key, Qt::KeyboardModifiers mods) { fieldKeyDown(i, key, mods); });
    }
    // A click or Return on a row of the grid goes to that row's day.
    m_wiring.rowChosen(grid, [this](int row) { goToListedDay(row); });
}

void EntryPage::uqpa1(int id)
{
    switch (id) {
    case 1:
        m_loader.reload();
        break;
    case 2:
        save();
        break;
    case 3:
        nextRecordNumber();
        break;
    default:
        break;
    }
}

void EntryPage::udpa1(int id)
{
    switch (id) {
    case 1:
        clear();
        break;
    case 2:
        load();
        break;
    default:
        break;
    }
}

void EntryPage::showReloaded()
{
    if (m_list.locate(DateColumn, m_date->text()))
        udpa1(2);
    else
        showNewDay();
}

// The date field's day has no record: the page shows it in 新規 with the
// values typed for this day so far, never another day's, and no row of the
// grids stands for it.
void EntryPage::showNewDay()
{
    if (m_date->text() != m_shownDate) {
        for (QLineEdit *field : std::as_const(m_values))
            field->clear();
    }
    m_shownDate = m_date->text();
    m_storedValues = QStringList(m_values.size());
    m_mode->setText(QString::fromUtf16(EntryText::New));
    m_cnt->clear();
    m_list.setCurrentRow(-1);
}

// Shows the day of a date text: its stored record, or the day empty.
void EntryPage::goToDay(const QString &date)
{
    m_date->setText(date);
    m_store.swh = Store::dateOrder();
    uqpa1(1);
}

// Leaves the shown day for another, what was typed on it saved first; false
// when that save was refused and the page stays.
bool EntryPage::leaveDayFor(const QString &date)
{
    if (!saveTypedValues())
        return false;
    goToDay(date);
    return true;
}

bool EntryPage::hasTypedValues() const
{
    for (int i = 0; i < m_values.size(); ++i) {
        if (m_values.at(i)->text() != m_storedValues.value(i))
            return true;
    }
    return false;
}

bool EntryPage::saveTypedValues()
{
    if (!hasTypedValues())
        return true;
    // The save writes the shown day; a date being typed stays in the field.
    const QString date = m_date->text();
    try {
        save();
    } catch (const OperationAborted &) {
        return false;
    }
    m_date->setText(date);
    return true;
}

void EntryPage::goToListedDay(int row)
{
    const QString date = m_list.text(row, DateColumn);
    if (date.isEmpty())
        return;
    if (date != m_shownDate && !leaveDayFor(date))
        return;
    focusFirstEmptyReading();
}

// The keys go to the shown day's first empty reading, in the order of the
// readings; on a day whose readings are all filled, to the first.
void EntryPage::focusFirstEmptyReading()
{
    int first = -1;
    for (int i = 0; i < m_values.size(); ++i) {
        if (entryRecord(i).kind != RecordField::Kind::Reading)
            continue;
        if (first < 0)
            first = i;
        if (m_values.at(i)->text().isEmpty()) {
            first = i;
            break;
        }
    }
    m_host.focusControl(m_values.at(first));
}

void EntryPage::nextRecordNumber()
{
    m_cnt->setText(QString::number(m_loader.nextNumber()));
}

void EntryPage::refuseSave(const QString &reason)
{
    throw SaveRefused(QStringLiteral("保存できませんでした。何も書き込まれていません。\n") + reason);
}

// Writes the day the date field shows: its stored record, found by its
// date whatever the list holds, or a new record under the next number. No
// save changes a stored record's date.
void EntryPage::save()
{
    // The values belong to the shown day, whatever a date typed and not yet
    // confirmed says.
    if (m_date->text() != m_shownDate)
        m_date->setText(m_shownDate);
    if (!normaliseDate())
        throw OperationAborted();
    readTypedFields();
    // A day without a record comes into being with its first value; today's
    // at start-up comes into being empty.
    const bool startUp = m_firstLoad->text() == QLatin1String("s");
    const bool empty =
        std::all_of(m_values.cbegin(), m_values.cend(), [](const QLineEdit *f) { return f->text().isEmpty(); });
    // A read that fails here (a lock held elsewhere), and a day that can get
    // no number, are refused before any write.
    QString stored;
    try {
        stored = m_store.recordNumberOf(m_date->text());
        if (stored.isEmpty() && empty && !startUp)
            return;
        if (stored.isEmpty())
            uqpa1(3);
        else
            m_cnt->setText(stored);
    } catch (const AppError &e) {
        refuseSave(e.text());
    }

    m_store.record = shownRecord();
    m_store.stnm = Store::RecordTable;
    if (stored.isEmpty()) {
        m_store.swh.clear();
        m_store.ucSql(2);
    } else {
        m_store.swh = Store::numberIs(stored);
        m_store.ucSql(3);
    }
    if (m_store.sqw.isEmpty())
        refuseSave(m_store.rejection());
    // Exactly the one record of the page is written.
    if (!m_store.uexSql(1))
        refuseSave(m_store.lastError());

    // Only the written record is read back into the list; the page shows it
    // again as every reload's listener does.
    m_loader.refresh(m_cnt->text());
}

// Deletes the shown day's record after the person said yes; the page then
// shows the same date without a record.
void EntryPage::deleteDay()
{
    const QString date = m_shownDate;
    const QString stored = m_store.recordNumberOf(date);
    if (stored.isEmpty()) {
        m_host.inform(QString::fromUtf16(EntryText::NothingToDelete).arg(date));
        return;
    }
    if (!m_host.confirm(QString::fromUtf16(EntryText::DeleteQuestion).arg(date)))
        return;
    m_store.stnm = Store::RecordTable;
    m_store.swh = Store::numberIs(stored);
    m_store.ucSql(4);
    const bool deleted = m_store.uexSql(1);
    m_store.swh.clear();
    if (!deleted)
        throw AppError(QStringLiteral("%1 の記録を削除できませんでした。何も削除していません。\n%2")
                           .arg(date, m_store.lastError()));
    for (QLineEdit *field : std::as_const(m_values))
        field->clear();
    // A record that carried no date leaves today on the page.
    m_date->setText(Clock::parseDate(date).isValid() ? date : Clock::todayText());
    m_loader.refresh(stored);
}

// The shown day as the page holds it: its number, its date and what each
// value field shows.
DayRecord EntryPage::shownRecord() const
{
    DayRecord record;
    record.number() = m_cnt->text();
    record.date() = m_date->text();
    for (int i = 0; i < m_values.size(); ++i)
        record[entryRecord(i)] = m_values.at(i)->text();
    return record;
}

void EntryPage::clear()
{
    m_date->setText(Clock::todayText());
    m_shownDate = m_date->text();
    m_cnt->clear();
    m_mode->clear();
    for (QLineEdit *field : std::as_const(m_values))
        field->clear();
    m_storedValues = QStringList(m_values.size());
}

void EntryPage::load()
{
    if (m_list.currentRow() < 0)
        return;
    m_cnt->setText(m_list.text(QStringLiteral("CNT")));
    m_mode->setText(QString::fromUtf16(EntryText::Modify));
    m_date->setText(m_list.text(DateColumn));
    m_shownDate = m_date->text();
    m_storedValues.clear();
    for (int i = 0; i < m_values.size(); ++i) {
        m_values.at(i)->setText(m_list.text(entryRecord(i).columnName()));
        m_storedValues.append(m_values.at(i)->text());
    }
    if (m_firstLoad->text() == QLatin1String("s"))
        udsel();
}

void EntryPage::udsel()
{
    m_host.focusControl(m_values.at(firstToFill()));
    m_firstLoad->clear();
}

// Where the first load of a day gives the keys: the first empty field of
// the readings in order, where the second reading of an occasion (朝, 夕)
// is passed over once the field after the occasion is filled; after the
// readings, the weight while it is empty, else the first symptom.
int EntryPage::firstToFill() const
{
    const RecordField &weight = RecordFields::nth(RecordField::Kind::Weight, 0);
    for (int reading = 0; reading < RecordFields::ReadingCount; ++reading) {
        if (passedOver(reading))
            continue;
        for (const RecordField::Measure measure : ReadingMeasures) {
            const int index = valueIndex(RecordFields::reading(reading, measure));
            if (m_values.at(index)->text().isEmpty())
                return index;
        }
    }
    if (m_values.at(valueIndex(weight))->text().isEmpty())
        return valueIndex(weight);
    return valueIndex(RecordFields::nth(RecordField::Kind::Symptom, 0));
}

// A second reading of its occasion whose next field, the next occasion's
// first or else the weight, holds a value already.
bool EntryPage::passedOver(int reading) const
{
    const RecordField &first = RecordFields::reading(reading, RecordField::Measure::Systolic);
    if (reading == 0
        || RecordFields::reading(reading - 1, RecordField::Measure::Systolic).isMorning() != first.isMorning())
        return false;
    const RecordField &next = reading + 1 < RecordFields::ReadingCount
        ? RecordFields::reading(reading + 1, RecordField::Measure::Systolic)
        : RecordFields::nth(RecordField::Kind::Weight, 0);
    return !m_values.at(valueIndex(next))->text().isEmpty();
}

// Reads the date field as the date stepper does and rewrites it in the date
// text form; a text that is no date is told and left as typed.
bool EntryPage::normaliseDate()
{
    const QDate date = DateReader::read(m_date->text());
    if (!date.isValid()) {
        m_host.inform(QString::fromUtf16(EntryText::CheckDate));
        return false;
    }
    m_date->setText(Clock::dateText(date));
    return true;
}

void EntryPage::p01dtEEnter()
{
    // The reload below shows the stored day: what was typed on it is saved
    // first, and when that is refused the page keeps it.
    const auto keepDay = [this] {
        m_host.setFocusColour(m_date, true);
        m_host.setHint(QString::fromUtf16(DateHint));
    };
    try {
        if (!saveTypedValues()) {
            keepDay();
            return;
        }
    } catch (const SaveRefused &) {
        keepDay();
        throw;
    }
    if (!normaliseDate())
        m_date->setText(Clock::todayText());
    m_store.swh = Store::dateOrder();
    uqpa1(1);
    m_host.setFocusColour(m_date, true);
    // Today's record comes into being at start-up, unless the log is read
    // only, which the start-up has told; any other day without a record
    // waits for its first saved value.
    if (m_cnt->text().isEmpty() && m_firstLoad->text() == QLatin1String("s") && m_store.dm().readOnly().isEmpty()) {
        try {
            uqpa1(2);
        } catch (const OperationAborted &) {
            // Told already; the keys then go where a start that saved puts
            // them, not into the date.
            udsel();
            throw;
        } catch (const SaveRefused &) {
            udsel();
            throw;
        }
    }
    // The first load may have given the keys to a reading, whose hint stays.
    if (m_date->hasFocus())
        m_host.setHint(QString::fromUtf16(DateHint));
}

// The date field is left, or Return confirms it, after its text was edited:
// a date goes to its day, and so does the exact text of a stored record that
// carries no date (the sample record, so it can be deleted); any other text
// is told on Return, which keeps the focus there, and any other way out puts
// the shown day's date back. False when the focus is to stay.
bool EntryPage::leaveEditedDate(bool confirming)
{
    if (m_date->text() == m_shownDate)
        return true;
    const QDate date = DateReader::read(m_date->text());
    // No day after today gets a record: the arrows stop at today, and a
    // typed date is refused.
    if (date.isValid() && date > Clock::today()) {
        m_host.inform(QStringLiteral("%1 は今日 (%2) より後の日付です。今日までの日付を入力してください")
                          .arg(Clock::dateText(date), Clock::todayText()));
        if (confirming)
            return false;
        m_date->setText(m_shownDate);
        return true;
    }
    if (date.isValid())
        return leaveDayFor(Clock::dateText(date));
    if (!m_date->text().isEmpty() && !m_store.recordNumberOf(m_date->text()).isEmpty())
        return leaveDayFor(m_date->text());
    if (confirming) {
        m_host.inform(QString::fromUtf16(EntryText::CheckDate));
        return false;
    }
    m_date->setText(m_shownDate);
    return true;
}

void EntryPage::p01dtEExit()
{
    m_host.setFocusColour(m_date, false);
    m_host.setHint(QString());
    leaveEditedDate(false);
}

void EntryPage::p01dtEKeyDown(int key, Qt::KeyboardModifiers mods)
{
    if (isArrow(key)) {
        if (!saveTypedValues())
            return;
        QString text = m_date->text();
        Steppers::ucDt(text, key, mods, [this](const QString &message) { m_host.inform(message); });
        const QString today = Clock::todayText();
        if (text > today)
            text = today;
        if (!DateReader::read(text).isValid())
            text = m_shownDate;
        m_date->setText(text);
        if (m_list.locate(DateColumn, text))
            udpa1(2);
        else
            showNewDay();
    } else if (isReturn(key)) {
        if (leaveEditedDate(true))
            focusFirstEmptyReading();
    } else if (key == Qt::Key_Escape) {
        m_host.focusControl(m_pageControl);
    } else if (isDeleteDay(key, mods)) {
        if (leaveEditedDate(true))
            deleteDay();
    }
}

void EntryPage::fieldEnter(int index)
{
    m_host.setHint(QString::fromUtf16(entryFields()[index].hint));
    m_host.setFocusColour(m_values.at(index), true);
}

void EntryPage::fieldExit(int index)
{
    m_host.setHint(QString());
    m_host.setFocusColour(m_values.at(index), false);
}

// The row before the current one, read without moving the cursor for good;
// nothing when the cursor stands on the first row.
std::optional<QString> EntryPage::previousValue(const QString &column)
{
    // A day without a record would be listed before the first later day.
    if (m_list.currentRow() < 0) {
        const int date = m_list.fieldIndex(DateColumn);
        for (;;) {
            int row = m_list.count();
            while (row > 0 && Store::isDateText(m_list.text(row - 1, date)) && m_list.text(row - 1, date) > m_shownDate)
                --row;
            if (row > 0)
                return m_list.text(row - 1, column);
            if (!m_list.fetchOlder())
                return std::nullopt;
        }
    }
    if (!m_list.prior())
        return std::nullopt;
    const QString value = m_list.text(column);
    m_list.next();
    return value;
}

QString EntryPage::startValue(int index)
{
    const EntryField &field = entryFields()[index];
    QString value;
    if (field.start == EntryField::Start::Previous)
        value = previousValue(entryRecord(index).columnName()).value_or(QString());
    else if (field.start == EntryField::Start::OtherField)
        value = m_values.at(field.startField)->text();
    if (value.isEmpty() && field.constant)
        value = QLatin1String(field.constant);
    return value;
}

// The reading and weight fields show their numbers in ASCII, and the marks
// ○ or × for their look-alikes, from the first step or save on, whatever
// form the input method typed them in. Other text stays for the save to
// refuse by name.
void EntryPage::readTypedFields()
{
    const auto fields = entryFields();
    for (int i = 0; i < m_values.size(); ++i) {
        QString text = m_values.at(i)->text();
        if (fields[i].step == EntryField::Step::Integer || fields[i].step == EntryField::Step::Decimal)
            Steppers::ucAsciiNumber(text);
        else if (fields[i].step == EntryField::Step::Mark)
            Steppers::readMark(text);
        if (text != m_values.at(i)->text())
            m_values.at(i)->setText(text);
    }
}

void EntryPage::stepValue(int index, int key)
{
    const EntryField &field = entryFields()[index];
    QLineEdit *edit = m_values.at(index);
    // A number steps from its ASCII form, and may start from another field.
    if (field.step == EntryField::Step::Integer || field.step == EntryField::Step::Decimal)
        readTypedFields();
    QString text = edit->text();
    switch (field.step) {
    case EntryField::Step::Integer:
        if (text.isEmpty())
            text = startValue(index);
        Steppers::ucNm(text, key);
        break;
    case EntryField::Step::Decimal:
        if (text.isEmpty())
            text = startValue(index);
        Steppers::ucNmB(text, key);
        break;
    case EntryField::Step::Mark:
        Steppers::ucJt(text, key);
        break;
    case EntryField::Step::Memo:
        if (const auto memo = previousValue(entryRecord(index).columnName()))
            text = *memo;
        break;
    }
    edit->setText(text);
}

void EntryPage::fieldKeyDown(int index, int key, Qt::KeyboardModifiers mods)
{
    QLineEdit *edit = m_values.at(index);
    if (isArrow(key)) {
        stepValue(index, key);
    } else if (isReturn(key)) {
        const EntryField &field = entryFields()[index];
        uqpa1(2);
        if (field.step == EntryField::Step::Memo)
            m_host.focusControl(m_date);
        else
            m_host.focusNext(edit);
    } else if (key == Qt::Key_Escape) {
        m_host.focusPrevious(edit);
    } else if (isDeleteDay(key, mods)) {
        deleteDay();
    }
}
