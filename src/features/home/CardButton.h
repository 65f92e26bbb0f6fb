#pragma once

#include <QBrush>
#include <QColor>
#include <QPointF>

#include <optional>

#include "shared/components/ContentButton.h"

// A plain button whose label is its child widgets, drawn on a rounded
// rectangle or capsule. The look may change while hovered.
class CardButton final : public ContentButton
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
    explicit CardButton(qreal cornerRadius, QWidget *parent = nullptr);

    void setLook(const Look &look);
    void setHoverLook(const Look &look);
    // Room kept below the shape for the largest shadow.
    int shadowRoom() const { return m_shadowRoom; }

Q_SIGNALS:
    void hoveredChanged(bool hovered);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void hoverChanged(bool hovered) override;

private:
    void updateShadowRoom();

    qreal m_radius;
    Look m_look;
    std::optional<Look> m_hoverLook;
    bool m_keyboardFocus = false;
    int m_shadowRoom = 0;
};
