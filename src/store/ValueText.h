#pragma once
#include <QString>
#include <QVariant>

// The one place where a stored value becomes text, for the page, the grids,
// the CSV and the report alike. Integers are plain decimal, a REAL reads as
// SQLite itself writes it (60.0 stays 60.0, never "60"), NULL is empty text;
// no locale takes part.
QString valueText(const QVariant &value);
