#pragma once

#include <QColor>
#include <QWidget>

class QVBoxLayout;

// A raised card of a tool screen holding the screen's controls or results, padded 16 on
// every side. Put the content into `contentLayout()`.
class ToolSurfaceCard final : public QWidget
{
    Q_OBJECT

public:
    explicit ToolSurfaceCard(const QColor &tint, QWidget *parent = nullptr);

    QVBoxLayout *contentLayout() const { return m_layout; }
    // Padding between the surface's edge and its content; 16 unless changed.
    void setContentPadding(int padding);

    const QColor &tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_tint;
    QVBoxLayout *m_layout;
};
