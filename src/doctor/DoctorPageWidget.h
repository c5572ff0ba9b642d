#pragma once
#include <QWidget>
#include <functional>

class QLineEdit;

// The object names of the doctor's page's controls, in the window's naming:
// the page is built, looked up, wired and named for a screen reader by these.
namespace DoctorControls {
inline constexpr char Tab[] = "dts";
inline constexpr char Top[] = "pd1P";
inline constexpr char Start[] = "pd1dt1E";
inline constexpr char End[] = "pd1dt2E";
inline constexpr char LeaveOutFirst[] = "pd1skC";
inline constexpr char Pulse[] = "pd1plsC";
inline constexpr char Name[] = "pd1nmE";
inline constexpr char Target[] = "pd1tgE";
inline constexpr char SettingsNote[] = "pd1setL";
inline constexpr char Print[] = "pd1prtB";
inline constexpr char Bottom[] = "pd2P";
inline constexpr char Chart[] = "pd2chV";
inline constexpr char Table[] = "pd2sumV";
inline constexpr char Conclusion[] = "pd2vrdL";
inline constexpr char Outside[] = "pd2oorL";
} // namespace DoctorControls

// The doctor's page "グラフ", built in code: the period's two date fields,
// the check boxes "初日を除く" and "脈拍", the patient's name and the target
// with the line that says where they come from, the summary print button,
// the chart and the summary table with its conclusion in bold and its notes
// under it. Its controls carry the names of `DoctorControls` and are created
// in tab order. The window makes the edit boxes, so they follow its focus
// and key rules.
class DoctorPageWidget : public QWidget
{
    Q_OBJECT
public:
    using EditMaker = std::function<QLineEdit *(QWidget *parent)>;

    DoctorPageWidget(const EditMaker &makeEdit, QWidget *parent = nullptr);

    // The page and its controls but the labels, in tab order, each after its
    // container.
    const QList<QWidget *> &controls() const { return m_controls; }

private:
    template<typename T>
    T *named(T *widget, const char *name);

    QList<QWidget *> m_controls;
};
