#include "entry/EntryPage.h"

#include "core/AppError.h"
#include "entry/EntryFields.h"
#include "entry/steppers/Clock.h"
#include "entry/steppers/Steppers.h"
#include "page/PageControls.h"
#include "page/PageHost.h"
#include "store/RecordList.h"
#include "store/RecordLoader.h"
#include "store/Store.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace {

const QString RecordTable = QStringLiteral("IBPLG");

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
      m_firstLoad(child<QLabel>(root, "p01selL"))
{
    for (const RecordField &field : RecordFields::values())
        m_values.append(child<QLineEdit>(root, field.control));
    // Whoever reloads the list, the page shows its day again.
    m_loader.addListener([this] { showReloaded(); });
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
    if (m_list.locate(QStringLiteral("DT"), m_date->text())) {
        udpa1(2);
    } else {
        m_mode->setText(QString::fromUtf16(EntryText::New));
        m_cnt->clear();
    }
}

void EntryPage::nextRecordNumber()
{
    m_cnt->setText(QString::number(m_loader.nextNumber()));
}

// The record number under which the date is stored, or empty text.
QString EntryPage::storedRecordNumber(const QString &date)
{
    QString literal = date;
    Store::ucNul(literal, 2, int(date.size()));
    Tdm &dm = m_store.dm();
    dm.open(dm.qq, QStringLiteral(" select CNT from IBPLG where DT = ") + literal + QStringLiteral(" order by CNT "));
    const QString cnt = dm.qq.next() ? dm.qq.value(0).toString() : QString();
    dm.qq.finish();
    return cnt;
}

void EntryPage::refuseSave(const QString &reason)
{
    m_host.inform(QStringLiteral("保存できませんでした。何も書き込まれていません。\n") + reason);
    throw OperationAborted();
}

void EntryPage::save()
{
    if (!normaliseDate())
        throw OperationAborted();
    readNumberFields();
    const QString mode = m_mode->text();
    const bool insert = mode == QString::fromUtf16(EntryText::New);
    const bool update = mode == QString::fromUtf16(EntryText::Modify);
    bool insertNew = insert;
    if (insert) {
        // A day is stored once: a page that lost sight of its stored record
        // (a print range left it out) updates that record instead. A read
        // that fails here (a lock held elsewhere) comes before any write.
        try {
            const QString stored = storedRecordNumber(m_date->text());
            if (stored.isEmpty()) {
                uqpa1(3);
            } else {
                m_cnt->setText(stored);
                insertNew = false;
            }
        } catch (const AppError &e) {
            refuseSave(e.text());
        }
    }

    m_store.sa(Store::FirstValueSlot) = m_cnt->text();
    m_store.sa(Store::FirstValueSlot + 1) = m_date->text();
    for (int i = 0; i < m_values.size(); ++i)
        m_store.sa(Store::FirstValueSlot + 2 + i) = m_values.at(i)->text();
    m_store.stnm = RecordTable;

    if (insert || update) {
        if (insertNew) {
            m_store.swh.clear();
            m_store.ucSql(2);
        } else {
            // The number as a quoted literal: the label shows whatever the
            // file holds, which the save's own check then refuses.
            QString number = m_cnt->text();
            Store::ucNul(number, 2, int(number.size()));
            m_store.swh = QStringLiteral(" where cnt = ") + number;
            m_store.ucSql(3);
        }
        if (m_store.sqw.isEmpty())
            refuseSave(m_store.rejection());
        // Exactly the one record of the page is written.
        if (!m_store.uexSql(1))
            refuseSave(m_store.lastError());
    }

    m_store.swh.clear();
    uqpa1(1);
    udpa1(2);
}

void EntryPage::clear()
{
    m_date->setText(Clock::todayText());
    m_cnt->clear();
    m_mode->clear();
    for (QLineEdit *field : std::as_const(m_values))
        field->clear();
}

void EntryPage::load()
{
    if (m_list.currentRow() < 0)
        return;
    m_cnt->setText(m_list.text(QStringLiteral("CNT")));
    m_mode->setText(QString::fromUtf16(EntryText::Modify));
    m_date->setText(m_list.text(QStringLiteral("DT")));
    for (int i = 0; i < m_values.size(); ++i)
        m_values.at(i)->setText(m_list.text(entryRecord(i).columnName()));
    if (m_firstLoad->text() == QLatin1String("s"))
        udsel();
}

