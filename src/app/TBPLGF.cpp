#include "app/TBPLGF.h"

#include "app/AccessibleNames.h"
#include "app/AltKeys.h"
#include "app/Application.h"
#include "app/CsvImportAction.h"
#include "app/DataPage.h"
#include "app/FieldEdit.h"
#include "app/GridViews.h"
#include "app/MessageBoxes.h"
#include "app/RecordGrid.h"
#include "core/AppError.h"
#include "doctor/DoctorPage.h"
#include "doctor/DoctorPageWidget.h"
#include "entry/EntryPage.h"
#include "page/WindowPage.h"
#include "print/PrintPage.h"
#include "store/RecordFields.h"
#include "store/RecordList.h"
#include "store/RecordLoader.h"
#include "store/Store.h"
#include "store/Tdm.h"
#include "ui_BPLGF.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTimer>

namespace {

// Edit boxes, buttons, grids, the tab control, and any other control that
// asks for the keys by Tab, such as the doctor's chart box; panels and pages
// do not.
bool isTabStop(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractButton *>(w)
        || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTabWidget *>(w)
        || (w->focusPolicy() & Qt::TabFocus);
}

// What a character typed on the tab strip or a grid shows instead of
// vanishing.
constexpr char16_t NoFieldHint[] = u"ここでは入力できません。Tabキーで入力欄へ移ってください";

// The grids' titles by field, from the record description; the record
// number, first in the record list, has no title of its own and shows last.
QStringList gridTitles(const char16_t *RecordField::*title)
{
    QStringList titles;
    for (const RecordField &field : RecordFields::all())
        titles.append(QString::fromUtf16(field.*title));
    return titles;
}

// What a screen reader calls each column: the name the entry page gives
// the field.
QStringList spokenGridTitles()
{
    QStringList titles;
    for (const RecordField &field : RecordFields::all())
        titles.append(field.pageName());
    return titles;
}

} // namespace

TBPLGF::TBPLGF(QWidget *parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::TBPLGF>()),
      m_list(new RecordList(this))
{
    ui->setupUi(this);
    // A form holds no pixel sizes: the window font is 23 pixels high, the
    // mode label's 27.
    setFont(MessageBoxes::windowFont());
    ui->p02ModL->setFont(MessageBoxes::windowFont(27));
    scrollForm();
    // The doctor's page follows the print page; its edit boxes are the
    // window's own.
    m_doctorPage = new DoctorPageWidget([](QWidget *owner) { return new FieldEdit(owner); });
    ui->pc->insertTab(ui->pc->indexOf(ui->cts) + 1, m_doctorPage, QStringLiteral("グラフ"));

    connect(ui->a0bb, &QAbstractButton::clicked, this, &QWidget::close);
    // A focused button clicks on Return as well as on Space.
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        button->installEventFilter(this);

    // A click on a tab puts the focus on the tab strip, as the arrow keys
    // there do: the page switches and no field of it is entered, so no
    // handler runs. Left to Qt, the click would give the focus back to the
    // page's last focused field.
    ui->pc->tabBar()->setFocusPolicy(Qt::StrongFocus);
    connect(ui->pc, &QTabWidget::currentChanged, this, [this] {
        pcDrawTab();
        plainUnfocusedFields();
        for (const auto &page : m_pages) {
            if (page->widget() == ui->pc->currentWidget())
                guard([&page] { page->shown(); });
        }
    });
    pcDrawTab();
    // A page switch by keyboard ends as a tab click does.
    for (const auto &[keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this,
                [this, step = step] { guard([this, step] { switchPage(step); }); });
    }
    ui->pc->tabBar()->installEventFilter(this);

    setUpGrid(ui->dgpa, gridTitles(&RecordField::entryTitle), ui->p01dtE);
    setUpGrid(ui->dgpc, gridTitles(&RecordField::printTitle), ui->pc1dt2E);
    connect(m_list, &RecordList::currentRowChanged, this, &TBPLGF::syncGrids);
    connect(m_list, &RecordList::displayWidthsChanged, this, &TBPLGF::layOutColumns);
    AccessibleNames::apply(*this);
    fitToScreen();
}

