/*
 * Builds the crop and resize screen and keeps its widgets in step with an `ImageResizeState`,
 * which holds the data. Clicks and typed texts go to the state, whose signals come back:
 * `pictureChanged` rebuilds the editor, `rotationChanged` turns the canvas picture,
 * `resultChanged` replaces the result card, and `changed` rewrites the size fields and refreshes
 * the rest. The canvas and the ratio chips are the exception, as they edit the state's geometry in
 * place and report afterwards. Because each edit comes back as a refresh, writes to the size
 * fields and the lock box block their signals or they would count as new edits.
 */
#include "features/enhancement/imageresize/ImageResizeView.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/imageresize/ImageCropCanvas.h"
#include "features/enhancement/imageresize/CropPresetsGuideSheet.h"
#include "features/enhancement/imageresize/CropRatioChips.h"
#include "features/enhancement/imageresize/ImageCropHelpers.h"
#include "features/enhancement/imageresize/ImageFullScreenCropView.h"
#include "features/enhancement/imageresize/ImageResizeState.h"
#include "platform/format/PercentText.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/SystemSymbols.h"
#include "platform/ui/WidgetSwap.h"
#include "shared/AppTheme.h"
#include "shared/components/RowActionName.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolWaitHost.h"
#include "shared/components/WrappingRowLayout.h"

namespace {

// The colour is set on the label's own palette, so callers can recolour one label later, as
// `refresh` does with the print caption.
QLabel *mutedLabel(const QString &content, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppTheme::mutedInk());
    label->setPalette(palette);
    return label;
}

} // namespace

// The error presenter is built from the state's error channel, so the state has to exist before
// it. The editor and wait host are made before the signals are connected, and the closing
// `refresh` relies on both.
ImageResizeView::ImageResizeView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_state(new ImageResizeState(history, &FileExportService::live, this))
    , m_error(this, QStringLiteral("image-resize-error"), m_state->errors())
{
    setObjectName(QStringLiteral("image-resize-screen"));
    setProperty("analyticsToolID", ImageResizeState::toolID);
    setWindowTitle(AppLocalization::string("图片裁剪与尺寸"));

    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);
    m_column = column;
    m_column->addWidget(new ToolScreenHero(AppLocalization::string("裁剪并调整图片尺寸"),
        AppLocalization::string("支持旋转校正、自由交互裁切框与社交常用预设，本地高效导出。"), QStringLiteral("crop"),
        ToolCategory::enhancement, std::nullopt, content));
    m_picker = new PhotoPickerCard(AppLocalization::string("image-compress.select"),
        AppLocalization::string("选择后可设置输出尺寸、旋转或拖动裁切框"), AppTheme::teal(), content);
    m_picker->setObjectName(QStringLiteral("image-resize-picker"));
    m_picker->setAccessibleName(AppLocalization::string("image-compress.select"));
    connect(m_picker, &QAbstractButton::clicked, this, &ImageResizeView::choosePhoto);
    m_column->addWidget(m_picker);
    // The editor and result containers stay for the life of the screen and only their contents are
    // replaced. That keeps the order in the column fixed: hero, picker, editor, result.
    m_editor = new QWidget(content);
    m_column->addWidget(m_editor);
    auto *result = new QWidget(content);
    m_resultSlot = new QVBoxLayout(result);
    m_resultSlot->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(result);
    m_column->addStretch(1);
    // No photo is loaded yet, so this first call just leaves an empty, hidden editor.
    buildEditor();

    m_waitHost = ToolScreenCanvas::fillWaiting(this, ToolScreenCanvas::scrollArea(content));

    // The fields come first, then the rest. Both read the geometry from the state, so neither
    // needs to know which edit caused the signal.
    connect(m_state, &ImageResizeState::changed, this, [this] {
        refreshFields();
        refresh();
    });
    connect(m_state, &ImageResizeState::pictureChanged, this, &ImageResizeView::buildEditor);
    connect(m_state, &ImageResizeState::rotationChanged, this, &ImageResizeView::showRotatedPicture);
    connect(m_state, &ImageResizeState::resultChanged, this, &ImageResizeView::showResult);
    refresh();
}

