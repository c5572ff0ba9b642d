#pragma once
#include <QList>
#include <QString>

namespace report {

enum class AggregateFunction { Sum, Avg, Min, Max, Count };

// One piece of an object's text: literal text, a field reference such as
// [frxDBDataset1."KA1H"], or an aggregate such as
// [Avg(<frxDBDataset1."KA1H">)] or [SUM(<ds."F">,MasterData1)].
struct TextPart
{
    enum class Kind { Literal, Field, Aggregate };
    Kind kind = Kind::Literal;
    QString literal;
    QString dataset;
    QString field; // empty for COUNT(Band), which counts rows
    AggregateFunction function = AggregateFunction::Sum;
    QString band; // the band an aggregate runs over; empty: the dataset's data band
};

// An object's text split into its parts once, before any row is read.
struct ParsedText
{
    QList<TextPart> parts;
    QString error; // the first expression that cannot be read
};

ParsedText parseText(const QString &text);

} // namespace report
