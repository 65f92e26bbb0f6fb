#include "features/conversion/imagecompression/ImageCompressionView.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolCategory.h"
#include "features/conversion/imagecompression/CompressionScreenLabels.h"
#include "features/conversion/imagecompression/ImageComparisonSlider.h"
#include "features/conversion/imagecompression/ImageCompressionService.h"
#include "features/conversion/imagecompression/ImageCompressionState.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/MacImageImportCard.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ProcessingResultTexts.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/TappableImagePreview.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"
#include "shared/components/WrappingRowLayout.h"

using AppTheme::rgba;

namespace {

const QString runSymbol = QStringLiteral("arrow.down.right.and.arrow.up.left");

// The look of segments and size chips: an outlined capsule, filled when chosen.
QString capsuleStyle()
{
    const QColor ink = AppTheme::ink();
    const QColor teal = AppTheme::teal();
    return QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 13px;"
                          " padding: 4px 12px; }"
                          "QPushButton:checked { color: white; background: %4; border-color: %4; font-weight: 600; }"
                          "QPushButton:disabled { color: %5; }")
        .arg(ink.name(), rgba(ink, 10), rgba(ink, 45), teal.name(), rgba(AppTheme::mutedInk(), 150));
}

QPushButton *capsule(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(capsuleStyle());
    return button;
}

// Two or more capsules side by side that act as one segmented choice.
QWidget *segmentedPicker(
    const QString &label, const QList<std::pair<QString, QString>> &segments, QButtonGroup *group, QWidget *parent)
{
    auto *picker = new QWidget(parent);
    picker->setAccessibleName(label);
    auto *layout = new QHBoxLayout(picker);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    group->setExclusive(true);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        QPushButton *button = capsule(segments[i].first, segments[i].second, picker);
        group->addButton(button, int(i));
        layout->addWidget(button, 1);
    }
    return picker;
}

} // namespace

ImageCompressionView::ImageCompressionView(ProcessingHistoryStore &history, QWidget *parent, MacFileImportInbox *inbox)
    : QWidget(parent)
    , m_state(new ImageCompressionState(history, this))
    , m_error(this, QStringLiteral("image-compression-error"), [this] { m_state->dismissError(); })
{
    setObjectName(QStringLiteral("image-compression-view"));
    setWindowTitle(AppLocalization::string(QStringLiteral("图片压缩")));
    const auto [content, column]
        = ToolScreenCanvas::content(this, {28, 20, 28, 28}, 20, QStringLiteral("image-compression-content"));

    auto *hero = new ToolScreenHero(AppLocalization::string(QStringLiteral("减小图片体积，保留可用画质")),
        AppLocalization::string(QStringLiteral("支持批量压缩多张照片，适合邮件发送、表单上传和节省存储空间。")),
        runSymbol, ToolCategory::conversion, std::nullopt, content);
    // The symbol is also the PDF compression tool's, whose picture is not this screen's.
    hero->leaveOutArtwork();
    column->addWidget(hero);

    m_importCard = new MacImageImportCard(
        ImageCompressionService::toolID(), ImageCompressionState::maximumImages, content, inbox);
    m_importCard->setOnImport([this](std::shared_ptr<DesktopImageImportSession> session, bool append) {
        m_state->importSession(std::move(session), append);
    });
    connect(m_importCard, &MacImageImportCard::importingChanged, m_state, &ImageCompressionState::setLoading);
    column->addWidget(m_importCard);

    m_workspace = new QWidget(content);
    m_workspace->setObjectName(QStringLiteral("image-compression-workspace"));
    auto *columns = new QHBoxLayout(m_workspace);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(20);
    m_leftColumn = new QWidget(m_workspace);
    m_leftLayout = ToolScreenCanvas::section(m_leftColumn, 20);
    m_rightColumn = new QWidget(m_workspace);
    m_rightColumn->setFixedWidth(controlsWidth);
    m_rightLayout = new QVBoxLayout(m_rightColumn);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(m_leftColumn, 1, Qt::AlignTop);
    columns->addWidget(m_rightColumn, 0, Qt::AlignTop);
    column->addWidget(m_workspace);
    column->addStretch(1);

    m_selectedOverview = buildSelectedImagesOverview();
    m_controls = buildProcessingControls();
    m_resultOverview = new QWidget(m_workspace);
    m_resultOverview->setObjectName(QStringLiteral("image-compression-results"));
    auto *resultLayout = new QVBoxLayout(m_resultOverview);
    resultLayout->setContentsMargins(0, 0, 0, 0);

    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);

    connect(m_state, &ImageCompressionState::changed, this, &ImageCompressionView::refresh);
    connect(m_state, &ImageCompressionState::resultsChanged, this, &ImageCompressionView::rebuildResultOverview);
    arrangeColumns(usesTwoColumns(width()));
    rebuildResultOverview();
    refresh();
}

