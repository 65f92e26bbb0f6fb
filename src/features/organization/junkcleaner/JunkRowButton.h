#pragma once

#include <QAbstractButton>

// A flat button whose face is the widgets of its layout; pressable over its whole rectangle.
class JunkRowButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit JunkRowButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
