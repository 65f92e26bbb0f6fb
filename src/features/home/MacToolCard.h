#pragma once

#include "core/models/ToolDefinition.h"
#include "shared/components/ContentButton.h"

class QLabel;

// One tool of a gallery: icon, badge ("new" or the category), title, two
// lines of subtitle, an open hint and the tool's artwork. Clicking anywhere
// on it chooses the tool; hovering only changes its look.
class MacToolCard final : public ContentButton
{
    Q_OBJECT

public:
    MacToolCard(const ToolDefinition &tool, bool isNew, QWidget *parent = nullptr);

    const ToolDefinition &tool() const { return m_tool; }
    // The artwork's colour saturation: slightly muted for document tools.
    static qreal artworkSaturation(ToolCategory category);

protected:
    void paintEvent(QPaintEvent *event) override;
    void hoverChanged(bool hovered) override;

private:
    ToolDefinition m_tool;
    QLabel *m_openText = nullptr;
    QLabel *m_openSymbol = nullptr;
    QWidget *m_artwork = nullptr;
};
