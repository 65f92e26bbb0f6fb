#pragma once

#include "core/models/MacSidebarDestination.h"
#include "features/home/MacDesktopRootView.h"

class QWidget;

// The sidebar destinations' screens that come from the features: the home dashboard, the system
// monitor, the recent items and the settings (MacDesktopRootView::DestinationScreens).
namespace DesktopDestinations {

// A new screen for `kind`; null for the destinations the root view builds itself.
QWidget *screen(
    MacSidebarDestination::Kind kind, const MacDesktopRootView::DestinationLinks &links, QWidget *parent = nullptr);

} // namespace DesktopDestinations
