#pragma once

#include <QAbstractButton>
#include <QColor>

// The bordered buttons of the result card: a symbol and a one-line title centred in a tinted
// rounded bar, at least `minimumHeight` high and as wide as its space. Prominent buttons are
// filled with the tint and draw white. A title that does not fit shrinks to 85% of its size
// (when allowed) before it is cut with an ellipsis.
class ResultActionButton final : public QAbstractButton
{
    Q_OBJECT

public:
    // `title` is a localization key or a ready text.
    ResultActionButton(const QString &systemImage, const QString &title, const QColor &tint, QWidget *parent = nullptr);

    void setProminent(bool prominent);
    bool isProminent() const { return m_prominent; }
    void setShrinksTitle(bool shrinks);
    bool shrinksTitle() const { return m_shrinks; }
    void setMinimumHeight(int height);

    const QString &titleText() const { return m_title; }
    void setTitleText(const QString &title);
    const QString &systemImage() const { return m_systemImage; }
    const QColor &tint() const { return m_tint; }

    // The font the title is drawn in at `width` pixels for the label: the button font, or
    // down to 85% of it when the title is too long and may shrink.
    QFont titleFont(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int labelWidth(const QFont &font) const;

    QString m_systemImage;
    QString m_title;
    QColor m_tint;
    bool m_prominent = false;
    bool m_shrinks = true;
    bool m_hovered = false;
    int m_minimumHeight = 42;
};
