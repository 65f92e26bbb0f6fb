/*
 * Keeps the choices for splitting a file or merging parts and runs one job at a time in the
 * background. executeSplit and executeMerge check their input and m_isProcessing, then start hands
 * copies of the inputs and a new cancellation token to the background call. Progress is posted
 * back to the model, and finish sorts the outcome into cancelled, failed, refused by the history
 * or kept. Only a kept outcome fills a result and emits succeeded.
 */
#include "features/conversion/filesplitter/FileSplitterMergerModel.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <cmath>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "features/conversion/filesplitter/FileSplitterService.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/text/StrictNumber.h"
#include "platform/threading/BackgroundCall.h"

namespace {

constexpr qint64 mebibyte = 1'048'576;

// The new folder holding `path`; a link put in its place is removed, never followed.
void removeOutputFolder(const QString &path)
{
    try {
        FileOperations::removeTree(QFileInfo(path).absolutePath());
    } catch (const FileOperationError &) { }
}

} // namespace

FileSplitterMergerModel::FileSplitterMergerModel(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{ }

FileSplitterMergerModel::~FileSplitterMergerModel()
{
    // Asks a run still going to stop, since nobody is left to take its result.
    m_cancel.cancel();
}

qint64 FileSplitterMergerModel::partSizeBytes(PresetSize preset, const QString &customMBText)
{
    if (preset != PresetSize::custom)
        return qint64(preset);
    // Unreadable text falls back to 20 MiB, and numbers are held between 1 and 4096 MiB: "0" gives
    // 1,048,576 bytes, "5" gives 5,242,880, and "5000" counts as 4096. Clamping before the
    // multiplication also keeps a huge number from overflowing.
    const std::optional<qint64> value = StrictNumber::integer(customMBText);
    if (!value)
        return 20 * mebibyte;
    if (*value < 1)
        return mebibyte;
    return std::min<qint64>(*value, 4096) * mebibyte;
}

qint64 FileSplitterMergerModel::estimatedParts(qint64 fileSize, qint64 partSizeBytes)
{
    // A started part counts as a whole one: 50 MiB in parts of 20 MiB is 2.5, so 3. The floor of
    // 1024 bytes rules out division by zero, and an empty file still counts as 1 part.
    const double parts = std::ceil(double(fileSize) / double(std::max<qint64>(partSizeBytes, 1024)));
    return std::max<qint64>(1, qint64(parts));
}

qint64 FileSplitterMergerModel::fileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

void FileSplitterMergerModel::setTab(ActionTab tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    m_splitResults.clear();
    m_mergedResult.reset();
    Q_EMIT changed();
}

void FileSplitterMergerModel::setPreset(PresetSize preset)
{
    if (preset == m_preset)
        return;
    m_preset = preset;
    m_splitResults.clear();
    Q_EMIT changed();
}

void FileSplitterMergerModel::setCustomMBText(const QString &text)
{
    if (text == m_customMBText)
        return;
    m_customMBText = text;
    m_splitResults.clear();
    Q_EMIT changed();
}

void FileSplitterMergerModel::setSplitSource(const QString &path)
{
    // Unlike the setters above, this does not compare with the old value, so choosing the same
    // file again clears the earlier results.
    m_splitSource = path;
    m_splitResults.clear();
    Q_EMIT changed();
}

void FileSplitterMergerModel::setMergeSources(const QStringList &paths)
{
    m_mergeSources = paths;
    m_mergedResult.reset();
    Q_EMIT changed();
}

void FileSplitterMergerModel::receiveHandedOver(const QStringList &paths)
{
    // The number of paths decides the job: two or more become merge sources, one becomes the split
    // source, and none changes nothing. The tab is left as it is.
    if (paths.size() >= 2)
        setMergeSources(paths);
    else if (paths.size() == 1)
        setSplitSource(paths.constFirst());
}

void FileSplitterMergerModel::importerCancelled()
{
    setError(std::nullopt);
}

void FileSplitterMergerModel::setError(const std::optional<ProcessingError> &error)
{
    m_error = error;
    Q_EMIT changed();
}

void FileSplitterMergerModel::executeSplit()
{
    if (!m_splitSource || m_isProcessing)
        return;
    start(true);
}

void FileSplitterMergerModel::executeMerge()
{
    if (m_mergeSources.isEmpty() || m_isProcessing)
        return;
    m_totalParts = m_mergeSources.size();
    start(false);
}

void FileSplitterMergerModel::cancel()
{
    if (m_isProcessing)
        m_cancel.cancel();
}

void FileSplitterMergerModel::start(bool split)
{
    m_isProcessing = true;
    m_progress = 0;
    m_currentPart = 1;
    // Each run needs its own token; after a cancelled run the old one would make finish treat the
    // next success as cancelled.
    m_cancel = CancellationToken();
    const CancellationToken token = m_cancel;
    Q_EMIT changed();

    // Copied before the work starts, because the setters stay usable during a run and must not
    // alter its input.
    const QString source = m_splitSource.value_or(QString());
    const qint64 partSize = effectivePartSizeBytes();
    const QStringList sources = m_mergeSources;
    const QPointer<FileSplitterMergerModel> self(this);
    const auto onProgress = [self](double fraction, qint64 part, qint64 parts) {
        BackgroundCall::postWhileAlive(self, [fraction, part, parts](FileSplitterMergerModel &model) {
            // A progress post handled after finish is dropped, so it cannot overwrite the final
            // state.
            if (!model.m_isProcessing)
                return;
            model.m_progress = fraction;
            model.m_currentPart = part;
            model.m_totalParts = parts;
            Q_EMIT model.changed();
        });
    };
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::cancels;
    BackgroundCall::start<ProcessingError>(
        this, token,
        [split, source, partSize, sources, token, onProgress] {
            const FileSplitterService service(FileExportService::live(), bufferSize, token);
            if (split)
                return service.splitFile(source, partSize, onProgress);
            // Wrapped in a list so that split and merge share one outcome type; finish takes the
            // single entry out again.
            return QStringList {service.mergeParts(sources, onProgress)};
        },
        [this, split](const ProcessingOutcome<QStringList> &outcome) { finish(outcome, split); }, options);
}

void FileSplitterMergerModel::finish(const ProcessingOutcome<QStringList> &outcome, bool split)
{
    // Runs before the outcome is judged, so a cancel made inside it still counts below.
    if (afterServiceReturned)
        afterServiceReturned();
    const QStringList outputs = outcome.valueOr({});
    // A cancel that came too late to stop the service still overrides a success, but not an error,
    // which goes on to be reported.
    if (outcome.isCancelled() || (m_cancel.isCancelled() && !outcome.isError())) {
        // Cancelled after the service returned: its new folder goes too.
        if (!outputs.isEmpty())
            removeOutputFolder(outputs.constFirst());
        m_isProcessing = false;
        Q_EMIT changed();
        return;
    }
    if (outcome.isError()) {
        m_error = outcome.error();
        m_isProcessing = false;
        Q_EMIT changed();
        return;
    }
    const auto completion = RunCompletion::complete(
        m_history, outputs, QString::fromLatin1(toolID), RefusedRecordPolicy::keepUnshownAndSay);
    if (!completion.kept) {
        // The written files stay where they are, unrecorded and not shown.
        m_error = completion.error;
        m_isProcessing = false;
        Q_EMIT changed();
        return;
    }
    if (split)
        m_splitResults = outputs;
    else
        m_mergedResult = outputs.constFirst();
    // Cleared after the result is stored and before the signals, so a slot sees the finished state
    // and may start the next run at once.
    m_isProcessing = false;
    Q_EMIT changed();
    Q_EMIT succeeded();
}

#include "moc_FileSplitterMergerModel.cpp"
