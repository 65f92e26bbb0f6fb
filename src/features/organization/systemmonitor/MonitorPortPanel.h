#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "core/services/system/MonitorCommands.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// What the ports tab shows: the screen's state for it.
struct MonitorPortState
{
    QList<ListeningPortInfo> ports;
    bool isLoading = false;
    QString searchText;
};

// The ports tab's answers to the user.
struct MonitorPortActions
{
    std::function<void()> scan;
    std::function<void(const QString &)> search;
    std::function<void(const ListeningPortInfo &)> release;
};

// The listening ports. It lives as long as the screen: rows are kept by id and made as they
// scroll into view, since a machine can list hundreds.
class MonitorPortPanel final : public QWidget
{
    Q_OBJECT

public:
    // Rows made before any scrolling.
    static constexpr int firstRows = 40;

    MonitorPortPanel(MonitorPortActions actions, QWidget *parent = nullptr);

    void update(const MonitorPortState &state);

    // The ports the query keeps, and how many of them have rows so far.
    const QList<ListeningPortInfo> &filteredPorts() const { return m_filtered; }
    int rowCount() const { return int(m_order.size()); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void makeRows();
    QWidget *makeRow(const ListeningPortInfo &port);
    int wantedRows() const;

    MonitorPortActions m_actions;
    MonitorPortState m_state;
    bool m_hasState = false;
    QList<ListeningPortInfo> m_filtered;
    QPushButton *m_scan;
    QLineEdit *m_search;
    QPushButton *m_clear;
    QWidget *m_loading;
    QLabel *m_empty;
    QVBoxLayout *m_list;
    QHash<QString, std::pair<ListeningPortInfo, QWidget *>> m_rows;
    QList<QWidget *> m_order;
    QPointer<QScrollArea> m_scroll;
};
