/*
 * Shows a modal, dark crop editor that works on a private copy of the crop state, shared by
 * reference with the canvas. The zoom, rotate, centre and chip buttons change m_working first and
 * then call edited(), which repaints the canvas and calls refresh(). Changes made on the canvas
 * itself arrive through geometryChanged and need only refresh(). The labels, enabled states and
 * check marks are derived from m_working there, so no widget is the source of a value. The
 * caller's geometry stays untouched until commitChanges() is called.
 */
#include "features/enhancement/imageresize/ImageFullScreenCropView.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/enhancement/imageresize/CropRatioChips.h"
#include "features/enhancement/imageresize/ImageCropCanvas.h"
#include "features/enhancement/imageresize/ImageCropHelpers.h"
#include "platform/format/PercentText.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/WrappingRowLayout.h"

namespace {

// Style sheets take text, so the accent is kept as a colour name ready to fill a %1.
const QString kAccentCss = AppTheme::accent(ToolCategory::enhancement).name();

// White on the dark editor, gray when disabled.
QIcon darkIcon(const QString &symbol)
{
    // Both modes get their own pixmap, because QIcon would otherwise derive the disabled look from
    // the normal one.
    QIcon icon;
    icon.addPixmap(SystemSymbols::tinted(symbol, 16, Qt::white), QIcon::Normal);
    icon.addPixmap(SystemSymbols::tinted(symbol, 16, Qt::gray), QIcon::Disabled);
    return icon;
}

} // namespace

// Fills m_working before building any widget, because the canvas and the ratio chips are both
// created from it.
ImageFullScreenCropView::ImageFullScreenCropView(
    const QImage &originalImage, const CropGeometry &screen, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_originalImage(originalImage)
    , m_working(CropGeometryPolicy::fullScreenEditor())
{
    setObjectName(QStringLiteral("image-resize-full-screen"));
    setWindowTitle(AppLocalization::string("全屏裁切与构图"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    setPalette(palette);

    // The values are copied one by one so that m_working keeps what fullScreenEditor() set up;
    // assigning the whole struct would replace that with the screen's own setup.
    m_working.rotationTurns = screen.rotationTurns;
    m_working.cropNormalizedOrigin = screen.cropNormalizedOrigin;
    m_working.cropNormalizedSize = screen.cropNormalizedSize;
    m_working.zoomScale = screen.zoomScale;
    m_working.panOffset = screen.panOffset;
    // Both offsets start equal, so the first pan continues from the place taken over from the
    // screen.
    m_working.lastPanOffset = screen.panOffset;
    m_working.width = screen.width;
    m_working.height = screen.height;
    m_working.keepsAspectRatio = screen.keepsAspectRatio;
    m_working.socialPreset = screen.socialPreset;
    // These two sizes describe the unturned picture, and only displayedSize follows the rotation:
    // a 4000 × 3000 original with one quarter turn has a previewSize of 4000 × 3000 and a
    // displayedSize of 3000 × 4000.
    m_working.previewSize = QSizeF(originalImage.size());
    m_working.fallbackPictureSize = QSizeF(originalImage.size());
    const QImage displayed = ImageCropHelpers::makeRotatedImage(originalImage, m_working.rotationTurns);
    m_working.displayedSize = QSizeF(displayed.size());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    auto *canvasArea = new QWidget(this);
    auto *stack = new QVBoxLayout(canvasArea);
    stack->setContentsMargins(0, 0, 0, 0);
    m_canvas = new ImageCropCanvas(m_working, canvasArea);
    m_canvas->setObjectName(QStringLiteral("image-resize-full-screen-canvas"));
    m_canvas->setPicture(displayed);
    // The height limits are set after setPicture(), here and in rotateClockwise(), so that they
    // hold whatever that call does to the height. The canvas can then take all the room the layout
    // gives it.
    m_canvas->setMinimumHeight(200);
    m_canvas->setMaximumHeight(QWIDGETSIZE_MAX);
    m_canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The canvas edits m_working directly, so nothing has to be copied back. The fieldsWritten
    // argument is dropped because refresh() rereads the width and height on every call.
    connect(m_canvas, &ImageCropCanvas::geometryChanged, this, [this] { refresh(); });
    stack->addWidget(m_canvas);
    column->addWidget(canvasArea, 1);
    // The zoom capsule floats at the top centre of the canvas, 8 points down.
    m_zoomCapsule = buildZoomControls();
    // As a child of the canvas outside any layout, the capsule has to be placed by hand. The event
    // filter, installed only once the capsule exists, repeats that on every canvas resize.
    m_zoomCapsule->setParent(m_canvas);
    m_canvas->installEventFilter(this);
    column->addWidget(buildBottomControls());
    // This has to come last: refresh() uses widgets created by all three builders.
    refresh();
}

// Cancel and done only close the dialog, with reject() or accept(), and neither writes the result
// anywhere. The size line stays empty until the first refresh(). The equal stretches centre the
// titles in the space between the two buttons, which is the middle of the bar only when both
// buttons are equally wide.
QWidget *ImageFullScreenCropView::buildTopBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 10);
    auto *cancel = new QPushButton(AppLocalization::string("common.cancel"), bar);
    cancel->setObjectName(QStringLiteral("image-resize-full-screen-cancel"));
    cancel->setFlat(true);
    cancel->setStyleSheet(QStringLiteral("color: white;"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    row->addStretch(1);
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(AppLocalization::string("全屏裁切与构图"), bar);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    m_sizeLine = new QLabel(bar);
    m_sizeLine->setObjectName(QStringLiteral("image-resize-full-screen-size"));
    m_sizeLine->setAlignment(Qt::AlignCenter);
    m_sizeLine->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 170);"));
    titles->addWidget(title);
    titles->addWidget(m_sizeLine);
    row->addLayout(titles);
    row->addStretch(1);
    auto *done = new QPushButton(AppLocalization::string("common.done"), bar);
    done->setObjectName(QStringLiteral("image-resize-full-screen-done"));
    done->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border-radius: 14px; padding: 6px 16px;"
                       " font-weight: bold; }")
            .arg(kAccentCss));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(done);
    return bar;
}

