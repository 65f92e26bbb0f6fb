/*
 * Covers a screen with a dimmed backdrop and a centred card that reports progress and offers a
 * cancel button. A request enters through `setRequest`, which keeps it, lets the card update its
 * labels, bar, spinner and button, and then has `layoutCard` measure the result, because new texts
 * can change the height. `layoutCard` places and masks the scroll area, and `paintEvent` draws
 * shadow, fill and outline around that same rectangle. The card's widgets hold what is on show,
 * and the query methods read it back from them. `event` stops pointer input at the backdrop.
 */
#include "shared/components/ToolWaitOverlay.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/SoftShadow.h"

namespace {

constexpr qreal cardRadius = 28;

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Sets the two palette roles that labels and buttons use for text, so one helper serves both.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

// A rounded teal-tinted panel behind part of the card.
class TintedPanel final : public QWidget
{
public:
    TintedPanel(qreal alpha, qreal radius, QWidget *parent)
        : QWidget(parent)
        , m_fill(withAlpha(AppTheme::teal(), alpha))
        , m_radius(radius)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    QColor m_fill;
    qreal m_radius;
};

} // namespace

// Outside the anonymous namespace, as the card below holds them.
// A symbol drawn in one colour, centred in a fixed box.
class WaitSymbolView final : public QWidget
{
public:
    // The glyph size is independent of the box: in the 20 by 18 box of a guidance row, a glyph of
    // 15 starts at 2.5 and 1.5.
    WaitSymbolView(const QSize &box, int glyph, const QColor &color, QWidget *parent)
        : QWidget(parent)
        , m_glyph(glyph)
        , m_color(color)
    {
        setFixedSize(box);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setSymbol(const QString &symbol)
    {
        m_symbol = symbol;
        update();
    }
    const QString &symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(QPointF((width() - m_glyph) / 2.0, (height() - m_glyph) / 2.0),
            SystemSymbols::tinted(m_symbol, m_glyph, m_color, devicePixelRatioF()));
    }

private:
    QString m_symbol;
    int m_glyph;
    QColor m_color;
};

