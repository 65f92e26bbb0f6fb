/*
 * Turns folder choices, selection changes and trash requests into calls on the duplicate service,
 * and folds the outcomes back into members that a screen can read after each signal. Scans and
 * trash runs go through BackgroundCall with their inputs captured by value, so the worker never
 * touches this object's members. A scan carries the generation it was started with, and its
 * reports are applied only while that number is still current. A finished scan fills the groups
 * and a first selection, the select and toggle methods alter that selection, and a trash run that
 * returns a result empties both.
 */
#include "features/organization/duplicates/DiskDuplicateFinderState.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/threading/BackgroundCall.h"

namespace {

QString duplicateStateSizeText(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}

} // namespace

DiskDuplicateFinderState::DiskDuplicateFinderState(DiskDuplicateFinderService service, QObject *parent)
    : QObject(parent)
    , m_service(std::move(service))
    , m_pool(new QThreadPool(this))
{
    // One scan or trash run at a time, in the order started.
    m_pool->setMaxThreadCount(1);
}

// The pool is a child of this object, and a QThreadPool waits for its running work when destroyed,
// so closing during a trash run blocks until that run returns. Cancelling the scan first keeps
// this wait short for scans.
DiskDuplicateFinderState::~DiskDuplicateFinderState()
{
    // Nobody will see this scan's result; a trash run goes on to its end.
    m_scanCancel.cancel();
}

// Worked out from the groups and the selection on each call, so no stored total has to be kept in
// step with them.
qint64 DiskDuplicateFinderState::selectedBytes() const
{
    return DuplicateSelection::selectedBytes(m_duplicateGroups, m_selectedFileIDs);
}

// Everything tied to the previous folder is dropped before startScan emits changed(), so listeners
// never see old groups under the new name. startScan does not set the target folder itself.
void DiskDuplicateFinderState::selectFolder(const QString &folder)
{
    m_targetFolder = folder;
    m_folderName = QFileInfo(folder).fileName();
    m_duplicateGroups.clear();
    m_selectedFileIDs.clear();
    m_feedbackMessage.reset();
    m_error.reset();
    startScan(folder);
}

void DiskDuplicateFinderState::startScan(const QString &folder)
{
    // The scan this one replaces stops at its next check; its late reports are dropped.
    m_scanCancel.cancel();
    // A new token is needed because the old one stays cancelled and would stop the new scan too.
    m_scanCancel = CancellationToken();
    const quint64 generation = ++m_generation;
    m_hasCompletedScan = false;
    m_error.reset();
    m_isScanning = true;
    m_scanProgress = 0;
    m_scanStatus = AppLocalization::string(QStringLiteral("duplicate.scanning"));
    emit changed();

    // The worker holds its own copy, since the member is replaced when another scan starts.
    const CancellationToken cancel = m_scanCancel;
    BackgroundCall::Options options;
    options.pool = m_pool;
    options.progress = [this, generation](const TaskProgress &progress) {
        applyProgress(generation, progress.fraction(), progress.status);
    };
    BackgroundCall::start<ProcessingError>(
        this, cancel,
        [service = m_service, folder, cancel](const BackgroundCall::ProgressReport &report) {
            return service.scanFolder(
                folder, DiskDuplicateFinderService::screenMinimumFileSize,
                [report](
                    double fraction, const QString &status) { report(TaskProgress::ofFraction(fraction, status)); },
                cancel);
        },
        [this, generation](
            const ProcessingOutcome<QList<DuplicateGroup>> &outcome) { finishScan(generation, outcome); },
        options);
}

void DiskDuplicateFinderState::cancelScan()
{
    if (!m_isScanning)
        return;
    // The stopped run's late reports and result belong to an old generation and are dropped.
    m_scanCancel.cancel();
    // Raising the number makes reports already queued for this thread stale: a scan started as 4
    // no longer matches 5. A rescan's earlier groups and selection remain, but hasCompletedScan
    // stays false because startScan cleared it.
    ++m_generation;
    m_isScanning = false;
    emit changed();
}

void DiskDuplicateFinderState::applyProgress(quint64 generation, double fraction, const QString &status)
{
    if (generation != m_generation || !m_isScanning)
        return;
    m_scanProgress = fraction;
    m_scanStatus = status;
    emit progressChanged();
}

// On an error the groups and selection are left as they were, so a failed rescan still shows the
// earlier results beside the error.
void DiskDuplicateFinderState::finishScan(quint64 generation, const ProcessingOutcome<QList<DuplicateGroup>> &outcome)
{
    // A later scan owns the state now.
    if (generation != m_generation || outcome.isCancelled())
        return;
    m_isScanning = false;
    if (outcome.isError()) {
        m_error = ProcessingError::around(QStringLiteral("duplicate.error"), outcome.error());
    } else {
        m_hasCompletedScan = true;
        m_duplicateGroups = outcome.value();
        // The selection holds the files to be moved, not the ones to be kept.
        m_selectedFileIDs = DuplicateSelection::keepOne(m_duplicateGroups, DuplicateSelection::Strategy::keepOldest);
    }
    emit changed();
    emit scanEnded();
}