ImageCompressionView::~ImageCompressionView() = default;

QWidget *ImageCompressionView::buildSelectedImagesOverview()
{
    auto *surface = new ToolSurfaceCard(AppTheme::teal(), m_workspace);
    surface->setObjectName(QStringLiteral("image-compression-selected"));
    QVBoxLayout *layout = surface->contentLayout();
    layout->setSpacing(12);

    auto *header = new QHBoxLayout;
    m_selectedTitle = CompressionScreenLabels::text(QString(), surface, 1.0, true);
    m_selectedTitle->setObjectName(QStringLiteral("image-compression-selected-title"));
    header->addWidget(
        CompressionScreenLabels::withSymbol(QStringLiteral("photo.stack"), m_selectedTitle, AppTheme::ink(), surface),
        1);
    m_selectedBytes = CompressionScreenLabels::text(QString(), surface, 0.95, true, AppTheme::teal());
    m_selectedBytes->setObjectName(QStringLiteral("image-compression-selected-bytes"));
    m_selectedBytes->setWordWrap(false);
    header->addWidget(m_selectedBytes);
    layout->addLayout(header);

    m_previewSlot = new QVBoxLayout;
    m_previewSlot->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_previewSlot);

    m_selectedLine = CompressionScreenLabels::text(QString(), surface, 0.9, false, AppTheme::mutedInk());
    m_selectedLine->setObjectName(QStringLiteral("image-compression-selected-line"));
    layout->addWidget(m_selectedLine);
    return surface;
}

QWidget *ImageCompressionView::buildProcessingControls()
{
    auto *controls = new QWidget(m_workspace);
    controls->setObjectName(QStringLiteral("image-compression-controls"));
    auto *layout = ToolScreenCanvas::section(controls, 14);
    m_settings = buildCompressionLevelPicker();
    m_settings->setParent(controls);
    layout->addWidget(m_settings);
    m_runSlot = new QVBoxLayout;
    m_runSlot->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_runSlot);
    return controls;
}

