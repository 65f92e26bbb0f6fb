/*
 * Draws the overview of the photo library from a PhotoLibraryOverviewState and opens the clean-up
 * screen of a scene. Each changed() from the state leads to stateChanged, which discards the
 * sections and builds them anew, so cards are never updated in place. Without read access there is
 * only a request for it; with access come the counts, the scene links and a tip. m_stack shows
 * either the overview or the opened scene, which m_scene points to. Showing the view starts a
 * recount, and leaving it cancels one under way.
 */
#include "features/organization/photolibraryoverview/PhotoLibraryOverviewView.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/organization/photolibraryoverview/AlbumSceneCleanupView.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ToolAutoRefreshModifier.h"
#include "shared/components/ToolRefreshButton.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QColor accent()
{
    return AppTheme::accent(ToolCategory::organization);
}

QLabel *label(const QString &value, const QColor &colour, const QFont &font, QWidget *parent)
{
    auto *result = new QLabel(value, parent);
    // Fixed to plain text so that Qt does not guess from the content whether a string is rich
    // text.
    result->setTextFormat(Qt::PlainText);
    result->setWordWrap(true);
    result->setFont(font);
    result->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    // Lets clicks fall through to the widget below; without it the labels laid over a scene's
    // button would take the clicks meant for the button.
    result->setAttribute(Qt::WA_TransparentForMouseEvents);
    return result;
}

// Needs a non-null parent, whose pixel ratio is read once here, so the pixmap fits the screen
// scale at the time of building.
QLabel *symbol(const QString &name, int size, const QColor &colour, QWidget *parent)
{
    auto *result = new QLabel(parent);
    result->setPixmap(SystemSymbols::tinted(name, size, colour, parent->devicePixelRatioF()));
    result->setAttribute(Qt::WA_TransparentForMouseEvents);
    result->setStyleSheet(QStringLiteral("background: transparent;"));
    return result;
}

} // namespace

PhotoLibraryOverviewView::PhotoLibraryOverviewView(QWidget *parent)
    : PhotoLibraryOverviewView(PhotoLibraryOverviewEnvironment::standard(), parent)
{ }

PhotoLibraryOverviewView::PhotoLibraryOverviewView(PhotoLibraryOverviewEnvironment environment, QWidget *parent)
    : QWidget(parent)
    , m_state(new PhotoLibraryOverviewState(std::move(environment), this))
{
    setObjectName(QStringLiteral("photo-library-overview-screen"));
    setWindowTitle(AppLocalization::string("相册概览"));
    const auto [content, column]
        = ToolScreenCanvas::content(this, {20, 20, 20, 40}, 16, QStringLiteral("photo-library-overview-content"));
    column->addWidget(new ToolScreenHero(QStringLiteral("了解你的相册空间"),
        QStringLiteral("仅在你授权后读取本机相册的数量与时间信息。"), QStringLiteral("photo.stack.fill"),
        ToolCategory::organization, std::nullopt, content));
    // The sections get a layout of their own, which lets rebuild() empty it while the hero above
    // stays.
    m_sections = ToolScreenCanvas::addSections(column, 12);

    m_scroll = ToolScreenCanvas::scrollArea(content);
    // A bar that is always there keeps the width constant when a rebuild changes the height, so
    // wrapped labels do not reflow.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_waitHost = new ToolWaitHost(m_scroll);
    // F5 and the return to the foreground recount; the run ends when the counts arrive.
    ToolAutoRefreshModifier::apply(m_scroll, true, true, [this](std::function<void()> finished) {
        // The callback is kept only when a recount has started, and stateChanged calls it later;
        // otherwise the run ends at once. refreshCounts emits changed() before the callback is
        // stored, but the loading flag is already set by then, so stateChanged does not yet look
        // for it.
        if (refreshCounts())
            m_autoRefreshFinished = std::move(finished);
        else
            finished();
    });
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_waitHost);
    ToolScreenCanvas::fill(this, m_stack);
    connect(m_state, &PhotoLibraryOverviewState::changed, this, &PhotoLibraryOverviewView::stateChanged);
    connect(m_state, &PhotoLibraryOverviewState::countsRefreshed, this, &PhotoLibraryOverviewView::countsRefreshed);
    // The state was created before the signals were connected, so the first drawing has to be
    // asked for here.
    rebuild();
}

PhotoLibraryOverviewView::~PhotoLibraryOverviewView() = default;

QString PhotoLibraryOverviewView::sceneTitle(AlbumSceneFilter filter)
{
    return AppLocalization::string(sceneTitleKey(filter));
}

