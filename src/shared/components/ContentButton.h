#pragma once

#include <QPushButton>

// A button whose label is its child widgets. Children never take the mouse, so
// a click anywhere, gaps included, presses the button; its size follows its
// layout; hovering is tracked so subclasses can change their look.
class ContentButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ContentButton(QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    // Called after the hover state changed.
    virtual void hoverChanged(bool hovered) { Q_UNUSED(hovered); }

private:
    void setHovered(bool hovered);

    bool m_hovered = false;
};
