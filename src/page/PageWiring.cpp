/*
 * Routes control events to page handlers through one call, run(), which hands them to the host's
 * guard. Edit boxes report through signals looked up by signature and end in three shared slots,
 * which find the handlers by sender(). Other controls report keys through an event filter, and
 * clicks through lambdas. Both tables are keyed by the control's address.
 */
#include "page/PageWiring.h"

#include "core/AppError.h"
#include "page/PageControls.h"
#include "page/PageHost.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>

namespace {

// Focus moves that are not the person's: the window losing or regaining
// the activation, or a popup.
bool isWindowFocusReason(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

PageWiring::PageWiring(PageHost &host)
    : m_host(host)
{
}

void PageWiring::run(const Handler &handler)
{
    m_host.runGuarded(handler);
}

// The window's edit boxes live above the pages: their reports are reached
// by their signatures, checked here.
void PageWiring::relay(QObject *control, const char *signal, const char *slot)
{
    const QMetaObject *from = control->metaObject();
    // The lookup is by text at run time, so the signature must match the declared one in Qt's
    // normalized form; a mismatch yields -1 and throws here.
    const int signalIndex = from->indexOfSignal(signal);
    if (signalIndex < 0) {
        throw AppError(
            QStringLiteral("%1 は %2 を知らせません").arg(control->objectName(), QString::fromLatin1(signal)));
    }
    const QMetaMethod target = metaObject()->method(metaObject()->indexOfSlot(slot));
    connect(control, from->method(signalIndex), this, target);
}

void PageWiring::field(QLineEdit *edit, Handler enter, Handler exit, KeyHandler keyDown)
{
    relay(edit, "entered(Qt::FocusReason)", "fieldEntered(Qt::FocusReason)");
    relay(edit, "left(Qt::FocusReason)", "fieldLeft(Qt::FocusReason)");
    relay(edit, "keyDown(int,Qt::KeyboardModifiers)", "fieldKeyDown(int,Qt::KeyboardModifiers)");
    // Stored only after the three relays succeed, so a box that lacks a signal leaves no entry
    // behind.
    m_fields.insert(edit, {std::move(enter), std::move(exit), std::move(keyDown)});
}

void PageWiring::fieldEntered(Qt::FocusReason reason)
{
    if (!isWindowFocusReason(reason))
        run(m_fields.value(sender()).enter);
}

void PageWiring::fieldLeft(Qt::FocusReason reason)
{
    if (!isWindowFocusReason(reason))
        run(m_fields.value(sender()).exit);
}

void PageWiring::fieldKeyDown(int key, Qt::KeyboardModifiers mods)
{
    // The lambda holds its own copy of the handler, so the call doesn't depend on the table entry
    // while it runs.
    run([handler = m_fields.value(sender()).keyDown, key, mods] { handler(key, mods); });
}

void PageWiring::click(QAbstractButton *button, Handler handler)
{
    connect(button, &QAbstractButton::clicked, this, [this, handler = std::move(handler)] { run(handler); });
}

void PageWiring::keys(QWidget *control, KeyHandler handler)
{
    m_keys.insert(control, std::move(handler));
    control->installEventFilter(this);
}

void PageWiring::rowChosen(QAbstractItemView *view, RowHandler handler)
{
    connect(view, &QAbstractItemView::clicked, this,
            [this, handler](const QModelIndex &index) { run([&handler, row = index.row()] { handler(row); }); });
    // This takes the view's single entry in m_keys, so a later keys() call on the same view would
    // replace Return's handling.
    keys(view, [view, handler](int key, Qt::KeyboardModifiers) {
        const QModelIndex current = view->currentIndex();
        if (PageControls::isReturn(key) && current.isValid())
            handler(current.row());
    });
}

bool PageWiring::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        run([handler = m_keys.value(watched), key = press->key(), mods = press->modifiers()] { handler(key, mods); });
    }
    // The base class returns false, so the control still receives the key after the handler has
    // run.
    return QObject::eventFilter(watched, event);
}
