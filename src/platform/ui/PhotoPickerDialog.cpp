#include "platform/ui/PhotoPickerDialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

#include "platform/photos/PhotoLibrary.h"

namespace {

constexpr int thumbnailSide = 160;
constexpr int largestListing = 5000;

QMutex answersMutex;
QList<QStringList> &queuedAnswers()
{
    static QList<QStringList> answers;
    return answers;
}

bool isVideoName(const QString &suffix)
{
    static const QStringList videos { QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
        QStringLiteral("mkv"), QStringLiteral("webm"), QStringLiteral("avi") };
    return videos.contains(suffix);
}

bool isImageName(const QString &suffix)
{
    static const QStringList images { QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("webp"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("gif"), QStringLiteral("bmp") };
    return images.contains(suffix);
}

// A small upright preview decoded at reduced size; the content decides the format.
QImage thumbnail(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > thumbnailSide)
        reader.setScaledSize(size.scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

void PhotoPickerDialog::queueAnswer(const QStringList &paths)
{
    const QMutexLocker lock(&answersMutex);
    queuedAnswers().append(paths);
}

void PhotoPickerDialog::pick(QWidget *receiver, const Request &request, Answer done)
{
    QPointer<QWidget> guard(receiver);
    {
        const QMutexLocker lock(&answersMutex);
        if (!queuedAnswers().isEmpty()) {
            const QStringList answer = queuedAnswers().takeFirst();
            QTimer::singleShot(0, receiver, [guard, answer, done] {
                if (guard && done)
                    done(answer);
            });
            return;
        }
    }
    auto *dialog = new PhotoPickerDialog(request, receiver);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, dialog, [dialog, guard, done](int result) {
        const QStringList chosen = result == QDialog::Accepted ? dialog->chosenPaths() : QStringList();
        if (guard && done)
            done(chosen);
    });
    dialog->open();
}

PhotoPickerDialog::PhotoPickerDialog(const Request &request, QWidget *parent)
    : QDialog(parent)
    , m_list(new QListWidget(this))
    , m_empty(new QLabel(request.texts.empty, this))
    , m_buttons(new QDialogButtonBox(this))
{
    setWindowTitle(request.texts.title);
    setObjectName(QStringLiteral("photo-picker"));
    resize(760, 560);
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(thumbnailSide, thumbnailSide));
    m_list->setGridSize(QSize(thumbnailSide + 16, thumbnailSide + 16));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(
        request.allowsMultiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    m_list->setAccessibleName(request.texts.title);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    QPushButton *choose = m_buttons->addButton(request.texts.choose, QDialogButtonBox::AcceptRole);
    m_buttons->addButton(request.texts.cancel, QDialogButtonBox::RejectRole);
    choose->setEnabled(false);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
        [this, choose] { choose->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_list, &QListWidget::itemActivated, this, [this] { accept(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_empty);
    layout->addWidget(m_buttons);

    const QString folder = request.folder.isEmpty() ? PhotoLibrary::folder() : request.folder;
    const QStringList paths = libraryFiles(folder, request.includesVideos);
    m_empty->setVisible(paths.isEmpty());
    m_list->setVisible(!paths.isEmpty());
    QPixmap placeholder(thumbnailSide, thumbnailSide);
    placeholder.fill(palette().color(QPalette::Mid));
    for (const QString &path : paths) {
        auto *item = new QListWidgetItem(QIcon(placeholder), QFileInfo(path).fileName(), m_list);
        item->setData(Qt::UserRole, path);
        item->setToolTip(QFileInfo(path).fileName());
    }
    loadThumbnails(paths);
}

QStringList PhotoPickerDialog::libraryFiles(const QString &folder, bool includesVideos)
{
    QList<QFileInfo> found;
    QDirIterator it(folder, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (it.hasNext() && found.size() < largestListing) {
        const QFileInfo info(it.next());
        if (info.isSymLink())
            continue;
        const QString suffix = info.suffix().toLower();
        if (isImageName(suffix) || (includesVideos && isVideoName(suffix)))
            found.append(info);
    }
    std::stable_sort(found.begin(), found.end(),
        [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() > b.lastModified(); });
    QStringList paths;
    for (const QFileInfo &info : found)
        paths.append(info.absoluteFilePath());
    return paths;
}

QStringList PhotoPickerDialog::chosenPaths() const
{
    QStringList paths;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem *item = m_list->item(row);
        if (item->isSelected())
            paths.append(item->data(Qt::UserRole).toString());
    }
    return paths;
}

void PhotoPickerDialog::loadThumbnails(const QStringList &paths)
{
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::resultReadyAt, this, [this, watcher](int index) {
        const QImage image = watcher->resultAt(index);
        if (QListWidgetItem *item = m_list->item(index); item && !image.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(image)));
    });
    connect(this, &QObject::destroyed, watcher, [watcher] { watcher->cancel(); });
    watcher->setFuture(QtConcurrent::mapped(paths, thumbnail));
}
