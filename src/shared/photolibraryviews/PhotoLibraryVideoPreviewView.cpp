/*
 * Presents one library video as a page with a still picture, loading and error cards, a centre
 * button and a control bar. Clicks, drags, keys and show or hide events become calls on a state
 * object that knows no widgets, and its signals come back to update the page. A general change
 * runs refresh(), which derives visibility, symbols and texts from the state; a time step runs
 * only refreshTime(); a finished load runs showPlayer(). The playback's picture is a child of this
 * page, so the state object must be destroyed before the page's children.
 */
#include "shared/photolibraryviews/PhotoLibraryVideoPreviewView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadialGradient>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "core/localization/AppLocalization.h"
#include "shared/AppTheme.h"
#include "shared/photolibraryviews/PhotoLibraryThumbnail.h"
#include "shared/photolibraryviews/PhotoLibraryViewText.h"
#include "shared/photolibraryviews/VideoPlaybackProgressHelper.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/ui/MediaPlayers.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/components/ActivitySpinner.h"

namespace {

const QColor trackGreen = AppTheme::accent(ToolCategory::organization);

} // namespace

// The large round button over the picture: a white disc with its glyph, on a soft shadow.
class VideoCentreButton final : public QAbstractButton
{
public:
    static constexpr int diameter = 64;

    explicit VideoCentreButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("video-centre-button"));
        setCursor(Qt::PointingHandCursor);
        // The 24 extra pixels leave 12 on each side of the disc, enough for the shadow, which
        // reaches 10 beyond it.
        setFixedSize(diameter + 24, diameter + 24);
    }

    // "play.circle.fill", "pause.circle.fill" or "arrow.counterclockwise.circle.fill".
    const QString &symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol)
    {
        // refresh() passes the symbol on each change of state, so an unchanged one returns without
        // a repaint.
        if (symbol == m_symbol)
            return;
        m_symbol = symbol;
        setAccessibleName(symbol);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        QRadialGradient shadow(centre, diameter / 2.0 + 10);
        // The shadow's radius is 32 + 10 = 42, and 0.75 of that is 31.5, just inside the disc's
        // edge. The fade therefore starts where the disc ends and is gone 10 pixels further out.
        shadow.setColorAt(0.75, QColor(0, 0, 0, 102));
        shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawEllipse(centre, diameter / 2.0 + 10, diameter / 2.0 + 10);
        painter.setBrush(QColor(255, 255, 255, 224));
        painter.drawEllipse(centre, diameter / 2.0, diameter / 2.0);
        // The disc is painted here, so the circled symbol names are mapped to glyphs without a
        // circle: "pause.circle.fill" draws "pause.fill". A name with neither prefix, including
        // one not yet set, draws the play glyph.
        const QString glyph = m_symbol.startsWith(QLatin1String("arrow")) ? QStringLiteral("arrow.counterclockwise")
            : m_symbol.startsWith(QLatin1String("pause"))                 ? QStringLiteral("pause.fill")
                                                                          : QStringLiteral("play.fill");
        const int side = diameter / 2;
        painter.drawPixmap(QRectF(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side).toRect(),
            SystemSymbols::tinted(glyph, side, QColor(0, 0, 0, 190), devicePixelRatioF()));
    }

private:
    QString m_symbol;
};

// The bar's track: filled to the shown time, with a knob; a drag on it scrubs.
class VideoScrubTrack final : public QWidget
{
public:
    // Keeps no scrub logic: the mouse handlers pass the raw position to the owner, and the result
    // comes back through setProgress().
    VideoScrubTrack(PhotoLibraryVideoPreviewView *owner, QWidget *parent)
        : QWidget(parent)
        , m_owner(owner)
    {
        setObjectName(QStringLiteral("video-track"));
        // Much taller than the 4 or 6 pixel bar, which gives the pointer a larger target and the
        // 16 pixel knob room while scrubbing.
        setFixedHeight(32);
        setMinimumWidth(60);
        setCursor(Qt::PointingHandCursor);
    }

