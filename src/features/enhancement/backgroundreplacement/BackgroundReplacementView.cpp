/*
 * Shows the state as one column and rebuilds only the parts whose content changed. User actions go
 * to the state, its changed signal comes back to refresh, and refresh compares text keys to decide
 * whether the sections or the result card must be made again. Without a cut-out the column holds
 * the picker and the input phase; with one it holds the replacement card and its live preview.
 * Preview pictures are decoded in the background by decode and handed over by showPictures, which
 * also runs after a rebuild since the new preview starts empty.
 */
#include "features/enhancement/backgroundreplacement/BackgroundReplacementView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "shared/components/PhotoToolSections.h"
#include "features/enhancement/backgroundreplacement/BackgroundLivePreview.h"
#include "features/enhancement/backgroundreplacement/BackgroundReplacementState.h"
#include "features/enhancement/backgroundreplacement/BackgroundStyleChip.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/threading/BackgroundCall.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/TappableImagePreview.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

// The preview's pictures are decoded to about its drawn size (260 points high, the card wide).
constexpr double previewPixels = 1600;

} // namespace

BackgroundReplacementView::BackgroundReplacementView(
    ProcessingHistoryStore &history, const std::optional<QString> &preloadedCutout, QWidget *parent)
    : QWidget(parent)
    , m_state(new BackgroundReplacementState(history, preloadedCutout, this))
    , m_error(this, QStringLiteral("background-replacement-error"), [this] { m_state->clearError(); })
{
    setObjectName(QStringLiteral("background-replacement-view"));
    setWindowTitle(AppLocalization::string("background-replacement.title"));
    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);
    column->addWidget(new ToolScreenHero(AppLocalization::string("background-replacement.title"),
        AppLocalization::string("background-replacement.subtitle"), QStringLiteral("person.crop.rectangle.fill"),
        ToolCategory::enhancement, std::nullopt, content));
    m_picker = new PhotoPickerCard(AppLocalization::string("image-compress.select"),
        AppLocalization::string("background-replacement.picker-subtitle"), AppTheme::teal(), content);
    m_picker->setObjectName(QStringLiteral("background-replacement-picker"));
    connect(m_picker, &PhotoPickerCard::clicked, this, &BackgroundReplacementView::chooseInput);
    column->addWidget(m_picker);
    // Gives the column its places for sections and results and the wait host, which refresh uses,
    // so this comes before the first refresh.
    std::tie(m_sections, m_results, m_waitHost) = PhotoToolSections::finishColumn(this, content, column);
    connect(m_state, &BackgroundReplacementState::changed, this, &BackgroundReplacementView::refresh);
    // Nothing has been emitted to this view yet, so the first contents are built by hand; a
    // preloaded cut-out goes straight to the replacement card.
    refresh();
}

BackgroundReplacementView::~BackgroundReplacementView() = default;

void BackgroundReplacementView::chooseInput()
{
    // A press during a load or a run is ignored, as its outcome could otherwise land on top of a
    // newer pick.
    if (!m_state->isBusy())
        PhotoToolSections::pickPhoto(this, [this](const QString &path) { m_state->loadInput(path); });
}

void BackgroundReplacementView::chooseBackgroundPhoto()
{
    if (!m_state->isBusy())
        PhotoToolSections::pickPhoto(this, [this](const QString &path) { m_state->loadBackground(path); });
}

QList<QWidget *> BackgroundReplacementView::buildInputPhase(QWidget *parent)
{
    if (!m_state->inputPath())
        return {};
    auto *preview = new TappableImagePreview(*m_state->inputPath(), ResultImagePreview::ContentMode::fit, parent);
    preview->setObjectName(QStringLiteral("background-replacement-input-preview"));
    preview->setFixedHeight(240);
    preview->setCornerRadius(16);
    QLabel *tip = plainTextLabel(
        AppLocalization::string("background-replacement.tip"), ComponentFont::footnote(), AppTheme::mutedInk(), parent);
    tip->setObjectName(QStringLiteral("background-replacement-tip"));
    const bool processing = m_state->isProcessing();
    auto *start = new PrimaryToolActionButton(
        processing ? AppLocalization::string("background-removal.processing")
                   : AppLocalization::string("background-replacement.start-cutout"),
        QStringLiteral("person.crop.rectangle"), AppTheme::teal(), [this] { m_state->removeBackground(); }, parent);
    start->setObjectName(QStringLiteral("background-replacement-start"));
    start->setActionDisabled(processing);
    return {preview, tip, start};
}