TBPLGF::~TBPLGF() = default;

// The pages scroll where the screen is too small for the form, while the
// hint line and the close button below them stay in sight. The panels keep
// the width their fields are laid out in, so a narrow window scrolls across
// rather than cutting the fields off.
void TBPLGF::scrollForm()
{
    for (QFrame *panel : {ui->pa0101P, ui->pa0102P, ui->pb01P, ui->pc1P})
        panel->setMinimumWidth(panel->childrenRect().right() + 1 + panel->frameWidth());
    auto *scroll = new QScrollArea(ui->centralwidget);
    scroll->setObjectName(QStringLiteral("formScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    // The layout hands back the item that held the pages: it is ours to delete.
    delete ui->centralLayout->replaceWidget(ui->pc, scroll);
    scroll->setWidget(ui->pc);
    // The field that takes the keys is scrolled into sight, however the
    // focus came to it.
    connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget *, QWidget *now) {
        if (now && scroll->widget()->isAncestorOf(now))
            scroll->ensureWidgetVisible(now);
    });
}

// The window opens at the size the form was drawn for where the screen has
// room, smaller where it has not, centred in the room the desktop leaves.
// Before the window is shown its frame is not known: allow for a title bar
// and borders.
void TBPLGF::fitToScreen()
{
    const QRect room = screen()->availableGeometry();
    const QMargins frame(8, 40, 8, 8);
    const QSize size = QSize(902, 633).boundedTo(room.size().shrunkBy(frame));
    resize(size);
    const QPoint corner(room.x() + (room.width() - size.width() - frame.left() - frame.right()) / 2,
                        room.y() + (room.height() - size.height() - frame.top() - frame.bottom()) / 2);
    move(corner);
}

// Each page finds and connects its own controls; a control it names that
// the form lacks throws here, so every test that builds the window fails at
// its start.
void TBPLGF::attach(Tdm &dm)
{
    m_dm = &dm;
    m_store = std::make_unique<Store>(dm, this);
    m_loader = std::make_unique<RecordLoader>(*m_store, *m_list);
    m_entry = addPage(std::make_unique<EntryPage>(this, *m_store, *m_list, *m_loader, *this));
    m_print = addPage(std::make_unique<PrintPage>(this, *m_store, *m_list, *m_loader, *this));
    m_doctor = addPage(std::make_unique<DoctorPage>(*m_doctorPage, *m_store, *this));
    m_data = addPage(std::make_unique<DataPage>(this, *m_store, *m_loader, *this));
    listControls();
}

template<typename P>
P *TBPLGF::addPage(std::unique_ptr<P> page)
{
    P *added = page.get();
    m_pages.push_back(std::move(page));
    return added;
}

// The window's own controls, then each page's in the order of the tab strip.
void TBPLGF::listControls()
{
    m_controls = {ui->a0P, ui->a0bb, ui->pc};
    for (int tab = 0; tab < ui->pc->count(); ++tab) {
        for (const auto &page : m_pages) {
            if (page->widget() == ui->pc->widget(tab))
                m_controls.append(page->controls());
        }
    }
}

CsvImportAction &TBPLGF::csvImport()
{
    return m_data->importAction();
}

