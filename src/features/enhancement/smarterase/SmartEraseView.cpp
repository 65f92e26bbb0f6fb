/*
 * Builds the smart erase screen and keeps it in step with a state object that holds the photo,
 * mask and result. User actions go to the state, and its signals come back either as a rebuild of
 * the picker, editor or result section, or as a lighter refresh of visibility, titles and enabled
 * flags. The section containers live as long as the screen while their contents are thrown away
 * and made again, so pointers to those contents may be null and are tested before use. A rebuild
 * has to be followed by a refresh, which puts the new widgets into the state's current condition.
 */
#include "features/enhancement/smarterase/SmartEraseView.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/enhancement/smarterase/SmartEraseCanvas.h"
#include "features/enhancement/smarterase/SmartEraseState.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ShareSheet.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QColor cardTint()
{
    return QColor::fromRgbF(0.2F, 0.57F, 0.88F);
}

// The bar under the comparison: the original shows while it is held.
class HoldBar final : public QLabel
{
public:
    HoldBar(std::function<void(bool)> held, QWidget *parent)
        : QLabel(parent)
        , m_held(std::move(held))
    {
        setObjectName(QStringLiteral("smart-erase-hold"));
        setAlignment(Qt::AlignCenter);
        setMinimumHeight(44);
        QFont font = this->font();
        font.setWeight(QFont::Medium);
        font.setPointSizeF(font.pointSizeF() * 0.9);
        setFont(font);
        setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; color: %2;")
                          .arg(AppTheme::rgba(AppTheme::teal(), 31), AppTheme::teal().darker(130).name()));
    }

protected:
    // The base handlers are left out on purpose of the event flow: the press stays accepted, so Qt
    // keeps sending this bar the mouse events until the button is released, even when the pointer
    // has left it. That release is what ends the hold.
    void mousePressEvent(QMouseEvent *) override { m_held(true); }
    void mouseMoveEvent(QMouseEvent *) override { m_held(true); }
    void mouseReleaseEvent(QMouseEvent *) override { m_held(false); }

private:
    std::function<void(bool)> m_held;
};

// Takes every widget out of `slot`, deleting it.
void clearSlot(QVBoxLayout *slot)
{
    // takeAt() hands over the layout item but not the widget in it, so both need disposal, and the
    // widget has to be read before its item is deleted. deleteLater() waits for the event loop,
    // which keeps a widget valid if its own signal led here.
    while (QLayoutItem *item = slot->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

} // namespace

// Creates the lasting frame of the screen, connects the state, then fills the sections. The scroll
// area has to exist before rebuildResult(), which may measure its viewport, and the wait host
// before refresh(), which uses it without a null test.
SmartEraseView::SmartEraseView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_state(new SmartEraseState(history, this))
    , m_error(this, QStringLiteral("smart-erase-error"), m_state->errors())
{
    setObjectName(QStringLiteral("smart-erase-screen"));
    setProperty("analyticsToolID", SmartEraseState::toolID);
    setWindowTitle(AppLocalization::string("smart-erase.title"));
    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);
    m_column = column;

    m_jumpButton = new QPushButton(AppLocalization::string("editor.jump-controls"), content);
    m_jumpButton->setObjectName(QStringLiteral("smart-erase-jump"));
    m_jumpButton->setFlat(true);
    connect(m_jumpButton, &QPushButton::clicked, this, [this] {
        // Looked up at the time of the click, because rebuildEditor() replaces the button with
        // each photo and leaves it null without one.
        if (m_startButton)
            ToolScreenCanvas::scrollToTop(m_scroll, m_startButton);
    });
    m_column->addWidget(m_jumpButton, 0, Qt::AlignRight);

    m_hero = new ToolScreenHero(AppLocalization::string("smart-erase.title"),
        AppLocalization::string("smart-erase.subtitle"), QStringLiteral("eraser.line.dashed"),
        ToolCategory::enhancement, std::nullopt, content);
    m_column->addWidget(m_hero);

    m_pickerSlot = new QVBoxLayout;
    m_column->addLayout(m_pickerSlot);

    m_editor = new QWidget(content);
    m_editorSlot = ToolScreenCanvas::section(m_editor, 20);
    m_column->addWidget(m_editor);

    m_result = new QWidget(content);
    m_resultSlot = ToolScreenCanvas::section(m_result, 20);
    m_column->addWidget(m_result);
    m_column->addStretch(1);

    m_scroll = ToolScreenCanvas::scrollArea(content);
    // A permanent bar keeps the viewport width from changing with the height of the content;
    // refreshComparisonImage() sizes its picture from that width.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);

    // `changed` only adjusts existing widgets, so the canvas survives ordinary updates such as a
    // new mask. Only a new photo rebuilds the editor, and a new result leaves the editor alone.
    connect(m_state, &SmartEraseState::changed, this, &SmartEraseView::refresh);
    connect(m_state, &SmartEraseState::photoChanged, this, &SmartEraseView::showPhoto);
    connect(m_state, &SmartEraseState::resultChanged, this, &SmartEraseView::showResult);
    connect(m_state, &SmartEraseState::comparisonChanged, this, &SmartEraseView::refreshComparisonImage);
    connect(m_state, &SmartEraseState::exported, this, [this] {
        MessageBoxes::show(this, QMessageBox::Information, AppLocalization::string("smart-erase.export.title"),
            AppLocalization::string("smart-erase.export-success"));
    });

    rebuildPicker();
    rebuildEditor();
    rebuildResult();
    refresh();
}

