/*
 * Turns the bytes of an XML template into a Definition, or into a message saying where and why
 * that failed. The bytes are decoded to text first; then one stream reader walks root, page, band
 * and view in nested methods, each taking its element's attributes before moving on to the
 * children. A value that cannot be used throws ReadError, which readTemplate() turns into the
 * message. Elements and scripts the engine does not print are gathered in a list instead, and
 * reading goes on.
 */
#include "print/engine/TemplateReader.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <initializer_list>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace report {
namespace {

// Where reading stopped: the line, the element when one is to blame, and why.
struct ReadError
{
    // The element stays empty for broken XML and for errors of the whole file; the message then
    // gives the line alone.
    ReadError(qint64 at, QString why, QString blamed = {})
        : line(at),
          message(std::move(why)),
          element(std::move(blamed))
    {
    }

    qint64 line;
    QString message;
    QString element;
};

// Templates come from machines of many code pages, and older ones carry
// stray bytes that are invalid in the declared encoding: decode them to
// replacement characters instead of stopping there.
QString decodeLeniently(const QByteArray &bytes)
{
    // A byte order mark wins over the XML declaration; with neither, the text is taken as UTF-8.
    QByteArray encoding = "UTF-8";
    if (const auto fromBom = QStringConverter::encodingForData(bytes))
        encoding = QStringConverter::nameForEncoding(*fromBom);
    else {
        static const QRegularExpression declared(
            QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9._:\-]+)["'])"));
        // Latin-1 maps every byte to a character, so the search works before the encoding is
        // known. Only the first 200 bytes are looked at, as the declaration stands at the very
        // start.
        const auto match = declared.match(QString::fromLatin1(bytes.left(200)));
        if (match.hasMatch())
            encoding = match.captured(1).toLatin1();
    }
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid())
        throw ReadError{1, QStringLiteral("文字コード \"%1\" を読めません").arg(QString::fromLatin1(encoding))};
    QString text = decoder.decode(bytes);
    // Some decoders write control characters for bytes they cannot map,
    // and XML allows none of them.
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            c = QChar::ReplacementCharacter;
    }
    return text;
}

// An element as a message names it: its tag and, when it has one, its name.
QString elementLabel(const QXmlStreamReader &xml)
{
    const auto name = xml.attributes().value("Name"_L1);
    return name.isEmpty() ? QStringLiteral("<%1>").arg(xml.name())
                          : QStringLiteral("<%1 Name=\"%2\">").arg(xml.name(), name);
}

// The attributes of one element, read with the line they are on.
class Attributes
{
public:
    // Has to be made while the reader stands on a start element: attributes, line and label are
    // taken from it once, and later calls no longer depend on where the reader is.
    explicit Attributes(const QXmlStreamReader &xml)
        : m_attributes(xml.attributes()),
          m_line(xml.lineNumber()),
          m_element(elementLabel(xml))
    {
    }

    bool has(const QString &name) const { return m_attributes.hasAttribute(name); }
    QString text(const QString &name, const QString &absent = {}) const
    {
        // An attribute that is present but empty gives the empty text, not the fallback.
        return has(name) ? m_attributes.value(name).toString() : absent;
    }

    // Numbers are written with either decimal separator, depending on the
    // locale of the machine that saved the template.
    qreal number(const QString &name, qreal absent) const
    {
        if (!has(name))
            return absent;
        QString value = m_attributes.value(name).trimmed().toString();
        // "12,5" becomes "12.5". A value with both separators, such as "1.234,5", becomes
        // "1.234.5" and fails instead of being read as another number.
        value.replace(u',', u'.');
        bool ok = false;
        const qreal result = QLocale::c().toDouble(value, &ok);
        if (!ok)
            fail(name, QStringLiteral("数ではありません"));
        return result;
    }

    int integer(const QString &name, int absent) const
    {
        if (!has(name))
            return absent;
        bool ok = false;
        const int result = m_attributes.value(name).trimmed().toInt(&ok);
        if (!ok)
            fail(name, QStringLiteral("整数ではありません"));
        return result;
    }

    bool boolean(const QString &name, bool absent) const
    {
        // Other spellings, such as "1" or "0", stop the reading.
        return choice<bool>(name, {{"True", true}, {"False", false}}, absent);
    }

