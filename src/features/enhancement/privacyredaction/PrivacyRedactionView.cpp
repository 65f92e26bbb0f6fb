/*
 * Builds the redaction screen and keeps its widgets in step with PrivacyRedactionState, which
 * holds the data. User actions go to the state, and its signals come back to one handler each:
 * changed to refresh for texts and visibility, inputChanged to showInput, previewChanged to
 * showPreview for the list and canvas, exported to showResult. The preview is painted by the same
 * function as the export, on a copy of the picture scaled to the canvas.
 */
#include "features/enhancement/privacyredaction/PrivacyRedactionView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolCategory.h"
#include "features/enhancement/privacyredaction/PrivacyRedactionService.h"
#include "features/enhancement/privacyredaction/PrivacyRedactionState.h"
#include "features/enhancement/privacyredaction/RedactionCanvas.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

const QColor sectionAccent = AppTheme::accent(ToolCategory::enhancement);

QPushButton *borderedButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The error member takes the state's error channel, so the state must be constructed before it.
// The screen is a child of its parent widget and the state a child of the screen.
PrivacyRedactionView::PrivacyRedactionView(
    ProcessingHistoryStore &history, const std::optional<QString> &inputPath, QWidget *parent)
    : QWidget(parent)
    , m_state(new PrivacyRedactionState(history, inputPath, this))
    , m_error(this, QStringLiteral("privacy-redaction-error"), m_state->errors())
{
    setObjectName(PrivacyRedactionState::toolID);
    setWindowTitle(AppLocalization::string("privacy-redaction.title"));

    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);

    auto *hero = new ToolScreenHero(AppLocalization::string("privacy-redaction.title"),
        AppLocalization::string("privacy-redaction.subtitle"), QStringLiteral("eye.slash"), ToolCategory::enhancement,
        std::nullopt, content);
    hero->leaveOutArtwork();
    column->addWidget(hero);

    m_pickerCard = new PhotoPickerCard(
        pickerTitle(), AppLocalization::string("privacy-redaction.privacy-note"), AppTheme::teal(), content);
    m_pickerCard->setObjectName(QStringLiteral("media-picker-action"));
    connect(m_pickerCard, &PhotoPickerCard::clicked, this, &PrivacyRedactionView::openPhotoPicker);
    column->addWidget(m_pickerCard);

    // Holds the controls below the picker, so refresh can hide them together until there is an
    // input.
    m_editor = new QWidget(content);
    auto *editor = ToolScreenCanvas::section(m_editor, 20);
    column->addWidget(m_editor);

    // The live canvas.
    m_canvasSection = new QWidget(m_editor);
    auto *canvasColumn = ToolScreenCanvas::section(m_canvasSection, 8);
    auto *canvasHeader = new QHBoxLayout;
    QLabel *canvasTitle = plainTextLabel(AppLocalization::string("privacy-redaction.preview.title"),
        ComponentFont::sized(11, QFont::DemiBold), sectionAccent, m_canvasSection);
    canvasTitle->setWordWrap(false);
    canvasHeader->addWidget(canvasTitle);
    canvasHeader->addStretch(1);
    auto *jump = borderedButton(AppLocalization::string("editor.jump-controls"), m_canvasSection);
    jump->setObjectName(QStringLiteral("redaction-jump-controls"));
    // Maps the style card's top into the scrolled content and uses its y as the scroll position,
    // which the bar limits to its range. The scroll area and the card are created further down,
    // before a click can arrive.
    connect(jump, &QPushButton::clicked, this,
        [this] { m_scroll->verticalScrollBar()->setValue(m_styleCard->mapTo(m_scroll->widget(), QPoint(0, 0)).y()); });
    canvasHeader->addWidget(jump);
    canvasColumn->addLayout(canvasHeader);
    m_canvas = new RedactionCanvas(m_canvasSection);
    // Drags go straight to the state. It answers with previewChanged, whose handler passes the
    // changed box back to the canvas.
    connect(m_canvas, &RedactionCanvas::moveRequested, m_state, &PrivacyRedactionState::moveBox);
    connect(m_canvas, &RedactionCanvas::resizeRequested, m_state, &PrivacyRedactionState::resizeBox);
    // The cached copy was scaled for the old size; dropping it makes renderPreview scale the
    // picture anew.
    connect(m_canvas, &RedactionCanvas::canvasSizeChanged, this, [this] {
        m_canvasCopy = QImage();
        renderPreview();
    });
    canvasColumn->addWidget(m_canvas);
    canvasColumn->addWidget(plainTextLabel(AppLocalization::string("editor.scroll-hint"), ComponentFont::footnote(),
        AppTheme::mutedInk(), m_canvasSection));
    editor->addWidget(m_canvasSection);

    // The style picker.
    m_styleCard = new ToolSurfaceCard(sectionAccent, m_editor);
    m_styleCard->setObjectName(QStringLiteral("redaction-controls"));
    m_styleCard->setContentPadding(14);
    m_styleCard->contentLayout()->setSpacing(8);
    m_styleCard->contentLayout()->addWidget(plainTextLabel(AppLocalization::string("privacy-redaction.style.title"),
        ComponentFont::headline(), AppTheme::ink(), m_styleCard));
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_styleGroup = new QButtonGroup(this);
    // The button id is the style's numeric value. The click handler casts it back and showPreview
    // finds the button by it, so both depend on that match.
    for (const RedactionStyle style : allRedactionStyles()) {
        auto *segment = borderedButton(AppLocalization::string(rawValue(style)), m_styleCard);
        segment->setCheckable(true);
        AccessibleClick::route(segment);
        segment->setObjectName(QStringLiteral("redaction-style-") + QString::number(int(style)));
        segment->setChecked(style == m_state->style());
        m_styleGroup->addButton(segment, int(style));
        segments->addWidget(segment);
    }
    segments->addStretch(1);
    m_styleCard->contentLayout()->addLayout(segments);
    // idClicked reports clicks and not setChecked, so showPreview can set a button without calling
    // back into the state.
    connect(m_styleGroup, &QButtonGroup::idClicked, this, [this](int id) { m_state->setStyle(RedactionStyle(id)); });
    editor->addWidget(m_styleCard);

    // Detection in progress.
    m_detectingCard = new ToolSurfaceCard(sectionAccent, m_editor);
    m_detectingCard->setContentPadding(14);
    auto *detectingRow = new QHBoxLayout;
    detectingRow->setSpacing(10);
    detectingRow->addWidget(new ActivitySpinner(AppTheme::mutedInk(), 18, m_detectingCard));
    detectingRow->addWidget(plainTextLabel(AppLocalization::string("privacy-redaction.detecting"),
                                ComponentFont::footnote(), AppTheme::mutedInk(), m_detectingCard),
        1);
    m_detectingCard->contentLayout()->addLayout(detectingRow);
    editor->addWidget(m_detectingCard);

    // The candidate list.
    m_listCard = new ToolSurfaceCard(sectionAccent, m_editor);
    m_listCard->setContentPadding(16);
    m_listCard->contentLayout()->setSpacing(10);
    auto *listHeader = new QHBoxLayout;
    m_listHeader = plainTextLabel(QString(), ComponentFont::headline(), AppTheme::ink(), m_listCard);
    m_listHeader->setWordWrap(true);
    m_listCount = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), m_listCard);
    m_listCount->setObjectName(QStringLiteral("redaction-selected-count"));
    listHeader->addWidget(m_listHeader, 1);
    listHeader->addWidget(m_listCount);
    m_listCard->contentLayout()->addLayout(listHeader);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(6);
    m_listCard->contentLayout()->addLayout(m_rows);
    editor->addWidget(m_listCard);

    // Manual boxes and selection.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto *add = borderedButton(AppLocalization::string("privacy-redaction.add-box"), m_editor);
    add->setObjectName(QStringLiteral("redaction-add-manual"));
    connect(add, &QPushButton::clicked, m_state, &PrivacyRedactionState::addManualArea);
    m_selectAllButton = borderedButton(AppLocalization::string("common.select-all"), m_editor);
    m_selectAllButton->setObjectName(QStringLiteral("redaction-select-all"));
    // A lambda is needed because clicked carries a bool of its own; connected directly, that bool
    // would arrive as the confirmed argument, and it is false for a button that is not checkable.
    connect(m_selectAllButton, &QPushButton::clicked, this, [this] { m_state->selectAll(true); });
    m_clearButton = borderedButton(AppLocalization::string("privacy-redaction.clear-selection"), m_editor);
    m_clearButton->setObjectName(QStringLiteral("redaction-clear-selection"));
    connect(m_clearButton, &QPushButton::clicked, this, [this] { m_state->selectAll(false); });
    buttons->addWidget(add);
    buttons->addWidget(m_selectAllButton);
    buttons->addWidget(m_clearButton);
    buttons->addStretch(1);
    editor->addLayout(buttons);

    m_exportButton = new PrimaryToolActionButton(
        AppLocalization::string("privacy-redaction.export"), QStringLiteral("eye.slash"), AppTheme::teal(),
        [this] { m_state->exportImage(); }, m_editor);
    m_exportButton->setObjectName(QStringLiteral("redaction-export"));
    editor->addWidget(m_exportButton);
    m_exportHint = plainTextLabel(AppLocalization::string("privacy-redaction.export-hint"), ComponentFont::footnote(),
        AppTheme::mutedInk(), m_editor);
    m_exportHint->setWordWrap(true);
    editor->addWidget(m_exportHint);

    column->addStretch(1);

    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);

    // Connected after the widgets exist, since the handlers reach into the cards, the buttons and
    // the wait host.
    connect(m_state, &PrivacyRedactionState::changed, this, &PrivacyRedactionView::refresh);
    connect(m_state, &PrivacyRedactionState::inputChanged, this, &PrivacyRedactionView::showInput);
    connect(m_state, &PrivacyRedactionState::previewChanged, this, &PrivacyRedactionView::showPreview);
    connect(m_state, &PrivacyRedactionState::exported, this, &PrivacyRedactionView::showResult);

    // The reader may give no size although the picture was decoded; the preview's size then stands
    // in.
    const QSize sourceSize = m_state->sourceSize();
    m_canvas->setImageSize(sourceSize.isEmpty() ? m_state->previewImage().size() : sourceSize);
    // The state's constructor emits no signal, so an input it has already loaded is shown through
    // these direct calls.
    rebuildList();
    refresh();
}

