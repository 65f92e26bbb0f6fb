/*
 * Shows the video-to-GIF screen and turns clicks, drops and slider moves into calls on one
 * VideoToGIFState. The constructor builds the widgets once, then refresh copies the whole state
 * into them each time the state reports a change. Input travels the other way through the setters,
 * and refresh blocks slider and combo box signals so that its own writes do not come back as
 * input. The result card is the exception: showResult builds it anew when the result changes, not
 * on each progress report.
 */
#include "features/enhancement/videotogif/VideoToGIFView.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "core/services/system/MacFinderHelper.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/KeyboardRunFocus.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ShareSheet.h"
#include "shared/components/ThinProgressBar.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QString formatted(const char *key, const QVariantList &arguments)
{
    return AppLocalization::format(QString::fromUtf8(key), arguments);
}

// Both directions of the size slider use these two numbers: pixels = 240 + step × 40 when it is
// moved, and the inverse in refresh.
constexpr int sizeStep = 40;
constexpr int smallestSize = 240;

// Sliders work in hundredths of a second.
int hundredths(double seconds)
{
    // Rounding matters because 0.29 × 100 is slightly below 29 in floating point; truncating would
    // put the slider on 28 and make it jump back by one step.
    return int(std::lround(seconds * 100));
}

QColor secondaryInk()
{
    return AppTheme::mutedInk();
}

// The dashed area a movie is dropped on or clicked to choose one.
class DropZone final : public QAbstractButton
{
public:
    // The callback gets the dropped data and does the checking; the bool it returns is not used
    // here.
    DropZone(std::function<bool(const QMimeData *)> take, QWidget *parent)
        : QAbstractButton(parent)
        , m_take(std::move(take))
    {
        setAcceptDrops(true);
        setCursor(Qt::PointingHandCursor);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 40, 16, 40);
        column->setSpacing(14);
        auto *badge = new QLabel(this);
        badge->setFixedSize(64, 64);
        badge->setAlignment(Qt::AlignCenter);
        badge->setPixmap(
            SystemSymbols::tinted(QStringLiteral("video.badge.plus"), 28, AppTheme::teal(), devicePixelRatioF()));
        // A radius of 32 is half of the 64 point box, which makes the badge a circle.
        badge->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 32px;").arg(AppTheme::rgba(AppTheme::teal(), 31)));
        column->addWidget(badge, 0, Qt::AlignHCenter);
        auto *title = plainTextLabel(AppLocalization::string("video-to-gif.drop.title"),
            ComponentFont::sized(15, QFont::DemiBold), AppTheme::ink(), this);
        title->setAlignment(Qt::AlignCenter);
        auto *formats = plainTextLabel(
            AppLocalization::string("video-to-gif.drop.formats"), ComponentFont::sized(12), secondaryInk(), this);
        formats->setAlignment(Qt::AlignCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        texts->addWidget(title);
        texts->addWidget(formats);
        column->addLayout(texts);
        // The labels cover much of the button, so they let mouse events through; otherwise a click
        // on the text or the badge would not reach it.
        for (QLabel *label : std::initializer_list<QLabel *> {badge, title, formats})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The button has no text of its own, so a screen reader needs the title as its name.
        setAccessibleName(title->text());
    }