    // Finds the value that belongs to an attribute's word, whatever its case and with blanks
    // around it ignored. The fallback stands only for a missing attribute: a word outside the list
    // stops the reading with a message naming the words allowed.
    template<typename T>
    T choice(const QString &name, std::initializer_list<std::pair<const char *, T>> values, T absent) const
    {
        if (!has(name))
            return absent;
        const auto value = m_attributes.value(name).trimmed();
        for (const auto &[word, result] : values) {
            if (value.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0)
                return result;
        }
        QStringList words;
        for (const auto &entry : values)
            words.append(QString::fromLatin1(entry.first));
        // fail() always throws, so no value has to be returned after it.
        fail(name, words.join(u", ") + QStringLiteral(" のどれでもありません"));
    }

    // What is wrong with the attribute's value, said as "数ではありません".
    [[noreturn]] void fail(const QString &name, const QString &wrong) const
    {
        throw ReadError{m_line, QStringLiteral("%1=\"%2\": %3").arg(name, m_attributes.value(name), wrong), m_element};
    }

    qint64 line() const { return m_line; }

private:
    QXmlStreamAttributes m_attributes;
    qint64 m_line;
    QString m_element;
};

// Lengths in the file are in 1/96 inch.
QRectF readRect(const Attributes &a)
{
    // A missing measure counts as 0.
    return QRectF(mmFromUnits(a.number("Left"_L1, 0)), mmFromUnits(a.number("Top"_L1, 0)),
                  mmFromUnits(a.number("Width"_L1, 0)), mmFromUnits(a.number("Height"_L1, 0)));
}

