#include "platform/ui/QuickLookPreview.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QImage>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <optional>

#include "platform/format/ByteCountFormatter.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/pdf/PdfViewDocument.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/MediaPlayers.h"
#include "platform/ui/PdfPagesView.h"

namespace {

// A preview body whose file could not be read: it shows as an unreadable one.
struct QuickLookReadFailure
{
    static QuickLookReadFailure from(const std::exception_ptr &) { return {}; }
};

// A decoded picture fitted into the view, centred.
class FittedImageView final : public QWidget
{
public:
    explicit FittedImageView(QWidget *parent)
        : QWidget(parent)
    { }

    void setImage(const QImage &image)
    {
        m_image = image;
        update();
    }
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QSizeF size = m_image.size();
        const QSizeF room = QSizeF(rect().size()) - QSizeF(24, 24);
        if (size.width() > room.width() || size.height() > room.height())
            size.scale(room, Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

// Qt lays out an unbroken line in quadratic time (a 256 KB line of base64 takes seconds), so long
// lines are shown in pieces; a piece never ends inside a surrogate pair.
QString breakLongLines(const QString &text, qsizetype longest)
{
    QString shown;
    shown.reserve(text.size() + text.size() / longest);
    qsizetype run = 0;
    for (const QChar c : text) {
        if (c == u'\n') {
            run = 0;
        } else {
            if (run >= longest && !c.isLowSurrogate()) {
                shown += u'\n';
                run = 0;
            }
            ++run;
        }
        shown += c;
    }
    return shown;
}

QString readTextStart(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(limit);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = breakLongLines(decoder.decode(bytes), QuickLookPreview::longestShownLine);
    if (file.size() > limit)
        text += QStringLiteral("\n…");
    return text;
}

} // namespace

QuickLookPreview::QuickLookPreview(const Texts &texts, QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("quicklook-preview"));
    m_layout->setContentsMargins(0, 0, 0, 0);
}

QuickLookPreview::BodyKind QuickLookPreview::bodyKind(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QString name = type.name();
    if (type.inherits(QStringLiteral("application/pdf")))
        return BodyKind::pdf;
    if (name.startsWith(QLatin1String("image/")))
        return BodyKind::image;
    if (name.startsWith(QLatin1String("video/")))
        return BodyKind::video;
    if (name.startsWith(QLatin1String("audio/")))
        return BodyKind::audio;
    if (type.inherits(QStringLiteral("text/plain")))
        return BodyKind::text;
    return BodyKind::file;
}

void QuickLookPreview::setPaths(const QStringList &paths)
{
    if (paths == m_paths)
        return;
    m_paths = paths;
    m_index = qBound(0, m_index, qMax(0, int(m_paths.size()) - 1));
    rebuild();
}

void QuickLookPreview::setCurrentIndex(int index)
{
    const int clamped = qBound(0, index, qMax(0, int(m_paths.size()) - 1));
    if (clamped == m_index && m_body)
        return;
    m_index = clamped;
    rebuild();
}

void QuickLookPreview::rebuild()
{
    if (m_paths.isEmpty()) {
        showBody(nullptr, BodyKind::file);
        return;
    }
    const QString path = m_paths.at(m_index);
    const BodyKind kind = QFileInfo(path).isFile() ? bodyKind(path) : BodyKind::file;
    switch (kind) {
    case BodyKind::image:
        showBody(imageBody(path), kind);
        break;
    case BodyKind::pdf:
        showBody(pdfBody(path), kind);
        break;
    case BodyKind::video:
    case BodyKind::audio: {
        QWidget *player = MediaPlayers::create(path, kind == BodyKind::video, m_texts.media, this);
        player->setObjectName(
            kind == BodyKind::video ? QStringLiteral("quicklook-video") : QStringLiteral("quicklook-audio"));
        showBody(player, kind);
        break;
    }
    case BodyKind::text:
        showBody(textBody(path), kind);
        break;
    case BodyKind::file:
        showBody(fileBody(path), kind);
        break;
    }
}

void QuickLookPreview::showBody(QWidget *body, BodyKind kind)
{
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->deleteLater();
    }
    m_body = body;
    m_bodyKind = kind;
    if (m_body)
        m_layout->addWidget(m_body, 1);
}

QWidget *QuickLookPreview::fileBody(const QString &path)
{
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("quicklook-file"));
    auto *layout = new QVBoxLayout(body);
    layout->addStretch(1);
    const QFileInfo info(path);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
    auto *iconLabel = new QLabel(body);
    iconLabel->setPixmap(icon.pixmap(96, 96));
    iconLabel->setAlignment(Qt::AlignCenter);
    auto *name = new QLabel(info.fileName(), body);
    name->setObjectName(QStringLiteral("quicklook-file-name"));
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto *size = new QLabel(ByteCountFormatter::string(info.isFile() ? info.size() : 0, m_texts.locale), body);
    size->setObjectName(QStringLiteral("quicklook-file-size"));
    size->setTextFormat(Qt::PlainText);
    size->setAlignment(Qt::AlignCenter);
    layout->addWidget(iconLabel);
    layout->addWidget(name);
    layout->addWidget(size);
    layout->addStretch(1);
    return body;
}

QWidget *QuickLookPreview::imageBody(const QString &path)
{
    auto *view = new FittedImageView(this);
    view->setObjectName(QStringLiteral("quicklook-image"));
    QPointer<QuickLookPreview> self(this);
    BackgroundCall::start<QuickLookReadFailure>(
        view, CancellationToken(),
        [path] { return SharedImageProcessingContext::downsampledImage(path, imagePixelLimit); },
        [self, view, path](const BackgroundOutcome<std::optional<QImage>, QuickLookReadFailure> &outcome) {
            if (outcome.hasValue() && outcome.value()) {
                view->setImage(*outcome.value());
            } else if (self && self->m_body == view) {
                self->showBody(self->fileBody(path), BodyKind::file);
            }
        });
    return view;
}

QWidget *QuickLookPreview::pdfBody(const QString &path)
{
    auto *view = new PdfPagesView(m_texts.pageNotDrawn, this);
    view->setObjectName(QStringLiteral("quicklook-pdf"));
    view->setFrameShape(QFrame::NoFrame);
    // Grey between the pages, as a document viewer has it.
    view->viewport()->setBackgroundRole(QPalette::Dark);
    QPointer<QuickLookPreview> self(this);
    BackgroundCall::start<QuickLookReadFailure>(
        view, CancellationToken(), [path] { return PdfViewDocument::load(path); },
        [self, view, path](
            const BackgroundOutcome<std::shared_ptr<const PdfViewDocument>, QuickLookReadFailure> &outcome) {
            if (outcome.hasValue() && outcome.value()) {
                view->setDocument(outcome.value());
            } else if (self && self->m_body == view) {
                self->showBody(self->fileBody(path), BodyKind::file);
            }
        });
    return view;
}

QWidget *QuickLookPreview::textBody(const QString &path)
{
    auto *view = new QPlainTextEdit(this);
    view->setObjectName(QStringLiteral("quicklook-text"));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    BackgroundCall::start<QuickLookReadFailure>(
        view, CancellationToken(), [path] { return readTextStart(path, textByteLimit); },
        [view](const BackgroundOutcome<QString, QuickLookReadFailure> &outcome) {
            view->setPlainText(outcome.valueOr(QString()));
        });
    return view;
}

#include "moc_QuickLookPreview.cpp"
