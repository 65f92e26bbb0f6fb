#pragma once

#include <QLinearGradient>
#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>

#include "core/models/ToolDefinition.h"

class QGridLayout;
class QLabel;

// A heading and a grid of tool cards, filtered by the sidebar's search text.
class MacToolGalleryView final : public QWidget
{
    Q_OBJECT

public:
    MacToolGalleryView(const QString &title, const QString &subtitle, const QString &systemImage,
                       const QLinearGradient &gradient, QList<ToolDefinition> tools, const QString &searchText,
                       std::function<void(const QString &)> onSelectTool, QSet<QString> newToolIDs,
                       QWidget *parent = nullptr);

    // The tools whose title, subtitle or category title contains the trimmed text.
    static QList<ToolDefinition> filtered(const QList<ToolDefinition> &tools, const QString &searchText);

    static constexpr int minimumColumnWidth = 264;
    static constexpr int maximumColumnWidth = 400;
    static constexpr int spacing = 14;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutCards();

    QList<QWidget *> m_cards;
    QGridLayout *m_grid = nullptr;
    QWidget *m_gridHost = nullptr;
    int m_columns = 0;
};