// Colours are stored blue-green-red; negative values name the designer's
// system colours, which for text and lines are black.
QColor colorFromStored(int value)
{
    if (value < 0 || value > 0xFFFFFF)
        return Qt::black;
    // The lowest byte is red: 255 gives pure red, and 0xFF0000 gives pure blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// A background: "no colour" and the system colours leave it unfilled.
QColor fillColor(const Attributes &a)
{
    // Fill.BackColor wins where both are present. With neither, the -1 below leads to an invalid
    // colour, which stands for unfilled.
    const QString name = a.has("Fill.BackColor"_L1) ? QStringLiteral("Fill.BackColor") : QStringLiteral("Color");
    const int value = a.integer(name, -1);
    return value < 0 || value > 0xFFFFFF ? QColor() : colorFromStored(value);
}

Frame readFrame(const Attributes &a)
{
    Frame frame;
    const int sides = a.integer("Frame.Typ"_L1, 0);
    // Four flag bits give 0 to 15; anything else is refused before fromInt() could take in stray
    // bits.
    if (sides < 0 || sides > 15)
        a.fail("Frame.Typ"_L1, QStringLiteral("枠の辺の組み合わせではありません"));
    frame.sides = FrameSides::fromInt(sides);
    frame.width = mmFromUnits(a.number("Frame.Width"_L1, 1));
    if (a.has("Frame.Color"_L1))
        frame.color = colorFromStored(a.integer("Frame.Color"_L1, 0));
    return frame;
}

// Far above any printable character; keeps the height's sign flip in range.
constexpr int MaxFontHeight = 10000;

FontStyles readFontStyle(const Attributes &a, const QString &name, FontStyles absent)
{
    // The fallback takes the same path as a stored value, so a missing attribute gives back the
    // style handed in.
    const int style = a.integer(name, absent.toInt());
    if (style < 0 || style > 15)
        a.fail(name, QStringLiteral("文字飾りの組み合わせではありません"));
    return FontStyles::fromInt(style);
}

Font readFont(const Attributes &a, const Font &inherited)
{
    // Each attribute replaces only its own part, so a memo that stores just a height keeps the
    // name, colour, style and charset of the page's font.
    Font font = inherited;
    font.name = a.text("Font.Name"_L1, font.name);
    if (a.has("Font.Height"_L1)) {
        // Written negative: a character height in pixels at 96 dpi.
        const int height = a.integer("Font.Height"_L1, 0);
        if (height < -MaxFontHeight || height > MaxFontHeight)
            a.fail("Font.Height"_L1, QStringLiteral("文字の高さではありません"));
        // The sign is dropped: -16 and 16 both mean 16 pixels, which is 12 points at 96 dpi.
        font.size = qAbs(height) * pointsPerUnit;
    }
    if (a.has("Font.Color"_L1))
        font.color = colorFromStored(a.integer("Font.Color"_L1, 0));
    font.style = readFontStyle(a, QStringLiteral("Font.Style"), font.style);
    font.charset = a.integer("Font.Charset"_L1, font.charset);
    return font;
}

// One emphasis; `prefix` is "Highlight." where older templates keep a single
// one among the object's own attributes. None when it has no condition or
// leaves the font alone.
std::optional<Highlight> readHighlight(const Attributes &a, const QString &prefix)
{
    Highlight highlight;
    highlight.condition = a.text(prefix + "Condition"_L1).trimmed();
    // A missing ApplyFont counts as true, so only a stored False drops an emphasis that has a
    // condition.
    if (highlight.condition.isEmpty() || !a.boolean(prefix + "ApplyFont"_L1, true))
        return std::nullopt;
    // The fallback is no style at all, not the style of the memo's own font.
    highlight.fontStyle = readFontStyle(a, prefix + "Font.Style"_L1, {});
    if (a.has(prefix + "Font.Color"_L1))
        highlight.fontColor = colorFromStored(a.integer(prefix + "Font.Color"_L1, 0));
    return highlight;
}

// A picture is stored as the hex of its class name, given with its length
// in the first byte, and then its file, which some classes start with the
// file's length. The file is taken from its own signature on.
QByteArray pictureFile(const QString &hex)
{
    // fromHex() skips characters that are not hex digits, so line breaks inside the value do not
    // matter.
    const QByteArray data = QByteArray::fromHex(hex.toLatin1());
    qsizetype start = 0;
    const int nameLength = data.isEmpty() ? 0 : quint8(data.at(0));
    // The first byte counts as a name length only when it is below 64 and a T follows. The
    // signatures below start with 0x42, 0x89 or 0xFF, all above that bound, so a file stored
    // without a class name is searched from its front. A name of 10 letters puts start at 11, and
    // offsets 9 to 16 are then tried in turn.
    if (nameLength > 0 && nameLength < 64 && data.size() > nameLength && data.at(1) == 'T')
        start = 1 + nameLength;
    static const QByteArray signatures[] = {QByteArray("\x89PNG", 4), QByteArray("\xFF\xD8\xFF", 3),
                                            QByteArray("BM", 2)};
    // Up to a length of four bytes and a class name that is a byte longer
    // or shorter than its count says.
    for (qsizetype offset = qMax<qsizetype>(0, start - 2); offset <= start + 5 && offset < data.size(); ++offset) {
        for (const QByteArray &signature : signatures) {
            if (data.sliced(offset).startsWith(signature))
                return data.sliced(offset);
        }
    }
    // Without a known signature, everything after the name is passed on as it is. Empty data stays
    // empty, which placePicture() takes for an empty box.
    return data.sliced(qMin(start, data.size()));
}

// Reads one template: the stream only moves forward, so read() works once per object. Each method
// that reads a page, band or view is entered on its start tag and comes back with the reader on
// its end tag. The loops over children depend on this, since readNextStartElement() answers false
// at the parent's end tag. Names of unread elements gather in m_unread from all levels and go into
// the definition at the end.
class TemplateReader
{
public:
    explicit TemplateReader(const QString &text)
        : m_xml(text)
    {
    }

    Definition read();

private:
    void readDatasets(Definition &definition);
    ReportPage readPage();
    Band readBand(BandKind kind, const Font &pageFont);
    std::optional<View> readView(ViewKind kind, const Font &pageFont);
    void readMemo(const Attributes &a, View &view, const Font &pageFont);
    void readHighlights(View &view);
    void skipUnread();
    void checkXml() const;

    QXmlStreamReader m_xml;
    QStringList m_unread;
};

// An element under a page that is not listed here is reported as unread, along with everything
// inside it.
const std::initializer_list<std::pair<const char *, BandKind>> bandElements = {
    {"TfrxReportTitle", BandKind::ReportTitle}, {"TfrxPageHeader", BandKind::PageHeader},
    {"TfrxMasterData", BandKind::MasterData},   {"TfrxReportSummary", BandKind::ReportSummary},
    {"TfrxPageFooter", BandKind::PageFooter},   {"TfrxHeader", BandKind::Header},
    {"TfrxFooter", BandKind::Footer},           {"TfrxGroupHeader", BandKind::GroupHeader},
    {"TfrxGroupFooter", BandKind::GroupFooter}, {"TfrxChild", BandKind::Child},
};

// Both memo elements are read in the same way, so nothing after this table tells them apart.
const std::initializer_list<std::pair<const char *, ViewKind>> viewElements = {
    {"TfrxMemoView", ViewKind::Memo},       {"TfrxSysMemoView", ViewKind::Memo}, {"TfrxLineView", ViewKind::Line},
    {"TfrxPictureView", ViewKind::Picture}, {"TfrxShapeView", ViewKind::Shape},
};

// Parts of the root that hold no printed element.
const std::initializer_list<std::pair<const char *, bool>> quietRootElements = {
    {"Datasets", true},
    {"Variables", true},
    {"Style", true},
    {"TfrxDataPage", true},
};

// Looks an element up by its exact name, case included, unlike the attribute words in choice(). No
// value means the name is not in the table, and the caller decides whether to skip or report it.
// For the quiet root elements only the presence of a value counts, not the bool inside it.
template<typename T>
std::optional<T> elementKind(QStringView name, std::initializer_list<std::pair<const char *, T>> table)
{
    for (const auto &[element, kind] : table) {
        if (name == QLatin1StringView(element))
            return kind;
    }
    return std::nullopt;
}

// A script of the designer's empty form, "begin end.", does nothing.
bool scriptDoesSomething(QString script)
{
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    // All white space goes, so an empty form spread over several lines still compares equal.
    script.remove(blanks);
    return !script.isEmpty() && script.compare("beginend."_L1, Qt::CaseInsensitive) != 0;
}

// readNextStartElement() answers false both at an end tag and on broken XML. The loops over
// children therefore end with this check; without it, a file cut off in the middle would pass for
// a shorter template.
void TemplateReader::checkXml() const
{
    if (m_xml.hasError())
        throw ReadError{m_xml.lineNumber(), QStringLiteral("XML として読めません（%1）").arg(m_xml.errorString())};
}

// An element the engine does not print is named once, the rest of the
// template prints.
void TemplateReader::skipUnread()
{
    // The name is read first because skipping moves the reader to the end tag, which has no
    // attributes. The children are skipped too and not named one by one.
    const QString name = m_xml.attributes().value("Name"_L1).toString();
    m_unread.append(name.isEmpty() ? m_xml.name().toString() : QStringLiteral("%1 (%2)").arg(m_xml.name(), name));
    m_xml.skipCurrentElement();
}

Definition TemplateReader::read()
{
    if (!m_xml.readNextStartElement()) {
        // Throws when the reader met an error, so the message below is left for the case without
        // one.
        checkXml();
        throw ReadError{m_xml.lineNumber(), QStringLiteral("要素がひとつもありません")};
    }
    if (m_xml.name() != "TfrxReport"_L1) {
        throw ReadError{m_xml.lineNumber(),
                        QStringLiteral("帳票定義ではありません（一番外の要素が TfrxReport ではありません）"),
                        elementLabel(m_xml)};
    }
    const Attributes a(m_xml);
    Definition definition;
    definition.version = a.text("Version"_L1);
    definition.printer = a.text("PrintOptions.Printer"_L1);
    definition.previewZoom = a.number("PreviewOptions.Zoom"_L1, 1);
    // Scripts are never run.
    if (scriptDoesSomething(a.text("ScriptText.Text"_L1)))
        m_unread.append(QStringLiteral("ScriptText"));
    // Each branch has to use up its whole element, or the next turn would step into that element's
    // children and take them for parts of the root.
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == "Datasets"_L1)
            readDatasets(definition);
        else if (m_xml.name() == "TfrxReportPage"_L1)
            definition.pages.append(readPage());
        else if (elementKind(m_xml.name(), quietRootElements))
            m_xml.skipCurrentElement();
        else
            skipUnread();
    }
    checkXml();
    // Reading stops at the root's end tag: older files carry text after it.
    if (definition.pages.isEmpty())
        throw ReadError{m_xml.lineNumber(), QStringLiteral("帳票のページ（TfrxReportPage）がありません")};
    definition.unread = m_unread;
    return definition;
}

