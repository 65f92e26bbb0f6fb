/*
 * Runs the folder scan and the trash moves in the background and folds their results into one
 * list, which the filters and selection only read. Work goes to a private pool through
 * BackgroundCall, and batches are posted back to this object, so the members need no lock. A scan
 * goes from startScan through applyBatch to its end callback; a deletion goes from deleteSelected
 * to applyDeletion. A generation number ties batches and endings to the scan that produced them.
 */
#include "features/organization/largefiles/LargeFileDiscoveryState.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/threading/BackgroundCall.h"

LargeFileDiscoveryState::LargeFileDiscoveryState(LargeFileScan::Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
    , m_pool(new QThreadPool(this))
{
    // With one thread, a scan and a run of moves never overlap: a new scan starts once the
    // cancelled one has returned, and a deletion requested during a scan waits for it.
    m_pool->setMaxThreadCount(1);
}

LargeFileDiscoveryState::~LargeFileDiscoveryState()
{
    // The pool is a child object, and its destructor waits for running work, so cancelling first
    // keeps that wait short.
    m_scanCancel.cancel();
}

void LargeFileDiscoveryState::startScan(const QString &folder)
{
    m_scanCancel.cancel();
    // The old token stays cancelled, so the new scan needs its own.
    m_scanCancel = CancellationToken();
    // If scan 1 is replaced, the counter becomes 2, and batches still queued with 1 no longer
    // match.
    const quint64 generation = ++m_generation;
    m_rootURL = folder;
    m_items.clear();
    m_selectedIDs.clear();
    m_scanProgress = 0;
    m_error.reset();
    m_isScanning = true;
    emit changed();

    const QPointer<LargeFileDiscoveryState> self(this);
    const CancellationToken cancel = m_scanCancel;
    BackgroundCall::Options options;
    options.pool = m_pool;
    BackgroundCall::start<ProcessingError>(
        this, cancel,
        [folder, cancel, self, generation, hooks = m_hooks] {
            // This runs on the pool thread, so the batch callback touches no members; it posts to
            // the object, and the guarded pointer covers the object being gone by then.
            LargeFileScan::run(
                folder, cancel,
                [self, generation](const QList<FileSpaceItem> &batch, int found) {
                    BackgroundCall::postWhileAlive(self, [generation, batch, found](LargeFileDiscoveryState &state) {
                        state.applyBatch(generation, batch, found);
                    });
                },
                hooks);
        },
        [this, generation](const ProcessingOutcome<std::monostate> &) {
            // After stopScan the flag is already false, so a stopped scan's end emits neither
            // changed nor scanFinished.
            if (generation != m_generation || !m_isScanning)
                return;
            m_isScanning = false;
            emit changed();
            emit scanFinished();
        },
        std::move(options));
}

void LargeFileDiscoveryState::applyBatch(quint64 generation, const QList<FileSpaceItem> &batch, int found)
{
    // A scan that a newer one replaced changes nothing.
    if (generation != m_generation)
        return;
    m_items.append(batch);
    // The whole list is sorted again for each batch, largest first: 900 and 300 joined by 500
    // become 900, 500, 300. Files of equal size keep their order of arrival.
    std::stable_sort(
        m_items.begin(), m_items.end(), [](const FileSpaceItem &a, const FileSpaceItem &b) { return a.size > b.size; });
    m_scanProgress = found;
    emit handedOver(found);
    emit changed();
}

void LargeFileDiscoveryState::stopScan()
{
    if (!m_isScanning)
        return;
    // The generation stays the same, so a batch already posted when the scan is stopped is still
    // added.
    m_scanCancel.cancel();
    m_isScanning = false;
    emit changed();
}

void LargeFileDiscoveryState::handlePickerResult(const std::optional<QString> &folder)
{
    if (!folder || folder->isEmpty())
        return;
    // Cleaning normalises the path, so "/a/b/../c/" is scanned as "/a/c".
    startScan(QDir::cleanPath(*folder));
}

void LargeFileDiscoveryState::selectQuickTarget(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    // The location can be unknown to the system (an empty path) or known but not created; in both
    // cases the current list stays as it is.
    if (folder.isEmpty() || !QFileInfo::exists(folder)) {
        emit pickerRequested();
        return;
    }
    startScan(QDir::cleanPath(folder));
}

void LargeFileDiscoveryState::deleteSelected()
{
    if (m_isDeleting)
        return;
    QList<FileSpaceItem> chosen;
    // The selection is matched against the full list, not the filtered one, so a selected file
    // that the current filters hide is moved too. The copy also fixes the set: later selection
    // changes don't affect this run.
    for (const FileSpaceItem &item : std::as_const(m_items)) {
        if (m_selectedIDs.contains(item.url))
            chosen.append(item);
    }
    m_isDeleting = true;
    emit changed();
    // Nothing stops a run of moves part-way; the quit prompt waits for it.
    BackgroundCall::Options options;
    options.pool = m_pool;
    options.quitPrompt = BackgroundCall::QuitPrompt::waits;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [chosen] { return LargeFileScan::moveToTrash(chosen); },
        [this](const ProcessingOutcome<LargeFileScan::TrashOutcome> &outcome) { applyDeletion(outcome.valueOr({})); },
        options);
}

