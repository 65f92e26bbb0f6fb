/*
 * Builds one page per identifier up front and leaves every decision about what is current or
 * marked to the state object. Arrow keys and clicks on the dots both end in the state's
 * setCurrentIndex, and the toggle button calls its toggleMark. Either way the state answers with
 * its changed signal, and refresh then copies the state into pages, dots, title and toggle. The
 * widgets therefore hold no position of their own to trust: a new control should change the state
 * and let refresh follow.
 */
#include "shared/photolibraryviews/PhotoLibraryAssetPreview.h"

#include <QFileInfo>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

#include "core/localization/AppLocalization.h"
#include "shared/photolibraryviews/PhotoLibraryLivePhotoPreviewView.h"
#include "shared/photolibraryviews/PhotoLibraryVideoPreviewView.h"
#include "shared/photolibraryviews/ZoomablePhotoLibraryAsset.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/ui/SystemSymbols.h"

// The kind is read from the index once, here, and decides which view is built; a later change in
// the index does not swap the view.
PhotoLibraryMediaAssetView::PhotoLibraryMediaAssetView(
    PhotoLibraryIndex &index, const QString &identifier, bool isActive, QWidget *parent, Clock &clock)
    : QWidget(parent)
    , m_identifier(identifier)
    , m_kind(PhotoLibraryAssetPreviewState::kindOf(index, identifier))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    switch (m_kind) {
    case Kind::video:
        // m_video is set for this kind alone, and so doubles as the test in setActive for whether
        // there is anything to pause.
        m_content = m_video = new PhotoLibraryVideoPreviewView(index, identifier, isActive, this, clock);
        break;
    case Kind::livePhoto:
        m_content = new PhotoLibraryLivePhotoPreviewView(index, identifier, this);
        break;
    case Kind::photo:
        m_content = new ZoomablePhotoLibraryAsset(index, identifier, this);
        break;
    }
    layout->addWidget(m_content);
    // Focus given to the page goes to its content: Space plays a video or replays a Live Photo.
    setFocusProxy(m_content);
}

void PhotoLibraryMediaAssetView::setActive(bool active)
{
    if (m_video)
        m_video->setActive(active);
}

PhotoLibraryPageIndicator::PhotoLibraryPageIndicator(std::function<void(int step)> page, QWidget *parent)
    : QWidget(parent)
    , m_page(std::move(page))
{
    setObjectName(QStringLiteral("photo-page-indicator"));
    setFixedHeight(26);
    setCursor(Qt::PointingHandCursor);
}

void PhotoLibraryPageIndicator::setPages(int count, int current)
{
    m_count = count;
    m_current = current;
    update();
}

int PhotoLibraryPageIndicator::shownCount() const
{
    // One dot per 16 pixels: a width of 100 fits 6, so 10 pages show 6 dots and 3 pages show 3.
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs when there are no
    // pages.
    return std::clamp(width() / pitch, 1, std::max(1, m_count));
}

int PhotoLibraryPageIndicator::firstShown() const
{
    // Keeps the current dot near the middle until an end is reached. With 10 pages and 6 dots,
    // page 5 starts the row at 2 and page 9 starts it at 4, not 6, so the row stays full. The
    // inner max covers zero pages, where one dot is still counted and the difference is -1.
    return std::clamp(m_current - shownCount() / 2, 0, std::max(0, m_count - shownCount()));
}

QPoint PhotoLibraryPageIndicator::currentDotCentre() const
{
    // Centres the row of dots. At width 100 with 6 dots the row starts at 2; page 5, with the row
    // starting at page 2, has its centre at 2 + 48 + 8 = 58.
    const int left = (width() - shownCount() * pitch) / 2;
    return QPoint(left + (m_current - firstShown()) * pitch + pitch / 2, height() / 2);
}

void PhotoLibraryPageIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Must match the start used in currentDotCentre, or clicks would be judged against a dot drawn
    // elsewhere.
    const int left = (width() - shownCount() * pitch) / 2;
    for (int i = 0; i < shownCount(); ++i) {
        // i counts places in the row; adding firstShown() turns it into a page index.
        painter.setBrush(firstShown() + i == m_current ? QColor(Qt::white) : QColor(255, 255, 255, 90));
        painter.drawEllipse(QPointF(left + i * pitch + pitch / 2.0, height() / 2.0), dot / 2.0, dot / 2.0);
    }
}