// Returns the capsule without a parent; the constructor hands it to the canvas. The zoom limits
// are not known here: the buttons just ask m_working for a step, and refresh() disables those
// whose canZoomOut(), canZoomIn() or canResetZoom() says no.
QWidget *ImageFullScreenCropView::buildZoomControls()
{
    auto *capsule = new QWidget;
    capsule->setObjectName(QStringLiteral("image-resize-full-screen-zoom"));
    capsule->setAttribute(Qt::WA_StyledBackground);
    // The id selector confines the dark rounded background to the capsule, so the labels and
    // buttons inside do not repeat it.
    capsule->setStyleSheet(QStringLiteral("#image-resize-full-screen-zoom { background: rgba(40, 40, 44, 235);"
                                          " border-radius: 16px; } QPushButton { color: white; border: none;"
                                          " padding: 4px 8px; } QPushButton:disabled { color: gray; }"
                                          " QLabel { color: white; }"));
    auto *row = new QHBoxLayout(capsule);
    row->setContentsMargins(10, 4, 10, 4);
    m_zoomOut = new QPushButton(darkIcon(QStringLiteral("minus")), QString(), capsule);
    m_zoomOut->setObjectName(QStringLiteral("image-resize-full-screen-zoom-out"));
    m_zoomLabel = new QLabel(capsule);
    // Reserves room for the percentage, so that short texts do not narrow the capsule and shift
    // the buttons under the pointer.
    m_zoomLabel->setMinimumWidth(36);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    m_zoomIn = new QPushButton(darkIcon(QStringLiteral("plus")), QString(), capsule);
    m_zoomIn->setObjectName(QStringLiteral("image-resize-full-screen-zoom-in"));
    auto *divider = new QFrame(capsule);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedHeight(16);
    m_zoomReset = new QPushButton(AppLocalization::string("common.reset"), capsule);
    m_zoomReset->setObjectName(QStringLiteral("image-resize-full-screen-zoom-reset"));
    // A local pointer is enough, since refresh() never changes this button and it stays enabled at
    // any zoom.
    auto *whole = new QPushButton(AppLocalization::string("铺满全图"), capsule);
    whole->setObjectName(QStringLiteral("image-resize-full-screen-whole"));
    connect(m_zoomOut, &QPushButton::clicked, this, [this] {
        m_working.zoomOut();
        edited();
    });
    connect(m_zoomIn, &QPushButton::clicked, this, [this] {
        m_working.zoomIn();
        edited();
    });
    connect(m_zoomReset, &QPushButton::clicked, this, [this] {
        m_working.resetZoom();
        edited();
    });
    connect(whole, &QPushButton::clicked, this, [this] {
        m_working.fillWholePicture();
        edited();
    });
    // The element type is spelled out because a braced list of different widget pointer types has
    // no type to deduce.
    for (QWidget *widget :
        std::initializer_list<QWidget *> {m_zoomOut, m_zoomLabel, m_zoomIn, divider, m_zoomReset, whole})
        row->addWidget(widget);
    return capsule;
}

