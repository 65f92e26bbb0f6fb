/*
 * Shows the picture with its zoom reset button, compare badge and banner, and passes gestures on
 * to EnhancementPreviewControl. The control changes the model, and the model's signals run sync,
 * which refreshes the overlays and starts the animations. Painting uses the shown zoom and pan,
 * which may trail the model's values while the spring runs. An action that should spring has to
 * raise m_springNext before it calls the control, because sync consumes that flag.
 */
#include "features/enhancement/imageenhance/EnhancementPreviewSection.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "core/localization/AppLocalization.h"
#include "features/enhancement/imageenhance/ImageEnhancementViewModel.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PictureGestureInput.h"

namespace {

// Sets the text roles of labels and of buttons alike. It edits a copy of the palette, which takes
// effect only once it is set again.
void setPreviewColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace

// The picture itself: scaled to fit, zoomed about its centre, moved by the pan and clipped.
class EnhancementPictureCard final : public QWidget
{
public:
    explicit EnhancementPictureCard(EnhancementPreviewSection &section)
        : QWidget(&section)
        , m_section(section)
    {
        setObjectName(QStringLiteral("enhancement-preview-picture"));
        setAccessibleName(AppLocalization::string(QStringLiteral("image-enhancement.compare-hint")));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_section.paintPicture(painter);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // No layout manages the overlays, so each new card size needs them placed again.
        m_section.placeOverlays();
    }

private:
    EnhancementPreviewSection &m_section;
};

EnhancementCompareBadge::EnhancementCompareBadge(EnhancementPreviewControl &control, QWidget *parent)
    : QWidget(parent)
    , m_control(control)
{
    setObjectName(QStringLiteral("enhancement-compare-badge"));
    setCursor(Qt::PointingHandCursor);
    setFont(ComponentFont::sized(11, QFont::Bold));
    sync();
}

QString EnhancementCompareBadge::text() const
{
    return AppLocalization::string(m_control.badge().textKey);
}

void EnhancementCompareBadge::sync()
{
    setAccessibleName(text());
    // The size hint depends on the text, so it is announced as changed before the badge resizes
    // itself to it. Resizing keeps the left edge, which is why the section's sync calls
    // placeOverlays afterwards to restore the right margin.
    updateGeometry();
    adjustSize();
    update();
}

QSize EnhancementCompareBadge::sizeHint() const
{
    // Padding, symbol, gap, text and padding: a text 60 wide gives 99. The paint code repeats the
    // same 10, 14 and 5, so they must change together.
    return QSize(10 + 14 + 5 + fontMetrics().horizontalAdvance(text()) + 10, std::max(14, fontMetrics().height()) + 12);
}

void EnhancementCompareBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const EnhancementPreviewControl::Badge badge = m_control.badge();
    QColor fill(0, 0, 0, 166);
    qreal outline = 0.15;
    // The state is read from the symbol name: the lock gets the violet fill, the plain eye keeps
    // the dark one and any other symbol, shown while comparing, turns teal. Renaming a symbol in
    // badge() changes the colours here.
    if (badge.systemImage == QLatin1String("lock.fill")) {
        fill = QColor(88, 86, 214);
        outline = 0.4;
    } else if (badge.systemImage != QLatin1String("eye")) {
        fill = AppTheme::teal();
        outline = 0.4;
    }
    // The half-pixel inset keeps the one-pixel outline inside the widget, where it would otherwise
    // be cut at the edges.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(255, 255, 255, static_cast<int>(outline * 255)), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    const QPixmap icon = SystemSymbols::tinted(badge.systemImage, 14, Qt::white, devicePixelRatioF());
    painter.drawPixmap(QPointF(10, (height() - 14) / 2.0), icon);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(10 + 14 + 5, 0, width() - 29, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void EnhancementCompareBadge::mousePressEvent(QMouseEvent *event)
{
    // The base handler is not called, so the event stays accepted and does not travel on to the
    // picture card, which has gestures of its own.
    if (event->button() == Qt::LeftButton)
        m_control.badgeChanged(EnhancementPreviewControl::Clock::now());
}

void EnhancementCompareBadge::mouseMoveEvent(QMouseEvent *event)
{
    // Moves only repeat the touch; the control ignores them once the start time is set, and moving
    // away does not cancel the hold.
    if (event->buttons() & Qt::LeftButton)
        m_control.badgeChanged(EnhancementPreviewControl::Clock::now());
}

void EnhancementCompareBadge::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that took the press, even with the cursor outside it, so
    // a touch begun on the badge also ends here.
    if (event->button() == Qt::LeftButton)
        m_control.badgeEnded(EnhancementPreviewControl::Clock::now());
}

EnhancementPreviewSection::EnhancementPreviewSection(
    ImageEnhancementViewModel &model, HapticFeedback &haptics, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_control(std::make_unique<EnhancementPreviewControl>(model, haptics))
{
    setObjectName(QStringLiteral("enhancement-preview-section"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_picture = new EnhancementPictureCard(*this);
    column->addWidget(m_picture);

    // The button, the badge and the banner are children of the picture card, so they lie above the
    // picture, use its coordinates and are clipped to it.
    m_zoomReset = new QPushButton(m_picture);
    m_zoomReset->setObjectName(QStringLiteral("enhancement-zoom-reset"));
    m_zoomReset->setIcon(
        QIcon(SystemSymbols::tinted(QStringLiteral("arrow.down.right.and.arrow.up.left"), 14, Qt::white)));
    m_zoomReset->setFont(ComponentFont::sized(11, QFont::Bold));
    m_zoomReset->setCursor(Qt::PointingHandCursor);
    m_zoomReset->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgba(0,0,0,166); border: none; border-radius: 11px; padding: 5px 8px; }"));
    connect(m_zoomReset, &QPushButton::clicked, this, [this] {
        // Raised before the call, since the model's change can run sync at once; raised
        // afterwards, it would animate some later change instead.
        m_springNext = true;
        m_control->resetZoom();
    });
    m_badge = new EnhancementCompareBadge(*m_control, m_picture);

    m_banner = new QWidget(m_picture);
    m_banner->setObjectName(QStringLiteral("enhancement-compare-banner"));
    // Lets presses and drags pass through the banner to the picture below, so showing it does not
    // interrupt the gesture that caused it.
    m_banner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_banner->setAttribute(Qt::WA_StyledBackground);
    // Selecting by object name keeps the border and background off the labels inside the banner.
    m_banner->setStyleSheet(QStringLiteral("#enhancement-compare-banner { background: rgba(0,0,0,184);"
                                           " border: 1px solid rgba(255,255,255,51); border-radius: 18px; }"));
    auto *bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(14, 7, 14, 7);
    bannerRow->setSpacing(8);
    m_bannerIcon = new QLabel(m_banner);
    bannerRow->addWidget(m_bannerIcon);
    auto *bannerTexts = new QVBoxLayout;
    bannerTexts->setSpacing(2);
    m_bannerTitle = new QLabel(m_banner);
    m_bannerTitle->setObjectName(QStringLiteral("enhancement-compare-banner-title"));
    m_bannerTitle->setFont(ComponentFont::sized(11, QFont::Bold));
    setPreviewColor(m_bannerTitle, Qt::white);
    m_bannerSubtitle = new QLabel(m_banner);
    m_bannerSubtitle->setObjectName(QStringLiteral("enhancement-compare-banner-subtitle"));
    m_bannerSubtitle->setFont(ComponentFont::sized(9));
    setPreviewColor(m_bannerSubtitle, QColor(255, 255, 255, 217));
    bannerTexts->addWidget(m_bannerTitle);
    bannerTexts->addWidget(m_bannerSubtitle);
    bannerRow->addLayout(bannerTexts);
    auto *fade = new QGraphicsOpacityEffect(m_banner);
    m_banner->setGraphicsEffect(fade);
    m_bannerFade = new QVariantAnimation(this);
    m_bannerFade->setDuration(120);
    m_bannerFade->setEasingCurve(QEasingCurve::InOutQuad);
    m_bannerFade->setStartValue(0.0);
    m_bannerFade->setEndValue(1.0);
    // Each step also places the overlays, because the banner's width follows this animation's
    // current value.
    connect(m_bannerFade, &QVariantAnimation::valueChanged, this, [this, fade](const QVariant &value) {
        fade->setOpacity(value.toDouble());
        placeOverlays();
    });
    // sync starts the fade only for a hidden banner, so it has to begin hidden.
    m_banner->hide();
    m_compareFade = new QVariantAnimation(this);
    m_compareFade->setEasingCurve(QEasingCurve::InOutQuad);
    m_compareFade->setStartValue(0.0);
    m_compareFade->setEndValue(1.0);
    connect(m_compareFade, &QVariantAnimation::valueChanged, m_picture, qOverload<>(&QWidget::update));
    // Reaching the end releases the old picture. Stopping early does not emit this signal, so a
    // restarted fade keeps the picture just chosen for it.
    connect(m_compareFade, &QVariantAnimation::finished, this, [this] { m_fadingFrom = QImage(); });
    m_zoomSpring = new QVariantAnimation(this);
    m_zoomSpring->setDuration(300);
    m_zoomSpring->setEasingCurve(QEasingCurve::OutBack); // a spring's small overshoot
    m_zoomSpring->setStartValue(0.0);
    m_zoomSpring->setEndValue(1.0);
    // The end point is read from the model at each step, so a zoom changed midway is still
    // reached. The easing exceeds 1 before settling: from 1.0 to 2.2, a value of 1.1 shows 2.32.
    connect(m_zoomSpring, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        m_shownZoom = m_springFromZoom + (m_model.zoomScale() - m_springFromZoom) * t;
        m_shownPan = m_springFromPan + (m_model.panOffset() - m_springFromPan) * t;
        m_picture->update();
    });

    auto *caption = new QHBoxLayout;
    auto *hint = new QLabel(AppLocalization::string(QStringLiteral("image-enhancement.compare-hint")), this);
    hint->setObjectName(QStringLiteral("enhancement-compare-hint"));
    hint->setWordWrap(true);
    hint->setFont(ComponentFont::sized(11, QFont::Normal));
    setPreviewColor(hint, AppTheme::mutedInk());
    caption->addWidget(hint, 1);
    m_portrait = new QLabel(this);
    m_portrait->setObjectName(QStringLiteral("enhancement-portrait-label"));
    m_portrait->setText(AppLocalization::string(QStringLiteral("image-enhancement.portrait")));
    m_portrait->setFont(ComponentFont::sized(11, QFont::Normal));
    setPreviewColor(m_portrait, AppTheme::teal());
    caption->addWidget(m_portrait);
    column->addLayout(caption);

    PictureGestureInput::Handlers handlers;
    // Pinches and drags leave m_springNext unset, so the picture follows them directly instead of
    // springing.
    handlers.pinchChanged = [this](double scale) { m_control->pinchChanged(scale); };
    handlers.pinchEnded = [this] { m_control->pinchEnded(); };
    handlers.dragChanged = [this](QPointF translation) { m_control->dragChanged(translation); };
    handlers.dragEnded = [this] { m_control->dragEnded(); };
    handlers.doubleClicked = [this] {
        m_springNext = true;
        m_control->doubleTapped();
    };
    handlers.pressChanged = [this](bool pressed) { m_control->pressChanged(pressed); };
    new PictureGestureInput(m_picture, std::move(handlers), EnhancementPreviewControl::pressMaximumMovement);

    // sync reads the whole state afresh, so the three signals can share it and may arrive in any
    // order.
    connect(&m_model, &ImageEnhancementViewModel::stateChanged, this, &EnhancementPreviewSection::sync);
    connect(&m_model, &ImageEnhancementViewModel::adjustedPreviewChanged, this, &EnhancementPreviewSection::sync);
    connect(&m_model, &ImageEnhancementViewModel::loadFinished, this, &EnhancementPreviewSection::sync);
    sync();
}

EnhancementPreviewSection::~EnhancementPreviewSection() = default;

void EnhancementPreviewSection::setCardHeight(int height)
{
    m_picture->setFixedHeight(height);
}

int EnhancementPreviewSection::cardHeight() const
{
    return m_picture->height();
}

QImage EnhancementPreviewSection::displayedImage() const
{
    // The original also stands in until an adjusted preview exists. It can itself be null, which
    // the paint code checks.
    if (m_model.isPressingToCompare() || m_model.isCompareLocked() || m_model.adjustedPreview().isNull())
        return m_model.previewImage();
    return m_model.adjustedPreview();
}

void EnhancementPreviewSection::sync()
{
    m_zoomReset->setVisible(m_control->isZoomed());
    m_zoomReset->setText(EnhancementPreviewControl::resetLabel(m_model.zoomScale()));
    m_zoomReset->setAccessibleName(m_zoomReset->text());
    m_zoomReset->adjustSize();
    m_badge->sync();
    const auto banner = m_control->banner();
    if (banner) {
        m_bannerTitle->setText(AppLocalization::string(banner->titleKey));
        m_bannerSubtitle->setText(AppLocalization::string(banner->subtitleKey));
        const bool locked = banner->systemImage == QLatin1String("lock.fill");
        m_bannerIcon->setPixmap(SystemSymbols::tinted(
            banner->systemImage, 14, locked ? QColor(255, 204, 0) : AppTheme::teal(), devicePixelRatioF()));
        // Only a banner that was hidden fades in; a sync while it is up changes the texts without
        // restarting the fade. isHidden tests the banner's own flag, whereas isVisible would also
        // be false while a parent is hidden.
        if (m_banner->isHidden()) {
            m_banner->show();
            m_bannerFade->start();
        }
    } else {
        // The banner disappears at once, without fading out. Stopping the animation first keeps it
        // from placing overlays for a hidden banner.
        m_bannerFade->stop();
        m_banner->hide();
    }
    m_portrait->setVisible(EnhancementPreviewControl::isPortrait(m_model.previewImage().size()));
    // Placed after the texts and sizes are set, since the positions depend on the widths of the
    // badge and the banner.
    placeOverlays();
    followZoom();
    followCompare();
    m_picture->update();
}

void EnhancementPreviewSection::followCompare()
{
    // sync also runs for zoom changes and new previews; without a change of either flag, a running
    // blend is left alone.
    const bool pressing = m_model.isPressingToCompare();
    const bool locked = m_model.isCompareLocked();
    if (pressing == m_wasPressing && locked == m_wasLocked)
        return;
    // The picture shown before the change, as the flags stood.
    const bool comparedBefore = m_wasPressing || m_wasLocked;
    // The old flags choose the picture to blend from, because the model already holds the new
    // ones. Releasing a press therefore starts from the original and blends to the adjusted
    // preview.
    m_fadingFrom
        = comparedBefore || m_model.adjustedPreview().isNull() ? m_model.previewImage() : m_model.adjustedPreview();
    // A badge tap locks or unlocks over 0.18 s; pressing and holding take 0.12 s.
    m_compareFade->stop();
    m_compareFade->setDuration(locked != m_wasLocked && !pressing ? 180 : 120);
    m_wasPressing = pressing;
    m_wasLocked = locked;
    // Going from a press to a lock shows the original both times, so there is nothing to blend.
    if (m_fadingFrom == displayedImage())
        m_fadingFrom = QImage();
    else
        m_compareFade->start();
}

void EnhancementPreviewSection::followZoom()
{
    const bool moved = m_shownZoom != m_model.zoomScale() || m_shownPan != m_model.panOffset();
    if (m_springNext && moved) {
        // Starts from what is on screen, not from the model's previous values, so a second double
        // tap during a spring continues without a jump.
        m_springFromZoom = m_shownZoom;
        m_springFromPan = m_shownPan;
        m_zoomSpring->stop();
        m_zoomSpring->start();
    } else if (moved && m_zoomSpring->state() != QAbstractAnimation::Running) {
        // Not done while the spring runs, since its steps already head for the model's values and
        // a direct copy would make the picture jump.
        m_shownZoom = m_model.zoomScale();
        m_shownPan = m_model.panOffset();
    }
    // Cleared even when nothing moved, so an unused request cannot animate the next pinch.
    m_springNext = false;
}

void EnhancementPreviewSection::placeOverlays()
{
    // The fade is created after the button, the badge and the banner, so once it exists they do
    // too.
    if (!m_bannerFade)
        return;
    const int width = m_picture->width();
    m_zoomReset->move(10, 10);
    m_badge->move(width - 10 - m_badge->width(), 10);
    m_banner->adjustSize();
    // The banner grows from 0.95 of its size as it fades in.
    const double scale = 0.95 + 0.05 * m_bannerFade->currentValue().toDouble();
    const QSize size = m_banner->sizeHint();
    // Only the width grows, and only while the fade runs. A hint of 200 starts at 190, which in a
    // card 400 wide puts the left edge at 105.
    const QSize shown(
        static_cast<int>(size.width() * (m_bannerFade->state() == QAbstractAnimation::Running ? scale : 1)),
        size.height());
    m_banner->resize(shown);
    m_banner->move((width - shown.width()) / 2, m_picture->height() - 10 - shown.height());
}

void EnhancementPreviewSection::paintPicture(QPainter &painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF frame = QRectF(m_picture->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, 18, 18);
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(frame, QColor(0, 0, 0, 224));
    const QImage image = displayedImage();
    if (!image.isNull()) {
        // The fitted size is multiplied by the shown zoom: a square picture in a frame of 400 by
        // 200 fits as 200 by 200, and at 2.2 covers 440 by 440, of which the clip shows the part
        // inside the card.
        const QSizeF fitted = QSizeF(image.size()).scaled(frame.size(), Qt::KeepAspectRatio) * m_shownZoom;
        // The pan is added in widget pixels and is not scaled by the zoom, so the picture moves as
        // far as the drag does.
        const QPointF centre = frame.center() + m_shownPan;
        const QRectF target(centre - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        const bool fading = !m_fadingFrom.isNull() && m_compareFade->state() == QAbstractAnimation::Running;
        // The old picture is drawn fully opaque with the new one growing in over it; fading both
        // would let the dark backing show through midway. Both fill the same target, computed from
        // the new picture's size.
        if (fading)
            painter.drawImage(target, m_fadingFrom);
        painter.setOpacity(fading ? m_compareFade->currentValue().toDouble() : 1.0);
        painter.drawImage(target, image);
        painter.setOpacity(1.0);
    }
    // Drops the clip before the outline is drawn; the clip runs along the same path and would cut
    // away the outer half of the line.
    painter.restore();
    QColor outline = AppTheme::ink();
    outline.setAlphaF(0.12F);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

#include "moc_EnhancementPreviewSection.cpp"