void PhotoLibraryPageIndicator::mouseReleaseEvent(QMouseEvent *event)
{
    const double x = event->position().x();
    // A click within half a pitch of the current dot does nothing. With that dot at 58, a click at
    // 60 is ignored and one at 90 steps by 1, however many dots away it lands. A step past either
    // end is dropped later by the state's range check.
    if (event->button() == Qt::LeftButton && std::abs(x - currentDotCentre().x()) > pitch / 2.0 && m_page)
        m_page(x < currentDotCentre().x() ? -1 : 1);
    QWidget::mouseReleaseEvent(event);
}

// The indicator's lambda goes through the state, which is declared and so created before it.
PhotoLibraryAssetPreview::PhotoLibraryAssetPreview(PhotoLibraryIndex &index, const PhotoLibraryPreviewItem &item,
    QSet<QString> *selectedIDs, QWidget *parent, Clock &clock)
    : QDialog(parent)
    , m_state(new PhotoLibraryAssetPreviewState(index, item, selectedIDs, this))
    , m_pages(new QStackedWidget(this))
    , m_indicator(new PhotoLibraryPageIndicator([this](int step) { setCurrentIndex(currentIndex() + step); }, this))
    , m_title(new QLabel(this))
    , m_toggle(new QPushButton(this))
{
    // This name is what the style sheet's selector matches, which keeps the black background to
    // the dialog while the label colour reaches its children.
    setObjectName(QStringLiteral("photo-asset-preview"));
    setStyleSheet(QStringLiteral("#photo-asset-preview { background: black; } QLabel { color: white; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    auto *bar = new QHBoxLayout;
    m_toggle->setObjectName(QStringLiteral("photo-mark-toggle"));
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_title->setObjectName(QStringLiteral("photo-preview-title"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    auto *close = new QPushButton(AppLocalization::string(QStringLiteral("common.close")), this);
    close->setObjectName(QStringLiteral("photo-preview-close"));
    close->setFlat(true);
    close->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; padding: 4px 8px; }"));
    bar->addWidget(m_toggle, 0, Qt::AlignLeft);
    bar->addWidget(m_title, 1);
    bar->addWidget(close, 0, Qt::AlignRight);
    column->addLayout(bar);
    column->addWidget(m_pages, 1);
    column->addWidget(m_indicator);
    const QStringList &identifiers = m_state->identifiers();
    // The state's identifiers never change after construction, so the dots' visibility is settled
    // here once.
    m_indicator->setVisible(identifiers.size() >= 2);
    // Pages go in identifier order, so a stack index is also a state index; page() and refresh()
    // rely on that.
    for (int i = 0; i < identifiers.size(); ++i)
        m_pages->addWidget(new PhotoLibraryMediaAssetView(index, identifiers[i], i == currentIndex(), m_pages, clock));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_toggle, &QPushButton::clicked, m_state, &PhotoLibraryAssetPreviewState::toggleMark);
    connect(m_state, &PhotoLibraryAssetPreviewState::changed, this, &PhotoLibraryAssetPreview::refresh);
    connect(m_state, &PhotoLibraryAssetPreviewState::selectionEdited, this, [this] {
        m_haptics.play(HapticFeedback::Event::medium);
        emit selectionEdited();
    });
    // Shortcuts rather than key presses: a focused button would take the arrows to move the focus.
    connect(new QShortcut(QKeySequence(Qt::Key_Left), this), &QShortcut::activated, this,
        [this] { setCurrentIndex(currentIndex() - 1); });
    connect(new QShortcut(QKeySequence(Qt::Key_Right), this), &QShortcut::activated, this,
        [this] { setCurrentIndex(currentIndex() + 1); });
    // The state has emitted nothing yet, so the first fill is done by hand.
    refresh();
    // There is no current page when the item lists no identifiers. Otherwise the page hands the
    // focus on to its content.
    if (m_pages->currentWidget())
        m_pages->currentWidget()->setFocus();
    // Without a window manager to size it, a dialog would open at its layout's minimum.
    const std::optional<PhotoLibraryAsset> shown = index.asset(currentID());
    const QScreen *where = parent ? parent->screen() : QGuiApplication::primaryScreen();
    resize(openingSize(shown ? shown->pixelSize : QSize(), where ? where->availableGeometry().size() : QSize()));
}

// Works in three steps: find the room inside the screen bounds, fit the picture into it, then add
// the chrome back. For 1440 x 900 available, the bounds are 1296 x 810 and the room 1272 x 714; a
// 4000 x 3000 picture shrinks to 952 x 714 and the dialog opens at 976 x 810.
QSize PhotoLibraryAssetPreview::openingSize(const QSize &picture, const QSize &available)
{
    // The bar above and the dots below the page, with the margins.
    const QSize chrome(24, 96);
    const QSize least(480, 360);
    if (available.isEmpty())
        return least;
    const QSize bounds(available.width() * 9 / 10, available.height() * 9 / 10);
    // Stays at 1 x 1 or more, even when the bounds are smaller than the chrome, so the scaling
    // below has a real target.
    const QSize room = (bounds - chrome).expandedTo(QSize(1, 1));
    // A picture of unknown size is given three quarters of the room.
    QSize content = picture.isValid() && !picture.isEmpty() ? picture : room * 3 / 4;
    // Pictures are only ever shrunk: a small one keeps its pixel size, and the least size below
    // then sets the window.
    if (content.width() > room.width() || content.height() > room.height())
        content.scale(room, Qt::KeepAspectRatio);
    // The screen bound comes last and wins over the least size: with 400 x 300 available the
    // result is 360 x 270, not 480 x 360.
    return (content + chrome).expandedTo(least).boundedTo(bounds);
}

// Null for an index outside the stack.
PhotoLibraryMediaAssetView *PhotoLibraryAssetPreview::page(int index) const
{
    return qobject_cast<PhotoLibraryMediaAssetView *>(m_pages->widget(index));
}

void PhotoLibraryAssetPreview::refresh()
{
    // Pages learn whether they are current before the new one comes on screen.
    const int current = currentIndex();
    // Runs for a changed mark as well as a changed page, so setActive is often called with the
    // value a page already has.
    for (int i = 0; i < m_pages->count(); ++i)
        page(i)->setActive(i == current);
    // Without identifiers the index is 0 and the stack is empty, so there is nothing to switch to.
    if (current < m_pages->count())
        m_pages->setCurrentIndex(current);
    m_indicator->setPages(int(m_state->identifiers().size()), current);
    m_title->setText(title());
    // The window a screen reader announces names the file shown, not only its kind or place.
    const QString file = QFileInfo(currentID()).fileName();
    setWindowTitle(file.isEmpty() || title().isEmpty()
            ? title()
            : AppLocalization::format(QStringLiteral("common.label-value.format"), {title(), file}));
    // The toggle needs both a caller's set and an asset on screen; the rest of the method only
    // dresses the button.
    m_toggle->setVisible(hasMarkToggle());
    if (!hasMarkToggle())
        return;
    const bool marked = m_state->isCurrentMarked();
    const QColor ink = marked ? QColor(0xFF, 0x45, 0x3A) : QColor(Qt::white);
    m_toggle->setText(AppLocalization::string(
        marked ? QStringLiteral("photo.marked-for-cleanup") : QStringLiteral("photo.mark-cleanup")));
    m_toggle->setAccessibleName(
        AppLocalization::string(marked ? QStringLiteral("已选待清理") : QStringLiteral("标记清理")));
    m_toggle->setIcon(QIcon(SystemSymbols::tinted(
        marked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), 15, ink, devicePixelRatioF())));
    // The background is the text colour made translucent, built as its own string first. A marked
    // asset gives #ff453a on rgba(255, 69, 58, 0.2).
    m_toggle->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 13px; min-height: 26px;"
                       " padding: 0px 12px; font-weight: 600; }")
            .arg(ink.name(),
                QStringLiteral("rgba(%1, %2, %3, %4)")
                    .arg(ink.red())
                    .arg(ink.green())
                    .arg(ink.blue())
                    .arg(marked ? 0.2 : 0.18)));
}

#include "moc_PhotoLibraryAssetPreview.cpp"
