/*
 * Puts a page source on show in a dialog: two bars of commands, a message line and the page view,
 * while the source may still be building. After startBuilding, a timer calls buildSlice again and
 * again; each call builds for a few milliseconds, hands the new pages to the view and refreshes
 * the bars. updateState brings the counter, page field, zoom label and the print and save actions
 * in line with the view and the source. Printing and saving are only asked for by signals, which
 * whoever opened the dialog carries out.
 */
#include "print/ReportPreview.h"

#include "print/PageView.h"
#include "print/engine/PageSource.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A slice of building between events: short enough that the window answers.
constexpr int sliceMs = 15;

} // namespace

ReportPreview::ReportPreview(report::PageSource &source, QWidget *parent)
    : QDialog(parent),
      m_source(source),
      m_view(new PageView(source, this)),
      m_pageNumber(new QSpinBox(this)),
      m_counter(new QLabel(this)),
      m_zoomLabel(new QLabel(this)),
      m_message(new QLabel(this)),
      m_findStatus(new QLabel(this)),
      m_find(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    m_message->setObjectName(QStringLiteral("previewMessage"));
    m_message->setWordWrap(true);
    m_message->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pagingBar());
    layout->addWidget(zoomAndFindBar());
    layout->addWidget(m_message);
    layout->addWidget(m_view, 1);
    // Connected only after the bars are filled: setting the page field's range to 1..1 lifts its
    // value from 0 to 1, and that change would otherwise already call goTo.
    connectParts();

    setWindowState(Qt::WindowMaximized);
    // The view reads out the text of the page at its top.
    m_view->setAccessibleName(QStringLiteral("印刷の見本"));
    m_view->setFocus();
    // Needs m_print and m_savePdf, which pagingBar sets. Pages built before the dialog was made
    // are counted here, as no signal announces them.
    updateState();
}

// Print and save, then paging with the page number field between the
// backward and forward commands.
QToolBar *ReportPreview::pagingBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // One row per command: its name, its text and tooltip, its key.
    const Command file[] = {
        {"printAction", QStringLiteral("印刷"), QKeySequence(Qt::CTRL | Qt::Key_P), &ReportPreview::print},
        {"savePdfAction", QStringLiteral("PDFで保存"), QKeySequence(Qt::CTRL | Qt::Key_S), &ReportPreview::savePdf},
    };
    const Command backward[] = {
        {"firstPageAction", QStringLiteral("先頭ページ"), QKeySequence(Qt::CTRL | Qt::Key_Home),
         &ReportPreview::goFirst},
        {"previousPageAction", QStringLiteral("前のページ"), QKeySequence(Qt::Key_PageUp), &ReportPreview::goPrevious},
    };
    const Command forward[] = {
        {"nextPageAction", QStringLiteral("次のページ"), QKeySequence(Qt::Key_PageDown), &ReportPreview::goNext},
        {"lastPageAction", QStringLiteral("最後のページ"), QKeySequence(Qt::CTRL | Qt::Key_End),
         &ReportPreview::goLast},
    };
    const Command pageNumber = {"pageNumberAction", QStringLiteral("ページ番号"), QKeySequence(Qt::CTRL | Qt::Key_G),
                                &ReportPreview::focusPageNumber};

    for (const Command &command : file)
        addCommand(bar, command);
    // Found by the object names addCommand has just set; updateState enables and disables these
    // two.
    m_print = findChild<QAction *>(QStringLiteral("printAction"));
    m_savePdf = findChild<QAction *>(QStringLiteral("savePdfAction"));
    bar->addSeparator();
    for (const Command &command : backward)
        addCommand(bar, command);
    // The page number and find fields stand on the bars for their commands;
    // the commands' keys take the focus there.
    m_pageNumber->setObjectName(QStringLiteral("pageNumberBox"));
    m_pageNumber->setAccessibleName(QStringLiteral("ページ番号"));
    // The action is added to the dialog, not to the bar, so its key works without a button
    // appearing. The field stands in its place and borrows the tooltip, which names the key.
    m_pageNumber->setToolTip(addCommand(this, pageNumber)->toolTip());
    // Without this, typing 12 would go to page 1 on the first digit and to page 12 on the second;
    // now the value counts once it is entered or the field is left.
    m_pageNumber->setKeyboardTracking(false);
    m_pageNumber->setRange(1, 1);
    bar->addWidget(m_pageNumber);
    m_counter->setObjectName(QStringLiteral("pageCounter"));
    bar->addWidget(m_counter);
    for (const Command &command : forward)
        addCommand(bar, command);
    return bar;
}