// The Chinese text is itself the key that the localization looks up. The clean-up screen uses this
// key for its hero, and sceneTitle turns it into the shown text.
QString PhotoLibraryOverviewView::sceneTitleKey(AlbumSceneFilter filter)
{
    switch (filter) {
    case AlbumSceneFilter::screenRecordings:
        return QStringLiteral("录屏");
    case AlbumSceneFilter::shortVideos:
        return QStringLiteral("超短视频");
    case AlbumSceneFilter::qrCodes:
        return QStringLiteral("二维码和条码");
    case AlbumSceneFilter::documents:
        return QStringLiteral("票据与证件");
    case AlbumSceneFilter::selfies:
        return QStringLiteral("自拍");
    case AlbumSceneFilter::recentScreenshots:
        return QStringLiteral("近 30 天截图");
    }
    return {};
}

// Returns text that is already localized, unlike sceneTitleKey, so the result must not be looked
// up again.
QString PhotoLibraryOverviewView::sceneSubtitle(AlbumSceneFilter filter)
{
    switch (filter) {
    case AlbumSceneFilter::screenRecordings:
        return AppLocalization::string("集中查看系统识别的录屏视频");
    case AlbumSceneFilter::shortVideos:
        return AppLocalization::string("筛出 5 秒以内的短视频");
    case AlbumSceneFilter::qrCodes:
        return AppLocalization::string("本机识别二维码和条码图片");
    case AlbumSceneFilter::documents:
        return AppLocalization::string("筛选票据、快递单和证件候选");
    case AlbumSceneFilter::selfies:
        return AppLocalization::string("集中整理系统相册中的自拍");
    case AlbumSceneFilter::recentScreenshots:
        return AppLocalization::string("查看最近 30 天的截图");
    }
    return {};
}

QString PhotoLibraryOverviewView::sceneSymbol(AlbumSceneFilter filter)
{
    switch (filter) {
    case AlbumSceneFilter::screenRecordings:
        return QStringLiteral("record.circle");
    case AlbumSceneFilter::shortVideos:
        return QStringLiteral("timer");
    case AlbumSceneFilter::qrCodes:
        return QStringLiteral("qrcode.viewfinder");
    case AlbumSceneFilter::documents:
        return QStringLiteral("doc.text.viewfinder");
    case AlbumSceneFilter::selfies:
        return QStringLiteral("person.crop.circle");
    case AlbumSceneFilter::recentScreenshots:
        return QStringLiteral("camera.viewfinder");
    }
    return {};
}

// Tells an unknown count from a count of zero: without a value the badge invites the user to open
// the scene, while 0 goes through the plural text like any other number.
QString PhotoLibraryOverviewView::badgeText(const std::optional<int> &count)
{
    if (!count)
        return AppLocalization::string("点入识别");
    return AppLocalization::plural(QStringLiteral("photo-overview.items-count.format"), qint64(*count));
}

// Null while no scene is open.
QWidget *PhotoLibraryOverviewView::openedScene() const
{
    return m_scene;
}

void PhotoLibraryOverviewView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Needs no check of its own, since the state turns the call down when access is missing or a
    // recount is running.
    refreshCounts();
}

// Opening a scene swaps pages inside m_stack and does not hide this widget, so a recount goes on
// behind the scene.
void PhotoLibraryOverviewView::hideEvent(QHideEvent *event)
{
    // A minimized window is not a screen that was left.
    if (!event->spontaneous())
        m_state->leave();
    QWidget::hideEvent(event);
}

void PhotoLibraryOverviewView::requestAccess()
{
    // The answer arrives through a callback, and the view may be gone by then; the guarded pointer
    // turns null in that case and the answer is dropped.
    QPointer<PhotoLibraryOverviewView> self(this);
    MessageBoxes::show(this, QMessageBox::Question, AppLocalization::string("photo-library.access.title"),
        AppLocalization::string("photo-library.consent.message"), QMessageBox::Yes | QMessageBox::No,
        [self](QMessageBox::StandardButton button) {
            // Any button other than Yes is stored as a refusal.
            if (self)
                self->m_state->answerAccess(button == QMessageBox::Yes);
        });
}

bool PhotoLibraryOverviewView::refreshCounts()
{
    return m_state->refreshCounts();
}

// Rebuilds first, so the new counts are on screen when the refresh run ends. The exchange empties
// the member before the callback is called, so it cannot run twice, and a run started from inside
// it can store its own callback.
void PhotoLibraryOverviewView::stateChanged()
{
    rebuild();
    // The F5 or foreground run ends with the recount, also one dropped by leaving.
    if (!m_state->isLoadingLibrary())
        if (const auto finished = std::exchange(m_autoRefreshFinished, nullptr))
            finished();
}