SmartEraseView::~SmartEraseView() = default;

// Runs each time the view is shown, not just the first time, so the state can receive the program
// arguments more than once.
void SmartEraseView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_state->prepareUITestingPhoto(QCoreApplication::arguments());
}

// Tells the state on every hide, not only when the screen is destroyed; the view and its state
// live on and can be shown again.
void SmartEraseView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_state->leave();
}

void SmartEraseView::choosePhoto()
{
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    PhotoPickerDialog::pick(this, request, [this](const QStringList &paths) {
        // An empty list leaves the current photo as it is, and of several paths only the first is
        // loaded. The screen itself changes later, when the state emits photoChanged.
        if (!paths.isEmpty())
            m_state->load(paths.first());
    });
}

// The three sections all depend on the input photo, so all are rebuilt. Scrolling comes last
// because refresh() is what makes the editor visible.
void SmartEraseView::showPhoto()
{
    rebuildPicker();
    rebuildEditor();
    rebuildResult();
    refresh();
    ToolScreenCanvas::scrollToTop(m_scroll, m_editor);
}

// Also serves a result that has gone: rebuildResult() then leaves the section empty and refresh()
// hides it.
void SmartEraseView::showResult()
{
    rebuildResult();
    refresh();
    ToolScreenCanvas::scrollToTop(m_scroll, m_result);
}

// Without a photo the picker is a large card, with one it is a small replace button. These are
// different widget classes, so the old one is replaced rather than relabelled; it leaves the
// layout at once, though its deletion waits for the event loop.
void SmartEraseView::rebuildPicker()
{
    if (m_picker) {
        m_pickerSlot->removeWidget(m_picker);
        m_picker->deleteLater();
    }
    const QImage &input = m_state->inputImage();
    if (input.isNull()) {
        m_picker = new PhotoPickerCard(AppLocalization::string("image-compress.select"),
            AppLocalization::string("smart-erase.export.note"), AppTheme::teal());
    } else {
        // Made without a parent, like the card above; addWidget() at the end gives either one its
        // parent and so its owner.
        auto *replace = new QPushButton(
            SystemSymbols::icon(QStringLiteral("photo")), AppLocalization::string("image-compress.replace"));
        replace->setMinimumHeight(36);
        m_picker = replace;
    }
    // This identifier is the same in every display language, unlike the accessible name. It
    // follows the input path, while the look and the accessible name follow the input image.
    m_picker->setObjectName(m_state->inputPath() ? QStringLiteral("更换图片") : QStringLiteral("选择图片"));
    m_picker->setAccessibleName(input.isNull() ? AppLocalization::string("image-compress.select")
                                               : AppLocalization::string("image-compress.replace"));
    connect(m_picker, &QAbstractButton::clicked, this, &SmartEraseView::choosePhoto);
    m_pickerSlot->addWidget(m_picker);
}