void DiskDuplicateFinderState::selectPreset(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // cleanPath drops a trailing slash. Without that, selectFolder would get an empty name, as
    // QFileInfo("/a/b/").fileName() is empty while "/a/b" gives "b".
    selectFolder(QDir::cleanPath(folder));
}

// The result says whether the drop was accepted, not whether a scan began: a drop of plain files
// returns true and changes nothing. With a file and two folders, the first folder is scanned and
// the second ignored.
bool DiskDuplicateFinderState::dropUrls(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return false;
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir()) {
            selectFolder(QDir::cleanPath(url.toLocalFile()));
            break;
        }
    }
    return true;
}

void DiskDuplicateFinderState::trashSelectedFiles()
{
    if (m_isTrashing)
        return;
    m_isTrashing = true;
    emit selectionChanged();
    // This token is separate from the scan's, so starting or cancelling a scan does not stop files
    // being moved.
    const CancellationToken cancel;
    BackgroundCall::Options options;
    options.pool = m_pool;
    options.quitPrompt = BackgroundCall::QuitPrompt::cancels;
    BackgroundCall::start<ProcessingError>(
        this, cancel,
        [service = m_service, groups = m_duplicateGroups, selected = m_selectedFileIDs, cancel,
            folder = m_targetFolder.value_or(QString())] {
            Trashed trashed;
            trashed.result = service.trashSelection(groups, selected, cancel);
            // Looked up after the moves, since a link dangles only once its target is gone.
            if (!folder.isEmpty())
                trashed.danglingLinks = DiskDuplicateFinderService::danglingLinks(folder, trashed.result.movedPaths);
            return trashed;
        },
        [this](const ProcessingOutcome<Trashed> &outcome) { finishTrash(outcome); }, options);
}

// A run without a result keeps groups and selection. A run with one clears both even if some files
// failed: with 3 moved and 1 failed, the feedback and the error are both set and the list is empty
// until another scan.
void DiskDuplicateFinderState::finishTrash(const ProcessingOutcome<Trashed> &outcome)
{
    m_isTrashing = false;
    if (!outcome.hasValue()) {
        m_error = ProcessingError::around(QStringLiteral("duplicate.error"), *processingFailure(outcome));
    } else {
        const auto &result = outcome.value().result;
        const QStringList &danglingLinks = outcome.value().danglingLinks;
        // The size comes from what the moves freed, so it can be less than the sum of the file
        // sizes when hard links exist.
        m_feedbackMessage = AppLocalization::plural(QStringLiteral("duplicate.success"), result.successCount,
            {qint64(result.successCount), duplicateStateSizeText(result.movedBytes)});
        if (!danglingLinks.isEmpty())
            *m_feedbackMessage += QStringLiteral("\n")
                + AppLocalization::plural(QStringLiteral("duplicate.dangling-links"), danglingLinks.size(),
                    {qint64(danglingLinks.size()), danglingLinks.join(QStringLiteral(", "))});
        if (result.failedCount > 0)
            m_error = ProcessingError::invalidOperation(
                AppLocalization::plural(QStringLiteral("duplicate.trash-failed.format"), result.failedCount));
        m_selectedFileIDs.clear();
        m_duplicateGroups.clear();
    }
    emit changed();
    emit trashEnded();
}

void DiskDuplicateFinderState::selectKeepOldest()
{
    setSelection(DuplicateSelection::keepOne(m_duplicateGroups, DuplicateSelection::Strategy::keepOldest));
}

void DiskDuplicateFinderState::selectKeepNewest()
{
    setSelection(DuplicateSelection::keepOne(m_duplicateGroups, DuplicateSelection::Strategy::keepNewest));
}

void DiskDuplicateFinderState::selectKeepShortestPath()
{
    setSelection(DuplicateSelection::keepOne(m_duplicateGroups, DuplicateSelection::Strategy::keepShortestPath));
}

void DiskDuplicateFinderState::clearSelection()
{
    setSelection({});
}

void DiskDuplicateFinderState::toggleSelection(const QString &fileID, const QString &groupID)
{
    for (const DuplicateGroup &group : std::as_const(m_duplicateGroups)) {
        if (group.id != groupID)
            continue;
        // The toggle works on a copy, so a refusal leaves the real selection as it was. An unknown
        // group ID falls through the loop with no signal.
        QSet<QString> selection = m_selectedFileIDs;
        if (DuplicateSelection::toggle(selection, fileID, group) == DuplicateSelection::Toggle::refused) {
            m_error
                = ProcessingError::invalidOperation(AppLocalization::string(QStringLiteral("duplicate.protect-hint")));
            emit messagesChanged();
            // The refused check goes back to what the selection says.
            emit selectionChanged();
        } else {
            setSelection(std::move(selection));
        }
        return;
    }
}

// Emits even when the new selection equals the old one.
void DiskDuplicateFinderState::setSelection(QSet<QString> selection)
{
    m_selectedFileIDs = std::move(selection);
    emit selectionChanged();
}

#include "moc_DiskDuplicateFinderState.cpp"
