#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

// A 32-point ring: a faint full circle and, over it, an arc from the top
// running clockwise for the ratio, with a symbol in the middle. An unknown
// ratio draws the faint circle only.
class MacMiniGaugeRing final : public QWidget
{
    Q_OBJECT

public:
    MacMiniGaugeRing(const QString &symbol, const QColor &color, QWidget *parent = nullptr);

    void setRatio(std::optional<double> ratio);
    const std::optional<double> &ratio() const { return m_ratio; }
    // The share of the circle the arc covers: the ratio held between 0.02 and 1.
    static double arcFraction(double ratio);

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor m_color;
    std::optional<double> m_ratio;
};