void TemplateReader::readDatasets(Definition &definition)
{
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == "item"_L1) {
            const Attributes a(m_xml);
            definition.datasets.append({a.text("DataSet"_L1), a.text("DataSetName"_L1)});
        }
        // Runs for items as well: their data is in their attributes, and the reader still has to
        // reach the end tag. Other elements here are passed over without being reported.
        m_xml.skipCurrentElement();
    }
    checkXml();
}

ReportPage TemplateReader::readPage()
{
    const Attributes a(m_xml);
    // The fallbacks below are the values a new page starts with, so a missing attribute leaves its
    // default in place.
    ReportPage page;
    page.name = a.text("Name"_L1);
    page.paperWidth = a.number("PaperWidth"_L1, page.paperWidth);
    page.paperHeight = a.number("PaperHeight"_L1, page.paperHeight);
    page.paperSize = a.integer("PaperSize"_L1, page.paperSize);
    page.orientation = a.choice<Orientation>(
        "Orientation"_L1, {{"poPortrait", Orientation::Portrait}, {"poLandscape", Orientation::Landscape}},
        page.orientation);
    page.margins =
        QMarginsF(a.number("LeftMargin"_L1, page.margins.left()), a.number("TopMargin"_L1, page.margins.top()),
                  a.number("RightMargin"_L1, page.margins.right()), a.number("BottomMargin"_L1, page.margins.bottom()));
    // Read before the bands, because their memos start from this font.
    page.font = readFont(a, page.font);
    while (m_xml.readNextStartElement()) {
        if (const auto kind = elementKind(m_xml.name(), bandElements))
            page.bands.append(readBand(*kind, page.font));
        else
            skipUnread();
    }
    checkXml();
    return page;
}

