#include "app/AccessibleNames.h"

#include "doctor/DoctorPageWidget.h"
#include "entry/EntryFields.h"
#include "page/PageControls.h"
#include "store/RecordFields.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

namespace {

// The fields and views the record description does not name.
const struct
{
    const char *control;
    const char16_t *name;
    const char16_t *description; // nullptr for none
} OtherControls[] = {
    {"dgpa", u"記録の一覧", nullptr},
    {"pc1dt1E", u"印刷する範囲の最初の日付", PageControls::DateHint},
    {"pc1dt2E", u"印刷する範囲の最後の日付（空なら最終日まで）", PageControls::DateHint},
    {"dgpc", u"印刷する記録の一覧", nullptr},
    {DoctorControls::Start, u"医師に見せる期間の最初の日付", PageControls::DateHint},
    {DoctorControls::End, u"医師に見せる期間の最後の日付", PageControls::DateHint},
    {DoctorControls::Name, u"まとめに印刷する氏名", nullptr},
    {DoctorControls::Target, u"家庭血圧の目標（この値未満）", nullptr},
    {DoctorControls::Chart, u"血圧の推移のグラフ", nullptr},
    {DoctorControls::Table, u"期間のまとめの表", nullptr},
};

// The labels that say something of the day the date field shows: a reader
// finds them from the date field, and hears what each one is.
const struct
{
    const char *label;
    const char16_t *description;
} DayLabels[] = {
    {"p01cntL", u"この日の記録番号"},
    {"p02ModL", u"この日の記録が新規か修正か"},
};

void name(QWidget &window, const char *control, const QString &text, const QString &description)
{
    QWidget *widget = PageControls::child<QWidget>(&window, control);
    widget->setAccessibleName(text);
    widget->setAccessibleDescription(description);
}

// "印刷(&P)" is read "印刷": the access key is for the keyboard.
QString withoutAccessKey(QString text)
{
    static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)$"));
    text.remove(accessKey);
    return text.remove(QLatin1Char('&'));
}

} // namespace

void AccessibleNames::apply(QWidget &window)
{
    // The date first, then the value fields in the order of the entry
    // table; the record number is shown by a label.
    size_t value = 0;
    for (const RecordField &field : RecordFields::all()) {
        if (field.kind == RecordField::Kind::RecordNumber)
            continue;
        const char16_t *hint =
            field.kind == RecordField::Kind::Date ? PageControls::DateHint : entryFields()[value++].hint;
        name(window, field.control, field.pageName(), QString::fromUtf16(hint));
    }
    for (const auto &control : OtherControls) {
        name(window, control.control, QString::fromUtf16(control.name),
             control.description ? QString::fromUtf16(control.description) : QString());
    }
    auto *day = PageControls::child<QWidget>(&window, "p01dtE");
    for (const auto &dayLabel : DayLabels) {
        auto *label = PageControls::child<QLabel>(&window, dayLabel.label);
        label->setBuddy(day);
        label->setAccessibleDescription(QString::fromUtf16(dayLabel.description));
    }
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (!button->text().isEmpty())
            button->setAccessibleName(withoutAccessKey(button->text()));
    }
}