    // The size comes from the labels in the column, so the layout set in the constructor must be
    // there before this is asked.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    bool isTargeted() const { return m_targeted; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal width = m_targeted ? 2 : 1.5;
        QPainterPath outline;
        // A stroke is centred on its path. Moving the outline in by half the pen width keeps the
        // outer half inside the widget, where it would otherwise be cut off.
        outline.addRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 14, 14);
        QColor fill = AppTheme::teal();
        fill.setAlphaF(0.05f);
        painter.fillPath(outline, m_targeted ? fill : AppTheme::card());
        QColor strokeColour = m_targeted ? AppTheme::teal() : secondaryInk();
        if (!m_targeted)
            strokeColour.setAlphaF(0.3f);
        // The pattern is 4 and 2.67 pen widths at 1.5 points, and 3 and 2 at 2 points, so the
        // dashes keep their length when a drag thickens the line.
        QPen pen(strokeColour, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        // Dashes of 6 and gaps of 4 points; Qt counts them in pen widths.
        pen.setDashPattern({6 / width, 4 / width});
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.drawPath(outline);
    }

    void dragEnterEvent(QDragEnterEvent *event) override
    {
        // Qt sends the leave and drop events only for a drag accepted here. Data with URLs is
        // enough for the highlight; whether the first one is a local file is settled in takeDrop
        // after the drop.
        if (!event->mimeData()->hasUrls())
            return;
        event->acceptProposedAction();
        setTargeted(true);
    }

    void dragLeaveEvent(QDragLeaveEvent *) override { setTargeted(false); }

    void dropEvent(QDropEvent *event) override
    {
        // A drop is not followed by a leave event, so the highlight has to be taken off here,
        // before the early return.
        setTargeted(false);
        if (!event->mimeData()->hasUrls() || event->mimeData()->urls().isEmpty())
            return;
        event->acceptProposedAction();
        // The first URL is taken after the drop has been accepted.
        auto *dropped = new QMimeData;
        // The event's data belongs to the drag and may be gone when the queued call runs, so the
        // URLs are copied into an object that the call deletes itself.
        dropped->setUrls(event->mimeData()->urls());
        QMetaObject::invokeMethod(
            this,
            [this, dropped] {
                m_take(dropped);
                delete dropped;
            },
            Qt::QueuedConnection);
    }

private:
    // Repaints through update, since the colour, the fill and the pen width all depend on the
    // flag.
    void setTargeted(bool targeted)
    {
        m_targeted = targeted;
        update();
    }

    std::function<bool(const QMimeData *)> m_take;
    bool m_targeted = false;
};

// Range and value are left to the caller; the object name lets the control be found from outside.
QSlider *slider(const QString &name, QWidget *parent)
{
    auto *control = new QSlider(Qt::Horizontal, parent);
    control->setObjectName(name);
    return control;
}