ImageResizeView::~ImageResizeView() = default;

// Runs on every show, not in the constructor, so the signals are connected by the time a generated
// photo arrives. Without the testing argument the state returns at once.
void ImageResizeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_state->prepareUITestingImage(QCoreApplication::arguments());
}

void ImageResizeView::choosePhoto()
{
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    // Each opening of the picker takes a new number, and only the latest may load. If it is opened
    // twice, the first dialog holds 1 while the member is 2, so a late answer from the first is
    // ignored.
    const quint64 generation = ++m_loadGeneration;
    PhotoPickerDialog::pick(this, request, [this, generation](const QStringList &paths) {
        // An empty list means nothing was picked, and the current photo stays.
        if (!paths.isEmpty() && generation == m_loadGeneration)
            m_state->load(paths.first());
    });
}

// Rebuilds the whole editor from the state, for each new photo and once at construction. It fills
// in the size fields itself; checks, enabled states and captions wait for the `refresh` that
// follows, from the constructor or from the state's `changed`.
void ImageResizeView::buildEditor()
{
    // A widget takes a new layout only after the old one is gone. Deleting a layout leaves its
    // widgets alive, so the next line removes those, and direct children only, since each takes
    // its own children with it.
    delete m_editor->layout();
    qDeleteAll(m_editor->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    // These would otherwise point at widgets just deleted. `refresh` tests the pointers for null
    // but walks the two lists without a test, so the lists must be emptied too.
    m_canvas = nullptr;
    m_presetCards.clear();
    m_chips.clear();
    m_zoomOut = m_zoomIn = m_zoomReset = nullptr;
    m_zoomLabel = m_hint = m_footerTip = nullptr;
    auto *column = ToolScreenCanvas::section(m_editor, 14);
    // Leaves before any control is made, with the cleared pointers telling `refresh` to skip them.
    if (!m_state->inputPath() || m_state->preview().isNull()) {
        m_editor->hide();
        return;
    }
    m_editor->show();

    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(AppLocalization::string("实时裁切预览"), m_editor));
    header->addStretch(1);
    auto *fullScreen = new QPushButton(SystemSymbols::icon(QStringLiteral("arrow.up.left.and.arrow.down.right")),
        AppLocalization::string("全屏专业裁切"), m_editor);
    fullScreen->setObjectName(QStringLiteral("image-resize-open-full-screen"));
    connect(fullScreen, &QPushButton::clicked, this, [this] { openFullScreenEditor(); });
    header->addWidget(fullScreen);
    auto *centre = new QPushButton(AppLocalization::string("恢复居中"), m_editor);
    connect(centre, &QPushButton::clicked, m_state, &ImageResizeState::refit);
    header->addWidget(centre);
    column->addLayout(header);
    addQuickRatioBar(column);

    // The canvas is handed the state's own geometry, not a copy, so a drag changes it directly.
    // `geometryChanged` then lets the state drop the old result and announce the change.
    m_canvas = new ImageCropCanvas(m_state->editableGeometry(), m_editor);
    // Needs `m_canvas` set, as it does nothing without one. The photo may already carry turns, so
    // the canvas gets the turned preview from the start.
    showRotatedPicture();
    connect(m_canvas, &ImageCropCanvas::geometryChanged, m_state, &ImageResizeState::geometryEdited);
    column->addWidget(m_canvas);
    addZoomBar(column);
    m_hint = mutedLabel(QString(), m_editor);
    column->addWidget(m_hint);

    auto *rotation = new QHBoxLayout;
    rotation->addWidget(new QLabel(AppLocalization::string("image-resize.rotation"), m_editor));
    rotation->addStretch(1);
    auto *rotate = new QPushButton(
        SystemSymbols::icon(QStringLiteral("rotate.right")), AppLocalization::string("顺时针 90°"), m_editor);
    rotate->setObjectName(QStringLiteral("image-resize-rotate"));
    connect(rotate, &QPushButton::clicked, m_state, &ImageResizeState::rotateClockwise);
    rotation->addWidget(rotate);
    m_resetRotation
        = new QPushButton(SystemSymbols::icon(QStringLiteral("arrow.counterclockwise")), QString(), m_editor);
    m_resetRotation->setObjectName(QStringLiteral("image-resize-reset-rotation"));
    m_resetRotation->setAccessibleName(
        rowActionName(AppLocalization::string("common.reset"), AppLocalization::string("image-resize.rotation")));
    m_resetRotation->setToolTip(m_resetRotation->accessibleName());
    connect(m_resetRotation, &QPushButton::clicked, m_state, &ImageResizeState::resetRotation);
    rotation->addWidget(m_resetRotation);
    column->addLayout(rotation);

    auto *presetsHeader = new QHBoxLayout;
    presetsHeader->addWidget(new QLabel(AppLocalization::string("预设比例与规格"), m_editor));
    presetsHeader->addStretch(1);
    auto *guide = new QPushButton(
        SystemSymbols::icon(QStringLiteral("aspectratio")), AppLocalization::string("规格指南"), m_editor);
    guide->setObjectName(QStringLiteral("image-resize-guide-button"));
    connect(guide, &QPushButton::clicked, this, [this] { openGuideSheet(); });
    presetsHeader->addWidget(guide);
    column->addLayout(presetsHeader);
    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    int index = 0;
    for (SocialCropPreset preset : SocialCropPresets::allCases()) {
        const QSize size = SocialCropPresets::outputSize(preset);
        // Keeps the part of the tag before the first middle dot: "A · B" gives "A". A tag with no
        // parts gives an empty string through `value(0)` rather than an out-of-range access.
        QString tag
            = SocialCropPresets::platformTag(preset).split(QChar(0x00B7), Qt::SkipEmptyParts).value(0).trimmed();
        // The two-string `arg` fills %1 and %2 in one pass; each later call fills the lowest
        // marker left, so width, height and subtitle must follow in this order.
        auto *card = new QPushButton(QStringLiteral("%1  %2\n%3×%4 px · %5")
                                         .arg(SocialCropPresets::ratioText(preset), tag)
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(SocialCropPresets::subtitle(preset)),
            m_editor);
        card->setObjectName(QStringLiteral("preset-") + SocialCropPresets::rawValue(preset));
        // A click toggles a checkable button by itself, even one already selected.
        // `applySocialPreset` always ends in `changed`, so `refresh` sets the check again from the
        // geometry.
        card->setCheckable(true);
        AccessibleClick::route(card);
        card->setMinimumHeight(48);
        connect(card, &QPushButton::clicked, m_state, [this, preset] { m_state->applySocialPreset(preset); });
        // Two cards to a row, filled left to right: index 3 lands in row 1, column 1.
        grid->addWidget(card, index / 2, index % 2);
        m_presetCards.append({preset, card});
        ++index;
    }
    column->addLayout(grid);
    auto *footer = new QHBoxLayout;
    m_footerTip = mutedLabel(QString(), m_editor);
    m_footerTip->setObjectName(QStringLiteral("image-resize-ratio-tip"));
    footer->addWidget(m_footerTip, 1);
    auto *guideLink = new QPushButton(AppLocalization::string("深度解析 ↗"), m_editor);
    guideLink->setObjectName(QStringLiteral("image-resize-guide-link"));
    guideLink->setFlat(true);
    guideLink->setCursor(Qt::PointingHandCursor);
    guideLink->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::accent(ToolCategory::enhancement).name()));
    connect(guideLink, &QPushButton::clicked, this, [this] { openGuideSheet(); });
    footer->addWidget(guideLink);
    column->addLayout(footer);
    m_printCaption = mutedLabel(QString(), m_editor);
    m_printCaption->setObjectName(QStringLiteral("image-resize-print-caption"));
    column->addWidget(m_printCaption);

    column->addWidget(new QLabel(AppLocalization::string("输出尺寸（像素）"), m_editor));
    auto *fields = new QHBoxLayout;
    m_width = new QLineEdit(m_editor);
    m_width->setObjectName(QStringLiteral("image-resize-width"));
    m_width->setPlaceholderText(AppLocalization::string("宽度"));
    m_width->setAccessibleName(m_width->placeholderText());
    m_height = new QLineEdit(m_editor);
    m_height->setObjectName(QStringLiteral("image-resize-height"));
    m_height->setPlaceholderText(AppLocalization::string("高度"));
    m_height->setAccessibleName(m_height->placeholderText());
    fields->addWidget(new QLabel(AppLocalization::string("宽度"), m_editor));
    fields->addWidget(m_width);
    fields->addWidget(new QLabel(AppLocalization::string("高度"), m_editor));
    fields->addWidget(m_height);
    column->addLayout(fields);
    // `textChanged` also fires for texts set by code, unlike `textEdited`. Code that writes these
    // fields therefore blocks their signals and, where the state has to know, tells it directly.
    connect(m_width, &QLineEdit::textChanged, m_state, &ImageResizeState::setWidthText);
    connect(m_height, &QLineEdit::textChanged, m_state, &ImageResizeState::setHeightText);
    m_lock = new QCheckBox(AppLocalization::string("锁定裁切比例"), m_editor);
    m_lock->setObjectName(QStringLiteral("image-resize-lock"));
    connect(m_lock, &QCheckBox::toggled, m_state, &ImageResizeState::setKeepsAspectRatio);
    column->addWidget(m_lock);
    m_description = mutedLabel(QString(), m_editor);
    column->addWidget(m_description);
    m_reason = mutedLabel(QString(), m_editor);
    m_reason->setObjectName(QStringLiteral("image-resize-run-reason"));
    column->addWidget(m_reason);

    // The button is disabled by `refresh` while a run is on or a size is not a whole number, so
    // this action needs no test of its own.
    m_runButton = new PrimaryToolActionButton(
        QStringLiteral("image-resize.crop-and-export"), QStringLiteral("crop"), AppTheme::teal(),
        [this] { m_state->startResize(); }, m_editor);
    m_runButton->setObjectName(QStringLiteral("image-resize-run"));
    column->addWidget(m_runButton);
    // The new fields are empty, so the geometry's texts are put in here, with signals blocked to
    // keep the filling from counting as typing.
    refreshFields();
}

