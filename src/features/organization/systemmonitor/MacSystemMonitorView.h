#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

#include "core/services/system/MacSystemMonitorService.h"
#include "features/organization/systemmonitor/MonitorJunkCleanSheet.h"
#include "features/organization/systemmonitor/SystemMonitorState.h"

class MonitorDashboard;
class MonitorPortPanel;
class MonitorProcessPanel;
class QVBoxLayout;

// The system monitor screen: it samples while shown (through its state) and shows the status
// bar, the gauges, the network and memory cards, the detail tabs and the outcome of the last
// action. Every part is kept and updated in place from the state; a part is built again only
// when what it was built from changed.
class MacSystemMonitorView final : public QWidget
{
    Q_OBJECT

public:
    explicit MacSystemMonitorView(
        QWidget *parent = nullptr, MacSystemMonitorService &service = MacSystemMonitorService::shared());
    ~MacSystemMonitorView() override;

    SystemMonitorState &state() { return m_state; }
    const SystemMonitorState &state() const { return m_state; }
    // Whether the junk-clean explanation's "remember" box is ticked.
    bool rememberChoice() const;
    MonitorProcessPanel *processPanel() const { return m_processPanel; }
    MonitorPortPanel *portPanel() const { return m_portPanel; }
    MonitorJunkCleanSheet *junkCleanSheet() const { return m_sheet; }

    // Explains the junk cleaner before opening it, unless the explanation is skipped.
    void requestJunkClean();
    // Ask before ending a process or a port's owner; any answer but the two actions ends nothing.
    void setProcessToTerminate(const std::optional<ProcessMemoryInfo> &process);
    void setPortToTerminate(const std::optional<ListeningPortInfo> &port);

    QSize sizeHint() const override { return {1180, 900}; }

Q_SIGNALS:
    // After every change of what the screen shows.
    void stateChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum class Mode { none, loading, unavailable, dashboard };

    void finishJunkCleanSheet(bool confirmed);
    void refresh();
    void replaceWidget(QWidget *&slot, QWidget *replacement, int index);

    SystemMonitorState m_state;
    QPointer<MonitorJunkCleanSheet> m_sheet;
    QVBoxLayout *m_column;
    // The column: the dashboard (or the loading card or the notice), the two tab panels, the
    // tail (hardware grid and feedback card).
    Mode m_mode = Mode::none;
    QWidget *m_content = nullptr;
    MonitorDashboard *m_dashboard = nullptr;
    MonitorProcessPanel *m_processPanel = nullptr;
    MonitorPortPanel *m_portPanel = nullptr;
    QWidget *m_tail = nullptr;
    QString m_tailKey;
};
