/*
 * Keeps the file list, the naming settings and the outcome of the last run, and sends the slow
 * engine work to background calls. List changes pass through urlsChanged and settings changes
 * through setConfig, and both lead to refreshPreview, which cancels the preview before it and
 * starts another under a new generation id. rename and undoRename share m_isProcessing and m_work,
 * so only one of them runs at a time, and finishRename and finishUndo write the outcome back
 * before they emit changed. The work lambdas capture copies of the list, settings and hooks, so
 * they read no member off the GUI thread.
 */
#include "features/conversion/batchrename/BatchRenameState.h"

#include <algorithm>

#include <QDateTime>
#include <QFileInfo>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "features/conversion/batchrename/BatchRenameScreenRules.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// Every call of the tool: the quit prompt cancels it.
const BackgroundCall::Options batchRenameCalls
    = BackgroundCall::Options::withQuitPrompt(BackgroundCall::QuitPrompt::cancels);

// A new engine over the export folder; creating that folder may fail, which fails the work.
BatchRenameService batchRenameEngine(const BatchRenameService::Hooks &hooks)
{
    return BatchRenameService(FileExportService::live(), hooks);
}

} // namespace

BatchRenameState::BatchRenameState(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{ }

BatchRenameState::~BatchRenameState()
{
    leave();
}

void BatchRenameState::leave()
{
    // A stopped undo would leave some files under their new names, so it is passed over here. The
    // token stays in m_work after a run has ended; cancelling it then reaches no work.
    if (m_work && !m_isUndoing)
        m_work->cancel();
    if (m_previewWork)
        m_previewWork->cancel();
}

void BatchRenameState::setFiles(const QStringList &paths)
{
    // The undo data is left alone, so the last in-place run can still be undone after another list
    // is chosen.
    m_urls = paths;
    m_results.clear();
    m_undoneCount.reset();
    urlsChanged();
}

void BatchRenameState::removeFile(const QString &path)
{
    // Equal entries go together: removing a from [a, b, a] leaves [b].
    m_urls.removeAll(path);
    m_undoneCount.reset();
    if (m_urls.isEmpty())
        m_results.clear();
    urlsChanged();
}

void BatchRenameState::clearAll()
{
    m_urls.clear();
    m_results.clear();
    m_undoneCount.reset();
    urlsChanged();
}

void BatchRenameState::sortByName(bool ascending)
{
    const QStringList sorted = BatchRenameScreenRules::sortedByName(m_urls, ascending);
    // An order that is already right returns early, which keeps the result on screen and the
    // preview running.
    if (sorted == m_urls)
        return;
    m_urls = sorted;
    urlsChanged();
}

void BatchRenameState::urlsChanged()
{
    if (!m_isProcessing)
        m_results.clear();
    emit filesChanged();
    refreshPreview();
}

qsizetype BatchRenameState::changedNames(const QStringList &from, const QStringList &to)
{
    // Compares by position up to the shorter list and ignores folders: /a/x.txt, /a/y.txt against
    // /b/x.txt, /b/1.txt counts 1.
    qsizetype changed = 0;
    for (qsizetype i = 0; i < std::min(from.size(), to.size()); ++i)
        changed += QFileInfo(from.at(i)).fileName() != QFileInfo(to.at(i)).fileName() ? 1 : 0;
    return changed;
}

void BatchRenameState::setFileListExpanded(bool expanded)
{
    m_isFileListExpanded = expanded;
    emit filesChanged();
}

void BatchRenameState::setStartAtText(const QString &text)
{
    m_startAtString = text;
    // Emitted before setConfig, which returns without a signal when the new text reads as the
    // number already set.
    emit settingsChanged();
    BatchRenameConfiguration changed = m_config;
    changed.startAt = BatchRenameScreenRules::startNumber(text);
    setConfig(changed);
}

void BatchRenameState::setConfig(const BatchRenameConfiguration &config)
{
    // Besides sparing a preview, this ends the round trip when a widget hands back the value it
    // was just given.
    if (config == m_config)
        return;
    m_config = config;
    m_results.clear();
    emit settingsChanged();
    refreshPreview();
}

void BatchRenameState::refreshPreview()
{
    if (m_previewWork)
        m_previewWork->cancel();
    const QUuid generation = QUuid::createUuid();
    // Cancelling only asks the old work to stop, and its outcome may still arrive. The new id lets
    // finishPreview tell it apart and drop it.
    m_previewGeneration = generation;
    m_namePreview.clear();
    m_previewError.reset();
    m_isPreviewing = !m_urls.isEmpty();
    if (m_urls.isEmpty()) {
        m_previewWork.reset();
        emit changed();
        return;
    }
    const CancellationToken token;
    m_previewWork = token;
    emit changed();
    BackgroundCall::start<ProcessingError>(
        this, token,
        [hooks = m_hooks, urls = m_urls, config = m_config, token] {
            return batchRenameEngine(hooks).previewNames(urls, config, [token] { token.throwIfCancelled(); });
        },
        [this, generation](const ProcessingOutcome<QStringList> &outcome) { finishPreview(generation, outcome); },
        batchRenameCalls);
}

void BatchRenameState::finishPreview(const QUuid &generation, const ProcessingOutcome<QStringList> &outcome)
{
    if (generation != m_previewGeneration)
        return;
    if (outcome.isError()) {
        m_isPreviewing = false;
        // A value can arrive after the cancel was asked for. It counts as cancelled, and the names
        // stay empty as refreshPreview left them.
        m_previewError = outcome.error();
    } else if (outcome.isCancelled() || (m_previewWork && m_previewWork->isCancelled())) {
        m_isPreviewing = false;
    } else {
        m_namePreview = outcome.value();
        m_isPreviewing = false;
    }
    emit changed();
}

void BatchRenameState::rename()
{
    if (m_urls.isEmpty() || m_isProcessing)
        return;
    m_isProcessing = true;
    m_results.clear();
    m_undoneCount.reset();
    // The list may change before the run ends, so the outcome is matched against this copy and the
    // undo is built from it.
    const QStringList taken = m_urls;
    const bool inPlace = m_config.inPlace;
    const CancellationToken token;
    m_work = token;
    emit changed();
    BackgroundCall::start<ProcessingError>(
        this, token,
        [hooks = m_hooks, taken, config = m_config, token] {
            const BatchRenameService service = batchRenameEngine(hooks);
            Renamed renamed;
            // Snapshots must come before the rename, since they record the files as they were;
            // undoRename hands them to the engine as the expected state.
            if (config.inPlace)
                renamed.snapshots = service.snapshots(taken);
            renamed.paths = service.rename(taken, config, [token] { token.throwIfCancelled(); });
            return renamed;
        },
        [this, taken, inPlace](const ProcessingOutcome<Renamed> &outcome) { finishRename(taken, inPlace, outcome); },
        batchRenameCalls);
}

void BatchRenameState::finishRename(const QStringList &taken, bool inPlace, const ProcessingOutcome<Renamed> &outcome)
{
    if (outcome.hasValue()) {
        const Renamed &renamed = outcome.value();
        // Only an in-place run replaces the undo data. After a run that writes copies, the earlier
        // in-place run can still be undone.
        if (inPlace) {
            m_undoSnapshots = renamed.snapshots;
            m_undoOriginals = taken;
            m_undoRenamed = renamed.paths;
            m_urls = renamed.paths;
        } else {
            RunCompletion::complete(m_history, renamed.paths, toolID, RefusedRecordPolicy::keepSilently);
        }
        m_results = renamed.paths;
        m_renamedCount = changedNames(taken, renamed.paths);
    } else if (outcome.isError()) {
        m_errors.raise(outcome.error());
    }
    // The new list comes in while the run still counts as under way, so its result stays.
    if (outcome.hasValue() && inPlace)
        urlsChanged();
    m_isProcessing = false;
    emit changed();
}

void BatchRenameState::undoRename()
{
    if (m_isProcessing || m_undoRenamed.isEmpty())
        return;
    m_isProcessing = true;
    m_isUndoing = true;
    const QStringList originals = m_undoOriginals;
    const CancellationToken token;
    m_work = token;
    emit changed();
    BackgroundCall::start<ProcessingError>(
        this, token,
        [hooks = m_hooks, originals, renamed = m_undoRenamed, expected = m_undoSnapshots, token] {
            batchRenameEngine(hooks).undo(originals, renamed, expected, [token] { token.throwIfCancelled(); });
        },
        [this, originals](const ProcessingOutcome<std::monostate> &outcome) { finishUndo(originals, outcome); },
        batchRenameCalls);
}

void BatchRenameState::finishUndo(const QStringList &originals, const ProcessingOutcome<std::monostate> &outcome)
{
    const bool undone = outcome.hasValue();
    if (undone) {
        m_urls = originals;
        m_results.clear();
        // Counted before m_undoRenamed is cleared below; the other way round the count would be 0.
        m_undoneCount = changedNames(m_undoRenamed, originals);
        m_undoOriginals.clear();
        m_undoRenamed.clear();
        m_undoSnapshots.clear();
    } else {
        // A stopped undo leaves the names it could not put back.
        m_errors.raise(*processingFailure(outcome, ProcessingError(ProcessingError::Kind::unableToWrite)));
    }
    m_isProcessing = false;
    m_isUndoing = false;
    if (undone)
        urlsChanged();
    emit changed();
}

void BatchRenameState::cancelWork()
{
    if (m_work && m_isProcessing && !m_isUndoing)
        m_work->cancel();
}

#include "moc_BatchRenameState.cpp"