// Turns the unrotated preview by the total number of turns each time, never the picture already on
// the canvas, so repeated turns do not build on one another.
void ImageResizeView::showRotatedPicture()
{
    if (m_canvas)
        m_canvas->setPicture(ImageCropHelpers::makeRotatedImage(m_state->preview(), m_state->geometry().rotationTurns));
}

// Makes one checkable button per ratio chip. Each chip brings an action that edits the geometry
// and a test that tells whether its ratio is the current one.
void ImageResizeView::addQuickRatioBar(QVBoxLayout *column)
{
    auto *bar = new QWidget(m_editor);
    bar->setObjectName(QStringLiteral("image-resize-ratio-chips"));
    auto *row = new WrappingRowLayout(bar, 8);
    const auto addChip = [this, row](const QString &title, std::function<bool()> selected, std::function<void()> act) {
        auto *chip = new QPushButton(title);
        chip->setCheckable(true);
        AccessibleClick::route(chip);
        // The action changes the geometry without the state knowing, so `geometryEdited` must
        // follow it to drop the old result and redraw. False means the size fields were not
        // rewritten by the chip.
        connect(chip, &QPushButton::clicked, m_state, [this, act] {
            act();
            m_state->geometryEdited(false);
        });
        row->addWidget(chip);
        // The test is kept, not its answer: `refresh` asks it again after every change, so a chip
        // loses its check when another control alters the ratio.
        m_chips.append({chip, std::move(selected)});
    };
    // The callbacks are moved out of the returned list, which lives until the loop ends and is not
    // used again.
    for (CropRatioChip &chip : cropRatioChips(m_state->editableGeometry(), false))
        addChip(chip.title, std::move(chip.isSelected), std::move(chip.apply));
    column->addWidget(bar);
}