// Starts empty: most of these labels get their text from the refresh methods, those of the result
// card right where they are made.
QLabel *caption(const QFont &font, const QColor &colour, const QString &name, QWidget *parent)
{
    QLabel *label = plainTextLabel(QString(), font, colour, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// The state is created before the body runs, because the settings card reads the selected preset
// while it is being built. As a child of the view it is deleted along with it.
VideoToGIFView::VideoToGIFView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_state(new VideoToGIFState(history, this))
{
    setObjectName(QStringLiteral("video-to-gif-view"));
    setWindowTitle(AppLocalization::string("video-to-gif.navigation-title"));
    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 80}, 20);
    column->addWidget(new ToolScreenHero(AppLocalization::string("video-to-gif.title"),
        AppLocalization::string("video-to-gif.subtitle"), QStringLiteral("play.rectangle.on.rectangle"),
        ToolCategory::enhancement, std::nullopt, content));

    m_dropZone = new DropZone([this](const QMimeData *dropped) { return takeDrop(dropped); }, content);
    m_dropZone->setObjectName(QStringLiteral("video-to-gif-drop-zone"));
    // DropZone is local to this file, so the member holds it under a wider type and the cast gives
    // back the button's clicked signal. It is valid because the zone was created just above.
    connect(static_cast<DropZone *>(m_dropZone), &QAbstractButton::clicked, this, &VideoToGIFView::chooseFile);
    column->addWidget(m_dropZone);

    // Groups what makes sense only with a chosen movie, so that refresh can show or hide it in one
    // call, opposite to the drop zone.
    m_videoSection = new QWidget(content);
    QVBoxLayout *section = ToolScreenCanvas::section(m_videoSection, 20);
    section->addWidget(buildSourceCard(m_videoSection));
    m_trimCard = buildTrimCard(m_videoSection);
    section->addWidget(m_trimCard);
    section->addWidget(buildSettingsCard(m_videoSection));
    // The click is passed on unchecked; generateGIF itself returns when there is no readable movie
    // or a job is under way.
    m_generateButton = new PrimaryToolActionButton(
        AppLocalization::string("video-to-gif.generate"), QStringLiteral("play.rectangle.on.rectangle"),
        AppTheme::teal(), [this] { m_state->generateGIF(); }, m_videoSection);
    m_generateButton->setObjectName(QStringLiteral("video-to-gif-generate"));
    section->addWidget(m_generateButton);
    column->addWidget(m_videoSection);

    m_progressCard = new ToolSurfaceCard(AppTheme::teal(), content);
    m_progressCard->setObjectName(QStringLiteral("video-to-gif-progress"));
    m_progressCard->contentLayout()->setSpacing(8);
    m_progressBar = thinProgressBar(m_progressCard);
    m_progressCard->contentLayout()->addWidget(m_progressBar);
    QLabel *progressText = plainTextLabel(
        AppLocalization::string("video-to-gif.progress"), ComponentFont::sized(11), secondaryInk(), m_progressCard);
    progressText->setAlignment(Qt::AlignCenter);
    m_progressCard->contentLayout()->addWidget(progressText);
    column->addWidget(m_progressCard);

    // Stays empty until there is a result and keeps the card's place between the progress and the
    // error.
    m_resultLayout = new QVBoxLayout;
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    m_resultLayout->setSpacing(8);
    column->addLayout(m_resultLayout);

    m_errorCard = new InlineErrorCard(QStringLiteral("video-to-gif-error"), content, AppTheme::teal());
    column->addWidget(m_errorCard);
    // Takes up the spare height, so the cards stay at the top when several of them are hidden.
    column->addStretch(1);

    m_waitHost = ToolScreenCanvas::fillWaiting(this, ToolScreenCanvas::scrollArea(content));
    connect(m_state, &VideoToGIFState::changed, this, &VideoToGIFView::refresh);
    connect(m_state, &VideoToGIFState::resultChanged, this, &VideoToGIFView::showResult);
    // The first call gives the widgets their texts, ranges and visibility. It has to come last, as
    // it touches the widgets built above, including those of the three cards and the wait host.
    refresh();
}

VideoToGIFView::~VideoToGIFView() = default;

// Lays out the card and keeps pointers to its four labels, which refreshSource fills later.
QWidget *VideoToGIFView::buildSourceCard(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(AppTheme::teal(), parent);
    card->setObjectName(QStringLiteral("video-to-gif-source"));
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    auto *icon = new QLabel(card);
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(SystemSymbols::tinted(QStringLiteral("film"), 26, AppTheme::teal(), devicePixelRatioF()));
    icon->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 10px;").arg(AppTheme::rgba(AppTheme::teal(), 31)));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_videoName
        = caption(ComponentFont::sized(14, QFont::Medium), AppTheme::ink(), QStringLiteral("video-to-gif-name"), card);
    m_videoName->setWordWrap(false);
    texts->addWidget(m_videoName);
    auto *facts = new QHBoxLayout;
    facts->setSpacing(10);
    m_durationText = caption(ComponentFont::sized(12), secondaryInk(), QStringLiteral("video-to-gif-duration"), card);
    m_sizeText = caption(ComponentFont::sized(12), secondaryInk(), QStringLiteral("video-to-gif-size"), card);
    m_dimensionText
        = caption(ComponentFont::sized(12), secondaryInk(), QStringLiteral("video-to-gif-dimensions"), card);
    for (QLabel *fact : {m_durationText, m_sizeText, m_dimensionText}) {
        fact->setWordWrap(false);
        facts->addWidget(fact);
    }
    facts->addStretch(1);
    texts->addLayout(facts);
    // The stretch of 1 gives the texts the free width and pushes the change button to the right
    // edge.
    row->addLayout(texts, 1);
    auto *change = new QPushButton(AppLocalization::string("video-to-gif.change"), card);
    change->setObjectName(QStringLiteral("video-to-gif-change"));
    change->setFont(ComponentFont::sized(12, QFont::Medium));
    change->setCursor(Qt::PointingHandCursor);
    change->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 6px; "
                                         "padding: 6px 10px; }")
                              .arg(AppTheme::teal().name(), AppTheme::rgba(AppTheme::teal(), 26)));
    // Once a movie is chosen the drop zone is hidden, so this button is the way to another one.
    connect(change, &QPushButton::clicked, this, &VideoToGIFView::chooseFile);
    row->addWidget(change, 0, Qt::AlignVCenter);
    card->contentLayout()->addLayout(row);
    return card;
}