    void setProgress(double fraction, bool scrubbing)
    {
        m_fraction = fraction;
        m_scrubbing = scrubbing;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const double barHeight = m_scrubbing ? 6 : 4;
        const double y = (height() - barHeight) / 2;
        const double filled = std::max(0.0, m_fraction * width());
        painter.setBrush(QColor(255, 255, 255, 64));
        painter.drawRoundedRect(QRectF(0, y, width(), barHeight), barHeight / 2, barHeight / 2);
        painter.setBrush(trackGreen);
        painter.drawRoundedRect(QRectF(0, y, filled, barHeight), barHeight / 2, barHeight / 2);
        const double knob = m_scrubbing ? 16 : 12;
        // With a width of 200 and a fraction of 0.5, filled is 100 and the 12 pixel knob spans 94
        // to 106. At fraction 0 its left edge would be -6 and is held at 0, so the whole knob
        // stays visible.
        const QRectF knobRect(std::max(0.0, filled - knob / 2), (height() - knob) / 2, knob, knob);
        painter.setBrush(QColor(0, 0, 0, 60));
        painter.drawEllipse(knobRect.adjusted(-2, -1, 2, 3));
        painter.setBrush(Qt::white);
        painter.drawEllipse(knobRect);
    }

    // A press counts as the first step of a scrub, so a plain click also seeks. The event is not
    // passed to the base class and stays accepted, which keeps it from reaching the page as a tap.
    void mousePressEvent(QMouseEvent *event) override { m_owner->handleScrubChange(event->position().x(), width()); }
    // Mouse tracking is off by default in Qt, so moves come only with a button held. The pressed
    // widget goes on receiving them outside its bounds, so x can be negative or greater than
    // width().
    void mouseMoveEvent(QMouseEvent *event) override { m_owner->handleScrubChange(event->position().x(), width()); }
    void mouseReleaseEvent(QMouseEvent *event) override { m_owner->handleScrubEnd(event->position().x(), width()); }

private:
    PhotoLibraryVideoPreviewView *m_owner;
    double m_fraction = 0;
    bool m_scrubbing = false;
};

namespace {

// The icon is left unset here; refresh() supplies it, since it depends on the state.
QToolButton *barButton(QWidget *parent, const QString &objectName)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFixedSize(28, 28);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    return button;
}

QLabel *timeLabel(QWidget *parent, const QString &objectName, Qt::Alignment alignment, int alpha)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    // A fixed-width font gives the digits equal widths, so the label does not resize and shift the
    // track at each new digit.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setMinimumWidth(40);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1);").arg(alpha));
    return label;
}

} // namespace

