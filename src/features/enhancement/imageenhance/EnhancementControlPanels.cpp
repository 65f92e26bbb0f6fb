#include "features/enhancement/imageenhance/EnhancementControlPanels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "platform/format/SystemLocale.h"
#include "platform/ui/HapticFeedback.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ToolSurfaceCard.h"

namespace {

using Slider = ImageEnhancementViewModel::Slider;

struct RowSpec
{
    const char *key;
    float minimum;
    float maximum;
    float neutral;
    int digits;
    const char *hintKey;
    const char *name;
};

RowSpec rowSpec(Slider slider)
{
    switch (slider) {
    case Slider::brightness:
        return {"image-enhancement.slider.brightness", -0.5F, 0.5F, 0.0F, 2, nullptr, "brightness"};
    case Slider::contrast:
        return {"image-enhancement.slider.contrast", 0.5F, 1.8F, 1.0F, 2, nullptr, "contrast"};
    case Slider::highlights:
        return {"image-enhancement.slider.highlights", 0.0F, 1.0F, 1.0F, 2, "image-enhancement.highlights-hint",
            "highlights"};
    case Slider::shadows:
        return {"image-enhancement.slider.shadows", 0.0F, 1.0F, 0.0F, 2, "image-enhancement.shadows-hint", "shadows"};
    case Slider::saturation:
        return {"image-enhancement.slider.saturation", 0.0F, 2.0F, 1.0F, 2, nullptr, "saturation"};
    case Slider::temperature:
        return {"image-enhancement.slider.temperature", 4000.0F, 8500.0F, 6500.0F, 0, nullptr, "temperature"};
    case Slider::sharpness:
        break;
    }
    return {"image-enhancement.slider.sharpness", 0.0F, 1.5F, 0.0F, 2, "image-enhancement.sharpness-hint", "sharpness"};
}

QColor accent()
{
    return AppTheme::accent(ToolCategory::enhancement);
}

QColor indigo()
{
    return QColor(88, 86, 214);
}

void setColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

ToolSurfaceCard *card(const QString &name, int spacing, QWidget *parent)
{
    auto *surface = new ToolSurfaceCard(accent(), parent);
    surface->setObjectName(name);
    surface->contentLayout()->setSpacing(spacing);
    return surface;
}

QScrollArea *sidewaysRow(QWidget *content, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFocusPolicy(Qt::NoFocus);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(false);
    area->setWidget(content);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    content->adjustSize();
    area->setFixedHeight(content->sizeHint().height());
    return area;
}

QWidget *presetsCard(ImageEnhancementViewModel &model, QWidget *parent)
{
    ToolSurfaceCard *surface = card(QStringLiteral("enhancement-card-presets"), 10, parent);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(AppLocalization::string("image-enhancement.presets-title"), surface);
    title->setFont(ComponentFont::headline(QFont::DemiBold));
    setColor(title, AppTheme::ink());
    header->addWidget(title);
    header->addStretch(1);
    auto *automatic = new QPushButton(SystemSymbols::icon(QStringLiteral("slider.horizontal.3")),
        AppLocalization::string("image-enhancement.auto"), surface);
    automatic->setObjectName(QStringLiteral("enhancement-auto"));
    automatic->setCursor(Qt::PointingHandCursor);
    automatic->setFont(ComponentFont::sized(12, QFont::Bold));
    automatic->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; border-radius: 12px;"
                                            " padding: 5px 10px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                            " stop:0 %1, stop:1 %2); }")
                                 .arg(AppTheme::teal().name(), indigo().name()));
    QObject::connect(automatic, &QPushButton::clicked, &model, [&model] { model.applyAutoEnhance(); });
    header->addWidget(automatic);
    surface->contentLayout()->addLayout(header);

    auto *looks = new QWidget;
    auto *row = new QHBoxLayout(looks);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    for (const ImageEnhancementPreset preset : ImageEnhancementPresets::allCases())
        row->addWidget(new EnhancementLookCard(model, preset, looks));
    QScrollArea *area = sidewaysRow(looks, surface);
    area->setObjectName(QStringLiteral("enhancement-look-row"));
    surface->contentLayout()->addWidget(area);
    return surface;
}