// The full-width cancel or pause button of the card.
class WaitCancelButton final : public QAbstractButton
{
public:
    explicit WaitCancelButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("tool-wait-cancel"));
        setFont(ComponentFont::subheadline(QFont::DemiBold));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setLabel(const QString &title, const QString &symbol)
    {
        m_title = title;
        setAccessibleName(title);
        m_symbol = symbol;
        // The width hint depends on the title, so the layout has to be told as well as the
        // painting.
        updateGeometry();
        update();
    }
    const QString &symbol() const { return m_symbol; }

    QSize sizeHint() const override
    {
        // A title 60 wide in a font 16 high gives 15 + 8 + 60 + 32 = 115 by max(15, 16) + 28 = 44.
        const QFontMetrics metrics(font());
        return {glyph + gap + metrics.horizontalAdvance(m_title) + 32, std::max(glyph, metrics.height()) + 28};
    }
    // The minimum leaves out the title, which `paintEvent` can shorten, so a long translation
    // cannot force the card wider.
    QSize minimumSizeHint() const override { return {glyph + 32, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor teal = AppTheme::teal();
        // A ring shows focus only; the rectangle is inset by 0.75, half the pen's 1.5, so the ring
        // is not cut off at the edges.
        painter.setPen(hasFocus() ? QPen(teal, 1.5) : QPen(Qt::NoPen));
        painter.setBrush(withAlpha(teal, isDown() ? 0.18 : 0.1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 16, 16);
        const QFontMetrics metrics(font());
        // Space for the title is the width less 32 of padding and 23 for glyph and gap; the lower
        // bound of 0 covers a button at its minimum of 47, where the sum would be -8.
        const QString title = metrics.elidedText(m_title, Qt::ElideRight, std::max(0, width() - 32 - glyph - gap));
        // Centres glyph and title as one group, measured after shortening. At a width of 300 with
        // a title 60 wide, the group of 83 starts at 108.5 and the text at 131.5.
        const qreal left = (width() - (glyph + gap + metrics.horizontalAdvance(title))) / 2.0;
        painter.drawPixmap(
            QPointF(left, (height() - glyph) / 2.0), SystemSymbols::tinted(m_symbol, glyph, teal, devicePixelRatioF()));
        painter.setPen(teal);
        painter.setFont(font());
        painter.drawText(QRectF(left + glyph + gap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    }

private:
    static constexpr int glyph = 15;
    static constexpr int gap = 8;
    QString m_title;
    QString m_symbol;
};

// The card's content: header, progress block, guidance and the cancel button.
class ToolWaitOverlayCard final : public QWidget
{
public:
    explicit ToolWaitOverlayCard(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("tool-wait-card"));
        const QColor teal = AppTheme::teal();
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(22);

        auto *header = new QHBoxLayout;
        header->setSpacing(14);
        auto *badge = new TintedPanel(0.1, 16, this);
        badge->setFixedSize(52, 52);
        m_symbol = new WaitSymbolView(QSize(52, 52), 26, teal, badge);
        header->addWidget(badge, 0, Qt::AlignVCenter);
        m_title = new QLabel(AppLocalization::string(QStringLiteral("wait.title")), this);
        m_title->setObjectName(QStringLiteral("tool-wait-title"));
        m_title->setTextFormat(Qt::PlainText);
        m_title->setWordWrap(true);
        m_title->setFont(ComponentFont::title3(QFont::Bold));
        setTextColor(m_title, AppTheme::ink());
        header->addWidget(m_title, 1, Qt::AlignVCenter);
        layout->addLayout(header);

        auto *progress = new TintedPanel(0.06, 16, this);
        progress->setObjectName(QStringLiteral("tool-wait-progress-block"));
        auto *progressLayout = new QVBoxLayout(progress);
        progressLayout->setContentsMargins(14, 14, 14, 14);
        progressLayout->setSpacing(10);
        auto *figures = new QHBoxLayout;
        figures->setSpacing(8);
        m_detail = new QLabel(progress);
        m_detail->setObjectName(QStringLiteral("tool-wait-detail"));
        m_detail->setTextFormat(Qt::PlainText);
        m_detail->setFont(ComponentFont::subheadline(QFont::DemiBold));
        setTextColor(m_detail, AppTheme::ink());
        m_percent = new QLabel(progress);
        m_percent->setObjectName(QStringLiteral("tool-wait-percent"));
        m_percent->setTextFormat(Qt::PlainText);
        m_percent->setFont(ComponentFont::subheadline(QFont::DemiBold));
        setTextColor(m_percent, teal);
        figures->addWidget(m_detail);
        // The stretch pins the percentage to the right edge, even while the detail label is
        // hidden.
        figures->addStretch(1);
        figures->addWidget(m_percent);
        progressLayout->addLayout(figures);
        m_bar = new QProgressBar(progress);
        m_bar->setAccessibleName(AppLocalization::string(QStringLiteral("common.progress")));
        m_bar->setObjectName(QStringLiteral("tool-wait-progress"));
        m_bar->setRange(0, barScale);
        m_bar->setTextVisible(false);
        m_bar->setFixedHeight(6);
        // `HexArgb` keeps the track's transparency, which a plain `name()` would drop. The radius
        // of 3 is half the fixed height of 6, giving round ends.
        m_bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 3px; background: %1; }"
                                            "QProgressBar::chunk { border-radius: 3px; background: %2; }")
                                 .arg(withAlpha(teal, 0.18).name(QColor::HexArgb), teal.name()));
        progressLayout->addWidget(m_bar);
        m_spinner = new ActivitySpinner(teal, 22, progress);
        m_spinner->setObjectName(QStringLiteral("tool-wait-spinner"));
        progressLayout->addWidget(m_spinner, 0, Qt::AlignHCenter);
        layout->addWidget(progress);

        auto *guidance = new QVBoxLayout;
        guidance->setSpacing(14);
        // The order matches the texts that `show` writes: duration, desktop, interaction.
        const QString symbols[3]
            = {QStringLiteral("clock"), QStringLiteral("rectangle.on.rectangle"), QStringLiteral("hand.raised")};
        for (int i = 0; i < 3; ++i) {
            auto *row = new QHBoxLayout;
            row->setSpacing(10);
            auto *symbol = new WaitSymbolView(QSize(20, 18), 15, withAlpha(teal, 0.85), this);
            symbol->setSymbol(symbols[i]);
            row->addWidget(symbol, 0, Qt::AlignTop);
            m_guidance[i] = new QLabel(this);
            m_guidance[i]->setObjectName(QStringLiteral("tool-wait-guidance-%1").arg(i + 1));
            m_guidance[i]->setTextFormat(Qt::PlainText);
            m_guidance[i]->setWordWrap(true);
            m_guidance[i]->setFont(ComponentFont::subheadline());
            setTextColor(m_guidance[i], AppTheme::mutedInk());
            row->addWidget(m_guidance[i], 1);
            guidance->addLayout(row);
        }
        layout->addLayout(guidance);

        m_cancel = new WaitCancelButton(this);
        layout->addWidget(m_cancel);
        // The button is wired once and looks up the action at click time, so a new request needs
        // no reconnecting.
        connect(m_cancel, &QAbstractButton::clicked, this, [this] {
            // A copy: the action may end the wait and replace the request.
            const std::function<void()> cancel = m_cancelAction;
            if (cancel)
                cancel();
        });
    }

    // Brings every part in line with one request. It hides the inherited `show()` by name, and
    // does not make the card itself visible. Progress picks one of two looks: with a value,
    // percentage and bar; without, the spinner.
    void show(const ToolWaitRequest &request)
    {
        m_symbol->setSymbol(request.symbolName());
        m_detail->setText(request.showsDetail() ? *request.detail : QString());
        m_detail->setVisible(request.showsDetail());
        const auto progress = request.displayedProgress();
        m_percent->setText(progress ? ToolWaitRequest::percentText(*progress, QLocale::system()) : QString());
        m_percent->setVisible(progress.has_value());
        // The bar counts in integers, so the fraction is scaled to thousandths: 0.4567 becomes
        // 456.7 and rounds to 457.
        m_bar->setValue(progress ? int(std::lround(*progress * barScale)) : 0);
        m_bar->setVisible(progress.has_value());
        m_bar->setAccessibleName(m_percent->text());
        m_spinner->setVisible(!progress.has_value());
        m_guidance[0]->setText(ToolWaitRequest::durationText(request.isAlbum));
        m_guidance[1]->setText(ToolWaitRequest::desktopText());
        m_guidance[2]->setText(ToolWaitRequest::interactionText(request.canPause()));
        // Replaced with every request, even by an empty function, which the click handler checks
        // for.
        m_cancelAction = request.cancel;
        if (request.showsCancelButton())
            m_cancel->setLabel(AppLocalization::string(*request.cancelTitle), request.cancelSymbolName());
        m_cancel->setVisible(request.showsCancelButton());
    }

    static constexpr int barScale = 1000;

    WaitSymbolView *m_symbol = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_detail = nullptr;
    QLabel *m_percent = nullptr;
    QProgressBar *m_bar = nullptr;
    ActivitySpinner *m_spinner = nullptr;
    QLabel *m_guidance[3] = {};
    WaitCancelButton *m_cancel = nullptr;
    std::function<void()> m_cancelAction;
};

