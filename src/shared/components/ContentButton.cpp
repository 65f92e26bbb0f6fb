/*
 * Turns a push button into a container for child widgets: sizes come from the layout when one is
 * set, and from QPushButton otherwise. event() makes polished children ignore the mouse, follows
 * hovering and answers tooltip requests itself, since the children can't. Other events, and the
 * ones it only observes, go on to QPushButton.
 */
#include "shared/components/ContentButton.h"

#include <QChildEvent>
#include <QHelpEvent>
#include <QLayout>
#include <QToolTip>

#include "shared/components/LineLimitedLabel.h"

ContentButton::ContentButton(QWidget *parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFlat(true);
    // Return and Enter press it as Space does, also outside a dialog.
    setAutoDefault(true);
}

QSize ContentButton::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QPushButton::sizeHint();
}

QSize ContentButton::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint();
}

bool ContentButton::hasHeightForWidth() const
{
    return layout() ? layout()->hasHeightForWidth() : QPushButton::hasHeightForWidth();
}

int ContentButton::heightForWidth(int width) const
{
    return layout() ? layout()->totalHeightForWidth(width) : QPushButton::heightForWidth(width);
}

bool ContentButton::event(QEvent *event)
{
    switch (event->type()) {
    // A child is fully constructed once it is polished, so the cast to QWidget finds it.
    case QEvent::ChildPolished:
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        break;
    case QEvent::HoverEnter:
        setHovered(true);
        break;
    case QEvent::HoverLeave:
        setHovered(false);
        break;
    case QEvent::ToolTip:
        // Children never take the mouse, so the button shows the whole texts its labels shortened.
        if (toolTip().isEmpty()) {
            // A tooltip set on the button wins; otherwise the visible labels' tooltips, nested
            // ones included, are joined one per line, and with none an open tooltip is hidden.
            QStringList texts;
            for (const LineLimitedLabel *label : findChildren<LineLimitedLabel *>()) {
                if (label->isVisible() && !label->toolTip().isEmpty())
                    texts << label->toolTip();
            }
            if (texts.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), texts.join(QLatin1Char('\n')), this);
            return true;
        }
        break;
    default:
        break;
    }
    return QPushButton::event(event);
}

void ContentButton::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    // Stored before the hook runs, so an override that reads isHovered() sees the new state.
    m_hovered = hovered;
    hoverChanged(hovered);
    update();
}

#include "moc_ContentButton.cpp"