template<typename Handler>
void TBPLGF::guard(Handler &&handler)
{
    try {
        handler();
    } catch (const OperationAborted &) {
        // Already told to the person.
    } catch (const AppError &e) {
        showError(e.text());
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void TBPLGF::runGuarded(const std::function<void()> &handler)
{
    guard(handler);
}

void TBPLGF::showError(const QString &text)
{
    MessageBoxes::show(this, QMessageBox::Critical, windowTitle(), text);
}

void TBPLGF::inform(const QString &text)
{
    MessageBoxes::show(this, QMessageBox::NoIcon, windowTitle(), text);
}

void TBPLGF::setBusy(bool busy)
{
    if (busy && m_busy++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!busy && --m_busy == 0)
        QApplication::restoreOverrideCursor();
}

void TBPLGF::focusControl(QWidget *control)
{
    control->setFocus(Qt::OtherFocusReason);
}

void TBPLGF::focusNext(QWidget *from)
{
    moveFocus(from, 1);
}

void TBPLGF::focusPrevious(QWidget *from)
{
    moveFocus(from, -1);
}

void TBPLGF::moveFocus(QWidget *from, int direction)
{
    // The focus may sit in a control's inner part, such as the tab bar.
    int at = -1;
    for (QWidget *w = from; w && at < 0; w = w->parentWidget())
        at = int(m_controls.indexOf(w));
    const int n = int(m_controls.size());
    if (at < 0)
        at = direction > 0 ? n - 1 : 0;
    for (int step = 1; step < n; ++step) {
        QWidget *control = m_controls.at(((at + direction * step) % n + n) % n);
        if (isTabStop(control) && control->isVisible() && control->isEnabled()) {
            control->setFocus(direction > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void TBPLGF::setHint(const QString &text)
{
    ui->a0P->setText(text);
}

bool TBPLGF::confirm(const QString &question)
{
    return MessageBoxes::show(this, QMessageBox::Question, windowTitle(), question);
}

// The focus goes to the tab strip before the page changes, so the page left
// sees its field left and the page shown has no field entered: nothing is
// loaded, created or reloaded by the switch.
void TBPLGF::switchPage(int step)
{
    QTabBar *bar = ui->pc->tabBar();
    bar->setFocus(Qt::TabFocusReason);
    const int count = ui->pc->count();
    ui->pc->setCurrentIndex((ui->pc->currentIndex() + step + count) % count);
}

void TBPLGF::setFocusColour(QWidget *edit, bool focused)
{
    if (auto *field = qobject_cast<FieldEdit *>(edit))
        field->setFocusColour(focused);
}

bool TBPLGF::event(QEvent *event)
{
    const bool result = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate) {
        guard([this] { FormActivate(); });
        m_iconsDue = m_iconsDue || !m_iconsSet;
    } else if (event->type() == QEvent::UpdateRequest && m_iconsDue) {
        m_iconsDue = false;
        m_iconsSet = true;
        QTimer::singleShot(0, this, &TBPLGF::setIcons);
    }
    return result;
}

// Reading the icons' images loads every image plugin Qt has, to ask each
// whether it reads them: some 20 ms of CPU at a start. They are set once
// the first activation's day has been painted, so the person is not kept
// waiting for them.
void TBPLGF::setIcons()
{
    Application::setProgramIcon();
    ui->a0bb->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
}

void TBPLGF::FormActivate()
{
    if (ui->p01dtE->text() != QLatin1String("p01dtE") || m_startFailed || !m_store)
        return;
    try {
        m_store->uqCdb();
        m_store->uqCtbl(1);
    } catch (...) {
        // Shown once: the pages stay disabled and only closing is offered;
        // the next start of the program tries again.
        m_startFailed = true;
        ui->pc->setEnabled(false);
        clearPlaceholders();
        throw;
    }
    for (const auto &page : m_pages)
        page->start();
    ui->pc->setCurrentWidget(m_entry->widget());
    m_entry->takeKeys();
}

// The form's fields carry their own names until the first load fills them:
// a start that failed shows them empty instead.
void TBPLGF::clearPlaceholders()
{
    for (QLineEdit *edit : ui->pc->findChildren<QLineEdit *>()) {
        if (edit->text() == edit->objectName())
            edit->clear();
    }
    for (QLabel *label : ui->pc->findChildren<QLabel *>()) {
        if (label->text() == label->objectName())
            label->clear();
    }
}

void TBPLGF::closeEvent(QCloseEvent *event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

// What was typed on the entry page and not saved is saved before the window
// closes; when that save is refused the person was told why and decides,
// いいえ keeping the window and the typed values.
bool TBPLGF::mayClose()
{
    if (!m_entry || m_startFailed)
        return true;
    bool saved = false;
    guard([this, &saved] { saved = m_entry->saveTypedValues(); });
    return saved || confirm(QStringLiteral("入力した値は保存されていません。保存せずに閉じますか？"));
}

void TBPLGF::FormClose()
{
    if (m_dm)
        m_dm->disconnect();
}

bool TBPLGF::focusNextPrevChild(bool next)
{
    moveFocus(QApplication::focusWidget(), next ? 1 : -1);
    return true;
}

bool TBPLGF::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == ui->pc->tabBar()
        && isTypingKey(static_cast<QKeyEvent *>(event))) {
        setHint(QString::fromUtf16(NoFieldHint));
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *button = qobject_cast<QAbstractButton *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        // A check box moves on with Return; Space checks it.
        if (button && !qobject_cast<QCheckBox *>(button) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            button->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TBPLGF::pcDrawTab()
{
    QTabBar *bar = ui->pc->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        bar->setTabTextColor(i, i == bar->currentIndex() ? QColor(255, 0, 0) : QColor(0, 0, 0));
}

void TBPLGF::setUpGrid(RecordGrid *grid, const QStringList &titles, QWidget *escapeTarget)
{
    auto *model = new GridTitles(titles, spokenGridTitles(), grid);
    model->setSourceModel(m_list);
    grid->setModel(model);
    grid->setItemDelegate(new CurrentRowDelegate(*m_list, grid));
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!m_syncing && current.isValid())
            m_list->setCurrentRow(current.row());
    });
    connect(grid, &RecordGrid::olderWanted, this,
            [this, grid] { guard([this, grid] { grid->keepingPlace([this] { m_list->fetchOlder(); }); }); });
    connect(grid, &RecordGrid::typedAway, this, [this] { setHint(QString::fromUtf16(NoFieldHint)); });
    connect(grid, &RecordGrid::keyDown, this, [this, escapeTarget](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Escape)
            guard([this, escapeTarget] { focusControl(escapeTarget); });
    });
}

// After a page switch only the field that has the keys is yellow: the date
// field that the start left yellow beside the first reading turns plain.
void TBPLGF::plainUnfocusedFields()
{
    for (FieldEdit *field : findChildren<FieldEdit *>()) {
        if (!field->hasFocus())
            field->setFocusColour(false);
    }
}

void TBPLGF::syncGrids(int row)
{
    QScopedValueRollback<bool> syncing(m_syncing, true);
    for (RecordGrid *grid : {ui->dgpa, ui->dgpc}) {
        QAbstractItemModel *model = grid->model();
        // After a reload the header has not moved the record number last
        // yet: start on the date column by its field, not by its place.
        const int column =
            grid->currentIndex().isValid() ? grid->currentIndex().column() : m_list->fieldIndex(QStringLiteral("DT"));
        const QModelIndex index = row >= 0 ? model->index(row, qMax(0, column)) : QModelIndex();
        grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        grid->viewport()->update();
    }
}

void TBPLGF::layOutColumns()
{
    for (RecordGrid *grid : {ui->dgpa, ui->dgpc}) {
        QHeaderView *header = grid->horizontalHeader();
        if (header->count() > 1 && header->visualIndex(0) != header->count() - 1)
            header->moveSection(header->visualIndex(0), header->count() - 1);
        // A display width counts half-width characters of the grid's font.
        const int character = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        for (int column = 0; column < m_list->fieldCount(); ++column)
            grid->setColumnWidth(column, m_list->displayWidth(column) * character + 6);
    }
}
