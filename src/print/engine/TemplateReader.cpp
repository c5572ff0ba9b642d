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

struct ReadError
{
    qint64 line;
    QString message;
};

// Templates come from machines of many code pages, and older ones carry
// stray bytes that are invalid in the declared encoding: decode them to
// replacement characters instead of stopping there.
QString decodeLeniently(const QByteArray &bytes)
{
    QByteArray encoding = "UTF-8";
    if (const auto fromBom = QStringConverter::encodingForData(bytes))
        encoding = QStringConverter::nameForEncoding(*fromBom);
    else {
        static const QRegularExpression declared(
            QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9._:\-]+)["'])"));
        const auto match = declared.match(QString::fromLatin1(bytes.left(200)));
        if (match.hasMatch())
            encoding = match.captured(1).toLatin1();
    }
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid())
        throw ReadError{1, QStringLiteral("unknown encoding \"%1\"").arg(QString::fromLatin1(encoding))};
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

// The attributes of one element, read with the line they are on.
class Attributes
{
public:
    explicit Attributes(const QXmlStreamReader &xml)
        : m_attributes(xml.attributes()),
          m_line(xml.lineNumber())
    {
    }

    bool has(QLatin1StringView name) const { return m_attributes.hasAttribute(name); }
    QString text(QLatin1StringView name, const QString &absent = {}) const
    {
        return has(name) ? m_attributes.value(name).toString() : absent;
    }

    // Numbers are written with either decimal separator, depending on the
    // locale of the machine that saved the template.
    qreal number(QLatin1StringView name, qreal absent) const
    {
        if (!has(name))
            return absent;
        QString value = m_attributes.value(name).trimmed().toString();
        value.replace(u',', u'.');
        bool ok = false;
        const qreal result = QLocale::c().toDouble(value, &ok);
        if (!ok)
            fail(name, "a number");
        return result;
    }

    int integer(QLatin1StringView name, int absent) const
    {
        if (!has(name))
            return absent;
        bool ok = false;
        const int result = m_attributes.value(name).trimmed().toInt(&ok);
        if (!ok)
            fail(name, "a whole number");
        return result;
    }

    bool boolean(QLatin1StringView name, bool absent) const
    {
        return choice<bool>(name, {{"True", true}, {"False", false}}, absent);
    }

    template<typename T>
    T choice(QLatin1StringView name, std::initializer_list<std::pair<const char *, T>> values, T absent) const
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
        fail(name, "one of " + words.join(u", "));
    }

    [[noreturn]] void fail(QLatin1StringView name, const QString &expected) const
    {
        throw ReadError{m_line, QStringLiteral("%1 \"%2\" is not %3").arg(name, m_attributes.value(name), expected)};
    }

    qint64 line() const { return m_line; }

private:
    QXmlStreamAttributes m_attributes;
    qint64 m_line;
};

// Lengths in the file are in 1/96 inch.
QRectF readRect(const Attributes &a)
{
    return QRectF(mmFromUnits(a.number("Left"_L1, 0)), mmFromUnits(a.number("Top"_L1, 0)),
                  mmFromUnits(a.number("Width"_L1, 0)), mmFromUnits(a.number("Height"_L1, 0)));
}

Frame readFrame(const Attributes &a)
{
    Frame frame;
    const int sides = a.integer("Frame.Typ"_L1, 0);
    if (sides < 0 || sides > 15)
        a.fail("Frame.Typ"_L1, QStringLiteral("a set of frame sides"));
    frame.sides = FrameSides::fromInt(sides);
    frame.width = mmFromUnits(a.number("Frame.Width"_L1, 1));
    return frame;
}

// Colours are stored blue-green-red; negative values name the designer's
// system colours, which for text are black.
QColor colorFromStored(int value)
{
    if (value < 0 || value > 0xFFFFFF)
        return Qt::black;
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Far above any printable character; keeps the height's sign flip in range.
constexpr int MaxFontHeight = 10000;

Font readFont(const Attributes &a, const Font &inherited)
{
    Font font = inherited;
    font.name = a.text("Font.Name"_L1, font.name);
    if (a.has("Font.Height"_L1)) {
        // Written negative: a character height in pixels at 96 dpi.
        const int height = a.integer("Font.Height"_L1, 0);
        if (height < -MaxFontHeight || height > MaxFontHeight)
            a.fail("Font.Height"_L1, QStringLiteral("a character height"));
        font.size = qAbs(height) * pointsPerUnit;
    }
    if (a.has("Font.Color"_L1))
        font.color = colorFromStored(a.integer("Font.Color"_L1, 0));
    const int style = a.integer("Font.Style"_L1, font.style.toInt());
    if (style < 0 || style > 15)
        a.fail("Font.Style"_L1, QStringLiteral("a set of font styles"));
    font.style = FontStyles::fromInt(style);
    font.charset = a.integer("Font.Charset"_L1, font.charset);
    return font;
}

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
    View readView(ViewKind kind, const Font &pageFont);
    void checkXml() const;

    QXmlStreamReader m_xml;
};