QWidget *ImageFullScreenCropView::buildBottomControls()
{
    auto *section = new QWidget(this);
    // This sheet also reaches the buttons further down. Rotate and centre take it as it is, while
    // each chip's own sheet wins wherever both set the same property.
    section->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(255, 255, 255, 24);"
                                          " border: 1px solid rgba(255, 255, 255, 90); border-radius: 8px;"
                                          " padding: 6px 12px; }"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(16, 10, 16, 16);
    column->setSpacing(10);

    auto *bar = new QWidget(section);
    bar->setObjectName(QStringLiteral("image-resize-full-screen-chips"));
    bar->setAutoFillBackground(false);
    auto *chips = new WrappingRowLayout(bar, 8);
    // Each chip comes with two closures: act runs on a click, and selected is stored in m_chips,
    // where refresh() asks it whether the chip should look checked.
    const auto addChip = [this, chips](const QString &title, const QString &name, std::function<bool()> selected,
                             std::function<void()> act) {
        auto *chip = new QPushButton(title);
        chip->setObjectName(QStringLiteral("image-resize-full-screen-chip-") + name);
        chip->setCheckable(true);
        AccessibleClick::route(chip);
        chip->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(255, 255, 255, 30);"
                                           " border-radius: 13px; padding: 5px 12px; }"
                                           " QPushButton:checked { background: %1; font-weight: bold; }")
                                .arg(kAccentCss));
        // Room for the bold title of the selected state.
        QFont bold = chip->font();
        bold.setBold(true);
        // The 30 covers the padding of 12 on each side plus 6 to spare, so a title 40 wide in bold
        // gets at least 70 and does not grow when selected.
        chip->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(title) + 30);
        // A checkable button has already flipped its own mark when clicked arrives. The refresh()
        // behind edited() then sets every chip from its closure, so clicking a chip that is still
        // selected does not leave it unchecked.
        connect(chip, &QPushButton::clicked, this, [this, act] {
            act();
            edited();
        });
        chips->addWidget(chip);
        m_chips.append({chip, std::move(selected)});
    };
    // The chips are taken by non-const reference so that their closures can be moved out instead
    // of copied.
    for (CropRatioChip &chip : cropRatioChips(m_working, true))
        addChip(chip.title, chip.name, std::move(chip.isSelected), std::move(chip.apply));
    column->addWidget(bar);

    auto *actions = new QHBoxLayout;
    auto *rotate
        = new QPushButton(darkIcon(QStringLiteral("rotate.right")), AppLocalization::string("旋转 90°"), section);
    rotate->setObjectName(QStringLiteral("image-resize-full-screen-rotate"));
    connect(rotate, &QPushButton::clicked, this, &ImageFullScreenCropView::rotateClockwise);
    auto *centre = new QPushButton(
        darkIcon(QStringLiteral("arrow.counterclockwise")), AppLocalization::string("恢复居中"), section);
    centre->setObjectName(QStringLiteral("image-resize-full-screen-centre"));
    connect(centre, &QPushButton::clicked, this, [this] {
        m_working.refit();
        edited();
    });
    m_lock = new QCheckBox(AppLocalization::string("锁定比例"), section);
    m_lock->setObjectName(QStringLiteral("image-resize-full-screen-lock"));
    m_lock->setStyleSheet(QStringLiteral("color: white;"));
    // Only the flag changes here; the box and the size stay as they are, so no canvas repaint is
    // requested.
    connect(m_lock, &QCheckBox::toggled, this, [this](bool on) {
        m_working.keepsAspectRatio = on;
        refresh();
    });
    actions->addWidget(rotate);
    actions->addWidget(centre);
    actions->addStretch(1);
    actions->addWidget(m_lock);
    column->addLayout(actions);
    auto *hint = new QLabel(
        AppLocalization::string("拖动四角圆点调整裁切大小，按住框内移动选区；双指捏合可缩放底图，拖动外部可平移漫游。"),
        section);
    hint->setWordWrap(true);
    QFont small = hint->font();
    // Scales the inherited size instead of fixing one: 13 points become 11.05.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    hint->setFont(small);
    hint->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 140);"));
    column->addWidget(hint);
    return section;
}

