#pragma once

#include <QPushButton>

#include "core/models/ToolDefinition.h"

class QLabel;

// One tool of a gallery: icon, badge ("new" or the category), title, two
// lines of subtitle, an open hint and the tool's artwork. Clicking anywhere
// on it chooses the tool; hovering only changes its look.
class MacToolCard final : public QPushButton
{
    Q_OBJECT

public:
    MacToolCard(const ToolDefinition &tool, bool isNew, QWidget *parent = nullptr);

    const ToolDefinition &tool() const { return m_tool; }
    bool isHovered() const { return m_hovered; }
    // The artwork's colour saturation: slightly muted for document tools.
    static qreal artworkSaturation(ToolCategory category);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHovered(bool hovered);

    ToolDefinition m_tool;
    bool m_hovered = false;
    QLabel *m_openText = nullptr;
    QLabel *m_openSymbol = nullptr;
    QWidget *m_artwork = nullptr;
};
