/*
 * A custom-painted button that shows one of two texts, depending on whether a drag is over it. It
 * takes no drops itself: its owner watches the drag and reports it through setTargeted(), which
 * changes the text, the outline and the accessible name together. Clicks and keyboard presses come
 * from QAbstractButton, and the owner connects to them.
 */
#include "shared/components/BatchDropHeader.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"

namespace {

constexpr int symbolSize = 26;
constexpr int padding = 16;

} // namespace

BatchDropHeader::BatchDropHeader(
    const QString &objectName, const QString &idleKey, const QString &symbol, QWidget *parent)
    : QAbstractButton(parent)
    , m_idleKey(idleKey)
    , m_symbol(symbol)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Needed here because the size hint and the accessible name are both made from the text.
    refreshText();
}

void BatchDropHeader::setTargeted(bool targeted)
{
    // Repeated reports of the same state stop here and cause no new text or repaint.
    if (targeted == m_targeted)
        return;
    m_targeted = targeted;
    refreshText();
    // The outline changes colour as well, so the repaint is asked for even if the two texts happen
    // to be equal.
    update();
}

QColor BatchDropHeader::outlineColor() const
{
    if (m_targeted)
        return AppTheme::teal();
    QColor secondary = AppTheme::mutedInk();
    secondary.setAlphaF(0.35f);
    return secondary;
}

void BatchDropHeader::refreshText()
{
    setText(AppLocalization::string(m_targeted ? QStringLiteral("mac-batch.drop.release") : m_idleKey));
    setAccessibleName(text());
}

QSize BatchDropHeader::sizeHint() const
{
    const QFontMetrics metrics(ComponentFont::subheadline(QFont::Medium));
    return {metrics.horizontalAdvance(text()) + 2 * padding, symbolSize + metrics.height() + 8 + 2 * padding};
}

void BatchDropHeader::changeEvent(QEvent *event)
{
    // The disabled look is only an opacity chosen in paintEvent(), so a change of state needs a
    // repaint.
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void BatchDropHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.6);
    // The 1.5 pen is centred on its path and reaches 0.75 to either side; the inset of 1 keeps it
    // from being cut off at the widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPen dashed(outlineColor(), 1.5);
    // Qt counts dash lengths in pen widths, so dividing by 1.5 gives dashes of 6 pixels and gaps
    // of 4.
    dashed.setDashPattern({6 / 1.5, 4 / 1.5});
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 12, 12);

    const QFont font = ComponentFont::subheadline(QFont::Medium);
    const QFontMetrics metrics(font);
    const int contentHeight = symbolSize + 8 + metrics.height();
    const int top = (height() - contentHeight) / 2;
    const qreal ratio = devicePixelRatioF();
    painter.drawPixmap(QPointF((width() - symbolSize) / 2.0, top),
        SystemSymbols::tinted(m_symbol, symbolSize, AppTheme::teal(), ratio));
    painter.setFont(font);
    painter.setPen(AppTheme::ink());
    // Text wider than the padded area ends in an ellipsis; a narrow card does not make it wrap or
    // spill over the outline.
    painter.drawText(QRect(padding, top + symbolSize + 8, width() - 2 * padding, metrics.height()), Qt::AlignCenter,
        metrics.elidedText(text(), Qt::ElideRight, width() - 2 * padding));
}

#include "moc_BatchDropHeader.cpp"
