/*
 * Builds the watermark screen and keeps it in step with its view model, which holds the choices,
 * the picked photos and the results. Control runs in a loop: a widget's signal calls a setter on
 * the model, the model announces a change, and refresh rewrites the widgets from the model's
 * values. The rendered preview and a finished export arrive through signals of their own. Widgets
 * are written with their signals blocked where the write would otherwise travel back into the
 * model. The chip lists are filled once and later matched to the model's options by position or by
 * text.
 */
#include "features/enhancement/imagewatermark/ImageWatermarkPrivacyView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QColor screenAccent()
{
    return AppTheme::accent(ToolCategory::enhancement);
}

// Wrapping is on by default, so a label that must stay on one line beside other widgets has to
// switch it off afterwards. The muted colour goes into the label's own palette and leaves its
// parent's untouched.
QLabel *label(const QString &content, const QFont &font, QWidget *parent, bool muted = false)
{
    auto *result = new QLabel(content, parent);
    result->setFont(font);
    result->setWordWrap(true);
    if (muted) {
        QPalette palette = result->palette();
        palette.setColor(QPalette::WindowText, AppTheme::mutedInk());
        result->setPalette(palette);
    }
    return result;
}

QFont caption(QFont::Weight weight = QFont::Normal)
{
    return ComponentFont::sized(11, weight);
}

// A horizontal row of chips that scrolls sideways when it is wider than the card.
QScrollArea *chipRow(const QList<QPushButton *> &chips, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the row grow to the full width when the chips need less, and the stretch added after
    // them then keeps them at the left edge. When they need more, the row keeps its minimum width
    // and scrolls.
    scroll->setWidgetResizable(true);
    // The child selectors reach the row but stop there, so the chips inside it keep their own
    // backgrounds.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *row = new QWidget(scroll);
    row->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QPushButton *chip : chips) {
        // Before anything asks for the chip's interface: a screen reader's toggle clicks it.
        AccessibleClick::route(chip);
        // The chips of the three chip rows are created without a parent; from here on the row owns
        // them.
        chip->setParent(row);
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    scroll->setWidget(row);
    // Measured only after the chips are in the layout. Taken earlier, the hint would be that of an
    // empty row and the chips would be cut off.
    scroll->setFixedHeight(row->sizeHint().height());
    return scroll;
}

// A chosen chip is a checked button to a screen reader; a click that toggled it is put right.
void markChecked(QPushButton *chip, bool selected)
{
    chip->setCheckable(true);
    chip->setChecked(selected);
}

// Called for the same chip on every refresh, so the style is applied only when the selection has
// changed. The checked state is written before that early return, because a click on the chip
// already chosen unchecks it while the selection stays the same.
void markChip(QPushButton *chip, bool selected)
{
    markChecked(chip, selected);
    // The validity test matters on the first call: a missing property reads as false, so an
    // unselected chip would otherwise look up to date and never get its style.
    if (chip->property("selected").isValid() && chip->property("selected").toBool() == selected)
        return;
    chip->setProperty("selected", selected);
    ToolButtonStyle::applyBordered(chip, selected ? screenAccent() : AppTheme::mutedInk());
}

// The rendered preview, scaled to fit, in a rounded frame at most 260 high.
class PreviewPicture final : public QWidget
{
public:
    explicit PreviewPicture(QWidget *parent)
        : QWidget(parent)
    {
        setMinimumHeight(120);
        // With a fixed vertical policy the layout takes the height from heightForWidth, and the
        // minimum of 120 still holds for very wide pictures.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setImage(const QImage &image)
    {
        m_image = image;
        // The wanted height depends on the picture's proportions, so the layout has to ask again;
        // a repaint alone would keep the frame of the previous picture.
        updateGeometry();
        update();
    }
    const QImage &image() const { return m_image; }

    bool hasHeightForWidth() const override { return true; }
    // Height that shows the picture at full width, capped at 260. At width 360, a 1200 × 800
    // picture gives 240; an 800 × 1200 one would need 540 and gets 260. A null image is answered
    // first, since its width of 0 would be the divisor.
    int heightForWidth(int width) const override
    {
        if (m_image.isNull())
            return 260;
        return std::min(260, static_cast<int>(std::ceil(width * double(m_image.height()) / m_image.width())));
    }
    QSize sizeHint() const override { return {400, 260}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // Fits the picture inside the widget and centres what is left over. In a 360 × 260 widget
        // an 800 × 1200 picture becomes about 173 × 260, with about 93 free on either side.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF area(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        QPainterPath rounded;
        rounded.addRoundedRect(area, 16, 16);
        // The clip applies to the picture alone. Left in place, it would cut away the outer half
        // of the outline, which is drawn centred on the same path.
        painter.save();
        painter.setClipPath(rounded);
        painter.drawImage(area, m_image);
        painter.restore();
        QColor stroke = AppTheme::ink();
        stroke.setAlphaF(0.1f);
        painter.setPen(QPen(stroke, 1));
        painter.drawPath(rounded);
    }

private:
    QImage m_image;
};

} // namespace