// Turns the untouched original by the total count instead of turning the displayed picture once
// more, so a total that reduces to 0 shows the original itself. The geometry has to turn first,
// because its new count is read for the picture.
void ImageFullScreenCropView::rotateClockwise()
{
    m_working.rotateClockwise();
    m_canvas->setPicture(ImageCropHelpers::makeRotatedImage(m_originalImage, m_working.rotationTurns));
    m_canvas->setMinimumHeight(200);
    m_canvas->setMaximumHeight(QWIDGETSIZE_MAX);
    edited();
}

// Call this after changing m_working from outside the canvas, or the canvas may keep showing the
// old box. update() only schedules a repaint, so the order of the two calls does not matter.
void ImageFullScreenCropView::edited()
{
    m_canvas->update();
    refresh();
}

void ImageFullScreenCropView::refresh()
{
    m_sizeLine->setText(AppLocalization::format(QStringLiteral("%@ × %@ 像素"), {m_working.width, m_working.height}));
    // The scale is rounded to whole percent: 1.256 gives 126.
    m_zoomLabel->setText(
        PercentText::withSign(QString::number(qRound64(m_working.zoomScale * 100)), AppLocalization::selectedLocale()));
    m_zoomOut->setEnabled(m_working.canZoomOut());
    m_zoomIn->setEnabled(m_working.canZoomIn());
    m_zoomReset->setEnabled(m_working.canResetZoom());
    // The chips listen to clicked, which setChecked() does not emit, so they need no signal
    // blocker.
    for (const Chip &chip : m_chips)
        chip.button->setChecked(chip.isSelected());
    // Without the blocker a changed mark would emit toggled, whose handler would run refresh()
    // again from within itself.
    const QSignalBlocker blocker(m_lock);
    m_lock->setChecked(m_working.keepsAspectRatio);
    // This follows the label update because a new percentage can change the width the capsule
    // needs.
    placeZoomCapsule();
}

// The size is settled first because centring depends on it: a capsule 260 wide on a canvas 1000
// wide goes to x = 370.
void ImageFullScreenCropView::placeZoomCapsule()
{
    m_zoomCapsule->adjustSize();
    m_zoomCapsule->move((m_canvas->width() - m_zoomCapsule->width()) / 2, 8);
    m_zoomCapsule->raise();
}

// The canvas already has its new size when the resize event arrives, so the placement uses the
// current width. The event is passed on, and the canvas still handles it.
bool ImageFullScreenCropView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_canvas && event->type() == QEvent::Resize)
        placeZoomCapsule();
    return QDialog::eventFilter(watched, event);
}

// Mirrors the copying in the constructor. The dialog never calls this itself, so the caller has to
// do it once the dialog is accepted. The screen keeps its own preview size.
void ImageFullScreenCropView::commitChanges(CropGeometry &screen) const
{
    screen.cropNormalizedOrigin = m_working.cropNormalizedOrigin;
    screen.cropNormalizedSize = m_working.cropNormalizedSize;
    screen.zoomScale = m_working.zoomScale;
    screen.panOffset = m_working.panOffset;
    screen.rotationTurns = m_working.rotationTurns;
    screen.width = m_working.width;
    screen.height = m_working.height;
    screen.keepsAspectRatio = m_working.keepsAspectRatio;
    screen.socialPreset = m_working.socialPreset;
    // The next inline pan starts from the committed place.
    screen.lastPanOffset = m_working.panOffset;
    // The screen's preview may differ in size from the original used here, so displayedSize is
    // derived from that preview and not copied: 800 × 600 with one turn becomes 600 × 800, with
    // two it stays 800 × 600. An empty preview size leaves displayedSize as it was.
    if (!screen.previewSize.isEmpty())
        screen.displayedSize = screen.rotationTurns % 2 ? screen.previewSize.transposed() : screen.previewSize;
}

#include "moc_ImageFullScreenCropView.cpp"