Band TemplateReader::readBand(BandKind kind, const Font &pageFont)
{
    const Attributes a(m_xml);
    Band band;
    band.kind = kind;
    band.name = a.text("Name"_L1);
    band.rect = readRect(a);
    band.frame = readFrame(a);
    // Data set and child stay plain names here; whether anything by that name exists is not
    // checked while reading.
    band.dataSet = a.text("DataSet"_L1);
    band.dataSetName = a.text("DataSetName"_L1);
    band.child = a.text("Child"_L1);
    band.condition = a.text("Condition"_L1).trimmed();
    band.reprintOnNewPage = a.boolean("ReprintOnNewPage"_L1, false);
    band.startNewPage = a.boolean("StartNewPage"_L1, false);
    band.printOnFirstPage = a.boolean("PrintOnFirstPage"_L1, true);
    band.printOnLastPage = a.boolean("PrintOnLastPage"_L1, true);
    while (m_xml.readNextStartElement()) {
        const auto viewKind = elementKind(m_xml.name(), viewElements);
        if (!viewKind) {
            skipUnread();
            continue;
        }
        // No view means readView() has already listed it as unread; the band goes on with the next
        // one.
        if (auto view = readView(*viewKind, pageFont))
            band.views.append(std::move(*view));
    }
    checkXml();
    return band;
}

// Every way out that returns has to leave the reader on the view's end tag. Memos get there
// through readHighlights(), which walks their children, and the other kinds through
// skipCurrentElement().
std::optional<View> TemplateReader::readView(ViewKind kind, const Font &pageFont)
{
    const Attributes a(m_xml);
    View view;
    view.kind = kind;
    view.name = a.text("Name"_L1);
    view.rect = readRect(a);
    view.style.frame = readFrame(a);
    switch (kind) {
    case ViewKind::Memo:
        readMemo(a, view, pageFont);
        readHighlights(view);
        return view;
    // A line needs nothing beyond the rectangle and frame read above.
    case ViewKind::Line:
        break;
    case ViewKind::Picture:
        view.picture = pictureFile(a.text("Picture.PropData"_L1));
        // With all three attributes missing, the picture fills as much of its box as its
        // proportions allow, from the top left corner.
        view.fit.stretched = a.boolean("Stretched"_L1, true);
        view.fit.keepAspect = a.boolean("KeepAspectRatio"_L1, true);
        view.fit.center = a.boolean("Center"_L1, false);
        break;
    case ViewKind::Shape: {
        // A missing attribute means a plain rectangle. An unknown shape is listed as unread
        // together with its word, and only this view is dropped.
        const QString shape = a.text("Shape"_L1, QStringLiteral("skRectangle")).trimmed();
        const auto shapeKind = elementKind(
            shape,
            std::initializer_list<std::pair<const char *, ShapeKind>>{{"skRectangle", ShapeKind::Rectangle},
                                                                      {"skRoundRectangle", ShapeKind::RoundRectangle},
                                                                      {"skEllipse", ShapeKind::Ellipse}});
        if (!shapeKind) {
            m_unread.append(QStringLiteral("%1 (%2) %3").arg(m_xml.name(), view.name, shape));
            m_xml.skipCurrentElement();
            checkXml();
            return std::nullopt;
        }
        view.shape = *shapeKind;
        view.curve = mmFromUnits(a.number("Curve"_L1, 0));
        view.fill = fillColor(a);
        break;
    }
    }
    m_xml.skipCurrentElement();
    checkXml();
    return view;
}

