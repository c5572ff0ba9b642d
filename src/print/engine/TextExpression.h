#pragma once
#include <QList>
#include <QString>

namespace report {

enum class AggregateFunction { Sum, Avg, Min, Max, Count };

// The values the engine itself gives a text: [Page] and [Page#], the page
// number; [TotalPages#], the page count; [Date] and [Time], the moment the
// build started; [Line#], the data row number, and [Line], the row number
// within its group.
enum class SystemVariable { Page, TotalPages, Date, Time, Line, LineInGroup };

// One piece of an object's text: literal text, a field reference such as
// [frxDBDataset1."KA1H"], an aggregate such as [Avg(<frxDBDataset1."KA1H">)]
// or [SUM(<ds."F">,MasterData1)], or a system variable such as [Page#].
struct TextPart
{
    enum class Kind { Literal, Field, Aggregate, Variable };
    Kind kind = Kind::Literal;
    QString literal;
    QString dataset;
    QString field; // empty for COUNT(Band), which counts rows
    AggregateFunction function = AggregateFunction::Sum;
    QString band; // the band an aggregate runs over; empty: the dataset's data band
    SystemVariable variable = SystemVariable::Page;
};

// An object's text split into its parts once, before any row is read.
struct ParsedText
{
    QList<TextPart> parts;
    QString error; // the first expression that cannot be read
};

ParsedText parseText(const QString &text);

// One side of a comparison: the object's own value (Value), a field
// reference, a number or a quoted text.
struct Operand
{
    enum class Kind { Value, Field, Number, Text };
    Kind kind = Kind::Value;
    QString dataset;
    QString field;
    double number = 0;
    QString text;
};

enum class ConditionOp { Or, And, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// A condition such as "(Value >= 135) and (<ds."KA1H"> < 200)": comparisons
// joined by "and" and "or" ("and" binds closer), in any letter case, with
// brackets. Nodes refer to their two sides by index: a comparison to
// operands, "and" and "or" to nodes.
struct Condition
{
    struct Node
    {
        ConditionOp op = ConditionOp::Equal;
        int left = 0;
        int right = 0;
    };
    QList<Node> nodes;
    QList<Operand> operands;
    int root = -1;
};

struct ParsedCondition
{
    Condition condition;
    QString error; // empty when the whole text was read
};

ParsedCondition parseCondition(const QString &text);

} // namespace report