// Zoom and find on a second row, so that every command shows on a narrow
// screen too.
QToolBar *ReportPreview::zoomAndFindBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar2"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const Command zooming[] = {
        {"zoomInAction", QStringLiteral("拡大"), QKeySequence(Qt::CTRL | Qt::Key_Plus), &ReportPreview::zoomIn},
        {"zoomOutAction", QStringLiteral("縮小"), QKeySequence(Qt::CTRL | Qt::Key_Minus), &ReportPreview::zoomOut},
        {"wholePageAction", QStringLiteral("ページ全体"), QKeySequence(Qt::CTRL | Qt::Key_1),
         &ReportPreview::wholePage},
        {"pageWidthAction", QStringLiteral("ページ幅"), QKeySequence(Qt::CTRL | Qt::Key_2), &ReportPreview::pageWidth},
        {"actualSizeAction", QStringLiteral("100%"), QKeySequence(Qt::CTRL | Qt::Key_0), &ReportPreview::actualSize},
    };
    const Command finding[] = {
        {"findAction", QStringLiteral("検索"), QKeySequence(Qt::CTRL | Qt::Key_F), &ReportPreview::focusFind},
        {"findNextAction", QStringLiteral("次を検索"), QKeySequence(Qt::Key_F3), &ReportPreview::findNext},
    };

    for (const Command &command : zooming)
        addCommand(bar, command);
    m_zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    bar->addWidget(m_zoomLabel);
    bar->addSeparator();
    m_find->setObjectName(QStringLiteral("findField"));
    m_find->setAccessibleName(QStringLiteral("検索する文字"));
    m_find->setPlaceholderText(QStringLiteral("検索する文字"));
    m_find->setMaximumWidth(200);
    for (const Command &command : finding) {
        // The find command gets no button either: its action goes to the dialog and the text field
        // takes its place on the bar, while findNext is added to the bar as a button.
        const bool field = command.run == &ReportPreview::focusFind;
        QAction *action = addCommand(field ? static_cast<QWidget *>(this) : bar, command);
        if (field) {
            m_find->setToolTip(action->toolTip());
            bar->addWidget(m_find);
        }
    }
    m_findStatus->setObjectName(QStringLiteral("findStatus"));
    bar->addWidget(m_findStatus);
    return bar;
}

void ReportPreview::connectParts()
{
    connect(m_view, &PageView::currentPageChanged, this, &ReportPreview::updateState);
    connect(m_view, &PageView::zoomChanged, this, &ReportPreview::updateState);
    connect(m_pageNumber, &QSpinBox::valueChanged, this, &ReportPreview::goTo);
    connect(m_find, &QLineEdit::returnPressed, this, &ReportPreview::findNext);
    connect(m_find, &QLineEdit::textChanged, this, [this] {
        // A changed text starts a new search at the page now in view; index -1 makes findNext
        // begin with that page's first text.
        m_findPage = std::max(0, m_view->currentPage());
        m_findIndex = -1;
    });
    // Interval 0 fires again as soon as waiting events are handled, so slices and the person's
    // input take turns.
    m_building.setInterval(0);
    connect(&m_building, &QTimer::timeout, this, &ReportPreview::buildSlice);
}

QAction *ReportPreview::addCommand(QWidget *holder, const Command &command)
{
    // The dialog owns the action; adding it to a holder does not pass on ownership.
    auto *action = new QAction(command.text, this);
    holder->addAction(action);
    action->setObjectName(QLatin1String(command.name));
    action->setShortcut(command.key);
    // The key works wherever the focus is in the window, also in the find or page number field.
    action->setShortcutContext(Qt::WindowShortcut);
    action->setToolTip(QStringLiteral("%1 (%2)").arg(command.text, command.key.toString(QKeySequence::NativeText)));
    connect(action, &QAction::triggered, this, command.run);
    return action;
}

// Building waits for the view's first paint, so that the pages already there are seen before more
// work begins. A source that has already ended returns at once and buildingEnded is not emitted
// for it, so the caller has to report that end itself.
void ReportPreview::startBuilding()
{
    if (m_source.state() != report::PageSource::State::Building)
        return;
    setCursor(Qt::BusyCursor);
    m_buildAfterPaint = true;
    // A scroll area paints on its viewport, so the filter has to watch that and not the view.
    m_view->viewport()->installEventFilter(this);
    // Should nothing be painted, building starts all the same.
    QTimer::singleShot(200, this, [this] {
        // The flag lets either the first paint or this fallback start the timer, whichever comes
        // first; the other then finds it false.
        if (m_buildAfterPaint) {
            m_buildAfterPaint = false;
            m_building.start();
        }
    });
    updateState();
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Paint && m_buildAfterPaint) {
        m_buildAfterPaint = false;
        // The timer fires only back in the event loop, so this paint is finished before the first
        // slice runs.
        m_building.start();
    }
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::buildSlice()
{
    m_source.buildMore(QDeadlineTimer(sliceMs));
    // Added before the state is looked at, so the pages of the last slice are shown too, also when
    // the source stopped early.
    m_view->addPages();
    if (m_source.state() != report::PageSource::State::Building) {
        // Stopped, and the bars brought up to date, before the signal: a receiver that opens a
        // message box runs an event loop, in which the timer would go on firing.
        m_building.stop();
        unsetCursor();
        updateState();
        emit buildingEnded();
        return;
    }
    updateState();
}