QWidget *groupCard(const char *name, const char *titleKey, const QString &symbol, std::initializer_list<Slider> rows,
    ImageEnhancementViewModel &model, HapticFeedback &haptics, QWidget *parent)
{
    ToolSurfaceCard *surface = card(QString::fromUtf8(name), 12, parent);
    auto *title = new QLabel(surface);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    auto *icon = new QLabel(surface);
    icon->setPixmap(SystemSymbols::tinted(symbol, 16, accent(), surface->devicePixelRatioF()));
    title->setText(AppLocalization::string(titleKey));
    title->setFont(ComponentFont::subheadline(QFont::DemiBold));
    setColor(title, accent());
    titleRow->addWidget(icon);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    surface->contentLayout()->addLayout(titleRow);
    for (const Slider slider : rows)
        surface->contentLayout()->addWidget(new EnhancementAdjustmentRow(model, haptics, slider, surface));
    return surface;
}

QWidget *textureCard(ImageEnhancementViewModel &model, HapticFeedback &haptics, QWidget *parent)
{
    QWidget *surface = groupCard("enhancement-card-texture", "image-enhancement.group.texture",
        QStringLiteral("waveform.path.ecg"), {Slider::sharpness}, model, haptics, parent);
    auto *reset = new QPushButton(SystemSymbols::icon(QStringLiteral("arrow.counterclockwise")),
        AppLocalization::string("image-enhancement.reset-all"), surface);
    reset->setObjectName(QStringLiteral("enhancement-reset-all"));
    reset->setFont(ComponentFont::subheadline(QFont::DemiBold));
    QObject::connect(reset, &QPushButton::clicked, &model, [&model] { model.apply(ImageEnhancementPreset::original); });
    static_cast<ToolSurfaceCard *>(surface)->contentLayout()->addSpacing(4);
    static_cast<ToolSurfaceCard *>(surface)->contentLayout()->addWidget(reset, 0, Qt::AlignLeft);
    return surface;
}

} // namespace