ToolWaitOverlay::ToolWaitOverlay(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tool-wait-overlay"));
    setAccessibleName(AppLocalization::string(QStringLiteral("wait.title")));
    // Ignored in both directions keeps the overlay from influencing the size of the cell it shares
    // with the content in `ToolWaitHost`.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setAttribute(Qt::WA_NoMousePropagation);
    m_scroll = new QScrollArea(this);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setObjectName(QStringLiteral("tool-wait-scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_card = new ToolWaitOverlayCard(m_scroll);
    // `setWidget` turns on the card's background fill, so switching it off has to come after.
    m_scroll->setWidget(m_card);
    // The overlay paints the card's rounded background; the scroll area would fill it square.
    m_card->setAutoFillBackground(false);
    // Needs the scroll area and card from above, and puts both in a defined state before the first
    // real request.
    setRequest({});
}

void ToolWaitOverlay::setRequest(const ToolWaitRequest &request)
{
    m_request = request;
    m_card->show(request);
    layoutCard();
    update();
}

void ToolWaitOverlay::setReduceTransparency(bool reduce)
{
    m_reduceTransparency = reduce;
    update();
}

QString ToolWaitOverlay::percentText() const
{
    // `isVisibleTo` asks whether the label would show if the card did, so the answer holds while
    // the whole overlay is hidden; `isVisible` would then be false. The next three queries rely on
    // it too.
    return m_card->m_percent->isVisibleTo(m_card) ? m_card->m_percent->text() : QString();
}

QString ToolWaitOverlay::detailText() const
{
    return m_card->m_detail->isVisibleTo(m_card) ? m_card->m_detail->text() : QString();
}

bool ToolWaitOverlay::showsSpinner() const
{
    return m_card->m_spinner->isVisibleTo(m_card);
}

bool ToolWaitOverlay::showsCancelButton() const
{
    return m_card->m_cancel->isVisibleTo(m_card);
}

QStringList ToolWaitOverlay::guidanceLines() const
{
    return {m_card->m_guidance[0]->text(), m_card->m_guidance[1]->text(), m_card->m_guidance[2]->text()};
}

bool ToolWaitOverlay::isScrollable() const
{
    return m_scrollable;
}

QWidget *ToolWaitOverlay::card() const
{
    return m_card;
}

QRect ToolWaitOverlay::cardGeometry() const
{
    // The scroll area's frame is the visible card; the card widget inside may be taller when it
    // scrolls.
    return m_scroll->geometry();
}

void ToolWaitOverlay::layoutCard()
{
    // The bound of 0 keeps sizes from going negative while the overlay is smaller than its
    // padding.
    const int available = std::max(0, width() - 2 * outerPadding);
    const int cardWidth = std::min(maximumCardWidth, available);
    const int availableHeight = std::max(0, height() - 2 * outerPadding);
    QLayout *layout = m_card->layout();
    // Applies pending layout changes now; otherwise the measurement could use sizes from before
    // the latest texts.
    layout->activate();
    // Wrapped labels grow taller as the card narrows, so the height is asked for at the chosen
    // width.
    const int contentHeight
        = layout->hasHeightForWidth() ? layout->totalHeightForWidth(cardWidth) : layout->totalSizeHint().height();
    m_scrollable = contentHeight > availableHeight;
    // With 400 available, content of 300 gives a card of 300 and no scrolling, while content of
    // 500 is cut to 400 and scrolls.
    const int cardHeight = std::min(contentHeight, availableHeight);
    m_scroll->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
    // Content that scrolls stays inside the rounded card.
    QPainterPath shape;
    // The mask uses the scroll area's own coordinates, hence the origin at 0, and the same radius
    // that `paintEvent` draws with.
    shape.addRoundedRect(QRectF(0, 0, cardWidth, cardHeight), cardRadius, cardRadius);
    m_scroll->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void ToolWaitOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCard();
}

void ToolWaitOverlay::paintEvent(QPaintEvent *)
{
    // Drawn back to front: dimming, shadow, fill, outline. Children paint later, so the card's
    // content lands on top; an empty card leaves just the dimming.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), withAlpha(AppTheme::ink(), 0.22));
    const QRectF card = QRectF(cardGeometry());
    if (card.isEmpty())
        return;
    SoftShadow::paint(painter, card, cardRadius, withAlpha(AppTheme::ink(), 0.14), 28, QPointF(0, 14));
    painter.setPen(Qt::NoPen);
    // Without a blur behind it a translucent card lets the screen show through as clutter, so
    // the material is a light opaque fill; less transparency asks for the plain canvas.
    painter.setBrush(m_reduceTransparency ? AppTheme::canvas() : QColor(0xf8, 0xf8, 0xfb));
    painter.drawRoundedRect(card, cardRadius, cardRadius);
    painter.setPen(QPen(withAlpha(AppTheme::teal(), 0.16), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), cardRadius - 0.5, cardRadius - 0.5);
}

// Runs for input on the backdrop and for what child widgets pass up. Listed events are accepted
// and go no further, not even to the `QWidget` handlers; others, such as resizing and painting,
// take the default route.
bool ToolWaitOverlay::event(QEvent *event)
{
    switch (event->type()) {
    // The backdrop takes every click, drag and wheel turn; nothing reaches the screen.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

#include "moc_ToolWaitOverlay.cpp"
