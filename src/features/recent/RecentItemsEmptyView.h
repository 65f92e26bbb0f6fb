#pragma once

#include <QWidget>

#include <functional>

// Shown instead of the history list while no result file is available: a notice and four
// quick tool cards that open a tool directly, with no file handed over.
class RecentItemsEmptyView final : public QWidget
{
    Q_OBJECT

public:
    RecentItemsEmptyView(std::function<void(const QString &toolID)> openTool, QWidget *parent = nullptr);
};