const std::initializer_list<std::pair<const char *, BandKind>> bandElements = {
    {"TfrxReportTitle", BandKind::ReportTitle},
    {"TfrxPageHeader", BandKind::PageHeader},
    {"TfrxMasterData", BandKind::MasterData},
    {"TfrxReportSummary", BandKind::ReportSummary},
};

const std::initializer_list<std::pair<const char *, ViewKind>> viewElements = {
    {"TfrxMemoView", ViewKind::Memo},
    {"TfrxLineView", ViewKind::Line},
};

template<typename T>
std::optional<T> elementKind(QStringView name, std::initializer_list<std::pair<const char *, T>> table)
{
    for (const auto &[element, kind] : table) {
        if (name == QLatin1StringView(element))
            return kind;
    }
    return std::nullopt;
}

void TemplateReader::checkXml() const
{
    if (m_xml.hasError())
        throw ReadError{m_xml.lineNumber(), m_xml.errorString()};
}

Definition TemplateReader::read()
{
    if (!m_xml.readNextStartElement()) {
        checkXml();
        throw ReadError{m_xml.lineNumber(), QStringLiteral("no root element")};
    }
    if (m_xml.name() != "TfrxReport"_L1) {
        throw ReadError{m_xml.lineNumber(),
                        QStringLiteral("not a report template: the root element is <%1>").arg(m_xml.name())};
    }
    const Attributes a(m_xml);
    Definition definition;
    definition.version = a.text("Version"_L1);
    definition.printer = a.text("PrintOptions.Printer"_L1);
    definition.previewZoom = a.number("PreviewOptions.Zoom"_L1, 1);
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == "Datasets"_L1)
            readDatasets(definition);
        else if (m_xml.name() == "TfrxReportPage"_L1)
            definition.pages.append(readPage());
        else
            m_xml.skipCurrentElement();
    }
    checkXml();
    // Reading stops at the root's end tag: older files carry text after it.
    if (definition.pages.isEmpty())
        throw ReadError{m_xml.lineNumber(), QStringLiteral("the template holds no report page")};
    return definition;
}

void TemplateReader::readDatasets(Definition &definition)
{
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == "item"_L1) {
            const Attributes a(m_xml);
            definition.datasets.append({a.text("DataSet"_L1), a.text("DataSetName"_L1)});
        }
        m_xml.skipCurrentElement();
    }
    checkXml();
}

ReportPage TemplateReader::readPage()
{
    const Attributes a(m_xml);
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
    page.font = readFont(a, page.font);
    while (m_xml.readNextStartElement()) {
        if (const auto kind = elementKind(m_xml.name(), bandElements))
            page.bands.append(readBand(*kind, page.font));
        else
            m_xml.skipCurrentElement();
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
    band.dataSet = a.text("DataSet"_L1);
    band.dataSetName = a.text("DataSetName"_L1);
    while (m_xml.readNextStartElement()) {
        if (const auto viewKind = elementKind(m_xml.name(), viewElements))
            band.views.append(readView(*viewKind, pageFont));
        else
            m_xml.skipCurrentElement();
    }
    checkXml();
    return band;
}

View TemplateReader::readView(ViewKind kind, const Font &pageFont)
{
    const Attributes a(m_xml);
    View view;
    view.kind = kind;
    view.name = a.text("Name"_L1);
    view.rect = readRect(a);
    view.style.frame = readFrame(a);
    if (kind == ViewKind::Memo) {
        view.style.font = readFont(a, pageFont);
        view.style.hAlign = a.choice<HAlign>("HAlign"_L1,
                                             {{"haLeft", HAlign::Left},
                                              {"haCenter", HAlign::Center},
                                              {"haRight", HAlign::Right},
                                              {"haBlock", HAlign::Block}},
                                             HAlign::Left);
        view.style.vAlign = a.choice<VAlign>(
            "VAlign"_L1, {{"vaTop", VAlign::Top}, {"vaCenter", VAlign::Center}, {"vaBottom", VAlign::Bottom}},
            VAlign::Top);
        view.style.wordWrap = a.boolean("WordWrap"_L1, true);
        view.format.kind = a.choice<DisplayFormat::Kind>("DisplayFormat.Kind"_L1,
                                                         {{"fkText", DisplayFormat::Kind::Text},
                                                          {"fkNumeric", DisplayFormat::Kind::Numeric},
                                                          {"fkDateTime", DisplayFormat::Kind::DateTime}},
                                                         DisplayFormat::Kind::Text);
        view.format.formatStr = a.text("DisplayFormat.FormatStr"_L1);
        view.text = a.text("Text"_L1);
    }
    m_xml.skipCurrentElement();
    checkXml();
    return view;
}

} // namespace

ReadResult readTemplate(const QByteArray &bytes)
{
    try {
        TemplateReader reader(decodeLeniently(bytes));
        return {reader.read(), {}};
    } catch (const ReadError &e) {
        return {std::nullopt, QStringLiteral("line %1: %2").arg(e.line).arg(e.message)};
    }
}

ReadResult readTemplateFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {std::nullopt, QStringLiteral("%1: not found").arg(path), true};
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("%1: %2").arg(path, file.errorString())};
    ReadResult result = readTemplate(file.readAll());
    if (!result.definition)
        result.error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), result.error);
    return result;
}

} // namespace report
