#pragma once

#include "shared/components/ToolAutoRefresh.h"

class QWidget;

// Attaches reloading to a screen's content: F5 (the refresh key) while the content has focus
// stands in for pull to refresh, and the application coming back to the foreground reloads
// when asked for. Both share one guarded run; the returned object lives as long as `content`.
namespace ToolAutoRefreshModifier {

ToolAutoRefresh *apply(
    QWidget *content, bool allowsPullToRefresh, bool refreshesOnForeground, ToolAutoRefresh::Action action);

} // namespace ToolAutoRefreshModifier