PrivacyRedactionView::~PrivacyRedactionView() = default;

QSize PrivacyRedactionView::sizeHint() const
{
    return QSize(1000, QWidget::sizeHint().height());
}

QString PrivacyRedactionView::pickerTitle() const
{
    return AppLocalization::string(
        m_state->inputPath() ? "privacy-redaction.change-screenshot" : "privacy-redaction.choose-screenshot");
}

// The switch has no default label, so a compiler can warn about a kind that is not listed. The
// manual kind leaves the switch and takes the last return, which also gives the function a value
// on every path.
QString PrivacyRedactionView::title(RedactionKind kind)
{
    switch (kind) {
    case RedactionKind::face:
        return AppLocalization::string(QStringLiteral("privacy-redaction.kind.face"));
    case RedactionKind::text:
        return AppLocalization::string(QStringLiteral("privacy-redaction.kind.text"));
    case RedactionKind::qrCode:
        return AppLocalization::string(QStringLiteral("privacy-redaction.kind.qrCode"));
    case RedactionKind::manual:
        break;
    }
    return AppLocalization::string(QStringLiteral("privacy-redaction.kind.manual"));
}

void PrivacyRedactionView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event comes again each time the widget is hidden and shown. Without the flag, a
    // picture in which the first run found nothing would be detected again, as the state refuses
    // just when boxes exist.
    if (!m_wasShown) {
        m_wasShown = true;
        m_state->detectPreloadedInputIfNeeded();
    }
}

