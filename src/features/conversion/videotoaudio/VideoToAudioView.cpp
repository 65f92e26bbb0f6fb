/*
 * Builds the video-to-audio screen once and afterwards only mirrors its state object. Buttons and
 * pickers pass the user's choices to the state, whose three signals come back to separate
 * handlers: one refreshes texts and visibility, one replaces the result card and one shows or
 * clears the error. The parts that need a video sit in a single section that is hidden until there
 * is one. Neither handler keeps a copy of the video or result path, so the state remains the one
 * source for what is shown.
 */
#include "features/conversion/videotoaudio/VideoToAudioView.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QColor accentBlue()
{
    return AppTheme::accent(ToolCategory::conversion);
}

// The colour goes into the label's own palette, starting from its current one, so the other
// palette roles stay as they were. Word wrap lets long translations and file names take several
// lines.
QLabel *label(const QString &content, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *line = new QLabel(content, parent);
    line->setFont(font);
    line->setWordWrap(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, colour);
    line->setPalette(palette);
    return line;
}

} // namespace

// The state is a child of this view and shares its lifetime. The history is held by reference
// further down, so it must outlive the screen.
VideoToAudioView::VideoToAudioView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_state(new VideoToAudioState(history, this))
{
    setObjectName(QStringLiteral("video-to-audio-view"));
    setWindowTitle(AppLocalization::string("video-to-audio.title"));
    const auto [content, column] = ToolScreenCanvas::content(this, {28, 20, 28, 28}, 16);
    column->addWidget(new ToolScreenHero(AppLocalization::string("video-to-audio.title"),
        AppLocalization::string("video-to-audio.subtitle"), QStringLiteral("waveform.badge.plus"),
        ToolCategory::conversion, std::nullopt, content));

    auto *inputRow = new QHBoxLayout;
    inputRow->setSpacing(10);
    m_libraryButton = new QPushButton(content);
    m_libraryButton->setObjectName(QStringLiteral("video-to-audio-library"));
    m_libraryButton->setFont(ComponentFont::headline());
    m_libraryButton->setIcon(
        QIcon(SystemSymbols::tinted(QStringLiteral("photo.on.rectangle"), 18, Qt::white, devicePixelRatioF())));
    m_libraryButton->setMinimumHeight(40);
    m_libraryButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Both fills come from the same accent: %1 is the solid colour, %2 the translucent one for the
    // disabled look.
    m_libraryButton->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border-radius: 10px; "
                                                  "padding: 8px 14px; } QPushButton:disabled { background: %2; }")
                                       .arg(accentBlue().name(), AppTheme::rgba(accentBlue(), 110)));
    connect(m_libraryButton, &QPushButton::clicked, this, &VideoToAudioView::chooseFromLibrary);
    inputRow->addWidget(m_libraryButton, 1);
    m_fileButton = new QToolButton(content);
    m_fileButton->setObjectName(QStringLiteral("video-to-audio-file"));
    m_fileButton->setIcon(
        QIcon(SystemSymbols::tinted(QStringLiteral("folder"), 18, accentBlue(), devicePixelRatioF())));
    // The button shows only an icon, so a screen reader depends on this name; the tooltip repeats
    // it for the mouse.
    m_fileButton->setAccessibleName(AppLocalization::string("video-to-audio.choose-from-files"));
    m_fileButton->setToolTip(m_fileButton->accessibleName());
    m_fileButton->setMinimumSize(48, 40);
    connect(m_fileButton, &QToolButton::clicked, this, &VideoToAudioView::chooseFile);
    inputRow->addWidget(m_fileButton, 0, Qt::AlignVCenter);
    column->addLayout(inputRow);

    // Holds the video card, the format card and the run button, so refresh() shows or hides all
    // three with one call.
    m_videoSection = new QWidget(content);
    auto *section = ToolScreenCanvas::section(m_videoSection, 16);

    auto *videoCard = new ToolSurfaceCard(accentBlue(), m_videoSection);
    videoCard->setObjectName(QStringLiteral("video-to-audio-selected"));
    auto *captionRow = new QHBoxLayout;
    captionRow->setSpacing(6);
    auto *symbol = new QLabel(videoCard);
    symbol->setPixmap(SystemSymbols::tinted(QStringLiteral("video.fill"), 16, accentBlue(), devicePixelRatioF()));
    captionRow->addWidget(symbol);
    captionRow->addWidget(label(AppLocalization::string("video-to-audio.selected-video"), ComponentFont::headline(),
                              accentBlue(), videoCard),
        1);
    videoCard->contentLayout()->addLayout(captionRow);
    m_videoName = label(QString(), ComponentFont::subheadline(), AppTheme::ink(), videoCard);
    m_videoName->setObjectName(QStringLiteral("video-to-audio-name"));
    // A widget's font cannot be edited in place: it is copied, made heavier and set again, which
    // keeps the size chosen above.
    QFont semibold = m_videoName->font();
    semibold.setWeight(QFont::DemiBold);
    m_videoName->setFont(semibold);
    videoCard->contentLayout()->addWidget(m_videoName);
    m_durationLabel = label(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), videoCard);
    m_durationLabel->setObjectName(QStringLiteral("video-to-audio-duration"));
    videoCard->contentLayout()->addWidget(m_durationLabel);
    section->addWidget(videoCard);

    auto *formatCard = new ToolSurfaceCard(accentBlue(), m_videoSection);
    formatCard->setObjectName(QStringLiteral("video-to-audio-format"));
    formatCard->contentLayout()->addWidget(label(AppLocalization::string("video-to-audio.format.title"),
        ComponentFont::headline(), AppTheme::ink(), formatCard));
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    // The exclusive group keeps one segment checked at a time. Each button's ID is the format's
    // integer value, which the handler below casts back, so no separate table is needed.
    m_formats = new QButtonGroup(this);
    m_formats->setExclusive(true);
    for (const AudioExportFormat format : AudioExportFormats::allCases) {
        auto *segment = new QPushButton(AppLocalization::string(AudioExportFormats::rawValue(format)), formatCard);
        segment->setCheckable(true);
        // The initial check is taken from the state and happens before the handler is attached, so
        // building the row does not count as a user's choice.
        segment->setChecked(format == m_state->format());
        segment->setObjectName(QStringLiteral("video-to-audio-format-") + AudioExportFormats::fileExtension(format));
        segment->setStyleSheet(
            QStringLiteral("QPushButton { padding: 6px 12px; border: 1px solid %1; background: %2; }"
                           "QPushButton:checked { background: %3; color: white; }")
                .arg(AppTheme::rgba(accentBlue(), 120), AppTheme::rgba(accentBlue(), 20), accentBlue().name()));
        m_formats->addButton(segment, int(format));
        segments->addWidget(segment, 1);
    }
    onSegmentChosen(m_formats, this, [this](int id) { setFormat(AudioExportFormat(id)); });
    formatCard->contentLayout()->addLayout(segments);
    formatCard->contentLayout()->addWidget(label(AppLocalization::string("video-to-audio.format.hint"),
        ComponentFont::footnote(), AppTheme::mutedInk(), formatCard));
    section->addWidget(formatCard);

    // The button calls the state directly. A press during a running extraction does nothing,
    // because extract() tests for that itself.
    m_runButton = new PrimaryToolActionButton(
        AppLocalization::string("video-to-audio.run"), QStringLiteral("waveform"), AppTheme::teal(),
        [this] { m_state->extract(); }, m_videoSection);
    m_runButton->setObjectName(QStringLiteral("video-to-audio-run"));
    section->addWidget(m_runButton);
    column->addWidget(m_videoSection);

    // An empty slot between the video section and the stretch. Result cards come and go inside it,
    // so a new one appears in the same place without searching the column for an index.
    m_resultLayout = new QVBoxLayout;
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_resultLayout);
    column->addStretch(1);

    // The wait host must exist before the first refresh(), which already reports the busy state to
    // it.
    m_waitHost = ToolScreenCanvas::fillWaiting(this, ToolScreenCanvas::scrollArea(content));
    connect(m_state, &VideoToAudioState::changed, this, &VideoToAudioView::refresh);
    connect(m_state, &VideoToAudioState::resultChanged, this, &VideoToAudioView::showResult);
    connect(m_state, &VideoToAudioState::errorChanged, this, &VideoToAudioView::showError);
    // The new state has emitted nothing yet, so this call gives the library button its text and
    // hides the section while no video is chosen.
    refresh();
}

