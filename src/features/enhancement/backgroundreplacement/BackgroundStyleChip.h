#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QRectF>

#include "features/enhancement/backgroundreplacement/BackgroundStyle.h"

class QPainter;

// One background choice of the replacement card: a small swatch of the style and its name on a
// rounded chip, washed and outlined in the card's accent when it is the chosen style.
class BackgroundStyleChip final : public QAbstractButton
{
    Q_OBJECT

public:
    BackgroundStyleChip(BackgroundStyle style, bool selected, QWidget *parent = nullptr);

    BackgroundStyle style() const { return m_style; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The object name of a style's chip ("background-style-gradient").
    static QString nameOf(BackgroundStyle style);
    // The card accent: the selected chip, the card's tint and its header.
    static QColor accent();
    // Draws the style's swatch centred in `area`.
    static void paintSwatch(QPainter &painter, BackgroundStyle style, const QRectF &area, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent *event) override;
    // The screen's style decides what is checked, never a click.
    void nextCheckState() override { }

private:
    BackgroundStyle m_style;
};
