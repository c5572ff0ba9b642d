/*
 * Turns focus changes and keys in two date fields into calls on the host and one apply callback.
 * The callback takes no arguments, so a stepped or typed date travels only as the field's text
 * until Return.
 */
#include "page/DateRange.h"

#include "entry/steppers/Steppers.h"
#include "page/PageControls.h"
#include "page/PageHost.h"

#include <QLineEdit>

using namespace PageControls;

DateRange::DateRange(QLineEdit *start, QLineEdit *end, QWidget *pageControl, PageHost &host, Apply apply)
    : m_start(start),
      m_end(end),
      m_pageControl(pageControl),
      m_host(host),
      m_apply(std::move(apply))
{
    for (QLineEdit *field : {m_start, m_end})
        askDirectInput(field, Qt::ImhDate | Qt::ImhPreferNumbers);
}

void DateRange::enter(QLineEdit *field)
{
    m_host.setFocusColour(field, true);
    m_host.setHint(QString::fromUtf16(DateHint));
}

void DateRange::leave(QLineEdit *field)
{
    m_host.setFocusColour(field, false);
    m_host.setHint(QString());
}

void DateRange::keyDown(QLineEdit *field, int key, Qt::KeyboardModifiers mods)
{
    if (isArrow(key)) {
        // Only the field's text changes; the range follows on Return.
        QString text = field->text();
        // The stepper works on a local copy, which then goes back into the field, and its messages
        // reach the person through the host.
        Steppers::ucDt(text, key, mods, [this](const QString &message) { m_host.inform(message); });
        field->setText(text);
    } else if (isReturn(key)) {
        // Applying comes first: if it throws, the focus stays in the field.
        m_apply();
        m_host.focusNext(field);
    } else if (key == Qt::Key_Escape) {
        if (field == m_start)
            m_host.focusControl(m_pageControl);
        else
            m_host.focusPrevious(field);
    }
}