// The state's destructor runs as the child objects are deleted and removes its scratch copies, so
// nothing has to be done here.
VideoToAudioView::~VideoToAudioView() = default;

// The wording follows the state rather than the last click: after a failed first import there is
// still no video, and the button keeps offering the first choice.
QString VideoToAudioView::libraryButtonText() const
{
    return m_state->videoPath() ? AppLocalization::string("video-to-audio.choose-another")
                                : AppLocalization::string("video-to-audio.choose-from-photos");
}

// Null after a result has been cleared, and the pointer changes with each new result, so callers
// should not hold on to it.
ProcessingResultCard *VideoToAudioView::resultCard() const
{
    return m_resultCard;
}

ProcessingErrorView *VideoToAudioView::errorView() const
{
    return m_error.view();
}

void VideoToAudioView::chooseFromLibrary()
{
    // Also keeps library copies from overlapping: the state remembers the folder of one copy in
    // progress, and a second import would replace that entry.
    if (m_state->isBusy())
        return;
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    // A picture has no sound to take: only the videos are listed.
    request.videosOnly = true;
    // An empty list, as from a pick without a choice, leaves the state untouched. Of several paths
    // only the first is used.
    PhotoPickerDialog::pick(this, request, [this](const QStringList &paths) {
        if (!paths.isEmpty())
            m_state->importLibraryVideo(paths.constFirst());
    });
}

