#pragma once

#include <QAbstractButton>
#include <QColor>

// An on/off switch without a label, drawn as a track with a knob in `tint` while on. A switch
// that shows someone else's state puts itself back in its `clicked` handler and asks its owner.
class ToggleSwitch final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ToggleSwitch(const QColor &tint, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {44, 26}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_tint;
};