QWidget *ImageCompressionView::buildCompressionLevelPicker()
{
    auto *surface = new ToolSurfaceCard(AppTheme::teal(), m_workspace);
    surface->setObjectName(QStringLiteral("image-compression-settings"));
    QVBoxLayout *layout = surface->contentLayout();
    layout->setSpacing(10);

    const QString modeLabel = AppLocalization::string(QStringLiteral("压缩模式"));
    layout->addWidget(CompressionScreenLabels::text(modeLabel, surface, 0.9, true, AppTheme::mutedInk()));
    m_modeGroup = new QButtonGroup(this);
    layout->addWidget(segmentedPicker(modeLabel,
        {{CompressionModes::title(CompressionMode::preset), QStringLiteral("compression-mode-preset")},
            {CompressionModes::title(CompressionMode::targetSize), QStringLiteral("compression-mode-target")}},
        m_modeGroup, surface));
    onSegmentChosen(m_modeGroup, this,
        [this](int id) { m_state->setMode(CompressionModes::allCases().value(id, CompressionMode::preset)); });

    m_presetBox = new QWidget(surface);
    auto *preset = new QVBoxLayout(m_presetBox);
    preset->setContentsMargins(0, 4, 0, 0);
    preset->setSpacing(8);
    preset->addWidget(
        CompressionScreenLabels::text(AppLocalization::string(QStringLiteral("预设画质档位")), m_presetBox, 1.0, true));
    auto *levelRow = new QHBoxLayout;
    const QString levelLabel = AppLocalization::string(QStringLiteral("压缩强度"));
    levelRow->addWidget(CompressionScreenLabels::text(levelLabel, m_presetBox, 0.95));
    m_levelPicker = new QComboBox(m_presetBox);
    m_levelPicker->setObjectName(QStringLiteral("compression-level"));
    m_levelPicker->setAccessibleName(levelLabel);
    for (CompressionLevel level : CompressionLevels::allCases())
        m_levelPicker->addItem(ImageCompressionState::levelTitle(level));
    levelRow->addWidget(m_levelPicker, 1);
    preset->addLayout(levelRow);
    m_levelDescription = CompressionScreenLabels::text(QString(), m_presetBox, 0.9, false, AppTheme::mutedInk());
    m_levelDescription->setObjectName(QStringLiteral("compression-level-description"));
    preset->addWidget(m_levelDescription);
    layout->addWidget(m_presetBox);
    connect(m_levelPicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_state->setLevel(CompressionLevels::allCases().value(index, CompressionLevel::standard));
    });

    m_targetBox = new QWidget(surface);
    auto *target = new QVBoxLayout(m_targetBox);
    target->setContentsMargins(0, 4, 0, 0);
    target->setSpacing(8);
    auto *limitRow = new QHBoxLayout;
    limitRow->addWidget(CompressionScreenLabels::text(
        AppLocalization::string(QStringLiteral("目标文件大小上限")), m_targetBox, 1.0, true));
    limitRow->addStretch(1);
    auto *notAbove = CompressionScreenLabels::text(
        AppLocalization::string(QStringLiteral("不超过设定值")), m_targetBox, 0.85, false, AppTheme::mutedInk());
    notAbove->setWordWrap(false);
    limitRow->addWidget(notAbove);
    target->addLayout(limitRow);

    auto *entryRow = new QHBoxLayout;
    entryRow->setSpacing(8);
    m_targetText = new QLineEdit(m_targetBox);
    m_targetText->setObjectName(QStringLiteral("compression-target-text"));
    m_targetText->setPlaceholderText(AppLocalization::string(QStringLiteral("例如：500")));
    m_targetText->setAccessibleName(AppLocalization::string(QStringLiteral("目标文件大小上限")));
    m_targetText->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_targetText->setMaximumWidth(160);
    entryRow->addWidget(m_targetText, 1);
    connect(m_targetText, &QLineEdit::textChanged, m_state, &ImageCompressionState::setTargetKBText);
    m_unitGroup = new QButtonGroup(this);
    QWidget *units = segmentedPicker(AppLocalization::string(QStringLiteral("单位")),
        {{AppLocalization::string(QStringLiteral("KB")), QStringLiteral("compression-unit-kb")},
            {AppLocalization::string(QStringLiteral("MB")), QStringLiteral("compression-unit-mb")}},
        m_unitGroup, m_targetBox);
    units->setFixedWidth(120);
    entryRow->addWidget(units);
    entryRow->addStretch(1);
    target->addLayout(entryRow);
    onSegmentChosen(m_unitGroup, this, [this](int id) {
        m_state->setTargetUnit(CompressionTargetUnits::allCases().value(id, CompressionTargetUnit::kilobytes));
    });

    // The chips wrap onto a second line rather than being cut at the card's edge.
    auto *chips = new QWidget(m_targetBox);
    auto *chipRow = new WrappingRowLayout(chips, 6);
    const std::pair<QString, CompressionTargetUnit> kilobytes[]
        = {{QStringLiteral("100"), CompressionTargetUnit::kilobytes},
            {QStringLiteral("200"), CompressionTargetUnit::kilobytes},
            {QStringLiteral("500"), CompressionTargetUnit::kilobytes},
            {QStringLiteral("1"), CompressionTargetUnit::megabytes},
            {QStringLiteral("2"), CompressionTargetUnit::megabytes}};
    const QString labels[] = {AppLocalization::string(QStringLiteral("100 KB")),
        AppLocalization::string(QStringLiteral("200 KB")), AppLocalization::string(QStringLiteral("500 KB")),
        AppLocalization::string(QStringLiteral("1 MB")), AppLocalization::string(QStringLiteral("2 MB"))};
    for (int i = 0; i < 5; ++i) {
        QAbstractButton *chip = targetSizeChip(labels[i], kilobytes[i].first, kilobytes[i].second);
        chip->setParent(chips);
        chipRow->addWidget(chip);
    }
    target->addWidget(chips);

    target->addWidget(CompressionScreenLabels::text(
        AppLocalization::string(QStringLiteral(
            "系统将自动计算最适配的压缩质量与像素尺寸，确保输出大小严格控制在设定范围内，专为各类政务网、资格考试及邮箱上传设计。")),
        m_targetBox, 0.9, false, AppTheme::mutedInk()));
    const QColor red(220, 38, 38);
    m_targetWarning = CompressionScreenLabels::withSymbol(QStringLiteral("exclamationmark.circle"),
        CompressionScreenLabels::text(
            AppLocalization::string(QStringLiteral("请输入有效的目标大小")), m_targetBox, 0.9, true, red),
        red, m_targetBox);
    m_targetWarning->setObjectName(QStringLiteral("compression-target-warning"));
    target->addWidget(m_targetWarning);
    layout->addWidget(m_targetBox);
    return surface;
}