// Builds the widgets from top to bottom, then connects the model, then refreshes once. That order
// matters: refresh uses the widgets, the chip lists and the wait host without null checks, so all
// of them must exist before it first runs.
ImageWatermarkPrivacyView::ImageWatermarkPrivacyView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_model(history)
{
    setObjectName(QStringLiteral("image-watermark-screen"));
    setProperty("analyticsToolID", toolID);
    setWindowTitle(AppLocalization::string("image-watermark.nav.title"));

    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);
    column->addWidget(new ToolScreenHero(AppLocalization::string("tool.image-watermark-privacy.title"),
        AppLocalization::string("image-watermark.hero.subtitle"), QStringLiteral("eye.slash"),
        ToolCategory::enhancement, std::nullopt, content));
    m_picker = new PhotoPickerCard(AppLocalization::string("image-watermark.picker.idle"),
        AppLocalization::string("image-watermark.picker.subtitle"), AppTheme::teal(), content);
    m_picker->setObjectName(QStringLiteral("image-watermark-picker"));
    connect(m_picker, &QAbstractButton::clicked, this, &ImageWatermarkPrivacyView::choosePhotos);
    column->addWidget(m_picker);
    // The two build methods return widgets without a parent, so the content widget takes them over
    // before they enter the column.
    m_preview = buildPreview();
    m_preview->setParent(content);
    column->addWidget(m_preview);
    m_controls = buildControls();
    m_controls->setParent(content);
    column->addWidget(m_controls);
    m_action = new PrimaryToolActionButton(
        AppLocalization::string("image-watermark.export.single"), QStringLiteral("eye.slash"), AppTheme::teal(),
        [this] { m_model.startExport(); }, content);
    m_action->setObjectName(QStringLiteral("image-watermark-export"));
    column->addWidget(m_action);
    // An empty holder that reserves the place below the export button; showResult puts its card
    // here, above the closing stretch.
    auto *results = new QWidget(content);
    m_resultSlot = new QVBoxLayout(results);
    m_resultSlot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(results);
    column->addStretch(1);

    m_waitHost = ToolScreenCanvas::fillWaiting(this, ToolScreenCanvas::scrollArea(content));

    connect(&m_model, &ImageWatermarkViewModel::stateChanged, this, &ImageWatermarkPrivacyView::refresh);
    // The picture has its own signal and slot, so refresh never touches the rendered image, only
    // whether its block is visible.
    connect(&m_model, &ImageWatermarkViewModel::renderedPreviewChanged, this,
        &ImageWatermarkPrivacyView::refreshPreviewImage);
    connect(&m_model, &ImageWatermarkViewModel::exportFinished, this, &ImageWatermarkPrivacyView::showResult);
    // A click toggles a chip's checked state; the model's choice sets it back, also when unchanged.
    for (const QList<QPushButton *> *chips : {&m_sourceButtons, &m_presetChips, &m_cornerChips, &m_colorChips}) {
        for (QPushButton *chip : *chips)
            connect(chip, &QPushButton::clicked, this, &ImageWatermarkPrivacyView::refresh);
    }
    refresh();
}

ImageWatermarkPrivacyView::~ImageWatermarkPrivacyView() = default;

// Opens the picker for several photos, up to pickLimit, and hands the paths to the model in one
// call. The view keeps no copy of them; refresh reads the count back from the model.
void ImageWatermarkPrivacyView::choosePhotos()
{
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    request.allowsMultiple = true;
    request.limit = pickLimit;
    PhotoPickerDialog::pick(this, request, [this](const QStringList &paths) { m_model.load(paths); });
}

