/*
 * Draws a filled bar with a symbol and a title, and combines two independent flags, disabled and
 * loading, into one enabled state. Setters of the flags go through refreshState(), which also
 * hands on the focus and runs the spinner timer while the button is loading and visible. Showing
 * the button refreshes that state again, and hiding it stops the timer. For a wrapping title, the
 * height is worked out from the width and kept as the minimum height after each resize or title
 * change; painting uses the same measurements.
 */
#include "shared/components/PrimaryToolActionButton.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>
#include <QTimerEvent>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ElidedToolTip.h"
#include "shared/components/KeyboardRunFocus.h"

namespace {

constexpr int primaryGlyph = 16;
constexpr int primaryGap = 8;
constexpr int primaryVerticalPadding = 10;
constexpr int primaryHorizontalPadding = 16;
constexpr qreal primaryCornerRadius = 8;

} // namespace

PrimaryToolActionButton::PrimaryToolActionButton(
    const QString &title, const QString &systemImage, const QColor &tint, std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    // Kept out of QAbstractButton::setText, which would turn an "&" in a title into a shortcut.
    , m_title(AppLocalization::string(title))
    , m_systemImage(systemImage)
    , m_tint(tint)
{
    setAccessibleName(m_title);
    setFont(ComponentFont::sized(14, QFont::DemiBold));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Before any action: a press with the focus on the button hands the focus on to the run's result.
    connect(this, &QAbstractButton::clicked, this, [this] { KeyboardRunFocus::begin(this); });
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void PrimaryToolActionButton::setTitle(const QString &title)
{
    const QString text = AppLocalization::string(title);
    // Compares the looked-up text, so a key and a ready text that read the same count as no
    // change.
    if (text == m_title)
        return;
    m_title = text;
    setAccessibleName(m_title);
    // Comes before updateGeometry() so that the layout asks again with the new least height in
    // place.
    keepWrappedHeight();
    updateGeometry();
    update();
}

void PrimaryToolActionButton::setSystemImage(const QString &systemImage)
{
    if (systemImage == m_systemImage)
        return;
    m_systemImage = systemImage;
    update();
}

void PrimaryToolActionButton::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void PrimaryToolActionButton::setActionDisabled(bool disabled)
{
    m_isDisabled = disabled;
    refreshState();
}

void PrimaryToolActionButton::setLoading(bool loading)
{
    m_isLoading = loading;
    refreshState();
}

void PrimaryToolActionButton::refreshState()
{
    // The run's result takes the focus the disabled button loses.
    if (isEnabled() && (m_isLoading || m_isDisabled) && hasFocus())
        KeyboardRunFocus::begin(this);
    // Has to follow the focus check: Qt takes the focus off a widget as it is disabled, and
    // hasFocus() would then be false. With both flags set, clearing one leaves the button
    // disabled.
    setEnabled(!(m_isDisabled || m_isLoading));
    // A hidden button needs no frames; showEvent() comes back here and starts the timer if the
    // work still runs.
    if (m_isLoading && isVisible())
        m_spinnerTimer.start(ActivitySpinner::frameInterval, this);
    else
        m_spinnerTimer.stop();
    update();
}

qreal PrimaryToolActionButton::drawnOpacity() const
{
    return (m_isDisabled || m_isLoading) ? 0.6 : 1.0;
}

void PrimaryToolActionButton::setWrapsTitle(bool wraps)
{
    if (wraps == m_wrapsTitle)
        return;
    m_wrapsTitle = wraps;
    QSizePolicy policy = sizePolicy();
    // Layouts ask heightForWidth() only when the size policy says that the height depends on the
    // width.
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
    keepWrappedHeight();
    updateGeometry();
    update();
}

int PrimaryToolActionButton::titleRoom(int width)
{
    // Takes off both side paddings, the symbol and the gap: a width of 300 leaves 300 - 32 - 16 -
    // 8 = 244, and a width of 40 gives 0 instead of -16.
    return std::max(0, width - 2 * primaryHorizontalPadding - primaryGlyph - primaryGap);
}

QRect PrimaryToolActionButton::wrappedTitleBounds(int width) const
{
    // The rectangle is at least 1 wide, and so tall that only the width decides where lines break.
    return QFontMetrics(font()).boundingRect(
        QRect(0, 0, std::max(1, titleRoom(width)), 100000), Qt::AlignLeft | Qt::TextWordWrap, m_title);
}

int PrimaryToolActionButton::heightForWidth(int width) const
{
    if (!m_wrapsTitle)
        return sizeHint().height();
    // The symbol sets the least content height. A title wrapped to 34 px gives 34 + 20 = 54.
    return std::max(primaryGlyph, wrappedTitleBounds(width).height()) + 2 * primaryVerticalPadding;
}

QSize PrimaryToolActionButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int content = primaryGlyph + primaryGap + metrics.horizontalAdvance(m_title);
    return {
        content + 2 * primaryHorizontalPadding, std::max(primaryGlyph, metrics.height()) + 2 * primaryVerticalPadding};
}

QSize PrimaryToolActionButton::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    // Leaves the title out, so a layout may shrink the button to 16 + 32 = 48 px wide; painting
    // then elides the title.
    return {primaryGlyph + 2 * primaryHorizontalPadding,
        std::max(primaryGlyph, metrics.height()) + 2 * primaryVerticalPadding};
}

void PrimaryToolActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(drawnOpacity());
    const QRectF bar = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_tint);
    painter.drawRoundedRect(bar, primaryCornerRadius, primaryCornerRadius);
    // The focus ring lies inside the bar, with a radius smaller by 2 to follow the bar's corners.
    if (hasFocus()) {
        painter.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bar.adjusted(2.5, 2.5, -2.5, -2.5), primaryCornerRadius - 2, primaryCornerRadius - 2);
    }

    const QFontMetrics metrics(font());
    const int available = titleRoom(width());
    // A wrapping title that fits on one line takes the path below, so both modes look the same for
    // short titles.
    if (m_wrapsTitle && metrics.horizontalAdvance(m_title) > available) {
        const QRect bounds = wrappedTitleBounds(width());
        // Centres symbol, gap and text as one block, using the width the wrapped lines really take
        // rather than the room they had.
        const qreal left = (width() - (primaryGlyph + primaryGap + bounds.width())) / 2.0;
        paintSymbol(painter, QRectF(left, (height() - primaryGlyph) / 2.0, primaryGlyph, primaryGlyph));
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(QRectF(left + primaryGlyph + primaryGap, (height() - bounds.height()) / 2.0, bounds.width(),
                             bounds.height()),
            Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, m_title);
        // Nothing is cut here, so the shown and the full text are the same.
        setElidedToolTip(*this, m_title, m_title);
        return;
    }
    const QString title = metrics.elidedText(m_title, Qt::ElideRight, available);
    setElidedToolTip(*this, title, m_title);
    const int contentWidth = primaryGlyph + primaryGap + metrics.horizontalAdvance(title);
    // Centres symbol and title together: at a width of 300, a title of 100 gives a content of 124
    // and a left edge of 88.
    const qreal left = (width() - contentWidth) / 2.0;
    paintSymbol(painter, QRectF(left, (height() - primaryGlyph) / 2.0, primaryGlyph, primaryGlyph));
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(QRectF(left + primaryGlyph + primaryGap, 0, width() - left - primaryGlyph - primaryGap, height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
}

void PrimaryToolActionButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    keepWrappedHeight();
}

void PrimaryToolActionButton::keepWrappedHeight()
{
    const int least = m_wrapsTitle ? heightForWidth(width()) : 0;
    // Sets the height only when it differs. This runs from resizeEvent(), and a new minimum height
    // can cause another resize; at an unchanged width the second pass finds the same value and
    // stops. Without wrapping the value is 0, which lifts an earlier minimum.
    if (minimumHeight() != least)
        setMinimumHeight(least);
}

void PrimaryToolActionButton::paintSymbol(QPainter &painter, const QRectF &symbol) const
{
    if (m_isLoading)
        ActivitySpinner::paint(painter, symbol, Qt::white, m_spinnerPhase);
    else
        painter.drawPixmap(
            symbol.topLeft(), SystemSymbols::tinted(m_systemImage, primaryGlyph, Qt::white, devicePixelRatioF()));
}

void PrimaryToolActionButton::timerEvent(QTimerEvent *event)
{
    // QAbstractButton has timers of its own, so ids other than the spinner's go to it.
    if (event->timerId() != m_spinnerTimer.timerId()) {
        QAbstractButton::timerEvent(event);
        return;
    }
    // Stays within 0 to spokes - 1. Stopping the timer does not reset it, so the next run goes on
    // from the last phase.
    m_spinnerPhase = (m_spinnerPhase + 1) % ActivitySpinner::spokes;
    update();
}

void PrimaryToolActionButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

void PrimaryToolActionButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    refreshState();
}

void PrimaryToolActionButton::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    m_spinnerTimer.stop();
}

#include "moc_PrimaryToolActionButton.cpp"