// Reads attributes only and does not move the reader, so readHighlights() can go through the
// memo's children afterwards.
void TemplateReader::readMemo(const Attributes &a, View &view, const Font &pageFont)
{
    view.style.font = readFont(a, pageFont);
    view.style.hAlign = a.choice<HAlign>("HAlign"_L1,
                                         {{"haLeft", HAlign::Left},
                                          {"haCenter", HAlign::Center},
                                          {"haRight", HAlign::Right},
                                          {"haBlock", HAlign::Block}},
                                         HAlign::Left);
    view.style.vAlign = a.choice<VAlign>(
        "VAlign"_L1, {{"vaTop", VAlign::Top}, {"vaCenter", VAlign::Center}, {"vaBottom", VAlign::Bottom}}, VAlign::Top);
    view.style.wordWrap = a.boolean("WordWrap"_L1, true);
    view.format.kind = a.choice<DisplayFormat::Kind>("DisplayFormat.Kind"_L1,
                                                     {{"fkText", DisplayFormat::Kind::Text},
                                                      {"fkNumeric", DisplayFormat::Kind::Numeric},
                                                      {"fkDateTime", DisplayFormat::Kind::DateTime}},
                                                     DisplayFormat::Kind::Text);
    view.format.formatStr = a.text("DisplayFormat.FormatStr"_L1);
    view.text = a.text("Text"_L1);
    // Comes before readHighlights() runs, so an emphasis kept among the attributes stands first in
    // the list.
    if (auto highlight = readHighlight(a, QStringLiteral("Highlight.")))
        view.highlights.append(*highlight);
}

// Newer templates list emphases as items of a Highlights element; the
// object's other elements (its formats) hold nothing drawn.
void TemplateReader::readHighlights(View &view)
{
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != "Highlights"_L1) {
            m_xml.skipCurrentElement();
            continue;
        }
        // Each child counts as an item whatever its element is called.
        while (m_xml.readNextStartElement()) {
            if (auto highlight = readHighlight(Attributes(m_xml), QString()))
                view.highlights.append(*highlight);
            // Needed whether or not an emphasis came back, so that the next turn finds the
            // following item and not a child of this one.
            m_xml.skipCurrentElement();
        }
    }
    checkXml();
}

} // namespace

// A ReadError goes no further than this function: the caller gets either a definition and no
// message, or no definition and a message that starts with the line.
ReadResult readTemplate(const QByteArray &bytes)
{
    try {
        TemplateReader reader(decodeLeniently(bytes));
        return {reader.read(), {}};
    } catch (const ReadError &e) {
        const QString where = e.element.isEmpty() ? QStringLiteral("%1 行目").arg(e.line)
                                                  : QStringLiteral("%1 行目 %2").arg(e.line).arg(e.element);
        return {std::nullopt, where + QStringLiteral(": ") + e.message};
    }
}

ReadResult readTemplateFile(const QString &path)
{
    QFile file(path);
    // Only this result sets the last flag, which tells a missing file from one that exists but
    // cannot be opened or read.
    if (!file.exists())
        return {std::nullopt, QStringLiteral("%1: ありません").arg(path), true};
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("%1: %2").arg(path, file.errorString())};
    ReadResult result = readTemplate(file.readAll());
    // The message from readTemplate() knows only the line and element, so the file's name is put
    // in front of it.
    if (!result.definition)
        result.error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), result.error);
    return result;
}

} // namespace report
