#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

// A ring (32 points unless told otherwise): a faint full circle and, over it, an arc from the top
// running clockwise for the ratio, with a symbol in the middle. An unknown
// ratio draws the faint circle only.
class MiniGaugeRing final : public QWidget
{
    Q_OBJECT

public:
    MiniGaugeRing(const QString &symbol, const QColor &color, QWidget *parent = nullptr, int diameter = 32,
        qreal lineWidth = 3.5, int glyphSize = 13);

    void setRatio(std::optional<double> ratio);
    const std::optional<double> &ratio() const { return m_ratio; }
    // The share of the circle the arc covers: the ratio held between 0.02 and 1.
    static double arcFraction(double ratio);

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor m_color;
    std::optional<double> m_ratio;
    int m_diameter;
    qreal m_lineWidth;
    int m_glyphSize;
};