QAbstractButton *ImageCompressionView::targetSizeChip(
    const QString &label, const QString &value, CompressionTargetUnit unit)
{
    QPushButton *chip = capsule(label,
        QStringLiteral("compression-chip-%1%2").arg(value, CompressionTargetUnits::rawValue(unit).toLower()), this);
    connect(chip, &QPushButton::clicked, this, [this, value, unit] {
        m_state->selectTarget(value, unit);
        refresh();
    });
    m_chips.append({chip, {value, unit}});
    return chip;
}

void ImageCompressionView::rebuildResultOverview()
{
    QLayout *layout = m_resultOverview->layout();
    ToolScreenCanvas::discardSections(layout);
    m_savings = nullptr;
    m_pairPicker = nullptr;
    m_slider = nullptr;
    const ImageCompressionState &state = *m_state;
    m_resultOverview->setVisible(!state.resultURLs().isEmpty());
    if (state.resultURLs().isEmpty())
        return;

    auto *overview = new ToolSurfaceCard(AppTheme::teal(), m_resultOverview);
    QVBoxLayout *column = overview->contentLayout();
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->addWidget(
        CompressionScreenLabels::withSymbol(QStringLiteral("checkmark.circle.fill"),
            CompressionScreenLabels::text(AppLocalization::string(QStringLiteral("压缩完成")), overview, 1.05, true),
            AppTheme::teal(), overview),
        1);
    const qint64 percent = ImageCompressionState::savingsPercent(state.resultInputBytes(), state.totalOutputBytes());
    if (percent >= 1) {
        m_savings = CompressionScreenLabels::text(AppLocalization::format(QStringLiteral("体积减小 %lld%%"), {percent}),
            overview, 1.0, true, AppTheme::teal());
        m_savings->setObjectName(QStringLiteral("compression-savings"));
        m_savings->setWordWrap(false);
        header->addWidget(m_savings);
    }
    column->addLayout(header);

    auto *sizes = new QWidget(overview);
    sizes->setObjectName(QStringLiteral("compression-sizes"));
    sizes->setAttribute(Qt::WA_StyledBackground);
    sizes->setStyleSheet(
        QStringLiteral("#compression-sizes { background: %1; border-radius: 12px; }").arg(rgba(AppTheme::teal(), 22)));
    auto *sizesRow = new QHBoxLayout(sizes);
    sizesRow->setContentsMargins(14, 10, 14, 10);
    const auto sizeStack = [sizes](const QString &title, qint64 bytes, const QString &name) {
        auto *stack = new QVBoxLayout;
        stack->setSpacing(2);
        stack->addWidget(CompressionScreenLabels::text(title, sizes, 0.85, false, AppTheme::mutedInk()));
        QLabel *value = CompressionScreenLabels::text(ProcessingResultTexts::fileSize(bytes), sizes, 1.15, true);
        value->setObjectName(name);
        stack->addWidget(value);
        return stack;
    };
    sizesRow->addLayout(sizeStack(AppLocalization::string(QStringLiteral("原始体积")), state.resultInputBytes(),
        QStringLiteral("compression-input-bytes")));
    sizesRow->addStretch(1);
    auto *arrow = new QLabel(sizes);
    arrow->setPixmap(
        SystemSymbols::tinted(QStringLiteral("chevron.right"), 18, AppTheme::mutedInk(), devicePixelRatioF()));
    sizesRow->addWidget(arrow);
    sizesRow->addStretch(1);
    sizesRow->addLayout(sizeStack(AppLocalization::string(QStringLiteral("压缩后体积")), state.totalOutputBytes(),
        QStringLiteral("compression-output-bytes")));
    column->addWidget(sizes);

    if (state.hasComparisonPairs()) {
        const auto pairCount = int(state.resultURLs().size());
        if (pairCount >= 2) {
            auto *pickerRow = new QHBoxLayout;
            const QString pickerLabel = AppLocalization::string(QStringLiteral("选择对比图片"));
            QLabel *pickerTitle = CompressionScreenLabels::text(pickerLabel, overview, 0.95);
            pickerTitle->setWordWrap(false);
            pickerRow->addWidget(pickerTitle);
            m_pairPicker = new QComboBox(overview);
            m_pairPicker->setObjectName(QStringLiteral("compression-pair-picker"));
            m_pairPicker->setAccessibleName(pickerLabel);
            for (int i = 0; i < pairCount; ++i)
                m_pairPicker->addItem(AppLocalization::format(QStringLiteral("第 %lld 张"), {qint64(i + 1)}), i);
            m_pairPicker->setCurrentIndex(state.comparisonIndex());
            pickerRow->addWidget(m_pairPicker);
            pickerRow->addStretch(1);
            column->addLayout(pickerRow);
            connect(m_pairPicker, &QComboBox::currentIndexChanged, m_state, &ImageCompressionState::setComparisonIndex);
        }
        const int index = state.comparisonIndex();
        m_slider = new ImageComparisonSlider(state.resultInputURLs()[index], state.resultURLs()[index], overview);
        column->addWidget(m_slider);
    }
    m_resultOverview->layout()->addWidget(overview);
    overview->show();

    std::optional<QString> firstInput;
    if (!state.resultInputURLs().isEmpty())
        firstInput = state.resultInputURLs().first();
    auto *card = new ProcessingResultCard(
        state.resultURLs(), AppLocalization::string(QStringLiteral("image-compress.complete")), firstInput,
        [this] { m_state->compress(); }, {}, m_resultOverview);
    m_resultOverview->layout()->addWidget(card);
    card->show();

    // New results come into view once laid out: the comparison when its pictures are in.
    if (m_slider)
        connect(m_slider, &ImageComparisonSlider::imagesLoaded, this, &ImageCompressionView::revealResults,
            Qt::SingleShotConnection);
    else
        QTimer::singleShot(0, this, &ImageCompressionView::revealResults);
}

