/*
 * Holds the logic behind the transfer screen: it drives the service, lists the share box and fills
 * it from picked files or photos. Copying runs on a pool with a single thread, and its results
 * come back to methods that update the flags, rescan the box and emit changed(). The work captures
 * shared pointers to the box and to the list of local copies, so it uses neither this object nor
 * the service. That list decides what the destructor deletes. m_isImportingMedia covers file
 * copies as well as photo imports and keeps a second batch from starting.
 */
#include "features/conversion/localtransfer/LocalTransferState.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QMutex>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/localtransfer/TransferShareBox.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/files/ScratchSpace.h"
#include "platform/threading/BackgroundCall.h"

// The files the state placed into the share box; written by the copying work too.
struct LocalTransferState::LocalCopies
{
    QMutex mutex;
    QStringList paths;

    void add(const QString &path)
    {
        QMutexLocker lock(&mutex);
        paths.append(path);
    }
    void forget(const QString &path)
    {
        QMutexLocker lock(&mutex);
        paths.removeAll(path);
    }
    QStringList taken()
    {
        QMutexLocker lock(&mutex);
        // Hands over the list and leaves an empty one behind, both under the lock, so that a path
        // is taken once.
        return std::exchange(paths, {});
    }
};

namespace {

QString transferStateFormat(const char *key, const QVariantList &arguments)
{
    return AppLocalization::format(QString::fromUtf8(key), arguments);
}

// Runs `work`; what failed in it: the case's own error, or the tool's generic failure with the
// system's words as its detail. A cancellation passes.
template <typename Work> std::optional<ProcessingError> transferFailureOf(Work &&work)
{
    const auto outcome = BackgroundCall::outcomeOf<ProcessingError>(work);
    // A cancellation is thrown on rather than returned, so it ends the whole batch instead of
    // being counted as one file's failure.
    if (outcome.isCancelled())
        throw CancellationError();
    return outcome.isError() ? std::optional(outcome.error()) : std::nullopt;
}

// "IMG_" and the first eight hexadecimal digits of a new UUID.
QString newMediaBase()
{
    return QStringLiteral("IMG_") + ScratchSpace::newUUIDString().left(8);
}

// The extension of an item that gives only bytes, from its first reported type.
QString dataExtension(const QStringList &contentTypes)
{
    if (contentTypes.isEmpty())
        return QStringLiteral("jpg");
    // Only the first type counts. A type with a known suffix uses it; an unknown "video/..." type
    // becomes mp4, and anything else, like an empty list, becomes jpg.
    const QString &first = contentTypes.first();
    const QMimeType type = QMimeDatabase().mimeTypeForName(first);
    if (type.isValid() && !type.preferredSuffix().isEmpty())
        return type.preferredSuffix();
    // Every movie type is a "video/" type.
    return first.startsWith(QLatin1String("video/")) ? QStringLiteral("mp4") : QStringLiteral("jpg");
}

// Places one picked item into the box: its received file, else its bytes. The placed path, or
// nothing when both routes failed.
std::optional<QString> importMediaInto(const LocalTransferMediaItem &item, const TransferShareBox &box)
{
    try {
        if (item.loadFile) {
            if (const std::optional<QString> received = item.loadFile()) {
                const QFileInfo info(*received);
                QString name = info.fileName();
                // A name with the received prefix is replaced by a fresh one that keeps the
                // extension: a received .mov becomes something like IMG_1A2B3C4D.mov, and a file
                // without an extension gets jpg. Other names are kept.
                if (name.startsWith(LocalTransferMediaTransferable::receivedPrefix))
                    name = newMediaBase() + QLatin1Char('.')
                        + (info.suffix().isEmpty() ? QStringLiteral("jpg") : info.suffix());
                try {
                    return box.placeFile(*received, name);
                } catch (...) {
                    // The received file is of no further use once placing it has failed. Control
                    // then falls through to the route that reads the item's bytes.
                    QFile::remove(*received);
                }
            }
        }
    } catch (...) { }
    try {
        // Reached when there was no file to load or the first route failed. An item that offers no
        // bytes either yields nothing, and errors here end as nothing too, so the caller sees a
        // plain yes or no.
        std::unique_ptr<QIODevice> data = item.loadData ? item.loadData() : nullptr;
        if (!data)
            return std::nullopt;
        return box.writeIntoPlace(*data, newMediaBase() + QLatin1Char('.') + dataExtension(item.contentTypes));
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

LocalTransferState::LocalTransferState(
    const FileExportService &exporter, LocalTransferService::Options options, QObject *parent)
    : QObject(parent)
    , m_pool(new QThreadPool(this))
    , m_localCopies(std::make_shared<LocalCopies>())
{
    // One thread makes the jobs run one after another in the order they were queued.
    m_pool->setMaxThreadCount(1);
    m_service = new LocalTransferService(exporter, std::move(options), this);
    connect(m_service, &LocalTransferService::stateChanged, this, &LocalTransferState::changed);
    connect(m_service, &LocalTransferService::receivedFilesChanged, this, &LocalTransferState::refreshShareBox);
}

LocalTransferState::~LocalTransferState()
{
    // The order matters. Cutting the signals first keeps stop() from calling back into an object
    // that is being destroyed. Cancelling shortens the running job, and waiting for the pool
    // ensures that the last copy has been recorded before the list is taken and its files are
    // deleted.
    disconnect(m_service, nullptr, this, nullptr);
    m_importCancel.cancel();
    m_service->stop();
    m_pool->waitForDone();
    // Copies of the user's files go with the screen; uploads stay, and so does a box holding them.
    for (const QString &path : m_localCopies->taken())
        QFile::remove(path);
    // rmdir removes only an empty folder, which is what spares the uploads.
    QDir().rmdir(m_service->directoryPath());
    if (!m_mediaScratch.isEmpty())
        FileOperations::removeTree(m_mediaScratch);
}

bool LocalTransferState::isBusy() const
{
    return m_isImportingMedia || m_service->isStarting();
}

void LocalTransferState::leave()
{
    m_importCancel.cancel();
    m_service->stop();
}

void LocalTransferState::windowActivityChanged(bool active)
{
    if (!active) {
        m_service->stop();
        return;
    }
    // The restart needs a server that was started before and not stopped by the user. The stop for
    // an inactive window leaves m_userStoppedService alone, so that server does come back.
    if (m_hasStartedService && !m_userStoppedService && !m_service->isRunning() && !m_service->isStarting())
        m_service->start(0);
}

void LocalTransferState::startService()
{
    m_hasStartedService = true;
    m_userStoppedService = false;
    m_service->start(0);
}

void LocalTransferState::stopService()
{
    m_service->stop();
    m_userStoppedService = true;
    m_haptics.play(HapticFeedback::Event::light);
}

void LocalTransferState::copyAddress()
{
    QGuiApplication::clipboard()->setText(m_service->serverURLString());
    m_haptics.play(HapticFeedback::Event::medium);
}

QStringList LocalTransferState::sortedListing(QList<ShareBoxEntry> entries)
{
    // Dated entries go before undated ones, and two undated entries compare as equal, which keeps
    // the ordering consistent for the sort. Entries dated 10:00, none and 12:00 come out as 12:00,
    // 10:00, none.
    std::stable_sort(entries.begin(), entries.end(), [](const ShareBoxEntry &a, const ShareBoxEntry &b) {
        if (!a.modified || !b.modified)
            return a.modified.has_value() && !b.modified.has_value();
        return *a.modified > *b.modified;
    });
    QStringList paths;
    paths.reserve(entries.size());
    for (const ShareBoxEntry &entry : entries)
        paths.append(entry.path);
    return paths;
}

// Rebuilds the listing from the disk instead of tracking changes, so uploads, copies and deletions
// take the same path to the screen.
void LocalTransferState::refreshShareBox()
{
    QList<ShareBoxEntry> entries;
    const QString folder = m_service->directoryPath();
    // An empty path would make QDir list the current working directory. With the guard the listing
    // is simply empty.
    if (!folder.isEmpty()) {
        // Without QDir::Hidden in the filter, hidden files in the box stay out of the listing.
        // Sorting is left to sortedListing().
        const QFileInfoList infos = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QFileInfo &info : infos) {
            const QDateTime modified = info.lastModified();
            entries.append({info.absoluteFilePath(), modified.isValid() ? std::optional(modified) : std::nullopt});
        }
    }
    m_sharedFiles = sortedListing(std::move(entries));
    Q_EMIT changed();
    Q_EMIT shareBoxRefreshed();
}

void LocalTransferState::setImporting(bool importing)
{
    m_isImportingMedia = importing;
    Q_EMIT changed();
}

void LocalTransferState::setImportProgressText(const QString &text)
{
    m_importProgressText = text;
    Q_EMIT importProgressTextChanged(text);
    Q_EMIT changed();
}

void LocalTransferState::addFilesToShareBox(const QStringList &urls)
{
    if (m_isImportingMedia)
        return;
    // leave() may have cancelled the previous token, so each batch begins with a new one.
    m_importCancel = CancellationToken();
    m_service->setError(std::nullopt);
    setImporting(true);
    const CancellationToken cancellation = m_importCancel;
    const std::shared_ptr<const TransferShareBox> box = m_service->shareBox();
    const std::shared_ptr<LocalCopies> copies = m_localCopies;
    const int total = int(urls.size());
    BackgroundCall::Options options;
    options.pool = m_pool;
    BackgroundCall::start<ProcessingError>(
        this, cancellation,
        [urls, cancellation, box, copies] {
            QStringList failures;
            for (const QString &url : urls) {
                // Checked before each file, so a batch that was cancelled does not begin another
                // copy. A file that fails only adds its message, and the loop goes on.
                cancellation.throwIfCancelled();
                if (const auto failure
                    = transferFailureOf([&] { copies->add(box->copyIntoSession(url, cancellation)); }))
                    failures.append(failure->errorDescription());
            }
            return failures;
        },
        [this, total](const ProcessingOutcome<QStringList> &outcome) {
            finishFileCopies(outcome.valueOr({}), total, outcome.isCancelled());
        },
        options);
}

void LocalTransferState::finishFileCopies(const QStringList &failures, int total, bool cancelled)
{
    // A cancelled batch reports nothing. When 2 of 5 files fail, the message is built with 5 as
    // its count and 2 and 5 as its arguments, and the first failure's words follow on a new line.
    if (!cancelled && !failures.isEmpty())
        m_service->setError(ProcessingError::invalidOperation(
            AppLocalization::plural(QStringLiteral("transfer.batch-failed"), total, {int(failures.size()), total})
            + QLatin1Char('\n') + failures.first()));
    // Cleared before the refresh, because the refresh emits changed() and the screen should then
    // find the import finished.
    m_isImportingMedia = false;
    refreshShareBox();
}

void LocalTransferState::deleteSharedFile(const QString &url)
{
    removeSharedFile(url);
    refreshShareBox();
    m_haptics.play(HapticFeedback::Event::light);
}

void LocalTransferState::removeSharedFile(const QString &url)
{
    // The two lists are updated only after the file is gone. If removing it throws, the entries
    // stay and the error is shown, so the file can be deleted again later.
    const auto failure = transferFailureOf([&] {
        // An upload is the only copy of the file: it goes to the trash.
        if (m_service->receivedFiles().contains(url))
            FreedesktopTrash::moveToTrash(url);
        else
            FileOperations::remove(url);
        m_localCopies->forget(url);
        m_service->forgetReceivedFile(url);
    });
    if (failure)
        m_service->setError(failure);
}

void LocalTransferState::clearShareBox()
{
    // A copy is needed: removing an upload makes the service emit receivedFilesChanged, which runs
    // refreshShareBox() and replaces m_sharedFiles in the middle of the loop.
    const QStringList snapshot = m_sharedFiles;
    for (const QString &url : snapshot)
        removeSharedFile(url);
    refreshShareBox();
    m_haptics.play(HapticFeedback::Event::light);
}

void LocalTransferState::setPhotoSelections(const QList<LocalTransferMediaItem> &items)
{
    m_photoSelections = items;
    // An empty selection, or one made while an import runs, is stored but starts nothing.
    if (items.isEmpty() || m_isImportingMedia)
        return;
    m_importCancel = CancellationToken();
    setImporting(true);
    importMediaItem(items, 0);
}

// Imports one item and lets its completion call this again for the next position. Three items run
// as positions 0, 1 and 2, and position 3 ends the import. Cancelling is looked at between items.
void LocalTransferState::importMediaItem(const QList<LocalTransferMediaItem> &items, int position)
{
    if (position >= items.size() || m_importCancel.isCancelled()) {
        finishMediaImport();
        return;
    }
    setImportProgressText(transferStateFormat("transfer.progress", {position + 1, int(items.size())}));
    const LocalTransferMediaItem item = items.at(position);
    const std::shared_ptr<const TransferShareBox> box = m_service->shareBox();
    const std::shared_ptr<LocalCopies> copies = m_localCopies;
    BackgroundCall::Options options;
    options.pool = m_pool;
    BackgroundCall::start<ProcessingError>(
        this, m_importCancel,
        [item, box, copies] {
            const std::optional<QString> placed = importMediaInto(item, *box);
            if (placed)
                copies->add(*placed);
            return placed.has_value();
        },
        [this, items, position](const ProcessingOutcome<bool> &placed) {
            // A failed item sets the error but does not end the import; the next item follows.
            if (!placed.valueOr(false))
                m_service->setError(
                    ProcessingError::invalidOperation(AppLocalization::string("transfer.import-failed")));
            importMediaItem(items, position + 1);
        },
        options);
}

void LocalTransferState::finishMediaImport()
{
    // The state is reset before refreshShareBox(), whose changed() makes the screen redraw with
    // the import over. The haptic comes last and depends on whether the service holds an error.
    m_photoSelections.clear();
    m_isImportingMedia = false;
    m_importProgressText.clear();
    Q_EMIT importProgressTextChanged(m_importProgressText);
    refreshShareBox();
    m_haptics.play(m_service->error() ? HapticFeedback::Event::error : HapticFeedback::Event::medium);
}

void LocalTransferState::importPickedPhotos(const QStringList &files)
{
    // Picked items are received into a private folder of this state (0700, under the user's root).
    if (m_mediaScratch.isEmpty())
        m_mediaScratch = ScratchSpace::makeFolder(QStringLiteral("transfer-media-")).value_or(QString());
    // The folder is made at the first import and then reused until the destructor removes it. When
    // making it fails, the path stays empty, so the next import tries again.
    if (m_mediaScratch.isEmpty()) {
        m_service->setError(ProcessingError::invalidOperation(AppLocalization::string("transfer.import-failed")));
        return;
    }
    QList<LocalTransferMediaItem> items;
    for (const QString &file : files)
        items.append(LocalTransferMediaItem::fromPickedFile(file, m_mediaScratch));
    setPhotoSelections(items);
}

#include "moc_LocalTransferState.cpp"