// Sets up the two sliders without ranges; these depend on the movie and the chosen start, so
// refreshTrim sets them anew on each change.
QWidget *VideoToGIFView::buildTrimCard(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(AppTheme::teal(), parent);
    card->setObjectName(QStringLiteral("video-to-gif-trim"));
    card->contentLayout()->setSpacing(14);
    card->contentLayout()->addWidget(plainTextLabel(AppLocalization::string("video-to-gif.trim.heading"),
        ComponentFont::sized(13, QFont::DemiBold), AppTheme::ink(), card));
    auto *controls = new QVBoxLayout;
    controls->setSpacing(8);
    m_startLabel = caption(ComponentFont::sized(12), secondaryInk(), QStringLiteral("video-to-gif-start-label"), card);
    m_startSlider = slider(QStringLiteral("video-to-gif-start"), card);
    m_lengthLabel
        = caption(ComponentFont::sized(12), secondaryInk(), QStringLiteral("video-to-gif-length-label"), card);
    m_lengthSlider = slider(QStringLiteral("video-to-gif-length"), card);
    // Dividing by 100.0 keeps the fraction: a slider value of 250 becomes 2.5 s, where
    // whole-number division would give 2.
    connect(m_startSlider, &QSlider::valueChanged, this, [this](int value) { m_state->setTrimStart(value / 100.0); });
    connect(
        m_lengthSlider, &QSlider::valueChanged, this, [this](int value) { m_state->setTrimDuration(value / 100.0); });
    // Each caption names its slider for a screen reader, with the value it shows.
    m_startLabel->setBuddy(m_startSlider);
    m_lengthLabel->setBuddy(m_lengthSlider);
    for (QWidget *widget :
        std::initializer_list<QWidget *> {m_startLabel, m_startSlider, m_lengthLabel, m_lengthSlider})
        controls->addWidget(widget);
    card->contentLayout()->addLayout(controls);
    return card;
}