void EntryPage::udsel()
{
    auto empty = [this](int index) { return m_values.at(index)->text().isEmpty(); };
    // Focus the first empty field of a reading group; false when it is full.
    auto focusFirstEmpty = [&](int first) {
        for (int i = first; i < first + 3; ++i) {
            if (empty(i)) {
                m_host.focusControl(m_values.at(i));
                return true;
            }
        }
        return false;
    };
    constexpr int Ka1 = 0, Ka2 = 3, Ky1 = 6, Ky2 = 9, Tg = 12, Sch1 = 13;

    QString sc1;
    if (!focusFirstEmpty(Ka1))
        sc1 = QStringLiteral("ka1s");
    if (sc1 == QLatin1String("ka1s")) {
        if (!focusFirstEmpty(Ka2))
            sc1 = QStringLiteral("ka2s");
        if (sc1 == QLatin1String("ka1s") && !empty(Ky1))
            sc1 = QStringLiteral("ka2s");
    }
    if (sc1 == QLatin1String("ka2s") && !focusFirstEmpty(Ky1))
        sc1 = QStringLiteral("ky1s");
    if (sc1 == QLatin1String("ky1s")) {
        if (!focusFirstEmpty(Ky2))
            sc1 = QStringLiteral("ky2s");
        if (sc1 == QLatin1String("ky1s") && !empty(Tg))
            sc1 = QStringLiteral("ky2s");
    }
    if (sc1 == QLatin1String("ky2s")) {
        if (empty(Tg))
            m_host.focusControl(m_values.at(Tg));
        else
            sc1 = QStringLiteral("tgs");
    }
    if (sc1 == QLatin1String("tgs"))
        m_host.focusControl(m_values.at(Sch1));
    m_firstLoad->clear();
}

// Reads the date field as the date stepper does and rewrites it in the date
// text form; a text that is no date is told and left as typed.
bool EntryPage::normaliseDate()
{
    const QDate date = Clock::parseDate(m_date->text());
    if (!date.isValid()) {
        m_host.inform(QString::fromUtf16(EntryText::CheckDate));
        return false;
    }
    m_date->setText(Clock::dateText(date));
    return true;
}

void EntryPage::p01dtEEnter()
{
    if (!normaliseDate())
        m_date->setText(Clock::todayText());
    m_store.swh = QStringLiteral(" order by CNT ");
    uqpa1(1);
    m_host.setFocusColour(m_date, true);
    if (m_list.locate(QStringLiteral("DT"), m_date->text())) {
        m_mode->setText(QString::fromUtf16(EntryText::Modify));
    } else {
        m_mode->setText(QString::fromUtf16(EntryText::New));
        m_cnt->clear();
        uqpa1(2);
    }
    udpa1(2);
    m_host.setHint(QString::fromUtf16(DateHint));
}

void EntryPage::p01dtEExit()
{
    m_host.setFocusColour(m_date, false);
    m_host.setHint(QString());
}

void EntryPage::p01dtEKeyDown(int key, Qt::KeyboardModifiers mods)
{
    if (isArrow(key)) {
        QString text = m_date->text();
        Steppers::ucDt(text, key, mods, [this](const QString &message) { m_host.inform(message); });
        const QString today = Clock::todayText();
        if (text > today)
            text = today;
        m_date->setText(text);
        if (m_list.locate(QStringLiteral("DT"), text))
            udpa1(2);
        else
            udpa1(1);
    } else if (isReturn(key)) {
        m_host.focusControl(m_values.first());
    } else if (key == Qt::Key_Escape) {
        m_host.focusControl(m_pageControl);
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

// The reading and weight fields show their numbers in ASCII from the first
// step or save on, whatever form the input method typed them in.
void EntryPage::readNumberFields()
{
    const auto fields = entryFields();
    for (int i = 0; i < m_values.size(); ++i) {
        if (fields[i].step != EntryField::Step::Integer && fields[i].step != EntryField::Step::Decimal)
            continue;
        QString text = m_values.at(i)->text();
        Steppers::ucAsciiNumber(text);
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
        readNumberFields();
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
    Q_UNUSED(mods);
    QLineEdit *edit = m_values.at(index);
    if (isArrow(key)) {
        stepValue(index, key);
    } else if (isReturn(key)) {
        const EntryField &field = entryFields()[index];
        if (field.savesOnReturn)
            uqpa1(2);
        if (field.step == EntryField::Step::Memo)
            m_host.focusControl(m_date);
        else
            m_host.focusNext(edit);
    } else if (key == Qt::Key_Escape) {
        m_host.focusPrevious(edit);
    }
}