void ReportPreview::updateState()
{
    const int pages = m_view->pageCount();
    const int current = m_view->currentPage();
    const bool building = m_source.state() == report::PageSource::State::Building;
    // Pages count from 0 inside and from 1 on screen: index 2 of 10 reads 3 / 10, and no pages
    // read 0 / 0.
    QString counter = QStringLiteral(" %1 / %2 ").arg(pages ? current + 1 : 0).arg(pages);
    if (building)
        counter += QStringLiteral("（作成中…）");
    m_counter->setText(counter);
    {
        // Setting the field here only reports the current page. Unblocked, valueChanged would call
        // goTo and move the view while the person scrolls.
        const QSignalBlocker quiet(m_pageNumber);
        // The range comes before the value, because the field cuts a value down to its range: page
        // 12 would be held at 10 if the maximum were still 10.
        m_pageNumber->setRange(pages ? 1 : 0, std::max(1, pages));
        m_pageNumber->setValue(current + 1);
    }
    m_zoomLabel->setText(QStringLiteral(" %1% ").arg(qRound(m_view->zoom() * 100)));
    // Both stay disabled while pages are being built and after a stop, so part of a report is not
    // printed or saved as the whole.
    const bool whole = m_source.whole();
    m_print->setEnabled(whole);
    m_savePdf->setEnabled(whole);
    if (m_source.state() == report::PageSource::State::Stopped) {
        m_message->setText(m_source.stopMessage()
                           + QStringLiteral("\n途中までのページは見られますが、印刷と保存はできません。"));
        m_message->show();
    }
}

void ReportPreview::goFirst()
{
    m_view->showPage(0);
}

void ReportPreview::goPrevious()
{
    m_view->showPage(std::max(0, m_view->currentPage() - 1));
}

void ReportPreview::goNext()
{
    m_view->showPage(std::min(m_view->pageCount() - 1, m_view->currentPage() + 1));
}

void ReportPreview::goLast()
{
    // While building goes on, this is the last page the view has so far.
    m_view->showPage(m_view->pageCount() - 1);
}

void ReportPreview::goTo()
{
    m_view->showPage(m_pageNumber->value() - 1);
}

void ReportPreview::focusPageNumber()
{
    m_pageNumber->setFocus(Qt::ShortcutFocusReason);
    m_pageNumber->selectAll();
}

void ReportPreview::zoomIn()
{
    m_view->zoomIn();
}

void ReportPreview::zoomOut()
{
    m_view->zoomOut();
}

void ReportPreview::wholePage()
{
    m_view->setFit(PageView::Fit::WholePage);
}

void ReportPreview::pageWidth()
{
    m_view->setFit(PageView::Fit::Width);
}

void ReportPreview::actualSize()
{
    m_view->setZoom(1);
}

void ReportPreview::focusFind()
{
    m_find->setFocus(Qt::ShortcutFocusReason);
    m_find->selectAll();
}

// From just after the last match through every page shown, round to where
// it started.
void ReportPreview::findNext()
{
    const QString wanted = m_find->text();
    const int pages = m_view->pageCount();
    if (wanted.isEmpty() || pages == 0)
        return;
    int page = std::min(m_findPage, pages - 1);
    // Goes on after the last match; after a change of text, -1 + 1 starts at text 0.
    int from = m_findIndex + 1;
    // One visit more than there are pages, so the starting page comes up twice: first from the
    // text after the last match, at the end from its beginning. With 3 pages and the last match at
    // page 1, text 4, the order is page 1 from text 5, page 2, page 0, then page 1 from text 0. A
    // sole match is thus found again.
    for (int visited = 0; visited <= pages; ++visited) {
        const QList<report::PlacedText> texts = m_source.pageTexts(page);
        for (int i = from; i < texts.size(); ++i) {
            // Each placed text is compared by itself: words split over two texts do not match, and
            // a text holding the wanted words twice counts as one match.
            if (texts.at(i).text.contains(wanted, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findIndex = i;
                m_findStatus->clear();
                m_view->showMatch(page, texts.at(i).box);
                return;
            }
        }
        page = (page + 1) % pages;
        from = 0;
    }
    // Only pages built so far were searched. The last position is kept, so the same search can be
    // repeated once more pages are there.
    m_findStatus->setText(QStringLiteral(" 見つかりません"));
}

void ReportPreview::print()
{
    // Asks the source itself and does not rely on the action being disabled, since a receiver may
    // print at once.
    if (m_source.whole())
        emit printRequested();
}

void ReportPreview::savePdf()
{
    if (m_source.whole())
        emit savePdfRequested();
}
