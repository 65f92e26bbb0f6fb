#pragma once

#include <QWidget>

// A white area with rounded corners and a hairline outline that holds one preview: the
// content fills it, and the corners and outline are drawn over the content.
class RoundedPreviewFrame final : public QWidget
{
    Q_OBJECT

public:
    RoundedPreviewFrame(QWidget *content, qreal cornerRadius, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    qreal cornerRadius() const { return m_radius; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content;
    QWidget *m_overlay;
    qreal m_radius;
};
