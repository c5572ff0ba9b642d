#include "doctor/DoctorPageWidget.h"

#include "store/LogSettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QLabel *label(QWidget *parent, const QString &text, const QRect &place)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(place);
    return l;
}

} // namespace

// Names a control; one that takes the focus (not a label) joins the page's
// controls in the order made.
template<typename T>
T *DoctorPageWidget::named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    if (!qobject_cast<QLabel *>(widget))
        m_controls.append(widget);
    return widget;
}

DoctorPageWidget::DoctorPageWidget(const EditMaker &makeEdit, QWidget *parent)
    : QWidget(parent)
{
    named(this, DoctorControls::Tab);
    auto *top = named(new QWidget(this), DoctorControls::Top);
    top->setFixedHeight(104);
    label(top, QStringLiteral("医師に見せる期間を指定してください"), QRect(16, 4, 816, 23));
    label(top, QStringLiteral("日付"), QRect(16, 35, 48, 23));
    QLineEdit *start = named(makeEdit(top), DoctorControls::Start);
    start->setGeometry(80, 32, 128, 31);
    label(top, QStringLiteral("から"), QRect(216, 35, 48, 23));
    QLineEdit *end = named(makeEdit(top), DoctorControls::End);
    end->setGeometry(272, 32, 128, 31);
    named(new QCheckBox(QStringLiteral("初日を除く"), top), DoctorControls::LeaveOutFirst)
        ->setGeometry(416, 34, 150, 27);
    named(new QCheckBox(QStringLiteral("脈拍"), top), DoctorControls::Pulse)->setGeometry(572, 34, 90, 27);
    // The log's own settings: the patient's name and the target.
    label(top, QStringLiteral("氏名"), QRect(16, 71, 48, 23));
    QLineEdit *name = named(makeEdit(top), DoctorControls::Name);
    name->setGeometry(80, 68, 320, 31);
    name->setMaxLength(LogSettings::NameLength);
    label(top, QStringLiteral("目標"), QRect(416, 71, 48, 23));
    QLineEdit *target = named(makeEdit(top), DoctorControls::Target);
    target->setGeometry(472, 68, 104, 31);
    label(top, QStringLiteral("未満"), QRect(582, 71, 48, 23));
    named(new QPushButton(QStringLiteral("まとめ印刷(&M)"), top), DoctorControls::Print)->setGeometry(672, 35, 200, 25);

    auto *bottom = named(new QWidget(this), DoctorControls::Bottom);
    // The chart's box: the chart's view comes into it when the page first
    // shows a period (TrendModule).
    auto *view = named(new QWidget(bottom), DoctorControls::Chart);
    view->setFocusPolicy(Qt::StrongFocus);
    (new QVBoxLayout(view))->setContentsMargins(0, 0, 0, 0);

    // The table's texts in a smaller font than the window's, so twenty rows
    // fit the page.
    QFont small = font();
    small.setPixelSize(14);
    auto *table = named(new QTableWidget(bottom), DoctorControls::Table);
    QFont smaller = small;
    smaller.setPixelSize(13);
    table->setFont(smaller);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setFont(smaller);
    auto *settingsNote = named(new QLabel(top), DoctorControls::SettingsNote);
    settingsNote->setGeometry(636, 66, 256, 36);
    settingsNote->setFont(small);
    settingsNote->setWordWrap(true);
    // The conclusion and the target's line, bold as on paper, over the
    // other notes.
    auto *conclusion = named(new QLabel(bottom), DoctorControls::Conclusion);
    QFont boldSmall = small;
    boldSmall.setBold(true);
    conclusion->setFont(boldSmall);
    conclusion->setWordWrap(true);
    conclusion->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *outside = named(new QLabel(bottom), DoctorControls::Outside);
    outside->setFont(small);
    outside->setWordWrap(true);
    // The notes wrap to the table's width rather than widen it.
    outside->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *side = new QVBoxLayout;
    side->addWidget(table);
    side->addWidget(conclusion);
    side->addWidget(outside);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(view, 1);
    row->addLayout(side, 0);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(top);
    page->addWidget(bottom, 1);
}
