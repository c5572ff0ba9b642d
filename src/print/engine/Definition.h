#pragma once
#include <QByteArray>
#include <QColor>
#include <QFlags>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QStringList>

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
    QColor color = Qt::black;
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

// A text object's emphasis: while its condition holds, the text takes this
// font style and colour.
struct Highlight
{
    QString condition;
    FontStyles fontStyle;
    QColor fontColor = Qt::red;
    bool operator==(const Highlight &) const = default;
};

enum class ShapeKind { Rectangle, RoundRectangle, Ellipse };

// How a picture fills its box.
struct PictureFit
{
    bool stretched = true; // scaled to the box; else drawn at its own size
    bool keepAspect = true; // when scaled, within the box at its proportions
    bool center = false; // centred in the box rather than at its top left
    bool operator==(const PictureFit &) const = default;
};

enum class ViewKind { Memo, Line, Picture, Shape };

struct View
{
    ViewKind kind = ViewKind::Memo;
    QString name;
    QRectF rect; // a line runs from rect.topLeft() to rect.bottomRight()
    Style style;
    DisplayFormat format;
    QString text;
    QList<Highlight> highlights; // the first whose condition holds applies
    ShapeKind shape = ShapeKind::Rectangle;
    qreal curve = 0; // a rounded rectangle's corner radius
    QColor fill; // a shape's inside; invalid: not filled
    QByteArray picture; // the image file as the template holds it
    PictureFit fit;
    bool operator==(const View &) const = default;
};

enum class BandKind {
    ReportTitle,
    PageHeader,
    MasterData,
    ReportSummary,
    PageFooter,
    Header, // before the first row of its data band
    Footer, // after the last row of its data band
    GroupHeader,
    GroupFooter,
    Child, // prints only right after the band that names it
};

struct Band
{
    BandKind kind = BandKind::MasterData;
    QString name;
    QRectF rect; // its top is only its place in the designer
    Frame frame;
    QString dataSet;
    QString dataSetName; // the dataset a master band iterates
    QString child; // the child band printed right after this one
    QString condition; // a group header's: a new group when its value changes
    bool reprintOnNewPage = false; // a header repeated on every sheet of its rows
    bool startNewPage = false;
    bool printOnFirstPage = true; // page header and footer
    bool printOnLastPage = true;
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
    QStringList unread; // the elements not printed, as "TfrxChartView (Chart1)"
    bool operator==(const Definition &) const = default;
};

} // namespace report
