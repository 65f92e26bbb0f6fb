/*
 * Keeps the picked files, the cut-out, the style and the result in step while slow work runs
 * through BackgroundCall. The usual path is loadInput, removeBackground, setStyle and
 * exportResult, with changed emitted when a step alters the state so a listener can read
 * everything anew. Workers get copies of the paths and report back through a handler, where the
 * members are updated. A new input drops what was made from the old one, and a newly made file
 * becomes the cut-out or result only after the history has kept it.
 */
#include "features/enhancement/backgroundreplacement/BackgroundReplacementState.h"

#include <QDateTime>
#include <QFile>

#include "core/services/files/FileExportService.h"
#include "core/services/files/PickedImageLoader.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/enhancement/backgroundreplacement/BackgroundRemovalService.h"
#include "features/enhancement/backgroundreplacement/BackgroundReplacementService.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// The size a picked photo is decoded at to see that it opens.
constexpr double pickCheckDimension = 64;

} // namespace

// A preloaded cut-out counts as the result at once, so the screen opens past the cutting step; the
// flag remembers that the history has not been given it yet.
BackgroundReplacementState::BackgroundReplacementState(
    ProcessingHistoryStore &history, const std::optional<QString> &preloadedCutout, QObject *parent)
    : QObject(parent)
    , m_history(history)
    , m_cutoutPath(preloadedCutout)
    , m_resultPath(preloadedCutout)
    , m_preloadedUnrecorded(preloadedCutout.has_value())
{ }

BackgroundReplacementState::~BackgroundReplacementState() = default;

void BackgroundReplacementState::loadInput(const std::optional<QString> &pickedPath)
{
    load(pickedPath, false);
}

void BackgroundReplacementState::loadBackground(const std::optional<QString> &pickedPath)
{
    load(pickedPath, true);
}

void BackgroundReplacementState::load(const std::optional<QString> &pickedPath, bool background)
{
    if (!pickedPath)
        return;
    m_error.reset();
    const QString folder = m_folder.ensure();
    const QString stem
        = background ? QStringLiteral("background-replacement-photo") : QStringLiteral("background-replacement-input");
    // A count, not a flag, because loads may overlap: with two running it goes 2, 1, 0 and isBusy
    // holds until the last one ends.
    ++m_pendingInputLoads;
    emit changed();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [source = *pickedPath, folder, stem] {
            // Decoded small once, so a file cut short is refused now; the copy keeps the bytes as they are.
            return PickedImageLoader::stage(source, folder, stem, pickCheckDimension).copy;
        },
        [this, background](const ProcessingOutcome<QString> &outcome) {
            --m_pendingInputLoads;
            if (outcome.hasValue()) {
                if (background) {
                    m_backgroundPath = outcome.value();
                    // A composite over the former photo no longer matches.
                    m_resultPath.reset();
                } else {
                    m_inputPath = outcome.value();
                    m_cutoutPath.reset();
                    m_resultPath.reset();
                    m_preloadedUnrecorded = false;
                }
            } else {
                m_error = processingFailure(outcome);
            }
            emit changed();
        });
}

bool BackgroundReplacementState::record(const QString &path)
{
    // The caller may use the path only when this returns true; on false the error, if one came, is
    // already in m_error.
    const auto completion = RunCompletion::complete(m_history, {path}, toolID, RefusedRecordPolicy::keepSilently);
    if (completion.error)
        m_error = completion.error;
    return completion.kept;
}

void BackgroundReplacementState::removeBackground()
{
    if (!m_inputPath || m_isProcessing)
        return;
    m_isProcessing = true;
    emit changed();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [input = *m_inputPath] { return BackgroundRemovalService(FileExportService::live()).removeBackground(input); },
        [this](const ProcessingOutcome<QString> &outcome) {
            m_isProcessing = false;
            // When the file was made but not kept, neither branch runs: record has set any error,
            // and the earlier cut-out and result stay.
            if (outcome.hasValue() && record(outcome.value())) {
                m_cutoutPath = outcome.value();
                m_style = BackgroundStyle::transparent;
                m_resultPath = outcome.value();
                m_preloadedUnrecorded = false;
            } else if (!outcome.hasValue()) {
                m_error = processingFailure(outcome);
            }
            emit changed();
        });
}

void BackgroundReplacementState::exportResult()
{
    if (!m_cutoutPath || m_isProcessing)
        return;
    // No composite is needed: the cut-out file itself is the result, and this path finishes
    // without a worker.
    if (m_style == BackgroundStyle::transparent) {
        m_resultPath = m_cutoutPath;
        if (m_preloadedUnrecorded) {
            // The preloaded file stays where it came from, recorded or not.
            RunCompletion::complete(m_history, {*m_cutoutPath}, toolID, RefusedRecordPolicy::keepSilently);
            m_preloadedUnrecorded = false;
        }
        emit changed();
        return;
    }
    // Copied into the worker, so a later change of style or photo does not alter the running
    // composite.
    const BackgroundReplacement background = m_style == BackgroundStyle::photo && m_backgroundPath
        ? BackgroundReplacement::image(*m_backgroundPath)
        : BackgroundStyles::replacementModel(m_style);
    m_isProcessing = true;
    emit changed();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [cutout = *m_cutoutPath, background] {
            return BackgroundReplacementService(FileExportService::live()).compose(cutout, background);
        },
        [this](const ProcessingOutcome<QString> &outcome) {
            m_isProcessing = false;
            if (outcome.hasValue() && record(outcome.value())) {
                m_resultPath = outcome.value();
                m_preloadedUnrecorded = false;
            } else if (!outcome.hasValue()) {
                m_error = processingFailure(outcome);
            }
            emit changed();
        });
}

void BackgroundReplacementState::setStyle(BackgroundStyle style)
{
    m_style = style;
    // The transparent result is the cut-out as it stands; the other styles need a new export, so
    // the old result is dropped.
    if (style == BackgroundStyle::transparent)
        m_resultPath = m_cutoutPath;
    else
        m_resultPath.reset();
    emit changed();
}

void BackgroundReplacementState::clearCutout()
{
    // The input stays, so the cut can be started again without picking the photo anew.
    m_cutoutPath.reset();
    m_resultPath.reset();
    m_preloadedUnrecorded = false;
    emit changed();
}

void BackgroundReplacementState::clearError()
{
    m_error.reset();
    emit changed();
}

#include "moc_BackgroundReplacementState.cpp"
