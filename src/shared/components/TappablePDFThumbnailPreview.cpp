/*
 * Loads and paints one PDF card. load() sends ResultFileStore two requests for the current path,
 * one for the facts behind the page-count badge and one for the first page; each answer stores its
 * result and repaints, in whichever order they come. m_state picks what paintEvent puts in the
 * page area, while the badge and the caption are painted from their own fields. Loading waits for
 * the first show; after that, setPath loads a new file at once.
 */
#include "shared/components/TappablePDFThumbnailPreview.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ProcessingResultTexts.h"
#include "shared/components/ResultFileStore.h"

namespace {

constexpr qreal pictureRadius = 8;
constexpr int captionGap = 5;
constexpr int pdfBadgeGlyph = 9;

QFont captionFont(QFont::Weight weight)
{
    return ComponentFont::sized(10, weight);
}

QFont badgeFont()
{
    return ComponentFont::sized(9, QFont::Bold);
}

} // namespace

TappablePDFThumbnailPreview::TappablePDFThumbnailPreview(
    const QString &path, int index, std::function<void()> onOpen, QWidget *parent)
    : QAbstractButton(parent)
    , m_path(path)
    , m_index(index)
    , m_spinner(new ActivitySpinner(AppTheme::mutedInk(), 18, this))
{
    setObjectName(QStringLiteral("pdf-thumbnail-preview"));
    setAccessibleName(AppLocalization::string(QStringLiteral("result.open-preview")));
    setToolTip(QFileInfo(path).fileName());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Calling an empty std::function throws, so the click is connected only when there is
    // something to call.
    if (onOpen)
        connect(this, &QAbstractButton::clicked, this, [onOpen = std::move(onOpen)] { onOpen(); });
}

QString TappablePDFThumbnailPreview::positionText() const
{
    return QString::number(m_index + 1) + QLatin1Char('.');
}

bool TappablePDFThumbnailPreview::isSpinnerVisible() const
{
    // isHidden follows the spinner's own show and hide calls, so the answer does not change while
    // the card is off screen, when isVisible would be false.
    return !m_spinner->isHidden();
}

int TappablePDFThumbnailPreview::captionHeight() const
{
    return QFontMetrics(captionFont(QFont::Bold)).height();
}

QSize TappablePDFThumbnailPreview::sizeHint() const
{
    // The height is the page area, the gap and one caption line: a caption 13 high gives 136 + 5 +
    // 13 = 154. paintEvent lays the card out from the same three values, so they must change
    // together.
    return {96, pictureHeight + captionGap + captionHeight()};
}

QSize TappablePDFThumbnailPreview::minimumSizeHint() const
{
    return {40, pictureHeight + captionGap + captionHeight()};
}

void TappablePDFThumbnailPreview::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    setToolTip(QFileInfo(path).fileName());
    // The old count would be wrong next to the new file name, so it goes at once, while the old
    // page may stay.
    m_pageCount.clear();
    // Before the first show there is nothing to reload; showEvent then loads whichever path is set
    // by that time.
    if (m_loaded)
        load();
    update();
}

void TappablePDFThumbnailPreview::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    placeSpinner();
    if (!m_loaded)
        load();
}

void TappablePDFThumbnailPreview::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeSpinner();
}

void TappablePDFThumbnailPreview::placeSpinner()
{
    const QSize spinner = m_spinner->size();
    // Centred in the page area rather than the whole card, which also holds the caption: an 18 by
    // 18 spinner in a card 96 wide goes to (39, 59).
    m_spinner->move((width() - spinner.width()) / 2, (pictureHeight - spinner.height()) / 2);
}

void TappablePDFThumbnailPreview::load()
{
    // Marks that loading has begun, not that it has finished: another show starts no second load,
    // but a setPath while requests are under way does.
    m_loaded = true;
    // With an earlier page on show the state stays ready and no spinner is put over it.
    if (m_thumbnail.isNull()) {
        m_state = ThumbnailState::loading;
        m_spinner->show();
    }
    // Both callbacks keep their own copy, since m_path may name another file by the time they run.
    const QString path = m_path;
    ResultFileStore &store = ResultFileStore::shared();
    store.facts(path, this, [this, path](const ResultFileFacts &facts) {
        if (path != m_path)
            return;
        m_pageCount = facts.pdf ? ProcessingResultTexts::pageCount(facts.pdf->pageCount) : QString();
        update();
    });
    // The bound comes from the fixed thumbnailPoints, not from the card's size, so a resize needs
    // no new request.
    const QSize bound = ResultFileStore::pictureBound(QSizeF(thumbnailPoints), devicePixelRatioF());
    store.picture(path, bound, this, [this, path](const QImage &page) {
        // A page of a file this card no longer shows is dropped.
        if (path != m_path)
            return;
        // A null page replaces the earlier thumbnail too, so the next load() starts again from the
        // loading state with its spinner.
        m_thumbnail = page;
        m_state = page.isNull() ? ThumbnailState::unavailable : ThumbnailState::ready;
        m_spinner->hide();
        update();
    });
}

void TappablePDFThumbnailPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF picture(0, 0, width(), pictureHeight);
    // The shape runs from 1 to 134 down the page area. The shadow lies 1 lower and is 0.5 larger
    // on each side, so it ends at 135.5, still inside the height of 136.
    const QRectF shape = picture.adjusted(1, 1, -1, -2);

    // The white page area, with a soft shadow once a page is shown.
    if (m_state == ThumbnailState::ready) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 18));
        painter.drawRoundedRect(shape.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5), pictureRadius, pictureRadius);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(shape, pictureRadius, pictureRadius);
    if (m_state == ThumbnailState::ready) {
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(shape, pictureRadius, pictureRadius);
        painter.setClipPath(clip);
        // The whole page is fitted and centred, never cropped: in a shape 200 by 133, a page of
        // 180 by 254 becomes about 94 by 133, with white left on both sides.
        QSizeF page = m_thumbnail.size();
        page.scale(shape.size(), Qt::KeepAspectRatio);
        painter.drawImage(
            QRectF(QPointF(shape.center().x() - page.width() / 2, shape.center().y() - page.height() / 2), page),
            m_thumbnail);
        painter.restore();
    } else if (m_state == ThumbnailState::unavailable) {
        const int glyph = 28;
        painter.drawPixmap(QPointF(shape.center().x() - glyph / 2.0, shape.center().y() - glyph / 2.0),
            SystemSymbols::tinted(QStringLiteral("doc.richtext"), glyph, AppTheme::mutedInk(), devicePixelRatioF()));
    }
    // These states have no shadow, so a thin outline marks the edge of the white area.
    if (m_state != ThumbnailState::ready) {
        painter.setPen(QPen(QColor(0, 0, 0, 20), 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(shape, pictureRadius, pictureRadius);
    }

    // Expand badge, bottom-right.
    const int diameter = pdfBadgeGlyph + 8;
    const QRectF expand(shape.right() - 4 - diameter, shape.bottom() - 4 - diameter, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 140));
    painter.drawEllipse(expand);
    painter.drawPixmap(QPointF(expand.left() + 4, expand.top() + 4),
        SystemSymbols::tinted(
            QStringLiteral("arrow.up.left.and.arrow.down.right"), pdfBadgeGlyph, Qt::white, devicePixelRatioF()));

    // Page-count badge, top-right.
    if (!m_pageCount.isEmpty()) {
        painter.setFont(badgeFont());
        const QFontMetrics metrics(painter.font());
        // The 18 is the capsule's padding of 10 plus a margin of 4 on each side. In a shape 94
        // wide the text gets at most 76 and the capsule 86, so the badge stays inside the shape.
        const QString text = metrics.elidedText(m_pageCount, Qt::ElideRight, int(shape.width()) - 18);
        const QSizeF capsule(metrics.horizontalAdvance(text) + 10, metrics.height() + 4);
        const QRectF badge(shape.right() - 4 - capsule.width(), shape.top() + 4, capsule.width(), capsule.height());
        painter.setBrush(AppTheme::teal());
        painter.drawRoundedRect(badge, capsule.height() / 2, capsule.height() / 2);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, text);
    }

    // Caption: "1." in teal, then the file name on one line.
    const QRectF caption(0, pictureHeight + captionGap, width(), captionHeight());
    painter.setFont(captionFont(QFont::Bold));
    painter.setPen(AppTheme::teal());
    const QString position = positionText();
    // Measured while the bold font is still set. The name starts 3 after this width, so a longer
    // position such as "12." moves it right and leaves it less room before it is elided.
    const int positionWidth = QFontMetrics(painter.font()).horizontalAdvance(position);
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, position);
    painter.setFont(captionFont(QFont::Normal));
    painter.setPen(AppTheme::ink());
    const QRectF nameRect = caption.adjusted(positionWidth + 3, 0, 0, 0);
    const QString name
        = QFontMetrics(painter.font()).elidedText(QFileInfo(m_path).fileName(), Qt::ElideRight, int(nameRect.width()));
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);

    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(shape, pictureRadius, pictureRadius);
    }
}

#include "moc_TappablePDFThumbnailPreview.cpp"