void ImageCompressionView::revealResults()
{
    if (m_resultOverview->isHidden())
        return;
    QWidget *target = m_slider ? static_cast<QWidget *>(m_slider) : m_resultOverview;
    m_scroll->ensureWidgetVisible(target, 0, 20);
}

void ImageCompressionView::refresh()
{
    const ImageCompressionState &state = *m_state;
    const auto count = qint64(state.inputURLs().size());

    m_workspace->setVisible(count > 0);
    m_selectedTitle->setText(AppLocalization::format(QStringLiteral("待压缩图片 (%lld 张)"), {count}));
    m_selectedTitle->setAccessibleName(m_selectedTitle->text());
    m_selectedBytes->setText(ProcessingResultTexts::fileSize(state.totalInputBytes()));
    m_selectedLine->setVisible(count >= 2);
    if (count >= 2)
        m_selectedLine->setText(AppLocalization::plural(
            QStringLiteral("共选择 %lld 张照片，将全部在本地设备进行高效无损/轻度有损压缩。"), count));
    refreshPreview();

    {
        const QSignalBlocker modes(m_modeGroup);
        const QSignalBlocker levels(m_levelPicker);
        const QSignalBlocker units(m_unitGroup);
        m_modeGroup->button(int(CompressionModes::allCases().indexOf(state.mode())))->setChecked(true);
        m_levelPicker->setCurrentIndex(int(CompressionLevels::allCases().indexOf(state.level())));
        m_unitGroup->button(int(CompressionTargetUnits::allCases().indexOf(state.targetUnit())))->setChecked(true);
        if (m_targetText->text() != state.targetKBText()) {
            const QSignalBlocker blocker(m_targetText);
            m_targetText->setText(state.targetKBText());
        }
        for (const auto &[chip, target] : std::as_const(m_chips))
            chip->setChecked(state.isTargetSelected(target.first, target.second));
    }
    const bool targetMode = state.mode() == CompressionMode::targetSize;
    m_presetBox->setVisible(!targetMode);
    m_targetBox->setVisible(targetMode);
    m_levelDescription->setText(ImageCompressionState::levelDescription(state.level()));
    m_targetWarning->setVisible(targetMode && !state.parsedTargetByteCount());
    m_settings->setEnabled(!state.isProcessing());
    refreshRunButton();

    m_importCard->setDisabledByScreen(state.isProcessing());
    m_importCard->setExisting(int(count), state.importedBytes());
    if (m_pairPicker && m_pairPicker->currentIndex() != state.comparisonIndex()) {
        const QSignalBlocker blocker(m_pairPicker);
        m_pairPicker->setCurrentIndex(state.comparisonIndex());
    }
    if (m_slider && state.hasComparisonPairs()) {
        const int index = state.comparisonIndex();
        m_slider->setPair(state.resultInputURLs()[index], state.resultURLs()[index]);
    }
    if (m_waitHost->isWaiting() != state.isBusy())
        m_waitHost->toolWaiting(state.isBusy());
    refreshError();
}

