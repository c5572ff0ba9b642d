#pragma once
#include <QColor>
#include <QFlags>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QString>

#include "print/engine/Units.h"

// A report definition as read from a template. Every length is in
// millimetres; a position is relative to the band (objects) or to the page's
// margins (bands).
namespace report {

enum class HAlign { Left, Center, Right, Block };
enum class VAlign { Top, Center, Bottom };

enum class FrameSide { Left = 1, Right = 2, Top = 4, Bottom = 8 };
Q_DECLARE_FLAGS(FrameSides, FrameSide)
Q_DECLARE_OPERATORS_FOR_FLAGS(FrameSides)

enum class FontStyle { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
Q_DECLARE_FLAGS(FontStyles, FontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(FontStyles)

struct Frame
{
    FrameSides sides;
    qreal width = mmFromUnits(1);
    bool operator==(const Frame &) const = default;
};

struct Font
{
    QString name = QStringLiteral("Arial");
    qreal size = 9.75; // points
    QColor color = Qt::black;
    FontStyles style;
    int charset = 1;
    bool operator==(const Font &) const = default;
};

// How a text object draws; a line uses only the frame's width.
struct Style
{
    Frame frame;
    Font font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool operator==(const Style &) const = default;
};

struct DisplayFormat
{
    enum class Kind { Text, Numeric, DateTime };
    Kind kind = Kind::Text;
    QString formatStr;
    bool operator==(const DisplayFormat &) const = default;
};

enum class ViewKind { Memo, Line };

struct View
{
    ViewKind kind = ViewKind::Memo;
    QString name;
    QRectF rect; // a line runs from rect.topLeft() to rect.bottomRight()
    Style style;
    DisplayFormat format;
    QString text;
    bool operator==(const View &) const = default;
};

enum class BandKind { ReportTitle, PageHeader, MasterData, ReportSummary };

struct Band
{
    BandKind kind = BandKind::MasterData;
    QString name;
    QRectF rect; // its top is only its place in the designer
    Frame frame;
    QString dataSet;
    QString dataSetName; // the dataset a master band iterates
    QList<View> views;
    bool operator==(const Band &) const = default;
};

enum class Orientation { Portrait, Landscape };

struct ReportPage
{
    QString name;
    qreal paperWidth = 210;
    qreal paperHeight = 297;
    int paperSize = 9; // the paper's code, 9 = A4
    Orientation orientation = Orientation::Portrait;
    QMarginsF margins = QMarginsF(10, 10, 10, 10);
    Font font;
    QList<Band> bands; // in the order of the file
    bool operator==(const ReportPage &) const = default;
};

struct DatasetEntry
{
    QString dataSet;
    QString dataSetName;
    bool operator==(const DatasetEntry &) const = default;
};

struct Definition
{
    QString version;
    QString printer;
    qreal previewZoom = 1;
    QList<DatasetEntry> datasets;
    QList<ReportPage> pages;
    bool operator==(const Definition &) const = default;
};

} // namespace report
