#pragma once
#include <QWidget>
#include <functional>

class QChart;
class QLineEdit;

// The doctor's page "グラフ", built in code: the period's two date fields,
// the check boxes "初日を除く" and "脈拍", the patient's name and the target
// with the line that says where they come from, the summary print button,
// the chart and the summary table with its conclusion in bold and its notes under it. Its controls carry
// object names, in the window's naming, and are created in tab order. The
// window makes the edit boxes, so they follow its focus and key rules.
class DoctorPageWidget : public QWidget
{
    Q_OBJECT
public:
    using EditMaker = std::function<QLineEdit *(QWidget *parent)>;

    DoctorPageWidget(const EditMaker &makeEdit, QWidget *parent = nullptr);

    // The page's controls but the labels, in tab order, each after its
    // container.
    static const QStringList &controlNames();
    QChart *chart() const { return m_chart; }

private:
    QChart *m_chart;
};