// Builds the card from the state as it is now; nothing in it follows later changes except the
// preview's pictures, so a change of style, photo, result or processing has refresh build a new
// card.
QWidget *BackgroundReplacementView::buildReplacementCard(QWidget *parent)
{
    const QColor accent = BackgroundStyleChip::accent();
    const BackgroundStyle style = m_state->style();
    auto *card = new ToolSurfaceCard(accent, parent);
    card->setObjectName(QStringLiteral("background-replacement-card"));
    QVBoxLayout *rows = card->contentLayout();
    rows->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->addWidget(
        symbolLabel(QStringLiteral("person.crop.rectangle"),
            AppLocalization::string("background-replacement.live-preview"), ComponentFont::headline(), accent, card),
        1);
    QPushButton *again = ToolButtonStyle::bordered(QStringLiteral("background-replacement-reselect"),
        AppLocalization::string("background-replacement.reselect"), accent, card);
    again->setFont(ComponentFont::sized(12, QFont::DemiBold));
    // With the cut-out gone, refresh brings back the picker and, if a photo was picked, the input
    // phase for it.
    connect(again, &QPushButton::clicked, this, [this] { m_state->clearCutout(); });
    header->addWidget(again, 0, Qt::AlignVCenter);
    rows->addLayout(header);

    // Shown once the cut-out has been decoded; a file that is no picture leaves it out.
    m_preview = new BackgroundLivePreview(card);
    m_preview->setStyle(style);
    m_preview->hide();
    rows->addWidget(m_preview);

    auto *picker = new QVBoxLayout;
    picker->setSpacing(8);
    picker->addWidget(plainTextLabel(AppLocalization::string("background-replacement.style-title"),
        ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), card));
    auto *chips = new QWidget;
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    for (const BackgroundStyle each : BackgroundStyles::allCases()) {
        auto *chip = new BackgroundStyleChip(each, each == style, chips);
        // setStyle emits changed, so the card holding this chip is replaced while its click is
        // still being handled. A press on the current style is ignored, as setStyle would drop a
        // finished composite.
        connect(chip, &QAbstractButton::clicked, this, [this, each] {
            if (m_state->style() != each)
                m_state->setStyle(each);
        });
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    // Too narrow a card scrolls the chips sideways.
    picker->addWidget(ToolScreenCanvas::sidewaysStrip(chips, card));
    rows->addLayout(picker);

    if (style == BackgroundStyle::photo) {
        QPushButton *photo = ToolButtonStyle::bordered(QStringLiteral("background-photo-picker"),
            m_state->backgroundPath() ? AppLocalization::string("background-replacement.photo.change")
                                      : AppLocalization::string("background-replacement.photo.choose"),
            accent, card, QStringLiteral("photo"));
        photo->setMinimumHeight(photo->sizeHint().height() + 20);
        photo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(photo, &QPushButton::clicked, this, &BackgroundReplacementView::chooseBackgroundPhoto);
        rows->addWidget(photo);
    }

    QLabel *hint = plainTextLabel(style == BackgroundStyle::transparent
            ? AppLocalization::string("background-replacement.hint.transparent")
            : AppLocalization::string("background-replacement.hint.composite"),
        ComponentFont::footnote(), AppTheme::mutedInk(), card);
    hint->setObjectName(QStringLiteral("background-replacement-hint"));
    rows->addWidget(hint);

    // With the transparent style the cut-out usually is the result already and needs no export.
    // The button returns when that result was dropped, for example by a background photo that
    // finishes loading after the switch to transparent.
    if (style != BackgroundStyle::transparent || !m_state->resultPath()) {
        const bool processing = m_state->isProcessing();
        auto *exportButton = new PrimaryToolActionButton(
            processing ? AppLocalization::string("background-replacement.exporting")
                       : AppLocalization::string("smart-erase.export"),
            QStringLiteral("square.and.arrow.down"), AppTheme::teal(), [this] { m_state->exportResult(); }, card);
        exportButton->setObjectName(QStringLiteral("background-replacement-export"));
        // Without a photo the photo style has no picture to lay the cut-out on, so the export
        // waits for one.
        exportButton->setActionDisabled(processing || (style == BackgroundStyle::photo && !m_state->backgroundPath()));
        rows->addWidget(exportButton);
    }
    return card;
}

