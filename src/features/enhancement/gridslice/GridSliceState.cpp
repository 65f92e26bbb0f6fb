#include "features/enhancement/gridslice/GridSliceState.h"

#include <QDateTime>
#include <QFile>
#include <QPointer>

#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "platform/files/ScratchSpace.h"
#include "platform/threading/BackgroundCall.h"

const QList<GridSliceState::Grid> &GridSliceState::grids()
{
    static const QList<Grid> all {
        {2, 1, QStringLiteral("grid-slice.grid.2x1")},
        {3, 1, QStringLiteral("grid-slice.grid.3x1")},
        {2, 2, QStringLiteral("grid-slice.grid.2x2")},
        {3, 2, QStringLiteral("grid-slice.grid.3x2")},
        {3, 3, QStringLiteral("grid-slice.grid.3x3")},
        {4, 4, QStringLiteral("grid-slice.grid.4x4")},
    };
    return all;
}

GridSliceState::GridSliceState(ProcessingHistoryStore &history, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_history(history)
    , m_hooks(std::move(hooks))
    , m_scratch(std::make_shared<ScratchSpace::LazyFolder>(QStringLiteral("grid-slice-")))
    , m_gridName(grids().at(4).name)
{
    if (!m_hooks.exporter)
        m_hooks.exporter = &FileExportService::live;
}

GridSliceState::~GridSliceState() = default;

QString GridSliceState::stagingFolder() const
{
    return m_scratch->path();
}

GridSliceState::Grid GridSliceState::currentGrid() const
{
    for (const Grid &entry : grids()) {
        if (entry.name == m_gridName)
            return entry;
    }
    return grids().at(4);
}

void GridSliceState::setGridName(const QString &name)
{
    if (m_gridName == name)
        return;
    m_gridName = name;
    m_outputs.clear();
    Q_EMIT changed();
}

void GridSliceState::setCropToSquare(bool crop)
{
    if (m_cropToSquare == crop)
        return;
    m_cropToSquare = crop;
    m_outputs.clear();
    Q_EMIT changed();
}

void GridSliceState::clearError()
{
    m_error.reset();
    Q_EMIT changed();
}

void GridSliceState::load(const std::optional<QString> &picked)
{
    if (!picked)
        return;
    ++m_pendingInputLoads;
    m_error.reset();
    Q_EMIT changed();
    const QString folder = m_scratch->ensure();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [picked = *picked, folder, scratch = m_scratch] {
            try {
                return PickedImageLoader::stage(picked, folder, QStringLiteral("grid-input"), previewDimension);
            } catch (const ProcessingError &) {
                throw;
            } catch (const std::exception &) {
                throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
            }
        },
        [this](const ProcessingOutcome<PickedImageLoader::Staged> &loaded) { finishLoad(loaded); });
}

void GridSliceState::finishLoad(const ProcessingOutcome<PickedImageLoader::Staged> &loaded)
{
    --m_pendingInputLoads;
    if (!loaded.hasValue() || loaded.value().copy.isEmpty()) {
        m_error = loaded.isError() ? loaded.error() : ProcessingError(ProcessingError::Kind::mediaNotAvailable);
    } else {
        // The replaced copy goes at once; the folder takes the rest when the state goes.
        if (m_inputURL)
            QFile::remove(*m_inputURL);
        m_inputURL = loaded.value().copy;
        m_previewImage = loaded.value().image;
        m_outputs.clear();
    }
    Q_EMIT changed();
    Q_EMIT loadFinished();
}

void GridSliceState::process()
{
    if (!m_inputURL || m_isProcessing)
        return;
    m_isProcessing = true;
    Q_EMIT changed();
    const Grid grid = currentGrid();
    const QPointer<GridSliceState> self(this);
    ProcessingHistoryStore *history = &m_history;
    // The run belongs to the history, not to this state: it records its tiles even when the
    // state has gone, and keeps the staged input until it ends.
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::waits;
    BackgroundCall::start<ProcessingError>(
        history, CancellationToken(),
        [input = *m_inputURL, grid, crop = m_cropToSquare, hooks = m_hooks, scratch = m_scratch] {
            return GridSliceService(hooks.exporter(), hooks.fault).slice(input, grid.columns, grid.rows, crop);
        },
        [self, history](const ProcessingOutcome<QStringList> &outcome) {
            // Tiles the history refuses are shown all the same.
            if (outcome.hasValue())
                RunCompletion::complete(history, outcome.value(), toolID, RefusedRecordPolicy::keepSilently);
            if (self)
                self->finishRun(outcome);
        },
        options);
}

void GridSliceState::finishRun(const ProcessingOutcome<QStringList> &outcome)
{
    m_isProcessing = false;
    if (!outcome.hasValue())
        m_error = processingFailure(outcome);
    else
        m_outputs = outcome.value();
    Q_EMIT changed();
    Q_EMIT processFinished();
}

#include "moc_GridSliceState.cpp"
