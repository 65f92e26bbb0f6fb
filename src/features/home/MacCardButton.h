#pragma once

#include <QBrush>
#include <QColor>
#include <QPointF>
#include <QPushButton>

#include <optional>

// A plain button whose label is its child widgets, drawn on a rounded
// rectangle or capsule. Children never take the mouse, so a click anywhere,
// gaps included, presses the button. The look may change while hovered.
class MacCardButton final : public QPushButton
{
    Q_OBJECT

public:
    struct Look
    {
        QBrush fill = QBrush(Qt::white);
        QColor outline = Qt::transparent;
        qreal outlineWidth = 1;
        QColor shadow = Qt::transparent;
        qreal shadowBlur = 0;
        QPointF shadowOffset;
    };

    // A negative radius draws a capsule.
    explicit MacCardButton(qreal cornerRadius, QWidget *parent = nullptr);

    void setLook(const Look &look);
    void setHoverLook(const Look &look);
    bool isHovered() const { return m_hovered; }
    // Room kept below the shape for the largest shadow.
    int shadowRoom() const { return m_shadowRoom; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void hoveredChanged(bool hovered);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void setHovered(bool hovered);
    void updateShadowRoom();

    qreal m_radius;
    Look m_look;
    std::optional<Look> m_hoverLook;
    bool m_hovered = false;
    bool m_keyboardFocus = false;
    int m_shadowRoom = 0;
};