QWidget *VideoToGIFView::buildSettingsCard(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(AppTheme::teal(), parent);
    card->setObjectName(QStringLiteral("video-to-gif-settings"));
    card->contentLayout()->setSpacing(14);
    card->contentLayout()->addWidget(plainTextLabel(AppLocalization::string("video-to-gif.settings.heading"),
        ComponentFont::sized(13, QFont::DemiBold), AppTheme::ink(), card));
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_presets = new QButtonGroup(this);
    m_presets->setExclusive(true);
    // The preset's number serves as the button's id. The click handler turns the id back into a
    // preset, and refresh uses it to find the segment to check.
    for (const GIFQualityPreset preset : GIFQualityPresets::allCases()) {
        auto *segment = new QPushButton(GIFQualityPresets::title(preset), card);
        segment->setCheckable(true);
        segment->setChecked(preset == m_state->selectedPreset());
        segment->setAccessibleDescription(AppLocalization::string("video-to-gif.preset.label"));
        segment->setObjectName(QStringLiteral("video-to-gif-preset-%1").arg(int(preset)));
        segment->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 8px; border: 1px solid %1; background: %2; }"
                                              "QPushButton:checked { background: %3; color: white; }")
                                   .arg(AppTheme::rgba(AppTheme::teal(), 120), AppTheme::rgba(AppTheme::teal(), 20),
                                       AppTheme::teal().name()));
        m_presets->addButton(segment, int(preset));
        segments->addWidget(segment, 1);
    }
    // Connected after the first segment is checked and added, so that setting up the group is not
    // taken for a choice.
    onSegmentChosen(m_presets, this, [this](int id) { m_state->setPreset(GIFQualityPreset(id)); });
    card->contentLayout()->addLayout(segments);

    m_customSection = new QWidget(card);
    m_customSection->setObjectName(QStringLiteral("video-to-gif-custom"));
    QVBoxLayout *custom = ToolScreenCanvas::section(m_customSection, 8);
    m_fpsLabel
        = caption(ComponentFont::sized(12), AppTheme::ink(), QStringLiteral("video-to-gif-fps-label"), m_customSection);
    m_fpsSlider = slider(QStringLiteral("video-to-gif-fps"), m_customSection);
    // The range is set before valueChanged is connected. Raising the minimum to 5 moves a new
    // slider from 0 to 5, and a handler already in place would overwrite the default rate of 15
    // with it.
    m_fpsSlider->setRange(5, 24);
    m_sizeLabel = caption(
        ComponentFont::sized(12), AppTheme::ink(), QStringLiteral("video-to-gif-size-label"), m_customSection);
    // Steps of 40 from 240 to 1080.
    m_sizeSlider = slider(QStringLiteral("video-to-gif-max-pixel"), m_customSection);
    // The slider counts steps, not pixels: (1080 - 240) / 40 gives 0 to 21, and the default of 640
    // is step 10. This way it cannot stop between two sizes.
    m_sizeSlider->setRange(0, (1080 - smallestSize) / sizeStep);
    connect(m_fpsSlider, &QSlider::valueChanged, this, [this](int value) { m_state->setCustomFPS(value); });
    connect(m_sizeSlider, &QSlider::valueChanged, this,
        [this](int step) { m_state->setCustomMaxPixel(smallestSize + step * sizeStep); });
    m_fpsLabel->setBuddy(m_fpsSlider);
    m_sizeLabel->setBuddy(m_sizeSlider);
    for (QWidget *widget : std::initializer_list<QWidget *> {m_fpsLabel, m_fpsSlider, m_sizeLabel, m_sizeSlider})
        custom->addWidget(widget);
    card->contentLayout()->addWidget(m_customSection);

    auto *loopRow = new QHBoxLayout;
    loopRow->addWidget(plainTextLabel(
        AppLocalization::string("video-to-gif.loop.heading"), ComponentFont::sized(12), secondaryInk(), card));
    loopRow->addStretch(1);
    m_loopMode = new QComboBox(card);
    m_loopMode->setObjectName(QStringLiteral("video-to-gif-loop"));
    // The item data, not the position, is what goes to the state as the loop count. Items can be
    // reordered as long as each keeps its number.
    m_loopMode->addItem(AppLocalization::string("video-to-gif.loop.endless"), 0);
    m_loopMode->addItem(AppLocalization::string("video-to-gif.loop.once"), 1);
    connect(m_loopMode, &QComboBox::currentIndexChanged, this,
        [this](int index) { m_state->setLoopCount(m_loopMode->itemData(index).toLongLong()); });
    loopRow->addWidget(m_loopMode);
    card->contentLayout()->addLayout(loopRow);
    return card;
}

// Serves both the drop zone and the change button. While a movie is being read or a GIF made no
// dialog opens.
void VideoToGIFView::chooseFile()
{
    if (m_state->isBusy())
        return;
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string("video-to-gif.navigation-title");
    // Both spellings are listed so that upper-case extensions are offered where the filter is
    // case-sensitive.
    request.nameFilter = QStringLiteral("Movies (*.mp4 *.MP4 *.mov *.MOV *.m4v *.M4V)");
    request.objectName = QStringLiteral("video-to-gif-importer");
    FileDialogs::chooseFile(this, request, [this](const QString &path) { m_state->loadVideo(path); });
}