// The whole-picture button stays local because it is never disabled; the other buttons and the
// label are members, as `refresh` updates them with the zoom.
void ImageResizeView::addZoomBar(QVBoxLayout *column)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_zoomOut = new QPushButton(QStringLiteral("\u2212"), m_editor);
    m_zoomOut->setObjectName(QStringLiteral("image-resize-zoom-out"));
    m_zoomLabel = new QLabel(m_editor);
    m_zoomLabel->setMinimumWidth(36);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    m_zoomIn = new QPushButton(QStringLiteral("+"), m_editor);
    m_zoomIn->setObjectName(QStringLiteral("image-resize-zoom-in"));
    m_zoomReset = new QPushButton(AppLocalization::string("缩放复位"), m_editor);
    auto *whole = new QPushButton(AppLocalization::string("铺满全图"), m_editor);
    connect(m_zoomOut, &QPushButton::clicked, m_state, &ImageResizeState::zoomOut);
    connect(m_zoomIn, &QPushButton::clicked, m_state, &ImageResizeState::zoomIn);
    connect(m_zoomReset, &QPushButton::clicked, m_state, &ImageResizeState::resetZoom);
    connect(whole, &QPushButton::clicked, m_state, &ImageResizeState::fillWholePicture);
    // The element type is spelled out because buttons and a label have different pointer types,
    // from which no common list type would be deduced.
    for (QWidget *widget : std::initializer_list<QWidget *> {m_zoomOut, m_zoomLabel, m_zoomIn, m_zoomReset, whole})
        row->addWidget(widget);
    row->addStretch(1);
    column->addLayout(row);
}