void LargeFileDiscoveryState::applyDeletion(const LargeFileScan::TrashOutcome &outcome)
{
    m_isDeleting = false;
    // Only files that went to the trash leave the list; the selection is emptied all the same.
    const QSet<QString> moved(outcome.moved.cbegin(), outcome.moved.cend());
    // Entries are matched by url, so a file that failed to move stays listed and can be selected
    // again.
    m_items.removeIf([&moved](const FileSpaceItem &item) { return moved.contains(item.url); });
    m_selectedIDs.clear();
    m_lastDeletedCount = int(outcome.moved.size());
    if (m_lastDeletedCount > 0)
        m_showDeleteSuccessBanner = true;
    if (!outcome.failedNames.isEmpty())
        m_error = ProcessingError::invalidOperation(failureMessage(outcome.failedNames));
    emit changed();
    emit deleteFinished();
}

QString LargeFileDiscoveryState::failureMessage(const QStringList &failedNames)
{
    // Five failed names give the first three and the suffix; exactly three give no suffix.
    return AppLocalization::string(QStringLiteral("large-file.fail-prefix"))
        + failedNames.mid(0, 3).join(QStringLiteral("\u3001"))
        + (failedNames.size() > 3 ? AppLocalization::string(QStringLiteral("large-file.etc-suffix")) : QString());
}

void LargeFileDiscoveryState::setSelectedKind(FileKind kind)
{
    // Filters never alter the list or the selection; displayed() applies them when it is called.
    m_selectedKind = kind;
    emit changed();
}

void LargeFileDiscoveryState::setSelectedSizeTier(FileSizeTier tier)
{
    m_selectedSizeTier = tier;
    emit changed();
}

void LargeFileDiscoveryState::setSelectedAgeFilter(FileAgeFilter filter)
{
    m_selectedAgeFilter = filter;
    emit changed();
}

void LargeFileDiscoveryState::toggleSelection(const QString &url)
{
    // remove() returns false when the url was not selected, so one lookup decides between
    // deselecting and selecting.
    if (!m_selectedIDs.remove(url))
        m_selectedIDs.insert(url);
    emit selectionChanged();
}

void LargeFileDiscoveryState::selectAllFiltered()
{
    // Adds to the selection rather than replacing it: files picked under an earlier filter stay
    // selected.
    for (const FileSpaceItem &item : displayed())
        m_selectedIDs.insert(item.url);
    emit selectionChanged();
}

void LargeFileDiscoveryState::deselectAll()
{
    m_selectedIDs.clear();
    emit selectionChanged();
}

void LargeFileDiscoveryState::dismissBanner()
{
    m_showDeleteSuccessBanner = false;
    emit changed();
}

QList<FileSpaceItem> LargeFileDiscoveryState::displayed(const QDateTime &now) const
{
    QList<FileSpaceItem> shown;
    for (const FileSpaceItem &item : m_items) {
        // A file must pass all three filters, and every age is measured against the same `now`.
        if ((m_selectedKind == FileKind::all || m_selectedKind == item.kind)
            && FileSizeTiers::contains(m_selectedSizeTier, item.size)
            && FileAgeFilters::passes(m_selectedAgeFilter, item.modificationDate, now))
            shown.append(item);
    }
    return shown;
}

qint64 LargeFileDiscoveryState::selectedBytes() const
{
    qint64 total = 0;
    // Sums over listed files whatever the filters show, so an identifier without a listed file
    // adds nothing.
    for (const FileSpaceItem &item : m_items)
        total += m_selectedIDs.contains(item.url) ? item.size : 0;
    return total;
}

qint64 LargeFileDiscoveryState::totalBytes() const
{
    qint64 total = 0;
    for (const FileSpaceItem &item : m_items)
        total += item.size;
    return total;
}

QList<FileKind> LargeFileDiscoveryState::visibleKinds() const
{
    QList<FileKind> kinds;
    for (const FileKind kind : FileKinds::allCases()) {
        // Kinds are taken from the unfiltered list, so choosing one doesn't make the others
        // disappear; an empty list still yields `all`.
        if (kind == FileKind::all || std::any_of(m_items.cbegin(), m_items.cend(), [kind](const FileSpaceItem &item) {
                return item.kind == kind;
            }))
            kinds.append(kind);
    }
    return kinds;
}

QString LargeFileDiscoveryState::selectionCountText() const
{
    // The count selects the plural form and is also the first argument; the second is the selected
    // size, formatted for the chosen language.
    return AppLocalization::plural(QStringLiteral("large-file.action-trash-format"), m_selectedIDs.size(),
        {qint64(m_selectedIDs.size()), ByteCountFormatter::string(selectedBytes(), AppLocalization::selectedLocale())});
}

#include "moc_LargeFileDiscoveryState.cpp"