// The state object gets no QObject parent because the unique_ptr owns it; with a parent as well it
// would have two owners.
PhotoLibraryVideoPreviewView::PhotoLibraryVideoPreviewView(
    PhotoLibraryIndex &index, const QString &identifier, bool isActive, QWidget *parent, Clock &clock)
    : QWidget(parent)
    , m_state(std::make_unique<PhotoLibraryVideoPreviewState>(
          index, identifier, isActive,
          [this](const QString &path, VideoPlayback::Events events) {
              auto playback = MediaPlayers::createVideoPlayback(path, std::move(events), this);
              // Hidden until showPlayer(), so an empty picture does not cover the still and the
              // loading card. A null playback is handed on as it is, and the state reports it as a
              // failed load.
              if (playback)
                  playback->view()->hide();
              return playback;
          },
          nullptr, clock))
    , m_still(new PhotoLibraryThumbnail(
          index, identifier, QSize(1024, 1024), PhotoLibraryThumbnail::ContentMode::fit, false, this))
    , m_loadingCard(new QWidget(this))
    , m_errorCard(new QWidget(this))
    , m_errorText(photoLibraryTextLine(QString(), m_errorCard, 11, false, Qt::white))
    , m_centreButton(new VideoCentreButton(this))
    , m_bar(new QWidget(this))
    , m_barPlay(barButton(m_bar, QStringLiteral("video-bar-play")))
    , m_elapsed(timeLabel(m_bar, QStringLiteral("video-elapsed"), Qt::AlignLeft, 255))
    , m_track(new VideoScrubTrack(this, m_bar))
    , m_total(timeLabel(m_bar, QStringLiteral("video-total"), Qt::AlignRight, 204))
    , m_mute(barButton(m_bar, QStringLiteral("video-mute")))
{
    setObjectName(QStringLiteral("photo-video-preview"));
    setFocusPolicy(Qt::StrongFocus);
    // A QWidget subclass does not paint a style sheet background without this attribute. The sheet
    // selects by object name, so the black does not spread to the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#photo-video-preview { background: black; }"));

    m_still->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *dim = new QGraphicsOpacityEffect(m_still);
    // At 0.6 the still blends with the black background, which darkens it behind the loading card.
    dim->setOpacity(0.6);
    m_still->setGraphicsEffect(dim);

    m_loadingCard->setObjectName(QStringLiteral("video-loading-card"));
    m_loadingCard->setAttribute(Qt::WA_StyledBackground);
    m_loadingCard->setStyleSheet(
        QStringLiteral("#video-loading-card { background: rgba(72, 72, 76, 150); border-radius: 14px; }"));
    auto *loading = new QVBoxLayout(m_loadingCard);
    loading->setContentsMargins(16, 16, 16, 16);
    loading->setSpacing(12);
    loading->addWidget(new ActivitySpinner(Qt::white, 24, m_loadingCard), 0, Qt::AlignHCenter);
    loading->addWidget(photoLibraryTextLine(AppLocalization::string(QStringLiteral("photo.video-loading")),
                           m_loadingCard, 10, false, Qt::white),
        0, Qt::AlignHCenter);
    loading->addWidget(photoLibraryTextLine(AppLocalization::string(QStringLiteral("wait.preview")), m_loadingCard, 9,
                           false, QColor(204, 204, 204)),
        0, Qt::AlignHCenter);

    m_errorCard->setObjectName(QStringLiteral("video-error-card"));
    auto *error = new QVBoxLayout(m_errorCard);
    error->setSpacing(12);
    auto *warning = new QLabel(m_errorCard);
    warning->setPixmap(SystemSymbols::tinted(
        QStringLiteral("exclamationmark.triangle.fill"), 34, QColor(0xFF, 0xCC, 0x00), devicePixelRatioF()));
    error->addWidget(warning, 0, Qt::AlignHCenter);
    m_errorText->setObjectName(QStringLiteral("video-error-text"));
    // An error message may contain characters that look like markup; plain text shows them as
    // written.
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    // Together with word wrap this breaks a long message into lines instead of letting the card
    // grow with it.
    m_errorText->setMaximumWidth(420);
    error->addWidget(m_errorText, 0, Qt::AlignHCenter);
    auto *retry = new QPushButton(AppLocalization::string(QStringLiteral("photo.rescan")), m_errorCard);
    retry->setObjectName(QStringLiteral("video-retry"));
    retry->setCursor(Qt::PointingHandCursor);
    retry->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px;"
                                        " padding: 5px 14px; font-weight: 600; }")
                             .arg(trackGreen.name()));
    error->addWidget(retry, 0, Qt::AlignHCenter);
    // loadVideo() drops the failed playback and clears the error before it tries again, so the
    // retry needs no cleanup here.
    connect(retry, &QPushButton::clicked, m_state.get(), &PhotoLibraryVideoPreviewState::loadVideo);

    m_bar->setObjectName(QStringLiteral("video-controls-bar"));
    m_bar->setAttribute(Qt::WA_StyledBackground);
    // Clicks on the gaps between the bar's controls end at the bar. Otherwise they would reach
    // mouseReleaseEvent() of the page and hide the controls as a tap does.
    m_bar->setAttribute(Qt::WA_NoMousePropagation);
    m_bar->setStyleSheet(
        QStringLiteral("#video-controls-bar { background: rgba(28, 28, 30, 190); border-radius: 18px; }"));
    auto *row = new QHBoxLayout(m_bar);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    row->addWidget(m_barPlay);
    row->addWidget(m_elapsed);
    // The only item with a stretch factor, so the track takes the width that the buttons and
    // labels leave.
    row->addWidget(m_track, 1);
    row->addWidget(m_total);
    row->addWidget(m_mute);

    PhotoLibraryVideoPreviewState *state = m_state.get();
    connect(m_centreButton, &QAbstractButton::clicked, state, &PhotoLibraryVideoPreviewState::togglePlayPause);
    connect(m_barPlay, &QToolButton::clicked, state, &PhotoLibraryVideoPreviewState::togglePlayPause);
    connect(m_mute, &QToolButton::clicked, state, &PhotoLibraryVideoPreviewState::toggleMute);
    connect(state, &PhotoLibraryVideoPreviewState::changed, this, &PhotoLibraryVideoPreviewView::refresh);
    connect(state, &PhotoLibraryVideoPreviewState::timeChanged, this, &PhotoLibraryVideoPreviewView::refreshTime);
    connect(state, &PhotoLibraryVideoPreviewState::playerLoaded, this, &PhotoLibraryVideoPreviewView::showPlayer);
    // The state begins as loading without sending a signal, so the first look is set by hand: the
    // still and the loading card are on, while the error card, centre button and bar are off.
    refresh();
}

