#pragma once
#include <QString>

// The print button on the whole log in `dir`, through the real window:
// reports "first_page_ms", from the click to the first page painted in the
// preview, "built_ms" when every page is built, and "preview_peak_kb" after
// paging to the last page. With `pdf` it then saves the PDF from the
// preview: "pdf_ms" and "pdf_peak_kb", the peak while writing it.
namespace PreviewBench {

int ours(const QString &dir, bool pdf);

} // namespace PreviewBench