// Sets both sizes as if typed, width first. The state answers at once, so with a locked ratio the
// height field may already have changed when it is compared; the second half then acts only if it
// still differs from `height`. Without an editor there are no fields and nothing happens.
void ImageResizeView::setSizeTexts(const QString &width, const QString &height)
{
    if (m_width && m_width->text() != width) {
        {
            // Blocked for the write alone, or `textChanged` would reach the state as well as the
            // direct call after this block.
            const QSignalBlocker blocker(m_width);
            m_width->setText(width);
        }
        m_state->setWidthText(width);
    }
    if (m_height && m_height->text() != height) {
        {
            const QSignalBlocker blocker(m_height);
            m_height->setText(height);
        }
        m_state->setHeightText(height);
    }
}

// Returns null without a photo. Otherwise the editor deletes itself on closing, so the returned
// pointer must not be kept beyond that.
ImageFullScreenCropView *ImageResizeView::openFullScreenEditor()
{
    if (m_state->preview().isNull())
        return nullptr;
    auto *editor = new ImageFullScreenCropView(m_state->preview(), m_state->geometry(), window());
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // Only acceptance is connected, so a dismissed editor writes nothing back. The write goes
    // through the state, which guards the size fields and compares before and after. Deletion on
    // close is deferred to the event loop, so the editor is still alive here.
    connect(editor, &QDialog::accepted, m_state,
        [this, editor] { m_state->commitFullScreenEdit([editor](CropGeometry &g) { editor->commitChanges(g); }); });
    // Covers the screen even where no window manager honours the full-screen state.
    if (QScreen *screen = window()->screen())
        editor->setGeometry(screen->geometry());
    editor->showFullScreen();
    return editor;
}