void SmartEraseView::rebuildEditor()
{
    clearSlot(m_editorSlot);
    // clearSlot() has just scheduled these widgets for deletion. Nulling the pointers keeps
    // refresh() and the jump button away from them, also when the early return below leaves the
    // editor empty.
    m_canvas = nullptr;
    m_progress = nullptr;
    m_startButton = nullptr;
    if (m_state->inputImage().isNull())
        return;
    // The canvas starts from the state's mask and brush width, so a rebuild loses neither. Edits
    // then travel from canvas to state, and refresh() passes the state's mask back, which is how a
    // mask changed by the state reaches the canvas.
    m_canvas = new SmartEraseCanvas(m_state->inputImage(), m_state->mask(), m_state->brushWidth(), m_editor);
    connect(m_canvas, &SmartEraseCanvas::maskChanged, m_state, &SmartEraseState::setMask);
    connect(m_canvas, &SmartEraseCanvas::brushWidthChanged, m_state, &SmartEraseState::setBrushWidth);
    m_editorSlot->addWidget(m_canvas);

    m_progress = new QLabel(AppLocalization::string("smart-erase.erasing"), m_editor);
    m_progress->setObjectName(QStringLiteral("smart-erase-progress"));
    m_progress->setAlignment(Qt::AlignCenter);
    m_editorSlot->addWidget(m_progress);

    m_startButton = new PrimaryToolActionButton(
        QStringLiteral("smart-erase.start"), QStringLiteral("eraser.line.dashed"), AppTheme::teal(),
        [this] { m_state->beginProcessing(); }, m_editor);
    m_startButton->setObjectName(QStringLiteral("smart-erase-controls"));
    m_editorSlot->addWidget(m_startButton);

    auto *hint = new QLabel(AppLocalization::string("smart-erase.scroll-hint"), m_editor);
    hint->setObjectName(QStringLiteral("smart-erase-hint"));
    hint->setWordWrap(true);
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText, AppTheme::mutedInk());
    hint->setPalette(palette);
    QFont font = hint->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    hint->setFont(font);
    m_editorSlot->addWidget(hint);
}

// Makes the comparison card, the continue button, the share card and the save button, or nothing
// when there is no result path. The pointers are cleared first for the same reason as in
// rebuildEditor().
void SmartEraseView::rebuildResult()
{
    clearSlot(m_resultSlot);
    m_comparisonGroup = nullptr;
    m_comparisonImage = nullptr;
    m_continueButton = nullptr;
    m_saveButton = nullptr;
    if (!m_state->resultPath())
        return;

    auto *card = new ToolSurfaceCard(cardTint(), m_result);
    card->setObjectName(QStringLiteral("smart-erase-result"));
    card->setContentPadding(14);
    card->contentLayout()->setSpacing(12);
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    // The group is no widget and sits in no layout, so clearSlot() cannot reach it; as a child of
    // the card it is deleted with it.
    m_comparisonGroup = new QButtonGroup(card);
    using Comparison = SmartEraseState::Comparison;
    for (const Comparison comparison : {Comparison::original, Comparison::result}) {
        auto *segment = new QPushButton(AppLocalization::string(SmartEraseState::rawValue(comparison)), card);
        segment->setCheckable(true);
        AccessibleClick::route(segment);
        segment->setChecked(comparison == m_state->comparison());
        segment->setAccessibleDescription(AppLocalization::string("smart-erase.compare"));
        // The enum value serves as the button id, so idClicked can be cast straight back to a
        // Comparison and refreshComparisonImage() can find the button again.
        m_comparisonGroup->addButton(segment, int(comparison));
        segments->addWidget(segment);
    }
    // idClicked reports clicks but not setChecked(), so refreshComparisonImage() can check a
    // segment without calling back into the state.
    connect(
        m_comparisonGroup, &QButtonGroup::idClicked, this, [this](int id) { m_state->setComparison(Comparison(id)); });
    card->contentLayout()->addLayout(segments);
    m_comparisonImage = new QLabel(card);
    m_comparisonImage->setObjectName(QStringLiteral("smart-erase-comparison-image"));
    m_comparisonImage->setAlignment(Qt::AlignCenter);
    m_comparisonImage->setMinimumHeight(200);
    card->contentLayout()->addWidget(m_comparisonImage);
    // Holding is reported separately from the chosen segment; the view asks showsResult() which
    // picture to display.
    auto *hold = new HoldBar([this](bool held) { m_state->setShowsOriginal(held); }, card);
    hold->setText(AppLocalization::string("smart-erase.hold-original"));
    card->contentLayout()->addWidget(hold);
    m_resultSlot->addWidget(card);

    m_continueButton = new QPushButton(AppLocalization::string("smart-erase.keep-erasing"), m_result);
    m_continueButton->setObjectName(QStringLiteral("smart-erase.keep-erasing"));
    connect(m_continueButton, &QPushButton::clicked, m_state, &SmartEraseState::continueFromResult);
    m_resultSlot->addWidget(m_continueButton);

    auto *shareCard = new ToolSurfaceCard(cardTint(), m_result);
    auto *share = new QToolButton(shareCard);
    share->setObjectName(QStringLiteral("smart-erase-share"));
    share->setText(AppLocalization::string("smart-erase.share"));
    share->setIcon(SystemSymbols::icon(QStringLiteral("square.and.arrow.up")));
    share->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    share->setAutoRaise(true);
    // Copied so that this button goes on sharing the file it was made for, whatever path the state
    // holds later. The early return above guarantees that the optional has a value.
    const QString resultPath = *m_state->resultPath();
    connect(
        share, &QToolButton::clicked, this, [share, resultPath] { ShareSheet::popUnder({resultPath}, share, share); });
    shareCard->contentLayout()->addWidget(share, 0, Qt::AlignLeft);
    m_resultSlot->addWidget(shareCard);

    m_saveButton = new PrimaryToolActionButton(
        QStringLiteral("smart-erase.export"), QStringLiteral("square.and.arrow.down"), AppTheme::teal(),
        [this] { m_state->exportResult(); }, m_result);
    m_saveButton->setObjectName(QStringLiteral("smart-erase-export"));
    m_resultSlot->addWidget(m_saveButton);

    // The label is new and empty, and comparisonChanged need not follow, so the picture is set
    // here.
    refreshComparisonImage();
}