// The state is disconnected first, so that a signal sent during its teardown cannot run refresh(),
// which reads m_state.
PhotoLibraryVideoPreviewView::~PhotoLibraryVideoPreviewView()
{
    // The playback goes while its picture is still a child here.
    m_state->disconnect(this);
    m_state.reset();
}

void PhotoLibraryVideoPreviewView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each showing starts a new load, because hiding drops the playback. A video left at 8 s
    // therefore starts again from 0 when the page returns.
    m_state->shown();
}

void PhotoLibraryVideoPreviewView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The state sends changed() from here, so refresh() runs on a page already hidden; its
    // isVisible() test then keeps it from taking the focus.
    m_state->leave();
}

void PhotoLibraryVideoPreviewView::showPlayer()
{
    // The state sends playerLoaded() right after setting its player, so the pointer is not null
    // here.
    QWidget *picture = m_state->player()->view();
    picture->setGeometry(rect());
    picture->show();
    // The picture is created later than the controls, and a new child lies on top of its siblings.
    // Putting it just below the centre button keeps that button visible and clickable.
    picture->stackUnder(m_centreButton);
}

void PhotoLibraryVideoPreviewView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void PhotoLibraryVideoPreviewView::mouseReleaseEvent(QMouseEvent *event)
{
    // Without a player there are no controls to show or hide, so a tap does nothing of its own
    // then.
    if (event->button() == Qt::LeftButton && player())
        handleScreenTap();
    QWidget::mouseReleaseEvent(event);
}

void PhotoLibraryVideoPreviewView::keyPressEvent(QKeyEvent *event)
{
    // Space is used up only when there is a player; otherwise it goes the normal way, and a parent
    // may handle it.
    if (event->key() == Qt::Key_Space && player())
        togglePlayPause();
    else
        QWidget::keyPressEvent(event);
}