void ImageCompressionView::refreshRunButton()
{
    const ImageCompressionState &state = *m_state;
    const QString title = ImageCompressionState::runTitle(state.isProcessing(), state.inputURLs().size());
    if (!m_runButton) {
        m_runButton = new PrimaryToolActionButton(
            title, runSymbol, AppTheme::teal(), [this] { m_state->compress(); }, m_controls);
        m_runButton->setObjectName(QStringLiteral("image-compress-run"));
        m_runSlot->addWidget(m_runButton);
    }
    m_runButton->setTitle(title);
    m_runButton->setActionDisabled(!state.canRun());
}

void ImageCompressionView::refreshPreview()
{
    const QString first = m_state->inputURLs().value(0);
    if (first == m_previewPath && (m_preview || first.isEmpty()))
        return;
    m_previewPath = first;
    delete m_preview;
    if (first.isEmpty())
        return;
    auto *preview = new TappableImagePreview(first, ResultImagePreview::ContentMode::fit, m_selectedOverview);
    preview->setObjectName(QStringLiteral("image-compression-first-preview"));
    preview->setFixedHeight(180);
    preview->setCornerRadius(12);
    m_preview = preview;
    m_previewSlot->addWidget(preview);
    preview->show();
}

void ImageCompressionView::refreshError()
{
    const std::optional<ProcessingError> &error = m_state->error();
    if (!error || m_error.view())
        return;
    m_error.show(*error);
}

void ImageCompressionView::arrangeColumns(bool twoColumns)
{
    m_twoColumns = twoColumns;
    m_leftLayout->removeWidget(m_selectedOverview);
    m_leftLayout->removeWidget(m_controls);
    m_leftLayout->removeWidget(m_resultOverview);
    m_rightLayout->removeWidget(m_controls);
    m_leftLayout->addWidget(m_selectedOverview);
    if (twoColumns) {
        m_rightLayout->addWidget(m_controls);
    } else {
        m_leftLayout->addWidget(m_controls);
    }
    m_leftLayout->addWidget(m_resultOverview);
    m_rightColumn->setVisible(twoColumns);
}

void ImageCompressionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (usesTwoColumns(event->size().width()) != m_twoColumns)
        arrangeColumns(!m_twoColumns);
}

#include "moc_ImageCompressionView.cpp"