void VideoToAudioView::chooseFile()
{
    if (m_state->isBusy())
        return;
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string("video-to-audio.choose-from-files");
    // Each extension is listed in both cases for file systems and dialogs that compare names
    // case-sensitively.
    request.nameFilter = QStringLiteral("Movies (*.mov *.MOV *.mp4 *.MP4 *.m4v *.M4V)");
    request.objectName = QStringLiteral("video-to-audio-importer");
    // A cancelled dialog clears the error and shows nothing.
    FileDialogs::chooseFile(
        this, request, [this](const QString &path) { m_state->useFile(path); }, [this] { m_state->clearError(); });
}

// Serves a click on a segment as well as a direct call. For a direct call the segment is checked
// first; should that lead back here, the segment is already checked and the state ignores a format
// it already has, so the calls end.
void VideoToAudioView::setFormat(AudioExportFormat format)
{
    if (QAbstractButton *segment = m_formats->button(int(format)); segment && !segment->isChecked())
        segment->setChecked(true);
    m_state->setFormat(format);
}

void VideoToAudioView::showResult()
{
    const std::optional<QString> &path = m_state->resultPath();
    // deleteLater() waits for the event loop, so the old card is hidden at once to keep two cards
    // from showing together. Deferring the deletion also allows for a card whose own button is
    // still being handled. The pointer is cleared now, so resultCard() cannot return the dying
    // card.
    if (m_resultCard) {
        m_resultCard->hide();
        m_resultCard->deleteLater();
        m_resultCard = nullptr;
    }
    if (!path)
        return;
    // The card's callback starts another extraction with whatever video and format the state holds
    // at that time. Its parent is the section's parent, not the section, so the card's visibility
    // does not depend on the section's.
    m_resultCard = new ProcessingResultCard(
        {*path}, AppLocalization::string("video-to-audio.done"), std::nullopt, [this] { m_state->extract(); }, {},
        m_videoSection->parentWidget());
    m_resultCard->setObjectName(QStringLiteral("video-to-audio-result"));
    m_resultLayout->addWidget(m_resultCard);
}

// One signal covers both directions: an error present in the state is shown, and its absence
// clears what was shown before.
void VideoToAudioView::showError()
{
    if (const std::optional<ProcessingError> &error = m_state->error())
        m_error.show(*error);
    else
        m_error.clear();
}

// Rebuilds everything from the state and keeps nothing between calls, so it may run any number of
// times. It has to, since one user action can emit changed() more than once.
void VideoToAudioView::refresh()
{
    m_libraryButton->setText(libraryButtonText());
    const std::optional<QString> &videoPath = m_state->videoPath();
    m_videoSection->setVisible(videoPath.has_value());
    if (videoPath)
        m_videoName->setText(QFileInfo(*videoPath).fileName());
    // The duration arrives after the video, or not at all when it cannot be read. The line is
    // hidden until then, so a previous video's time is not seen beside a new name.
    const std::optional<QString> &duration = m_state->videoDuration();
    m_durationLabel->setVisible(duration.has_value());
    if (duration)
        m_durationLabel->setText(AppLocalization::format(QStringLiteral("file-tools.audio.duration"), {*duration}));
    // The button follows the extraction alone, while the wait host follows isBusy(), which also
    // covers library copies and duration reads. During a copy the host therefore waits, but the
    // button does not claim that an extraction is running.
    const bool processing = m_state->isProcessing();
    m_runButton->setTitle(
        processing ? AppLocalization::string("video-to-audio.running") : AppLocalization::string("video-to-audio.run"));
    m_runButton->setActionDisabled(processing);
    m_waitHost->toolWaiting(m_state->isBusy());
}

#include "moc_VideoToAudioView.cpp"