// A drop is taken only for the first movie. The call arrives queued, so the state is checked now:
// if another drop has been loaded in between, sourcePath is set and this one is refused.
bool VideoToGIFView::takeDrop(const QMimeData *dropped)
{
    if (!dropped || !dropped->hasUrls() || dropped->urls().isEmpty() || m_state->isBusy() || m_state->sourcePath())
        return false;
    const QUrl first = dropped->urls().constFirst();
    // Web addresses also arrive as URLs, but the reader needs a path on disk. Further URLs after
    // the first are ignored.
    if (!first.isLocalFile())
        return false;
    m_state->loadVideo(first.toLocalFile());
    return true;
}

// Puts the file's own bytes on the clipboard as image/gif, so the animation is kept, which a
// decoded image would lose. When there is no result or the file cannot be read, the clipboard
// keeps what it had.
void VideoToGIFView::copyGIF()
{
    const std::optional<GIFExportResult> &result = m_state->exportResult();
    if (!result)
        return;
    QFile file(result->filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    // readAll can return part of the file after an error, so the error is checked before the bytes
    // are used.
    if (file.error() != QFileDevice::NoError)
        return;
    auto *content = new QMimeData;
    content->setData(QStringLiteral("image/gif"), bytes);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(content);
}

void VideoToGIFView::revealGIF()
{
    if (const std::optional<GIFExportResult> &result = m_state->exportResult())
        MacFinderHelper::revealInFinder(result->filePath);
}

// The share sheet is placed under the share button, which is looked up by object name in the
// current card. The name has to match the one in the action table of buildResultCard.
void VideoToGIFView::shareGIF()
{
    const std::optional<GIFExportResult> &result = m_state->exportResult();
    if (result && m_resultCard)
        ShareSheet::popUnder(
            {result->filePath}, m_resultCard->findChild<QWidget *>(QStringLiteral("video-to-gif-share")), this);
}

// Replaces the card as a whole. With no earlier card and no result it does nothing, which is the
// usual case when a slider is moved before a GIF exists.
void VideoToGIFView::showResult()
{
    const std::optional<GIFExportResult> &result = m_state->exportResult();
    if (m_resultCard) {
        // deleteLater leaves the old card in the widget tree for a while. Without its name it is
        // not mistaken for the new one, and hidden it does not show beside it.
        m_resultCard->setObjectName(QString());
        m_resultCard->hide();
        m_resultCard->deleteLater();
    }
    m_resultCard = nullptr;
    if (!result)
        return;
    // The parent is the scrolled content, not the video section, since the card sits below that
    // section in the column.
    m_resultCard = buildResultCard(*result, m_videoSection->parentWidget());
    m_resultLayout->addWidget(m_resultCard);
    // A child added to a parent already on screen stays hidden until it is shown.
    m_resultCard->show();
    KeyboardRunFocus::offerTo(m_resultCard, AppLocalization::string(QStringLiteral("video-to-gif.title")));
}

// The texts come from the result passed in, while the three buttons call methods that read the
// state's current result. Both agree because showResult replaces the card whenever that result
// changes.
ToolSurfaceCard *VideoToGIFView::buildResultCard(const GIFExportResult &result, QWidget *parent)
{
    auto *card = new ToolSurfaceCard(AppTheme::teal(), parent);
    card->setObjectName(QStringLiteral("video-to-gif-result"));
    card->contentLayout()->setSpacing(14);

    auto *header = new QHBoxLayout;
    auto *check = new QLabel(card);
    check->setPixmap(
        SystemSymbols::tinted(QStringLiteral("checkmark.circle.fill"), 16, AppTheme::teal(), devicePixelRatioF()));
    header->addWidget(check);
    header->addWidget(plainTextLabel(AppLocalization::string("video-to-gif.done"),
        ComponentFont::sized(14, QFont::DemiBold), AppTheme::teal(), card));
    header->addStretch(1);
    QLabel *size = caption(
        ComponentFont::sized(13, QFont::Medium), AppTheme::ink(), QStringLiteral("video-to-gif-result-size"), card);
    size->setText(ByteCountFormatter::string(result.fileSize, AppLocalization::selectedLocale()));
    header->addWidget(size);
    card->contentLayout()->addLayout(header);

    auto *facts = new QHBoxLayout;
    facts->setSpacing(12);
    facts->addStretch(1);
    // Texts and names are matched by position in the loop below, so a fact added here needs a name
    // at the same place in factNames.
    const QStringList factTexts {
        formatted(
            "video-to-gif.result.dimensions", {qint64(result.dimensions.width()), qint64(result.dimensions.height())}),
        formatted("video-to-gif.result.frames", {result.frameCount}),
        formatted("video-to-gif.duration", {result.duration}),
    };
    const char *factNames[]
        = {"video-to-gif-result-dimensions", "video-to-gif-result-frames", "video-to-gif-result-duration"};
    for (int index = 0; index < factTexts.size(); ++index) {
        QLabel *fact = caption(ComponentFont::sized(11), secondaryInk(), QString::fromLatin1(factNames[index]), card);
        fact->setWordWrap(false);
        fact->setText(factTexts[index]);
        facts->addWidget(fact);
    }
    facts->addStretch(1);
    card->contentLayout()->addLayout(facts);

    // One row per button. The background is a string because two of them are translucent, and
    // QColor::name() leaves out the alpha. The last field is the view method that the click runs.
    struct Action
    {
        const char *key;
        const char *symbol;
        const char *name;
        QColor foreground;
        QString background;
        void (VideoToGIFView::*run)();
    };
    const QColor teal = AppTheme::teal();
    const Action actions[] = {
        {"video-to-gif.reveal", "folder", "video-to-gif-reveal", Qt::white, teal.name(), &VideoToGIFView::revealGIF},
        {"video-to-gif.copy", "doc.on.doc", "video-to-gif-copy", teal, AppTheme::rgba(teal, 31),
            &VideoToGIFView::copyGIF},
        {"video-to-gif.share", "square.and.arrow.up", "video-to-gif-share", Qt::white, AppTheme::rgba(teal, 217),
            &VideoToGIFView::shareGIF},
    };
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    for (const Action &action : actions) {
        auto *button = new QPushButton(AppLocalization::string(action.key), card);
        button->setObjectName(QString::fromLatin1(action.name));
        button->setIcon(QIcon(
            SystemSymbols::tinted(QString::fromLatin1(action.symbol), 14, action.foreground, devicePixelRatioF())));
        button->setFont(ComponentFont::sized(12, QFont::Medium));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 8px; "
                           "padding: 8px 14px; }")
                .arg(action.foreground.name(), action.background));
        // The member pointer from the table is connected directly, with the view as receiver, so
        // the buttons need no lambdas of their own.
        connect(button, &QPushButton::clicked, this, action.run);
        buttons->addWidget(button);
    }
    // Together with the stretch before the first button this centres the row.
    buttons->addStretch(1);
    card->contentLayout()->addLayout(buttons);
    return card;
}