// Runs after a resize and after each refresh(), since a new error text or a loaded player changes
// what has to be laid out even when the page keeps its size.
void PhotoLibraryVideoPreviewView::place()
{
    m_still->setGeometry(rect());
    if (player())
        player()->view()->setGeometry(rect());
    for (QWidget *card : {m_loadingCard, m_errorCard}) {
        // The size must be settled before the move, because the centred position is worked out
        // from it.
        card->adjustSize();
        card->move((width() - card->width()) / 2, (height() - card->height()) / 2);
    }
    m_centreButton->move((width() - m_centreButton->width()) / 2, (height() - m_centreButton->height()) / 2);
    const int barHeight = m_bar->sizeHint().height();
    // In a 640 by 360 page a bar 44 high gets x 16, y 296 and width 608. A page narrower than 32
    // pixels gives width 0 rather than a negative one.
    m_bar->setGeometry(16, height() - 20 - barHeight, std::max(0, width() - 32), barHeight);
}

void PhotoLibraryVideoPreviewView::refresh()
{
    // Taken before any visibility changes, because hiding a focused control moves the focus away
    // and the check further down could no longer tell that it had been here.
    const bool hadFocus = hasFocus() || isAncestorOf(QApplication::focusWidget());
    const PhotoLibraryVideoPreviewState &state = *m_state;
    const bool hasPlayer = state.player() != nullptr;
    const bool isPlaying = state.isPlaying();
    const bool didReachEnd = state.didReachEnd();
    // Once a player exists the still is hidden, and its hide handler also cancels an image request
    // that has not answered yet.
    m_still->setVisible(!hasPlayer && state.isLoading());
    m_loadingCard->setVisible(!hasPlayer && state.isLoading());
    m_errorText->setText(state.loadError() ? state.loadError()->errorDescription() : QString());
    m_errorCard->setVisible(!hasPlayer && !state.isLoading() && state.loadError().has_value());
    // Unlike the bar, this button ignores hidden controls while the video is not playing, so a
    // paused video keeps a visible way to go on.
    m_centreButton->setVisible(hasPlayer && (state.showControls() || !isPlaying));
    // The end is tested before playing, so a finished video offers a replay; the bar's button
    // below follows the same order.
    m_centreButton->setSymbol(didReachEnd ? QStringLiteral("arrow.counterclockwise.circle.fill")
            : isPlaying                   ? QStringLiteral("pause.circle.fill")
                                          : QStringLiteral("play.circle.fill"));
    m_bar->setVisible(hasPlayer && state.showControls());
    const qreal ratio = devicePixelRatioF();
    const QString play = didReachEnd ? QStringLiteral("arrow.counterclockwise")
        : isPlaying                  ? QStringLiteral("pause.fill")
                                     : QStringLiteral("play.fill");
    m_barPlay->setIcon(QIcon(SystemSymbols::tinted(play, 16, Qt::white, ratio)));
    m_barPlay->setAccessibleName(play);
    const QString mute = state.isMuted() ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.2.fill");
    m_mute->setIcon(QIcon(SystemSymbols::tinted(mute, 14, Qt::white, ratio)));
    m_mute->setAccessibleName(mute);
    // The duration is set when a playback loads and not as time passes, so refreshTime() can leave
    // this label alone.
    m_total->setText(VideoPlaybackProgressHelper::formatTime(state.duration()));
    // A control that hid with the focus leaves it here, not on the sheet's buttons.
    if (hadFocus && isVisible() && !hasFocus() && !isAncestorOf(QApplication::focusWidget()))
        setFocus();
    // A general change can also move the shown time, for example when a scrub starts or a replay
    // returns to 0.
    refreshTime();
    place();
}

// Runs up to ten times a second while the position moves, so it touches only the elapsed label and
// the track and leaves icons and layout as they are.
void PhotoLibraryVideoPreviewView::refreshTime()
{
    // During a scrub this is the dragged time: with the video at 3 s and the drag at 7 s, the
    // label and the knob both show 7 s.
    const double shown = m_state->shownTime();
    m_elapsed->setText(VideoPlaybackProgressHelper::formatTime(shown));
    m_track->setProgress(
        VideoPlaybackProgressHelper::trackFraction(shown, m_state->duration()), m_state->isScrubbing());
}

#include "moc_PhotoLibraryVideoPreviewView.cpp"