EnhancementAdjustmentRow::EnhancementAdjustmentRow(
    ImageEnhancementViewModel &model, HapticFeedback &haptics, Slider slider, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_setting(slider)
    , m_title(new QToolButton(this))
    , m_value(new QLabel(this))
    , m_slider(new QSlider(Qt::Horizontal, this))
{
    const RowSpec spec = rowSpec(slider);
    setObjectName(QStringLiteral("enhancement-row-") + QString::fromUtf8(spec.name));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *top = new QHBoxLayout;
    m_title->setObjectName(QStringLiteral("enhancement-row-title"));
    m_title->setText(AppLocalization::string(spec.key));
    m_title->setAutoRaise(true);
    m_title->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_title->setLayoutDirection(Qt::RightToLeft); // the reset mark follows the title
    m_title->setFont(ComponentFont::subheadline(QFont::Medium));
    m_title->setCursor(Qt::PointingHandCursor);
    setColor(m_title, AppTheme::ink());
    top->addWidget(m_title);
    top->addStretch(1);
    m_value->setObjectName(QStringLiteral("enhancement-row-value"));
    m_value->setFont(ComponentFont::sized(12, QFont::Normal));
    top->addWidget(m_value);
    column->addLayout(top);
    m_slider->setObjectName(QStringLiteral("enhancement-row-slider"));
    m_slider->setRange(0, sliderSteps);
    m_slider->setAccessibleName(AppLocalization::string(spec.key));
    column->addWidget(m_slider);
    if (spec.hintKey) {
        m_hint = new QLabel(AppLocalization::string(spec.hintKey), this);
        m_hint->setObjectName(QStringLiteral("enhancement-row-hint"));
        m_hint->setWordWrap(true);
        m_hint->setFont(ComponentFont::sized(11, QFont::Normal));
        setColor(m_hint, AppTheme::mutedInk());
        column->addWidget(m_hint);
    }

    connect(m_title, &QToolButton::clicked, this, [this, &haptics, spec] {
        m_model.setValue(m_setting, spec.neutral);
        haptics.play(HapticFeedback::Event::light);
    });
    connect(m_slider, &QSlider::valueChanged, this, [this, spec](int position) {
        const float value = spec.minimum
            + static_cast<float>(position) / static_cast<float>(sliderSteps) * (spec.maximum - spec.minimum);
        m_model.setValue(m_setting, value);
    });
    connect(&m_model, &ImageEnhancementViewModel::stateChanged, this, &EnhancementAdjustmentRow::sync);
    sync();
}

bool EnhancementAdjustmentRow::isChanged() const
{
    return std::fabs(m_model.value(m_setting) - rowSpec(m_setting).neutral) > 0.001F;
}

QString EnhancementAdjustmentRow::valueText() const
{
    return SystemLocale::decimalText(m_model.value(m_setting), rowSpec(m_setting).digits);
}

void EnhancementAdjustmentRow::sync()
{
    const RowSpec spec = rowSpec(m_setting);
    const float value = m_model.value(m_setting);
    const bool changed = isChanged();
    m_title->setIcon(changed ? QIcon(SystemSymbols::tinted(QStringLiteral("arrow.counterclockwise.circle.fill"), 14,
                         AppTheme::teal(), devicePixelRatioF()))
                             : QIcon());
    m_value->setText(valueText());
    setColor(m_value, changed ? AppTheme::teal() : AppTheme::mutedInk());
    m_value->setProperty("changed", changed);
    const int position = static_cast<int>(
        std::lround((value - spec.minimum) / (spec.maximum - spec.minimum) * static_cast<float>(sliderSteps)));
    if (m_slider->value() != position && !m_slider->isSliderDown()) {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(position);
    }
}

EnhancementLookCard::EnhancementLookCard(
    ImageEnhancementViewModel &model, ImageEnhancementPreset preset, QWidget *parent)
    : QAbstractButton(parent)
    , m_model(model)
    , m_preset(preset)
{
    // A screen reader's press applies the look as a click does.
    AccessibleClick::route(this);
    setObjectName(QStringLiteral("enhancement-preset-") + ImageEnhancementPresets::rawValue(preset));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(ImageEnhancementPresets::title(preset));
    setText(ImageEnhancementPresets::title(preset));
    connect(this, &QAbstractButton::clicked, this, [this] { m_model.apply(m_preset); });
    connect(&m_model, &ImageEnhancementViewModel::stateChanged, this, &EnhancementLookCard::sync);
    connect(&m_model, &ImageEnhancementViewModel::presetThumbnailsChanged, this, qOverload<>(&QWidget::update));
    connect(&m_model, &ImageEnhancementViewModel::loadFinished, this, qOverload<>(&QWidget::update));
    sync();
}

bool EnhancementLookCard::isSelected() const
{
    return m_model.selectedPreset() == m_preset;
}

QImage EnhancementLookCard::shownImage() const
{
    const QImage thumbnail = m_model.presetThumbnails().value(m_preset);
    return thumbnail.isNull() ? m_model.previewImage() : thumbnail;
}

void EnhancementLookCard::sync()
{
    // The checked state is what assistive technology reads as "selected".
    const QSignalBlocker blocker(this);
    setChecked(isSelected());
    update();
}

QSize EnhancementLookCard::sizeHint() const
{
    return QSize(72, 60 + 6 + QFontMetrics(ComponentFont::sized(12, QFont::Bold)).height() + 8);
}

void EnhancementLookCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const bool selected = isSelected();
    const QRectF square((width() - 60) / 2.0, 2, 60, 60);
    // Shadow: stronger when selected.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, selected ? 38 : 10));
    painter.drawRoundedRect(square.translated(0, 2), 12, 12);
    QPainterPath clip;
    clip.addRoundedRect(square, 12, 12);
    painter.save();
    painter.setClipPath(clip);
    const QImage image = shownImage();
    if (image.isNull()) {
        painter.fillRect(square, QColor(128, 128, 128, 51));
    } else {
        const QSizeF scaled = QSizeF(image.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(square.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
        painter.drawImage(target, image);
    }
    painter.restore();
    if (selected) {
        painter.setPen(QPen(AppTheme::teal(), 2.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(square, 12, 12);
    }
    painter.setFont(ComponentFont::sized(12, selected ? QFont::Bold : QFont::Medium));
    painter.setPen(selected ? AppTheme::teal() : AppTheme::ink());
    painter.drawText(QRectF(0, square.bottom() + 6, width(), height() - square.bottom() - 6),
        Qt::AlignHCenter | Qt::AlignTop, text());
}

namespace EnhancementControlPanels {

QWidget *activeControls(
    EnhancementControlTab tab, ImageEnhancementViewModel &model, HapticFeedback &haptics, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("enhancement-active-controls"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    const bool all = tab == EnhancementControlTab::all;
    if (all || tab == EnhancementControlTab::presets)
        column->addWidget(presetsCard(model, panel));
    if (all || tab == EnhancementControlTab::light)
        column->addWidget(
            groupCard("enhancement-card-light", "image-enhancement.group.light", QStringLiteral("sun.max.fill"),
                {Slider::brightness, Slider::contrast, Slider::highlights, Slider::shadows}, model, haptics, panel));
    if (all || tab == EnhancementControlTab::color)
        column->addWidget(groupCard("enhancement-card-color", "image-enhancement.group.color",
            QStringLiteral("paintpalette.fill"), {Slider::saturation, Slider::temperature}, model, haptics, panel));
    if (all || tab == EnhancementControlTab::texture)
        column->addWidget(textureCard(model, haptics, panel));
    return panel;
}

} // namespace EnhancementControlPanels

#include "moc_EnhancementControlPanels.cpp"
