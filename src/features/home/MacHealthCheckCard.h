#pragma once

#include <QWidget>

#include <functional>

class MacHealthCheckModel;

// The health-check card of the home screen. This build has no check to run
// yet: the card names the feature and links to the system monitor.
class MacHealthCheckCard final : public QWidget
{
    Q_OBJECT

public:
    MacHealthCheckCard(MacHealthCheckModel &model, std::function<void()> onMonitor, QWidget *parent = nullptr);
};
