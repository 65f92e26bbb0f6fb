#pragma once

#include <QColor>
#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/services/system/ProcessMemoryInfo.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class MonitorProcessRow;

// What the process tab shows: the screen's state for it.
struct MonitorProcessState
{
    QList<ProcessMemoryInfo> processes;
    bool isProcessCpuReady = false;
    int sortBy = 0;
    QString searchText;
    bool regularAppsOnly = false;
    std::optional<qint32> expandedProcessID;
    std::optional<qint64> cacheSize;
};

// The process tab's answers to the user.
struct MonitorProcessActions
{
    std::function<void(int sortBy)> sort;
    std::function<void(const QString &)> search;
    std::function<void(bool)> regularAppsOnly;
    std::function<void(const ProcessMemoryInfo &)> toggle;
    std::function<void(qint32 pid)> reveal;
    std::function<void(const ProcessMemoryInfo &)> terminate;
    std::function<void()> junkClean;
};

// The ranking of running applications. It lives as long as the screen: rows are kept by pid
// and updated in place, so focus, scrolling and the open panel survive each sample.
class MonitorProcessPanel final : public QWidget
{
    Q_OBJECT

public:
    MonitorProcessPanel(MonitorProcessActions actions, QWidget *parent = nullptr);

    void update(const MonitorProcessState &state);

    // The rows in the order shown.
    QList<MonitorProcessRow *> rows() const;

private:
    MonitorProcessActions m_actions;
    QButtonGroup *m_sort;
    QLineEdit *m_search;
    QPushButton *m_clear;
    QCheckBox *m_regularOnly;
    QVBoxLayout *m_list;
    QLabel *m_empty;
    QHash<qint32, MonitorProcessRow *> m_rows;
    QList<MonitorProcessRow *> m_order;
};

// One process: its summary line and, when expanded, its detail panel.
class MonitorProcessRow final : public QWidget
{
    Q_OBJECT

public:
    MonitorProcessRow(const MonitorProcessActions &actions, QWidget *parent);

    void update(const ProcessMemoryInfo &process, const MonitorProcessState &state);
    const ProcessMemoryInfo &process() const { return m_process; }
    bool isExpanded() const { return m_expanded; }

private:
    void rebuildDetails(const MonitorProcessState &state);

    const MonitorProcessActions &m_actions;
    ProcessMemoryInfo m_process;
    bool m_expanded = false;
    bool m_hasProcess = false;
    QString m_detailKey;
    QString m_chevronSymbol;
    QColor m_chevronColor;
    QPushButton *m_summary;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_badge;
    QLabel *m_insight;
    QLabel *m_memory;
    QLabel *m_cpuLabel;
    QLabel *m_cpu;
    QLabel *m_chevron;
    QWidget *m_divider;
    QWidget *m_details = nullptr;
    QVBoxLayout *m_card;
};
