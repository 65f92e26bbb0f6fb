#pragma once

#include <QAbstractButton>

// The drop zone at the top of the video queue card: a symbol over a line of text in a dashed,
// rounded outline; teal while a drag hovers over the card. A press picks files.
class VideoDropHeader final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit VideoDropHeader(QWidget *parent = nullptr);

    void setTargeted(bool targeted);
    bool isTargeted() const { return m_targeted; }
    // The outline's colour now.
    QColor outlineColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshText();

    bool m_targeted = false;
};