void PrivacyRedactionView::openPhotoPicker()
{
    // A new picture cannot be picked while a load, detection or export runs.
    if (m_state->isBusy())
        return;
    const PhotoPickerDialog::Texts texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.add"), QStringLiteral("common.cancel"));
    PhotoPickerDialog *dialog = PhotoPickerDialog::open(PhotoLibrary::folder(), 1, texts, this);
    connect(dialog, &PhotoPickerDialog::picked, m_state, &PrivacyRedactionState::loadPicked);
}

void PrivacyRedactionView::showInput()
{
    // renderPreview compares sizes alone, so an old copy of the same size would go on showing the
    // previous picture.
    m_canvasCopy = QImage();
    m_canvas->setImageSize(m_state->sourceSize());
}

void PrivacyRedactionView::showPreview()
{
    if (QAbstractButton *segment = m_styleGroup->button(int(m_state->style())))
        segment->setChecked(true);
    rebuildList();
    renderPreview();
}

void PrivacyRedactionView::showResult()
{
    // Removes the card of an earlier export, so the layout holds one at most.
    delete m_resultCard;
    // The path is read without a check: the state sets it before it emits exported.
    m_resultCard = new ProcessingResultCard(
        {*m_state->resultPath()}, AppLocalization::string("privacy-redaction.done"), m_state->inputPath(),
        [this] { m_state->exportImage(); }, {}, m_editor);
    m_resultCard->setObjectName(QStringLiteral("redaction-result"));
    m_editor->layout()->addWidget(m_resultCard);
}

