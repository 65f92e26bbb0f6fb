/*
 * Keeps the full text apart from the text QLabel displays, and recomputes the displayed one
 * whenever the text, the size or the font changes. Size hints come from the full text and the
 * font.
 */
#include "shared/components/MiddleElidedLabel.h"

#include <QEvent>
#include <QResizeEvent>

#include "shared/components/ElidedToolTip.h"

MiddleElidedLabel::MiddleElidedLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Takes its text's width when it can, and shortens down to a few characters when it cannot.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFullText(text);
}

void MiddleElidedLabel::setFullText(const QString &text)
{
    m_fullText = text;
    setAccessibleName(text);
    relayout();
    updateGeometry();
}

QSize MiddleElidedLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, fontMetrics().height()};
}

QSize MiddleElidedLabel::sizeHint() const
{
    // Measured on the full text: measuring the shortened one would keep the label from asking for
    // its width back once there is room.
    return {fontMetrics().horizontalAdvance(m_fullText) + 2, fontMetrics().height()};
}

void MiddleElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    relayout();
}

void MiddleElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
}

void MiddleElidedLabel::relayout()
{
    // A label without any width yet is elided as if it had one pixel.
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, std::max(contentsRect().width(), 1));
    // Setting a QLabel's text can trigger another layout pass, so an unchanged text is left alone.
    if (text() != shown)
        setText(shown);
    setElidedToolTip(*this, shown, m_fullText);
}

#include "moc_MiddleElidedLabel.cpp"