void PhotoLibraryOverviewView::openScene(AlbumSceneFilter filter)
{
    // Only one scene is kept at a time, so one that is still open is given up before the next is
    // made.
    if (m_scene)
        m_scene->deleteLater();
    // The scene reads the overview's library; its saved scans and trash are the user's.
    auto *scene = new AlbumSceneCleanupView(filter,
        BlurPhotoReviewEnvironment {m_state->environment().root, m_state->environment().indexPath,
            PhotoLibraryScanProgressStore::standardFolder(), FreedesktopTrash::homeTrash()},
        m_stack);
    m_scene = scene;
    m_stack->addWidget(scene);
    m_stack->setCurrentWidget(scene);
    connect(scene, &AlbumSceneCleanupView::backRequested, this, [this, scene] {
        // The overview is made current before the scene is taken out, so the stack does not choose
        // the next page itself. removeWidget does not delete the scene, and the deletion is
        // deferred because this runs inside a signal that the scene is still emitting.
        m_stack->setCurrentWidget(m_waitHost);
        m_stack->removeWidget(scene);
        scene->deleteLater();
        m_scene = nullptr;
    });
}

// Runs on every changed(), so pointers to cards or their labels must not be kept from one call to
// the next.
void PhotoLibraryOverviewView::rebuild()
{
    setWindowTitle(AppLocalization::string("相册概览"));
    ToolScreenCanvas::discardSections(m_sections);
    if (m_state->allowsReading()) {
        m_sections->addWidget(buildStatsCard());
        // The links appear in the order of `allCases`, whatever their counts are.
        for (const AlbumSceneFilter filter : AlbumSceneFilters::allCases)
            m_sections->addWidget(buildSceneLink(filter));
        m_sections->addWidget(buildTipCard());
    } else {
        m_sections->addWidget(buildAccessRequest());
    }
    ToolWaitRequest request;
    request.isAlbum = true;
    // Passed on at every rebuild, also when false, so the wait host follows the loading flag in
    // both directions.
    m_waitHost->toolWaiting(m_state->isLoadingLibrary(), request);
}

QWidget *PhotoLibraryOverviewView::buildStatsCard()
{
    auto *card = new ToolSurfaceCard(accent());
    card->setObjectName(QStringLiteral("photo-library-stats"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->addWidget(symbol(QStringLiteral("photo.stack.fill"), 18, accent(), card));
    header->addWidget(label(AppLocalization::string("相册概览"), accent(), ComponentFont::headline(), card));
    header->addStretch(1);
    auto *refresh = new ToolRefreshButton(
        accent(), QStringLiteral("photo.rescan"), [this] { refreshCounts(); }, card);
    refresh->setObjectName(QStringLiteral("photo.rescan"));
    // The button is new after each rebuild, so it has to be told again whether a recount is
    // running.
    refresh->setRefreshing(m_state->isLoadingLibrary());
    header->addWidget(refresh);
    layout->addLayout(header);

    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    // Each entry holds the title's key, the value, the symbol and the object name of a tile; the
    // name is also used as the selector in the tile's style.
    const std::tuple<const char *, int, const char *, const char *> metrics[] = {
        {"照片", m_state->photoCount(), "photo", "photo-count"},
        {"视频", m_state->videoCount(), "video", "video-count"},
        {"近 30 天", m_state->recentCount(), "calendar", "recent-count"},
    };
    for (const auto &[title, value, icon, name] : metrics) {
        auto *tile = new QFrame(card);
        tile->setObjectName(QString::fromLatin1(name));
        // The selector names the tile because QLabel is a QFrame too, and a bare QFrame rule would
        // reach the labels inside. The opacity is cut to a whole number: 0.09 * 255 is 22.95 and
        // becomes 22.
        tile->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 12px; }")
                                .arg(QString::fromLatin1(name), AppTheme::rgba(accent(), int(0.09 * 255))));
        auto *tileLayout = new QVBoxLayout(tile);
        tileLayout->setContentsMargins(12, 12, 12, 12);
        tileLayout->setSpacing(4);
        tileLayout->addWidget(symbol(QString::fromLatin1(icon), 18, accent(), tile));
        // The value is widened to qlonglong to match the %lld in the format.
        QLabel *number = label(AppLocalization::format(QStringLiteral("%lld"), {qlonglong(value)}), AppTheme::ink(),
            ComponentFont::title3(QFont::Bold), tile);
        number->setObjectName(QStringLiteral("value"));
        tileLayout->addWidget(number);
        tileLayout->addWidget(
            label(AppLocalization::string(title), AppTheme::mutedInk(), ComponentFont::footnote(), tile));
        tiles->addWidget(tile, 1);
    }
    layout->addLayout(tiles);
    return card;
}

