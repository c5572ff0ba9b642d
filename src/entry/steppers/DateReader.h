#pragma once
#include <QDate>
#include <QStringView>

// Reads a date as a person types it in a date field, with or without an
// input method: "2025/3/5", "2025/03/05", "２０２６・１２・１０",
// "2026年12月10日", "2025-3-5", "2025.3.5", with spaces (ASCII or
// ideographic) around. The year has four digits, month and day one or two;
// both separators are the same, or 年 and 月 with an optional 日. Anything
// else, or a day the calendar lacks, is an invalid QDate.
namespace DateReader {

QDate read(QStringView text);

} // namespace DateReader