// Gives the canvas two things: every candidate, confirmed or not, and a picture in which the
// confirmed ones are already painted.
void PrivacyRedactionView::renderPreview()
{
    const std::vector<RedactionCandidate> confirmed = m_state->confirmedCandidates();
    const QImage &previewImage = m_state->previewImage();
    m_canvas->setCandidates(m_state->candidates());
    const QSizeF canvas = m_canvas->canvasRect().size();
    // Without a picture, or before the canvas has a size, there is nothing to scale and the
    // preview is passed on as it is.
    if (previewImage.isNull() || canvas.isEmpty()) {
        m_canvas->setPreview(previewImage);
        return;
    }
    // A copy at the canvas's size, covered with blocks and blur scaled to it: the export in miniature.
    const QSize copySize = (canvas * m_canvas->devicePixelRatioF()).toSize();
    // A canvas of 400 x 800 points at pixel ratio 2 asks for 800 x 1600. The copy is kept between
    // calls, since a drag comes here at each step and scaling a large picture every time would be
    // slow.
    if (m_canvasCopy.size() != copySize)
        m_canvasCopy = previewImage.scaled(copySize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Relates the copy to the full picture: 800 pixels for a source 1600 wide give 0.5, so blocks
    // of 14 shrink to 7 and the blur from 18 to 9. The max keeps a size that could not be read,
    // with a width of -1, out of the division.
    const double scale = double(m_canvasCopy.width()) / std::max(1, m_state->sourceSize().width());
    m_canvas->setPreview(confirmed.empty()
            ? m_canvasCopy
            : PrivacyRedactionService::render(m_canvasCopy, confirmed, m_state->style(), scale));
}

void PrivacyRedactionView::rebuildList()
{
    const std::vector<RedactionCandidate> &candidates = m_state->candidates();
    // Compares the ids in order. Ticking, moving and resizing do not change them, so the check
    // boxes survive. This matters on a tick: the box's own toggled signal leads through
    // setConfirmed and previewChanged back here, and rebuilding then would delete the sender in
    // the middle of its signal.
    const bool sameRows = std::equal(candidates.cbegin(), candidates.cend(), m_rowBoxes.cbegin(), m_rowBoxes.cend(),
        [](const auto &candidate, const auto &row) { return candidate.id == row.first; });
    if (!sameRows) {
        // Deleting a widget also takes it out of its layout, so the rows need no separate removal.
        for (const auto &row : std::as_const(m_rowBoxes))
            delete row.second;
        m_rowBoxes.clear();
        for (const RedactionCandidate &candidate : candidates) {
            auto *box = new QCheckBox(title(candidate.kind), m_listCard);
            box->setObjectName(QStringLiteral("redaction-row-") + QString::number(m_rowBoxes.size()));
            // The handler keeps a copy of the id, because a reference to the candidate would
            // dangle once the list is replaced.
            const QUuid id = candidate.id;
            connect(box, &QCheckBox::toggled, this, [this, id](bool checked) { m_state->setConfirmed(id, checked); });
            m_rows->addWidget(box);
            m_rowBoxes.append({id, box});
        }
    }
    for (qsizetype i = 0; i < m_rowBoxes.size(); ++i) {
        // Silences toggled while the state's ticks are copied into the boxes; otherwise a box that
        // changes here would report back to setConfirmed.
        QSignalBlocker blocker(m_rowBoxes[i].second);
        m_rowBoxes[i].second->setChecked(candidates[size_t(i)].isConfirmed);
    }
}

// Derives the texts and visibility from the state afresh on every call, so it may run after any
// change, however small.
void PrivacyRedactionView::refresh()
{
    const std::vector<RedactionCandidate> &candidates = m_state->candidates();
    const qint64 confirmed = qint64(m_state->confirmedCandidates().size());
    const bool exporting = m_state->isExporting();
    m_pickerCard->setTitle(pickerTitle());
    m_editor->setVisible(m_state->inputPath().has_value());
    m_canvasSection->setVisible(!m_state->previewImage().isNull());
    m_detectingCard->setVisible(m_state->isDetecting());
    m_listHeader->setText(candidates.empty() ? AppLocalization::string("privacy-redaction.none-found")
                                             : AppLocalization::string("privacy-redaction.found.title"));
    m_listCount->setText(AppLocalization::plural(QStringLiteral("已选 %lld 项"), confirmed));
    m_selectAllButton->setVisible(!candidates.empty());
    m_clearButton->setVisible(!candidates.empty());
    // The button and the hint below exclude each other: one confirmed box shows the button, none
    // shows the hint.
    m_exportButton->setVisible(confirmed > 0);
    m_exportButton->setTitle(AppLocalization::string(exporting ? "common.exporting" : "privacy-redaction.export"));
    m_exportButton->setActionDisabled(exporting);
    m_exportHint->setVisible(confirmed == 0);
    // There is no card before the first export. An edit clears the result path, and the card is
    // then hidden but kept until the next export replaces it.
    if (m_resultCard)
        m_resultCard->setVisible(m_state->resultPath().has_value());
    // Busy also covers loading a picked file, for which the screen has no card of its own.
    m_waitHost->toolWaiting(m_state->isBusy());
}

#include "moc_PrivacyRedactionView.cpp"