QWidget *ImageWatermarkPrivacyView::buildPreview()
{
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("image-watermark-preview"));
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *header = new QHBoxLayout;
    QLabel *title = label(AppLocalization::string("image-watermark.preview.title"), caption(QFont::DemiBold), block);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, screenAccent());
    title->setPalette(palette);
    header->addWidget(title);
    header->addStretch(1);
    m_previewCount = label(QString(), ComponentFont::sized(10), block, true);
    m_previewCount->setObjectName(QStringLiteral("image-watermark-preview-count"));
    header->addWidget(m_previewCount);
    layout->addLayout(header);
    // PreviewPicture is known only inside this source file, so the member holds it under a more
    // general type. refreshPreviewImage casts it back, which is valid only while this line stays
    // the one that decides what the member points to.
    auto *picture = new PreviewPicture(block);
    picture->setObjectName(QStringLiteral("image-watermark-preview-image"));
    m_previewImage = picture;
    layout->addWidget(picture);
    return block;
}

// Creates the controls and connects them to the model's setters, but sets no starting values for
// the choices: the refresh at the end of the constructor does that. The order in which chips are
// appended is relied on there, so the loops here and in refresh must walk the same option lists.
QWidget *ImageWatermarkPrivacyView::buildControls()
{
    auto *card = new ToolSurfaceCard(screenAccent());
    card->setObjectName(QStringLiteral("image-watermark-controls"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(16);
    const QFont heading = ComponentFont::subheadline(QFont::DemiBold);

    // Text source.
    auto *sourceSection = new QVBoxLayout;
    sourceSection->setSpacing(8);
    sourceSection->addWidget(label(AppLocalization::string("image-watermark.section.content"), heading, card));
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    // Each button is appended in the order of contentSources(), and refresh later compares button
    // i with source i.
    for (const ImageWatermarkViewModel::ContentSource source : ImageWatermarkViewModel::contentSources()) {
        auto *segment = new QPushButton(ImageWatermarkViewModel::title(source), card);
        segment->setObjectName(QStringLiteral("image-watermark-source-") + ImageWatermarkViewModel::rawValue(source));
        AccessibleClick::route(segment);
        segment->setAccessibleDescription(AppLocalization::string("image-watermark.picker.type"));
        connect(segment, &QPushButton::clicked, this, [this, source] { m_model.setSource(source); });
        segments->addWidget(segment);
        m_sourceButtons.append(segment);
    }
    sourceSection->addLayout(segments);

    m_presetsRow = new QWidget(card);
    auto *presets = new QVBoxLayout(m_presetsRow);
    presets->setContentsMargins(0, 0, 0, 0);
    presets->setSpacing(6);
    presets->addWidget(
        label(AppLocalization::string("image-watermark.presets.quickpick"), caption(), m_presetsRow, true));
    // The preset chips are identified by their text, not by position: a click sends the text to
    // the model, and refresh marks whichever chip's text equals the selected preset. Two presets
    // with equal text would therefore be marked together.
    const QStringList presetTexts = m_model.antiTheftPresets();
    for (int i = 0; i < presetTexts.size(); ++i) {
        auto *chip = new QPushButton(presetTexts.at(i));
        chip->setObjectName(QStringLiteral("image-watermark-preset-%1").arg(i));
        chip->setFont(caption(QFont::Medium));
        connect(chip, &QPushButton::clicked, this, [this, chip] { m_model.choosePreset(chip->text()); });
        m_presetChips.append(chip);
    }
    presets->addWidget(chipRow(m_presetChips, m_presetsRow));
    sourceSection->addWidget(m_presetsRow);

    m_customField = new QLineEdit(card);
    m_customField->setObjectName(QStringLiteral("image-watermark-custom-field"));
    m_customField->setPlaceholderText(AppLocalization::string("image-watermark.custom.placeholder"));
    // Each edit goes straight to the model, including those that leave the field empty. The way
    // back is in refresh, which writes the field only when the two texts differ.
    connect(
        m_customField, &QLineEdit::textChanged, this, [this](const QString &value) { m_model.setCustomText(value); });
    sourceSection->addWidget(m_customField);

    m_dateLine = label(QString(), ComponentFont::footnote(), card, true);
    m_dateLine->setObjectName(QStringLiteral("image-watermark-date-line"));
    sourceSection->addWidget(m_dateLine);
    layout->addLayout(sourceSection);

    // Layout.
    auto *layoutSection = new QVBoxLayout;
    layoutSection->setSpacing(8);
    layoutSection->addWidget(label(AppLocalization::string("image-watermark.section.layout"), heading, card));
    for (const ImageWatermarkCorner corner : ImageWatermarkCorners::all()) {
        auto *chip = new QPushButton(ImageWatermarkCorners::title(corner));
        chip->setObjectName(QStringLiteral("image-watermark-corner-") + ImageWatermarkCorners::rawValue(corner));
        chip->setFont(caption(QFont::DemiBold));
        connect(chip, &QPushButton::clicked, this, [this, corner] { m_model.setCorner(corner); });
        m_cornerChips.append(chip);
    }
    layoutSection->addWidget(chipRow(m_cornerChips, card));
    layout->addLayout(layoutSection);

    // Density, for the tiled grid only. Slider positions are steps of 0.05.
    m_densitySection = new QWidget(card);
    auto *density = new QVBoxLayout(m_densitySection);
    density->setContentsMargins(0, 0, 0, 0);
    density->setSpacing(6);
    auto *densityHeader = new QHBoxLayout;
    m_densityValue = label(QString(), ComponentFont::subheadline(QFont::Medium), m_densitySection);
    m_densityValue->setObjectName(QStringLiteral("image-watermark-density-value"));
    m_densityHint = label(QString(), caption(), m_densitySection, true);
    m_densityHint->setObjectName(QStringLiteral("image-watermark-density-hint"));
    m_densityHint->setWordWrap(false);
    densityHeader->addWidget(m_densityValue);
    densityHeader->addStretch(1);
    densityHeader->addWidget(m_densityHint);
    density->addLayout(densityHeader);
    auto *densityRow = new QHBoxLayout;
    densityRow->setSpacing(8);
    densityRow->addWidget(label(
        AppLocalization::string("image-watermark.density.sparse"), ComponentFont::sized(10), m_densitySection, true));
    m_densitySlider = new QSlider(Qt::Horizontal, m_densitySection);
    m_densitySlider->setObjectName(QStringLiteral("image-watermark-density-slider"));
    // Positions 10 to 40 stand for densities 0.5 to 2.0, as 10 × 0.05 = 0.5 and 40 × 0.05 = 2.0.
    // The range is set before the signal is connected: it lifts the slider from its initial 0 to
    // 10, and an existing connection would write 0.5 over the model's density.
    m_densitySlider->setRange(10, 40);
    connect(m_densitySlider, &QSlider::valueChanged, this, [this](int k) { m_model.setDensity(k * 0.05); });
    // As the slider's buddy, the label also names it for accessibility tools.
    m_densityValue->setBuddy(m_densitySlider);
    densityRow->addWidget(m_densitySlider, 1);
    densityRow->addWidget(label(
        AppLocalization::string("image-watermark.density.dense"), ComponentFont::sized(10), m_densitySection, true));
    density->addLayout(densityRow);
    layout->addWidget(m_densitySection);

    // Colour.
    auto *colorRow = new QHBoxLayout;
    colorRow->setSpacing(8);
    QLabel *colorHeading = label(AppLocalization::string("image-watermark.section.color"), heading, card);
    colorHeading->setWordWrap(false);
    colorRow->addWidget(colorHeading);
    for (const ImageWatermarkColor color : ImageWatermarkColors::all()) {
        auto *chip = new QPushButton(ImageWatermarkColors::title(color));
        chip->setObjectName(QStringLiteral("image-watermark-color-") + ImageWatermarkColors::rawValue(color));
        chip->setFont(caption());
        QPixmap swatch(14, 14);
        // A new pixmap's contents are undefined until filled, and the corners around the dot have
        // to stay see-through.
        swatch.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixmap is turned into an icon; a pixmap
            // should not be copied while it is still being painted on.
            QPainter painter(&swatch);
            painter.setRenderHint(QPainter::Antialiasing);
            const QColor fills[]
                = {Qt::white, Qt::black, QColor::fromRgbF(1.0f, 0.23f, 0.19f), QColor::fromRgbF(0.5f, 0.5f, 0.5f)};
            // The colour's enum value picks the fill, so the array must follow the enum's order
            // and needs a further entry whenever a colour is added.
            painter.setBrush(fills[static_cast<int>(color)]);
            painter.setPen(QPen(QColor(128, 128, 128, 77), 1));
            // Half a pixel of inset on each side leaves room for the 1-pixel outline: 13 plus half
            // the pen on both sides fills the 14 pixels exactly.
            painter.drawEllipse(QRectF(0.5, 0.5, 13, 13));
        }
        chip->setIcon(QIcon(swatch));
        connect(chip, &QPushButton::clicked, this, [this, color] { m_model.setColor(color); });
        m_colorChips.append(chip);
    }
    colorRow->addWidget(chipRow(m_colorChips, card), 1);
    layout->addLayout(colorRow);

    // Opacity.
    auto *opacity = new QVBoxLayout;
    opacity->setSpacing(6);
    m_opacityValue = label(QString(), ComponentFont::subheadline(QFont::Medium), card);
    m_opacityValue->setObjectName(QStringLiteral("image-watermark-opacity-value"));
    opacity->addWidget(m_opacityValue);
    m_opacitySlider = new QSlider(Qt::Horizontal, card);
    m_opacitySlider->setObjectName(QStringLiteral("image-watermark-opacity-slider"));
    // Positions 3 to 20 stand for opacities 0.15 to 1.0, so the slider cannot make the watermark
    // fully transparent. As with the density, connecting before this call would send the lowest
    // value to the model.
    m_opacitySlider->setRange(3, 20);
    connect(m_opacitySlider, &QSlider::valueChanged, this, [this](int k) { m_model.setOpacity(k * 0.05); });
    m_opacityValue->setBuddy(m_opacitySlider);
    opacity->addWidget(m_opacitySlider);
    layout->addLayout(opacity);

    m_exifToggle = new QCheckBox(AppLocalization::string("image-watermark.exif.toggle"), card);
    m_exifToggle->setObjectName(QStringLiteral("image-watermark-exif-toggle"));
    connect(m_exifToggle, &QCheckBox::toggled, this, [this](bool on) { m_model.setRemovesMetadata(on); });
    layout->addWidget(m_exifToggle);
    m_exifLine = label(QString(), ComponentFont::footnote(), card, true);
    m_exifLine->setObjectName(QStringLiteral("image-watermark-exif-line"));
    layout->addWidget(m_exifLine);
    return card;
}

// Brings the widgets in line with the model and can be run any number of times. It is called for
// state changes and also after each chip click, since a click on the current choice may change
// nothing in the model yet has toggled the button.
void ImageWatermarkPrivacyView::refresh()
{
    const int count = int(m_model.inputURLs().size());
    m_picker->setTitle(count > 0
            ? AppLocalization::plural(QStringLiteral("image-watermark.picker.reselect.format"), count)
            : AppLocalization::string("image-watermark.picker.idle"));
    const bool loaded = count > 0;
    // Photos may be loaded while there is no preview image yet; the controls are then shown
    // without the preview block.
    m_preview->setVisible(loaded && !m_model.previewImage().isNull());
    m_controls->setVisible(loaded);
    m_action->setVisible(loaded);
    m_previewCount->setVisible(count >= 2);
    m_previewCount->setText(AppLocalization::plural(QStringLiteral("image-watermark.preview.count.format"), count));

    using Source = ImageWatermarkViewModel::ContentSource;
    const QList<Source> sources = ImageWatermarkViewModel::contentSources();
    for (int i = 0; i < sources.size(); ++i)
        markChip(m_sourceButtons.at(i), sources.at(i) == m_model.source());
    m_presetsRow->setVisible(m_model.source() == Source::presets);
    m_customField->setVisible(m_model.source() == Source::custom);
    m_dateLine->setVisible(m_model.source() == Source::date);
    if (m_model.source() == Source::date)
        m_dateLine->setText(
            AppLocalization::format(QStringLiteral("image-watermark.today.format"), {m_model.todayText()}));
    // Writing only on a difference leaves the field alone while the user types, as setText would
    // move the cursor to the end. The blocker stops a necessary write from coming back as an edit.
    if (m_customField->text() != m_model.customText()) {
        const QSignalBlocker blocker(m_customField);
        m_customField->setText(m_model.customText());
    }
    for (QPushButton *chip : std::as_const(m_presetChips))
        markChip(chip, chip->text() == m_model.selectedPreset());
    const QList<ImageWatermarkCorner> corners = ImageWatermarkCorners::all();
    for (int i = 0; i < corners.size(); ++i)
        markChip(m_cornerChips.at(i), corners.at(i) == m_model.corner());
    const QList<ImageWatermarkColor> colors = ImageWatermarkColors::all();
    // Colour chips do not go through markChip, because they carry their own borderless style in
    // place of the bordered one. Their checked state is still put right through markChecked.
    for (int i = 0; i < colors.size(); ++i) {
        QPushButton *chip = m_colorChips.at(i);
        const bool selected = colors.at(i) == m_model.color();
        chip->setFlat(!selected);
        markChecked(chip, selected);
        chip->setProperty("selected", selected);
        chip->setStyleSheet(selected
                ? QStringLiteral("QPushButton { border: none; border-radius: 11px; padding: 4px 8px; background: %1; }")
                      .arg(AppTheme::rgba(screenAccent(), 31))
                : QStringLiteral(
                    "QPushButton { border: none; border-radius: 11px; padding: 4px 8px; background: transparent; }"));
    }

    m_densitySection->setVisible(m_model.corner() == ImageWatermarkCorner::tiled);
    {
        // Without the blocker, showing a value would also change it: a density of 1.13 gives 22.6,
        // rounds to position 23, and the slider's signal would store 1.15 in the model.
        const QSignalBlocker block(m_densitySlider);
        // The inverse of the slider's step of 0.05: a density of 1.25 is position 25. Rounding,
        // where a plain cast would truncate, keeps the position when floating-point error leaves
        // the product just under a whole number.
        m_densitySlider->setValue(static_cast<int>(std::lround(m_model.density() * 20)));
    }
    m_densityValue->setText(AppLocalization::format(QStringLiteral("image-watermark.density.format"),
        {qint64(ImageWatermarkViewModel::percent(m_model.density()))}));
    m_densityHint->setText(AppLocalization::string(ImageWatermarkViewModel::densityHintKey(m_model.density())));
    {
        // Blocked for the same reason as the density slider; an opacity of 0.6 becomes position
        // 12.
        const QSignalBlocker block(m_opacitySlider);
        m_opacitySlider->setValue(static_cast<int>(std::lround(m_model.opacity() * 20)));
    }
    m_opacityValue->setText(AppLocalization::format(QStringLiteral("image-watermark.opacity.format"),
        {qint64(ImageWatermarkViewModel::percent(m_model.opacity()))}));
    {
        const QSignalBlocker block(m_exifToggle);
        m_exifToggle->setChecked(m_model.removesMetadata());
    }
    m_exifLine->setText(
        AppLocalization::string(m_model.removesMetadata() ? "image-watermark.exif.on" : "image-watermark.exif.off"));

    // The running state is tested first, so it replaces both export titles; the batch title needs
    // at least two photos.
    m_action->setTitle(m_model.isProcessing() ? AppLocalization::string("image-watermark.export.processing")
            : count >= 2 ? AppLocalization::plural(QStringLiteral("image-watermark.export.batch.format"), count)
                         : AppLocalization::string("image-watermark.export.single"));
    m_action->setActionDisabled(m_model.isProcessing());

    // Once the model has no results, the card describing them must go too. It is hidden at once
    // because deleteLater waits for the event loop, and the pointer is cleared so that no later
    // call reaches the deleted card.
    if (m_model.resultURLs().isEmpty() && m_result) {
        m_result->hide();
        m_result->deleteLater();
        m_result = nullptr;
    }
    m_error.follow(m_model.error());
    m_waitHost->toolWaiting(m_model.isBusy());
}

void ImageWatermarkPrivacyView::refreshPreviewImage()
{
    // The cast is unchecked and relies on buildPreview having stored a PreviewPicture. A null
    // image is accepted: the widget then paints nothing and asks for a height of 260.
    static_cast<PreviewPicture *>(m_previewImage)->setImage(m_model.renderedPreview());
}

// Replaces the result card when an export ends. With no results it returns early and adds nothing;
// removing an outdated card in that case is left to refresh.
void ImageWatermarkPrivacyView::showResult()
{
    if (m_model.resultURLs().isEmpty())
        return;
    if (m_result) {
        m_result->hide();
        // Deletion is deferred because the old card holds the callback that starts a repeated
        // export, so it should not be destroyed while one of its own handlers could still be
        // running.
        m_result->deleteLater();
    }
    const QStringList inputs = m_model.inputURLs();
    // The caption follows resultRemovedMetadata, not the checkbox, which the user may have
    // switched since the export began. The first input is passed along with the results, or
    // nothing when the list is empty.
    m_result = new ProcessingResultCard(
        m_model.resultURLs(),
        AppLocalization::string(
            m_model.resultRemovedMetadata() ? "image-watermark.result.cleaned" : "image-watermark.result.standard"),
        inputs.isEmpty() ? std::nullopt : std::optional<QString>(inputs.first()), [this] { m_model.startExport(); }, {},
        this);
    m_result->setObjectName(QStringLiteral("image-watermark-result"));
    // The layout moves the card from this view to the holder below the export button, which owns
    // it from then on.
    m_resultSlot->addWidget(m_result);
    m_result->show();
}

#include "moc_ImageWatermarkPrivacyView.cpp"
