#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

#include "features/organization/systemmonitor/MonitorPanels.h"

class QBoxLayout;
class QGridLayout;
class QPushButton;
class SystemMonitorState;

// The monitor's dashboard: the status bar, the four gauges, the network and memory cards and
// the tab buttons. It lives while samples have every figure; each refresh sets the figures of
// its cards in place and rebuilds a card only when what its builder took has changed.
class MonitorDashboard final : public QWidget
{
    Q_OBJECT

public:
    // `onJunkClean` asks before opening the junk cleaner.
    MonitorDashboard(SystemMonitorState &state, std::function<void()> onJunkClean, QWidget *parent = nullptr);

    void refresh();

private:
    // A card and the key of what it was built from.
    struct Card
    {
        QWidget *widget = nullptr;
        QString key;
    };
    // Puts `replacement` where the card's widget was (a new card goes at `index`).
    void replace(Card &card, QWidget *replacement, QBoxLayout *layout, int index, int stretch = 0);

    SystemMonitorState &m_state;
    std::function<void()> m_onJunkClean;
    QBoxLayout *m_layout;
    QGridLayout *m_gauges;
    QBoxLayout *m_split;
    Card m_statusBar;
    QList<Card> m_gaugeCards;
    QList<MonitorPanels::GaugeCardParts> m_gaugeParts;
    Card m_network;
    MonitorPanels::NetworkCardParts m_networkParts;
    Card m_memoryStorage;
    MonitorPanels::MemoryStorageCardParts m_memoryStorageParts;
    Card m_tabs;
    QPushButton *m_portsTab = nullptr;
};