// Makes the whole row one button, with the symbol, texts and badge laid out inside it, so a click
// anywhere on the row opens the scene.
QWidget *PhotoLibraryOverviewView::buildSceneLink(AlbumSceneFilter filter)
{
    auto *card = new ToolSurfaceCard(accent());
    card->setObjectName(QStringLiteral("scene-") + AlbumSceneFilters::rawValue(filter));
    auto *link = new QPushButton(card);
    link->setObjectName(QStringLiteral("scene-link"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    // The button has no text of its own, as the title is a separate label, so a screen reader
    // needs the name given here.
    link->setAccessibleName(sceneTitle(filter));
    link->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; text-align: left; }"));
    connect(link, &QPushButton::clicked, this, [this, filter] { openScene(filter); });
    auto *row = new QHBoxLayout(link);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QLabel *icon = symbol(sceneSymbol(filter), 22, accent(), link);
    icon->setFixedSize(42, 42);
    icon->setAlignment(Qt::AlignCenter);
    // Replaces the transparent style that symbol() set, giving the icon a tinted square behind it.
    icon->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 10px;").arg(AppTheme::rgba(accent(), int(0.12 * 255))));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *title = label(sceneTitle(filter), AppTheme::ink(), ComponentFont::headline(), link);
    title->setObjectName(QStringLiteral("title"));
    texts->addWidget(title);
    QLabel *subtitle = label(sceneSubtitle(filter), AppTheme::mutedInk(), ComponentFont::footnote(), link);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);

    const auto &sceneCounts = m_state->sceneCounts();
    const auto found = sceneCounts.find(filter);
    // Two cases become "no count": the map has no entry, as before the first recount or after a
    // failed one, or the entry holds no number.
    const std::optional<int> count = found == sceneCounts.end() ? std::nullopt : found->second;
    // An unknown count and zero are both drawn in grey; from 1 upwards the badge takes the accent
    // colour.
    const bool muted = !count || *count < 1;
    const QColor badgeInk = muted ? AppTheme::mutedInk() : accent();
    const QString badgeFill
        = muted ? AppTheme::rgba(QColor(60, 60, 67), int(0.08 * 255)) : AppTheme::rgba(accent(), int(0.12 * 255));
    QLabel *badge = label(badgeText(count), badgeInk, ComponentFont::footnote(QFont::DemiBold), link);
    badge->setObjectName(QStringLiteral("badge"));
    // Undoes the wrapping that label() turns on, so the fixed-size badge stays on one line.
    badge->setWordWrap(false);
    badge->setProperty("muted", muted);
    // Setting a style replaces the one from label(), so the text colour has to be repeated here.
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 3px 10px;")
                             .arg(badgeInk.name(), badgeFill));
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(badge, 0, Qt::AlignVCenter);
    row->addWidget(symbol(QStringLiteral("chevron.right"), 14, AppTheme::mutedInk(), link));
    // A QPushButton takes its size hint from its own text and icon, not from a layout inside it.
    // This one has neither, so the row needs a minimum height to keep its contents from being
    // squeezed.
    link->setMinimumHeight(56);
    card->contentLayout()->addWidget(link);
    return card;
}

// Takes nothing from the state, so it reads the same before and after a recount.
QWidget *PhotoLibraryOverviewView::buildTipCard()
{
    auto *card = new ToolSurfaceCard(accent());
    card->setObjectName(QStringLiteral("photo-library-tip"));
    auto *header = new QHBoxLayout;
    header->addWidget(symbol(QStringLiteral("lightbulb.fill"), 16, accent(), card));
    header->addWidget(label(AppLocalization::string("下一步"), accent(), ComponentFont::headline(), card));
    header->addStretch(1);
    card->contentLayout()->addLayout(header);
    card->contentLayout()->addWidget(
        label(AppLocalization::string("相似照片、大照片与视频和截图整理已在相册整理首页提供；这里按场景继续筛"
                                      "选。每项清理都会先让你预览和勾选，删除操作始终由你确认。"),
            AppTheme::mutedInk(), ComponentFont::footnote(), card));
    return card;
}

// Shown in place of the cards while reading is not allowed. The box is made without a parent and
// gets one when rebuild() adds it to the sections, so a caller has to place it.
QWidget *PhotoLibraryOverviewView::buildAccessRequest()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("photo-library-access"));
    auto *layout = ToolScreenCanvas::section(box, 10);
    // Pressing it only opens the question. The answer goes to the state, whose changed() rebuilds
    // the sections and, once reading is allowed, puts the cards where this box was.
    auto *allow = new PrimaryToolActionButton(
        AppLocalization::string("photo-library.access.title"), QStringLiteral("photo.on.rectangle"), accent(),
        [this] { requestAccess(); }, box);
    allow->setObjectName(QStringLiteral("photo-library-allow"));
    layout->addWidget(allow);
    QLabel *footnote
        = label(AppLocalization::string("授权后，你可以查看照片与视频概览。应用不会上传或自动删除任何内容。"),
            AppTheme::mutedInk(), ComponentFont::footnote(), box);
    footnote->setObjectName(QStringLiteral("photo-library-footnote"));
    layout->addWidget(footnote);
    return box;
}

#include "moc_PhotoLibraryOverviewView.cpp"
