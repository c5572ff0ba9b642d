#pragma once
#include <QDateTime>
#include <QDeadlineTimer>
#include <QHash>
#include <QString>
#include <memory>

#include "print/engine/Dataset.h"
#include "print/engine/Definition.h"
#include "print/engine/PreparedReport.h"

namespace report {

// What one build may hold. Past either bound the build stops with the pages
// built so far, so no template and no range can take the memory without end.
struct BuildLimits
{
    qsizetype items = 3'000'000;
    qsizetype characters = 30'000'000;
};

// Builds the pages of a report over its datasets, found by the names the
// template uses, a slice at a time so that the pages can be shown while the
// rest are built. Per template page: the title once at the top of the first
// sheet, the page header at the top of every sheet and the page footer at
// the bottom, above the bottom margin; each data band with its header, its
// groups (a new group where the group's field changes) and its footer, once
// per row of its dataset; the summary once at the end. Child bands follow
// the band that names them. A band that does not fit above the page footer
// starts a new sheet, which repeats the headers marked for it. Nothing grows
// with its text. [TotalPages#] is filled in when the last page is built.
// The datasets must outlive the builder; [Date] and [Time] show `moment`.
class ReportBuilder
{
public:
    ReportBuilder(const Definition &definition, const QHash<QString, const Dataset *> &datasets,
                  BuildLimits limits = {}, const QDateTime &moment = QDateTime::currentDateTime());
    ~ReportBuilder();
    ReportBuilder(const ReportBuilder &) = delete;
    ReportBuilder &operator=(const ReportBuilder &) = delete;

    // Builds until the deadline passes or the report ends; true while there
    // is more to build.
    bool buildUntil(const QDeadlineTimer &deadline);
    bool finished() const;
    // Stopped at a limit; the message says which.
    bool stopped() const;
    QString stopMessage() const;
    // The pages that will not change any more.
    int pagesDone() const;

    const PreparedReport &report() const;
    PreparedReport takeReport();

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

// The whole report at once.
PreparedReport build(const Definition &definition, const QHash<QString, const Dataset *> &datasets,
                     BuildLimits limits = {}, const QDateTime &moment = QDateTime::currentDateTime());

} // namespace report
