#pragma once

#include <QLinearGradient>
#include <QWidget>

// A rounded tile filled with a gradient and a white symbol on it.
class ToolIconTile final : public QWidget
{
    Q_OBJECT

public:
    ToolIconTile(const QString &systemImage, const QLinearGradient &gradient, int size, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_systemImage;
    QLinearGradient m_gradient;
    int m_size;
};