// `open` shows the sheet modal to the window and returns at once, so the caller gets a live sheet.
// It deletes itself on closing, and a preset chosen in it takes the same path as a preset card.
CropPresetsGuideSheet *ImageResizeView::openGuideSheet()
{
    auto *sheet
        = new CropPresetsGuideSheet([this](SocialCropPreset preset) { m_state->applySocialPreset(preset); }, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

void ImageResizeView::showResult()
{
    // A layout item taken out belongs to the caller, and deleting it does not delete its widget,
    // so both are released. `deleteLater` keeps a card valid until control returns to the event
    // loop, even if one of its own handlers is running.
    while (QLayoutItem *item = m_resultSlot->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const std::optional<QString> &path = m_state->resultPath();
    // With no result the slot stays empty; this is the path taken when an edit clears it.
    if (!path)
        return;
    auto *card = new ProcessingResultCard(
        {*path}, AppLocalization::string("image-resize.complete"), m_state->inputPath(),
        [this] { m_state->startResize(); }, {}, this);
    card->setObjectName(QStringLiteral("image-resize-result"));
    m_resultSlot->addWidget(card);
}

// Copies the geometry's texts into the fields, and only where they differ. While the user types,
// the edited field already matches and is left alone, because `setText` would move the cursor to
// the end; the other field may still take a new value.
void ImageResizeView::refreshFields()
{
    const CropGeometry &geometry = m_state->geometry();
    if (m_width && m_width->text() != geometry.width) {
        const QSignalBlocker blocker(m_width);
        m_width->setText(geometry.width);
    }
    if (m_height && m_height->text() != geometry.height) {
        const QSignalBlocker blocker(m_height);
        m_height->setText(geometry.height);
    }
}

// Brings every control in line with the state and can be called at any time. Editor widgets are
// tested for null because there are none before the first photo.
void ImageResizeView::refresh()
{
    const CropGeometry &geometry = m_state->geometry();
    const bool busy = m_state->isProcessing();
    const QString pickerTitle = m_state->inputPath() ? AppLocalization::string("image-compress.replace")
                                                     : AppLocalization::string("image-compress.select");
    // The accessible name serves as the record of the title shown. The card is therefore swapped
    // only when the title changes, as when the first photo arrives, and not on each refresh.
    if (m_picker->accessibleName() != pickerTitle) {
        auto *picker = new PhotoPickerCard(
            pickerTitle, AppLocalization::string("选择后可设置输出尺寸、旋转或拖动裁切框"), AppTheme::teal());
        picker->setObjectName(QStringLiteral("image-resize-picker"));
        picker->setAccessibleName(pickerTitle);
        connect(picker, &QAbstractButton::clicked, this, &ImageResizeView::choosePhoto);
        WidgetSwap::replace(*m_column, m_picker, picker);
        m_picker = picker;
    }
    if (m_canvas)
        m_canvas->update();
    if (m_resetRotation)
        m_resetRotation->setEnabled(geometry.rotationTurns != 0);
    // The chips and preset cards act on `clicked`, which `setChecked` does not emit, so these
    // updates need no blocker, unlike the lock box below.
    for (const Chip &chip : m_chips)
        chip.button->setChecked(chip.isSelected());
    if (m_zoomLabel) {
        // The scale is a factor, so 1.25 is shown as 125 percent, rounded to a whole number.
        m_zoomLabel->setText(PercentText::withSign(
            QString::number(qRound64(geometry.zoomScale * 100)), AppLocalization::selectedLocale()));
        m_zoomOut->setEnabled(geometry.canZoomOut());
        m_zoomIn->setEnabled(geometry.canZoomIn());
        m_zoomReset->setEnabled(geometry.canResetZoom());
    }
    if (m_hint)
        m_hint->setText(geometry.keepsAspectRatio
                ? AppLocalization::string("已锁定比例：拖动四角等比缩放选区，拖动框内可移动位置；双指捏合可缩放底图。")
                : AppLocalization::string(
                    "自由比例：可拖动四角自由拉伸宽高，拖动框内可移动选区；双指捏合可缩放底图。"));
    if (m_footerTip) {
        // A ratio locked by the 1:1 or original chip is its own, not the last preset's.
        const std::optional<QSize> own = geometry.lockedRatioApartFromPreset();
        // Three cases: a free ratio gets the prompt to pick a preset, a locked ratio of its own
        // shows its two numbers, and any other locked ratio is named after the preset.
        m_footerTip->setText(!geometry.keepsAspectRatio ? AppLocalization::string("选择上方预设即可快速吸附锁定比例")
                : own ? AppLocalization::format(QStringLiteral("image-resize.current-ratio.own"),
                      {QStringLiteral("%1:%2").arg(own->width()).arg(own->height())})
                      : AppLocalization::format(QStringLiteral("当前比例：%@（%@）"),
                          {SocialCropPresets::ratioText(geometry.socialPreset),
                              SocialCropPresets::subtitle(geometry.socialPreset)}));
    }
    for (const auto &[preset, card] : m_presetCards)
        card->setChecked(geometry.isPresetSelected(preset));
    if (m_printCaption) {
        // Uses the file's own pixel size, because the preview may have been scaled down and would
        // understate the print resolution. No value means there is nothing to say, and the caption
        // is hidden.
        const std::optional<qint64> dpi = geometry.effectivePrintDPI(m_state->originalPixelSize());
        m_printCaption->setVisible(dpi.has_value());
        if (dpi) {
            const CropGeometry::PrintQuality quality = CropGeometry::printQuality(*dpi);
            // The text and the colour are chosen from the same quality level, teal, orange or red,
            // so they must be changed together.
            const char *caption = quality == CropGeometry::PrintQuality::sufficient ? "像素充足，可按标准清晰度冲印"
                : quality == CropGeometry::PrintQuality::somewhatLow
                ? "选区原生像素偏少，冲印可能略糊；建议换更高分辨率原图"
                : "选区原生像素不足，冲印会明显模糊";
            const QColor colour = quality == CropGeometry::PrintQuality::sufficient ? AppTheme::teal()
                : quality == CropGeometry::PrintQuality::somewhatLow                ? QColor(255, 149, 0)
                                                                                    : QColor(255, 59, 48);
            m_printCaption->setText(
                AppLocalization::format(QStringLiteral("冲印有效分辨率约 %lld DPI"), {QVariant(*dpi)})
                + QLatin1Char('\n') + AppLocalization::string(caption));
            QPalette palette = m_printCaption->palette();
            palette.setColor(QPalette::WindowText, colour);
            m_printCaption->setPalette(palette);
        }
    }
    if (m_lock) {
        // Without the blocker `toggled` would call the state, which emits `changed` and would
        // start another refresh inside this one.
        const QSignalBlocker blocker(m_lock);
        m_lock->setChecked(geometry.keepsAspectRatio);
    }
    if (m_description)
        m_description->setText(geometry.keepsAspectRatio
                ? AppLocalization::string(
                    "已锁定比例：裁切框保持当前设定宽高比，拖动四角等比缩放，拖动框内可移动区域。")
                : AppLocalization::string("自由比例：可自由拖动四角调整裁切宽高，按住框内可移动区域。"));
    // An empty reason means the sizes are valid. The same string fills the hint and decides the
    // button, so a button disabled for its sizes always has its explanation visible.
    const QString reason = m_state->runBlockReason();
    if (m_reason) {
        m_reason->setText(reason);
        m_reason->setVisible(!reason.isEmpty());
    }
    if (m_runButton) {
        m_runButton->setTitle(
            busy ? QStringLiteral("正在裁剪导出...") : QStringLiteral("image-resize.crop-and-export"));
        m_runButton->setActionDisabled(busy || !reason.isEmpty());
    }
    // Called on every refresh, with false as well as true, so the wait display also ends when a
    // run finishes or fails.
    m_waitHost->toolWaiting(busy);
}

#include "moc_ImageResizeView.cpp"
