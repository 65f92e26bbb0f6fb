#pragma once

#include <QLinearGradient>
#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>

#include "core/models/ToolDefinition.h"

class AdaptiveGridLayout;

// A page of the catalogue: a header with icon, title, the match count while a
// search is typed, and subtitle, then a grid of tool cards filtered by the
// window's search text, or an empty state.
class MacToolGalleryView final : public QWidget
{
    Q_OBJECT

public:
    MacToolGalleryView(const QString &title, const QString &subtitle, const QString &systemImage,
        const QLinearGradient &gradient, QList<ToolDefinition> tools, const QString &searchText,
        std::function<void(const QString &)> onSelectTool, QSet<QString> newToolIDs, QWidget *parent = nullptr);

    // The tools whose title, subtitle or category title contains the trimmed text.
    static QList<ToolDefinition> filtered(const QList<ToolDefinition> &tools, const QString &searchText);

    static constexpr int minimumColumnWidth = 256;
    static constexpr int maximumColumnWidth = 400;
    static constexpr int spacing = 14;

    const QList<ToolDefinition> &filteredTools() const { return m_filtered; }
    // Columns of the grid as last laid out.
    int columnCount() const;

private:
    QList<ToolDefinition> m_filtered;
    AdaptiveGridLayout *m_grid = nullptr;
};