void BackgroundReplacementView::rebuild()
{
    PhotoToolSections::discard(m_sections);
    // Cleared here since the input phase makes no preview; showPictures takes null to mean that
    // there is none.
    m_preview = nullptr;
    QWidget *host = m_picker->parentWidget();
    const QList<QWidget *> sections
        = m_state->cutoutPath() ? QList<QWidget *> {buildReplacementCard(host)} : buildInputPhase(host);
    for (QWidget *section : sections) {
        m_sections->addWidget(section);
        section->show();
    }
}

// Each slot pairs the path last asked for with its picture. The slot is captured by reference and
// filled later, so only members of this view may be passed, not locals.
void BackgroundReplacementView::decode(Decoded &slot, const std::optional<QString> &path)
{
    const QString wanted = path.value_or(QString());
    // refresh calls this on every change, and an equal path starts no second decode. That holds
    // for a file that failed to decode too: it is tried again only after the path has changed.
    if (slot.path == wanted)
        return;
    slot.path = wanted;
    // Cleared at once so the former picture is not shown for the new path.
    slot.image = QImage();
    if (wanted.isEmpty())
        return;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [wanted] { return SharedImageProcessingContext::downsampledImage(wanted, previewPixels).value_or(QImage()); },
        [this, &slot, wanted](const ProcessingOutcome<QImage> &image) {
            // A newer file may have been asked for meanwhile.
            if (slot.path != wanted)
                return;
            // A failed decode leaves a null image, which hides the preview for a cut-out and gives
            // the placeholder for a photo.
            slot.image = image.valueOr(QImage());
            showPictures();
        });
}

void BackgroundReplacementView::showPictures()
{
    if (!m_preview)
        return;
    // The pictures are kept in the view as well, so a rebuilt card gets them without decoding
    // again.
    m_preview->setCutout(m_cutout.image);
    m_preview->setPhoto(m_photo.image);
    m_preview->setVisible(!m_cutout.image.isNull());
}

void BackgroundReplacementView::refresh()
{
    const bool hasCutout = m_state->cutoutPath().has_value();
    m_picker->setVisible(!hasCutout);
    m_picker->setTitle(m_state->inputPath() ? AppLocalization::string("image-compress.replace")
                                            : AppLocalization::string("image-compress.select"));
    // The sections stand while nothing they show has changed (a load only counting, say).
    const QString structure
        = QStringList {m_state->inputPath().value_or(QString()), m_state->cutoutPath().value_or(QString()),
            QString::number(int(m_state->style())), m_state->backgroundPath().value_or(QString()),
            QString::number(int(m_state->isProcessing())), QString::number(int(m_state->resultPath().has_value()))}
              .join(QLatin1Char('\n'));
    // Whatever state the builders read must be part of the key, or the sections would keep showing
    // the old value. The key holds values, so setting the same style twice builds nothing.
    if (structure != m_structure) {
        m_structure = structure;
        rebuild();
    }
    // Runs after the rebuild, so that m_preview is the new widget; showPictures then gives it what
    // is decoded already, and a decode still running calls showPictures itself when done.
    decode(m_cutout, m_state->cutoutPath());
    decode(m_photo, m_state->backgroundPath());
    showPictures();

    const bool transparent = m_state->style() == BackgroundStyle::transparent;
    const QString shownResult
        = m_state->resultPath() ? *m_state->resultPath() + QString::number(int(transparent)) : QString();
    // The key is the path plus 1 for transparent or 0 for the rest, so the card is remade for a
    // new file or a changed title. With no result the key is empty and the old card is only
    // removed.
    if (shownResult != m_shownResult) {
        m_shownResult = shownResult;
        PhotoToolSections::discard(m_results);
        if (const std::optional<QString> result = m_state->resultPath()) {
            auto *card = new ProcessingResultCard(
                {*result},
                transparent ? AppLocalization::string("background-replacement.transparent-result")
                            : AppLocalization::string("background-replacement.result-title"),
                m_state->inputPath(), [this] { m_state->exportResult(); }, {}, m_picker->parentWidget());
            card->setObjectName(QStringLiteral("background-replacement-result"));
            m_results->addWidget(card);
            card->show();
        }
    }
    // Told on every refresh, so that the wait ends with the same signal that brings the outcome or
    // the error.
    m_waitHost->toolWaiting(m_state->isBusy());
    PhotoToolSections::showError(m_error, m_state->error());
}

#include "moc_BackgroundReplacementView.cpp"
