#include "features/conversion/archive/ArchiveState.h"

#include "core/services/archive/ArchiveError.h"
#include "core/services/archive/ArchiveService.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "features/conversion/archive/ArchiveScreenRules.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// Every call of the tool: the quit prompt waits for it to end.
const BackgroundCall::Options archiveCalls = BackgroundCall::Options::withQuitPrompt(BackgroundCall::QuitPrompt::waits);

} // namespace

ArchiveState::ArchiveState(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{ }

ArchiveState::~ArchiveState() = default;

void ArchiveState::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    clearSelection();
}

void ArchiveState::clearAll()
{
    clearSelection();
}

void ArchiveState::clearSelection()
{
    setInputs({});
    m_resultPath.reset();
    m_extractedSummary.reset();
    Q_EMIT changed();
}

void ArchiveState::setInputs(const QStringList &copies)
{
    QStringList dropped;
    for (const QString &input : std::as_const(m_inputs)) {
        if (!copies.contains(input))
            dropped.append(input);
    }
    m_inputs = copies;
    ArchiveScreenRules::removeCopies(dropped, m_copies.path());
}

void ArchiveState::removeInput(const QString &path)
{
    QStringList rest = m_inputs;
    rest.removeAll(path);
    setInputs(rest);
    if (m_inputs.isEmpty()) {
        m_resultPath.reset();
        m_extractedSummary.reset();
    }
    Q_EMIT changed();
}

void ArchiveState::setArchiveName(const QString &name)
{
    if (name == m_archiveName)
        return;
    m_archiveName = name;
    Q_EMIT archiveNameChanged();
}

void ArchiveState::handOver(const QStringList &paths)
{
    // The window holds hand-overs while the screen waits; none should arrive then.
    if (paths.isEmpty() || m_isProcessing || m_isImporting)
        return;
    setMode(ArchiveScreenRules::handOverMode(paths));
    importFiles(paths);
}

void ArchiveState::importFiles(const QStringList &paths)
{
    if (m_isImporting || m_isProcessing)
        return;
    const QString folder = m_copies.ensure();
    if (folder.isEmpty()) {
        m_errors.raise(ProcessingError(ProcessingError::Kind::unableToWrite));
        return;
    }
    m_isImporting = true;
    Q_EMIT busyChanged();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [paths, folder] {
            try {
                return ArchiveScreenRules::importFiles(paths, folder);
            } catch (const ProcessingError &) {
                throw;
            } catch (...) {
                throw ProcessingError::unreadableFile(paths.value(0));
            }
        },
        [this, paths](const ProcessingOutcome<QStringList> &imported) { applyImport(paths, imported); }, archiveCalls);
}

void ArchiveState::applyImport(const QStringList &given, const ProcessingOutcome<QStringList> &imported)
{
    m_isImporting = false;
    Q_EMIT busyChanged();
    if (!imported.hasValue()) {
        m_errors.raise(imported.isError() ? imported.error() : ProcessingError::unreadableFile(given.value(0)));
        return;
    }
    setInputs(imported.value());
    m_resultPath.reset();
    m_extractedSummary.reset();
    Q_EMIT changed();
}

void ArchiveState::process()
{
    if (m_inputs.isEmpty() || m_isProcessing || m_isImporting)
        return;
    m_isProcessing = true;
    Q_EMIT changed();
    const Mode mode = m_mode;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [mode, inputs = m_inputs, name = m_archiveName] {
            try {
                const ArchiveService service(FileExportService::live());
                Produced produced;
                if (mode == Mode::unzip) {
                    produced.resultPath = service.extract(inputs.first());
                    produced.summary = ArchiveResultSummary::extractedFolder(produced.resultPath);
                } else {
                    produced.resultPath = service.zip(inputs, name);
                }
                return produced;
            } catch (const ArchiveError &error) {
                throw ProcessingError::localized(error.localizationKey());
            }
        },
        [this, mode](const ProcessingOutcome<Produced> &outcome) { finishRun(mode, outcome); }, archiveCalls);
}

void ArchiveState::finishRun(Mode mode, const ProcessingOutcome<Produced> &outcome)
{
    m_isProcessing = false;
    Q_EMIT busyChanged();
    if (outcome.hasValue()) {
        RunCompletion::complete(m_history, {outcome.value().resultPath}, toolID, RefusedRecordPolicy::keepSilently);
        m_extractedSummary = mode == Mode::unzip ? outcome.value().summary : std::nullopt;
        m_resultPath = outcome.value().resultPath;
    } else {
        m_errors.raise(*processingFailure(outcome));
    }
    Q_EMIT changed();
    if (outcome.hasValue())
        Q_EMIT produced();
}

QString ArchiveState::resultDescription() const
{
    if (!m_resultPath)
        return {};
    if (m_mode == Mode::zip)
        return ArchiveScreenRules::zipDescription(*m_resultPath, ArchiveScreenRules::byteCount(m_inputs));
    return ArchiveScreenRules::unzipDescription(*m_resultPath, m_extractedSummary);
}

#include "moc_ArchiveState.cpp"