// Fills the card from the state. After a failed load the name stays, while duration and size show
// zero, because finishExamination clears them.
void VideoToGIFView::refreshSource()
{
    const VideoToGIFState &state = *m_state;
    m_videoName->setText(state.videoTitle());
    m_durationText->setText(formatted("video-to-gif.duration", {state.sourceDuration()}));
    m_sizeText->setText(ByteCountFormatter::string(state.sourceSize(), AppLocalization::selectedLocale()));
    // Width is 0 until a movie has been read and after a failed read, and a text of 0×0 would say
    // nothing.
    m_dimensionText->setVisible(state.sourceDimensions().width() > 0);
    m_dimensionText->setText(
        QStringLiteral("%1×%2").arg(state.sourceDimensions().width()).arg(state.sourceDimensions().height()));
}

// A length of 3.337 s puts the slider on 334. If the signal got through, the state would be set to
// 3.34, which counts as a changed setting and would remove the finished GIF.
void VideoToGIFView::refreshTrim()
{
    const VideoToGIFState &state = *m_state;
    const auto [startLow, startHigh] = state.startRange();
    const auto [lengthLow, lengthHigh] = state.lengthRange();
    // Ranges follow the values; only the user's dragging writes them.
    const QSignalBlocker blockStart(m_startSlider);
    const QSignalBlocker blockLength(m_lengthSlider);
    // The range goes first because setValue clamps to the range in force: a start of 12 s would be
    // cut short by the range of an earlier 5 s movie.
    m_startSlider->setRange(hundredths(startLow), hundredths(startHigh));
    m_startSlider->setValue(hundredths(state.trimStart()));
    m_lengthSlider->setRange(hundredths(lengthLow), hundredths(lengthHigh));
    m_lengthSlider->setValue(hundredths(state.trimDuration()));
    // The labels show the state's values rather than the slider positions, which are rounded to
    // hundredths.
    m_startLabel->setText(formatted("video-to-gif.trim.start", {state.trimStart()}));
    m_lengthLabel->setText(AppLocalization::plural(QStringLiteral("video-to-gif.trim.length"), state.estimatedFrames(),
        {state.trimDuration(), state.estimatedFrames()}));
}

