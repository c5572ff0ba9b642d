#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "RecordRows.h"
#include "print/engine/Dataset.h"
#include "print/engine/PreparedReport.h"
#include "print/engine/Renderer.h"
#include "print/engine/Units.h"

#include <QImage>
#include <QPainter>

// A template around the given bands, written inline by a test. Line 4 holds
// the page element, so the first band starts on line 5.
inline QByteArray reportTemplate(const QString &bands, const QString &pageAttributes = {})
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<TfrxReport Version=\"1\">\n"
                          "<Datasets><item DataSet=\"d\" DataSetName=\"ds\"/></Datasets>\n"
                          "<TfrxReportPage Name=\"Page1\" %1>\n"
                          "%2\n"
                          "</TfrxReportPage>\n"
                          "</TfrxReport>\n")
        .arg(pageAttributes, bands)
        .toUtf8();
}

// A length in millimetres as the template stores it.
inline QString units(qreal mm)
{
    return QString::number(mm / report::mmPerUnit, 'f', 5);
}

// The record list's columns, as the program publishes them to the report.
inline const QStringList &recordFields = RecordRows::columns;

// The twelve reading columns, in the order of the report's grid.
inline const QStringList readingFields = recordFields.mid(2, 12);

// Records given by their non-empty fields.
inline report::TableDataset records(const QList<QHash<QString, QString>> &rows)
{
    QList<QStringList> table;
    for (const auto &row : rows) {
        QStringList cells;
        for (const QString &field : recordFields)
            cells.append(row.value(field));
        table.append(cells);
    }
    return report::TableDataset(recordFields, table);
}

// The texts of every item of that name, page after page.
inline QStringList textsOf(const report::PreparedReport &report, const QString &name)
{
    QStringList texts;
    for (const auto &page : report.pages) {
        for (const auto &item : page.items) {
            if (report.nameOf(item) == name)
                texts.append(page.textOf(item).toString());
        }
    }
    return texts;
}

// The items of that name on one page of the report.
inline QList<const report::Item *> itemsNamed(const report::PreparedReport &report, const report::PreparedPage &page,
                                              const QString &name)
{
    QList<const report::Item *> found;
    for (const auto &item : page.items) {
        if (report.nameOf(item) == name)
            found.append(&item);
    }
    return found;
}

// A page of a built report drawn on white at the given resolution.
inline QImage renderImage(const report::PreparedReport &report, qreal pixelsPerMm, int page = 0)
{
    const QSizeF paper = report.pages.at(page).layout.fullRect(QPageLayout::Millimeter).size();
    QImage image((paper * pixelsPerMm).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    report::renderPage(report, page, painter, pixelsPerMm);
    return image;
}
