// Bench only: the floor of the start-up. A Qt program that opens the log in
// the current directory, selects every row and column through the sqlite3 C
// API and shows them in a window with two table views; it prints the moment
// the window is active and painted, then leaves.
#include "Probe.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// Every row as UTF-8 in one buffer, turned into text only when shown.
class Rows : public QAbstractTableModel
{
public:
    bool load(const char *file)
    {
        sqlite3 *db = nullptr;
        sqlite3_stmt *query = nullptr;
        bool ok = sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(db, "select * from IBPLG order by CNT", -1, &query, nullptr) == SQLITE_OK;
        int rc = SQLITE_DONE;
        if (ok)
            m_columns = sqlite3_column_count(query);
        while (ok && (rc = sqlite3_step(query)) == SQLITE_ROW) {
            m_offsets.push_back(m_text.size());
            for (int i = 0; i < m_columns; ++i) {
                const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(query, i));
                m_text.append(value ? value : "", size_t(sqlite3_column_bytes(query, i)));
                m_offsets.push_back(m_text.size());
            }
        }
        sqlite3_finalize(query);
        sqlite3_close(db);
        return ok && rc == SQLITE_DONE;
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_offsets.size() / size_t(m_columns + 1));
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const size_t at = size_t(index.row()) * size_t(m_columns + 1) + size_t(index.column());
        return QString::fromUtf8(m_text.data() + m_offsets[at], qsizetype(m_offsets[at + 1] - m_offsets[at]));
    }

private:
    std::string m_text;
    std::vector<size_t> m_offsets;
    int m_columns = 0;
};

class Window : public QWidget
{
public:
    explicit Window(Rows &rows)
    {
        auto *layout = new QVBoxLayout(this);
        for (int i = 0; i < 2; ++i) {
            auto *view = new QTableView(this);
            view->setModel(&rows);
            view->setCurrentIndex(rows.index(rows.rowCount() - 1, 0));
            layout->addWidget(view);
        }
        resize(902, 633);
    }

protected:
    bool event(QEvent *event) override
    {
        const bool result = QWidget::event(event);
        if (event->type() == QEvent::WindowActivate && !m_done) {
            m_done = true;
            QTimer::singleShot(0, this, [] {
                QCoreApplication::processEvents();
                Probe::report("ready_ns", double(Probe::nowNs()));
                QCoreApplication::exit(0);
            });
        }
        return result;
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Rows rows;
    if (!rows.load("SQDB.DB")) {
        std::fprintf(stderr, "cannot read the log\n");
        return 1;
    }
    Window window(rows);
    window.show();
    return app.exec();
}