void SmartEraseView::refreshComparisonImage()
{
    // The label exists only while a result is shown, yet comparisonChanged can arrive at other
    // times.
    if (!m_comparisonImage)
        return;
    if (m_comparisonGroup) {
        if (QAbstractButton *button = m_comparisonGroup->button(int(m_state->comparison())))
            button->setChecked(true);
    }
    const bool showResult = m_state->showsResult();
    const QImage &image = showResult ? m_state->resultImage() : m_state->inputImage();
    if (image.isNull()) {
        m_comparisonImage->clear();
        return;
    }
    // Takes off the column's side margins (20 + 20) and the card's padding (14 + 14), with a floor
    // of 200. A viewport 400 wide gives 332, so the picture is fitted into 332 × 249: a 4000 ×
    // 3000 photo fills that box, and a portrait one is limited by the height.
    const int width = std::max(200, m_scroll->viewport()->width() - 40 - 28);
    const QImage shown = image.scaled(width, width * 3 / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_comparisonImage->setPixmap(QPixmap::fromImage(shown));
    m_comparisonImage->setProperty("showsResult", showResult);
}

// Reads everything from the state and changes nothing in it but what the canvas may report back,
// so it can be called after any change. Widgets of the editor and result sections are tested
// first, since either section may be empty.
void SmartEraseView::refresh()
{
    const bool hasImage = !m_state->inputImage().isNull();
    const bool processing = m_state->isProcessing();
    const bool exporting = m_state->isExporting();
    m_hero->setVisible(!hasImage);
    m_jumpButton->setVisible(hasImage);
    m_editor->setVisible(hasImage);
    m_result->setVisible(m_state->resultPath().has_value());
    // Picker, canvas and continue button are disabled during processing, so the photo and mask
    // cannot be changed through them while a run is using them.
    if (m_picker)
        m_picker->setEnabled(!processing);
    if (m_canvas) {
        m_canvas->setEnabled(!processing);
        m_canvas->setMask(m_state->mask());
    }
    if (m_progress)
        m_progress->setVisible(processing);
    if (m_startButton) {
        m_startButton->setTitle(
            processing ? QStringLiteral("smart-erase.processing") : QStringLiteral("smart-erase.start"));
        m_startButton->setActionDisabled(!m_state->startAllowed());
    }
    if (m_continueButton)
        m_continueButton->setEnabled(!processing);
    // Exporting has its own flag: it changes and disables only the save button here, and leaves
    // the picker and canvas usable as far as these lines go.
    if (m_saveButton) {
        m_saveButton->setTitle(
            exporting ? QStringLiteral("smart-erase.exporting") : QStringLiteral("smart-erase.export"));
        m_saveButton->setActionDisabled(exporting);
    }
    m_waitHost->toolWaiting(m_state->isBusy());
}

#include "moc_SmartEraseView.cpp"
