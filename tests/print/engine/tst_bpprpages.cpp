#include <QtTest>

#include "EngineTestSupport.h"
#include "TestPaths.h"
#include "print/engine/BuiltinTemplate.h"
#include "print/engine/PageBuilder.h"
#include "print/engine/TemplateReader.h"

using namespace report;

// The shipped template's pages, item for item, against pages captured from
// the engine before it read more of the format: what a user added to the
// engine must not move, restyle or retext anything of the shipped report.
namespace {

QString number(qreal value)
{
    return QString::number(value, 'f', 2);
}

QString escaped(QString text)
{
    return text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\n', QStringLiteral("\\n"));
}

// One line per page and per item: everything a page is drawn from.
QStringList pageLines(const PreparedReport &report)
{
    QStringList lines;
    for (const PreparedPage &page : report.pages) {
        const QRectF paper = page.layout.fullRect(QPageLayout::Millimeter);
        lines.append(QStringLiteral("page %1 x %2").arg(number(paper.width()), number(paper.height())));
        for (const Item &item : page.items) {
            const ItemStyle &s = report.styleOf(item);
            const QRectF rect = item.rect();
            lines.append(QStringList{QString::number(int(item.kind)), report.nameOf(item), number(rect.left()),
                                     number(rect.top()), number(rect.width()), number(rect.height()), s.font.name,
                                     number(s.font.size), QString::number(s.font.style.toInt()), s.font.color.name(),
                                     QString::number(int(s.hAlign)), QString::number(int(s.vAlign)),
                                     QString::number(s.wordWrap), QString::number(s.frame.toInt()),
                                     number(s.pen.width / mmPerUnit), escaped(page.textOf(item).toString())}
                             .join(u'|'));
        }
    }
    lines.append(QStringLiteral("errors %1").arg(report.errors.join(u';')));
    return lines;
}

// Rows over three sheets: full and empty readings, the sample row, a memo
// longer than its cell.
TableDataset threeSheets()
{
    QList<QHash<QString, QString>> rows;
    for (int i = 0; i < 70; ++i) {
        QHash<QString, QString> row{{"DT", QDate(2024, 4, 1).addDays(i).toString("yyyy/MM/dd")}};
        for (int c = 0; c < readingFields.size(); ++c) {
            if ((i + c) % 7 != 3)
                row.insert(readingFields.at(c), QString::number(60 + (i * 7 + c * 5) % 90));
        }
        row.insert("TG", i % 3 ? QStringLiteral("59.%1").arg(i % 10) : QString());
        row.insert("MEM", i % 11 ? QString() : QString(60, u'長'));
        rows.append(row);
    }
    rows[5]["DT"] = QStringLiteral("記入例");
    // The second evening pulses then average 106.5 (6390 over 60 days): the
    // report rounds the half away from zero to 107, where rounding to even
    // would print 106.
    rows[7]["KY2M"] = QStringLiteral("134");
    return records(rows);
}

QStringList reference(const QString &name)
{
    QFile file(QStringLiteral(BPLG_TESTS_DIR "/print/engine/fixtures/%1").arg(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestBpprPages : public QObject
{
    Q_OBJECT

private slots:
    void sameAsBefore_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("builtin");
        QTest::addColumn<bool>("rows");
        QTest::newRow("file, three sheets") << "bppr-pages-70.txt" << false << true;
        QTest::newRow("file, no rows") << "bppr-pages-0.txt" << false << false;
        QTest::newRow("built in, three sheets") << "bppr-pages-70.txt" << true << true;
    }

    void sameAsBefore()
    {
        QFETCH(QString, reference);
        QFETCH(bool, builtin);
        QFETCH(bool, rows);
        Definition definition;
        if (builtin) {
            definition = builtinDefinition();
        } else {
            const ReadResult read = readTemplateFile(QStringLiteral(BPLG_DATA_DIR "/bppr.fr3"));
            QVERIFY2(read.definition, qPrintable(read.error));
            definition = *read.definition;
        }
        const TableDataset data = rows ? threeSheets() : records({});
        const QStringList lines = pageLines(build(definition, {{QStringLiteral("frxDBDataset1"), &data}}, {},
                                                  QDateTime(QDate(2024, 6, 30), QTime(9, 5))));
        const QStringList expected = ::reference(reference);
        if (lines != expected) {
            // Left beside the test for a diff against the reference.
            QFile out(QDir::current().filePath(reference));
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Text));
            out.write((lines.join(u'\n') + u'\n').toUtf8());
        }
        QVERIFY(expected.size() > 50);
        QCOMPARE(lines.size(), expected.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.at(i), expected.at(i));
    }
};

QTEST_MAIN(TestBpprPages)
#include "tst_bpprpages.moc"