// Runs on each change, including each progress report, and may be called at any time: it reads the
// state and sets widgets, without changing a setting.
void VideoToGIFView::refresh()
{
    const VideoToGIFState &state = *m_state;
    m_dropZone->setVisible(!state.sourcePath());
    m_videoSection->setVisible(state.sourcePath().has_value());
    refreshSource();
    refreshTrim();
    // Checking one segment unchecks the others, as the group is exclusive. If this reaches
    // setPreset, the preset is equal to the stored one and the call ends there.
    if (QAbstractButton *segment = m_presets->button(int(state.selectedPreset())); segment && !segment->isChecked())
        segment->setChecked(true);
    m_customSection->setVisible(state.selectedPreset() == GIFQualityPreset::custom);
    {
        // All three controls are connected to setters, so their signals are held back until the
        // values are in place. The braces end the blocking right after.
        const QSignalBlocker blockFps(m_fpsSlider);
        const QSignalBlocker blockSize(m_sizeSlider);
        const QSignalBlocker blockLoop(m_loopMode);
        m_fpsSlider->setValue(int(state.customFPS()));
        // The inverse of the slider's handler: 640 pixels give step 10.
        m_sizeSlider->setValue(int((state.customMaxPixel() - smallestSize) / sizeStep));
        // Looks for the item whose data equals the loop count, 0 for endless or 1 for once. With
        // another count findData returns -1 and no item would be selected.
        m_loopMode->setCurrentIndex(m_loopMode->findData(state.loopCount()));
    }
    m_fpsLabel->setText(formatted("video-to-gif.custom.fps", {state.customFPS()}));
    m_sizeLabel->setText(formatted("video-to-gif.custom.size", {state.customMaxPixel()}));
    m_generateButton->setTitle(state.generateTitle());
    // A video that did not read has no clip to trim and nothing to make a GIF of.
    m_trimCard->setVisible(state.isSourceReadable());
    // This also covers loading, because loadVideo clears the readable flag until the examination
    // has ended.
    m_generateButton->setActionDisabled(state.isProcessing() || !state.isSourceReadable());

    m_progressCard->setVisible(state.isProcessing());
    // Progress is handed over in thousandths, so 0.376 becomes 376. Clamping first keeps a report
    // slightly outside 0 to 1 from leaving that scale.
    m_progressBar->setValue(int(std::lround(std::clamp(state.progress(), 0.0, 1.0) * 1000)));
    m_errorCard->setError(state.error());

    ToolWaitRequest wait;
    // A progress is given for an export only; reading a movie reports none, so the wait is shown
    // without a fraction.
    if (state.isProcessing())
        wait.progress = state.progress();
    m_waitHost->toolWaiting(state.isBusy(), wait);
}

#include "moc_VideoToGIFView.cpp"
