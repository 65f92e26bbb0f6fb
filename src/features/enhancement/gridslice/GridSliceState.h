#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "core/services/files/FileExportService.h"
#include "core/services/files/PickedImageLoader.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/enhancement/gridslice/GridSliceRegistration.h"
#include "features/enhancement/gridslice/GridSliceService.h"

class ProcessingHistoryStore;

namespace ScratchSpace {
class LazyFolder;
}

// What the grid slice screen holds, without widgets: the picked picture (staged in a private
// folder that goes with the state and its last run) and its preview, the grid and the square
// pre-crop, the run whose tiles go to the history under "grid-slice", its tiles and the error on
// show. A run belongs to the history: it records its tiles even when the state has gone.
// GUI thread only.
class GridSliceState final : public QObject
{
    Q_OBJECT

public:
    static inline const QString toolID = QString::fromLatin1(GridSliceRegistration::id);
    // Longest side of the decoded copy the preview shows.
    static constexpr int previewDimension = 1600;

    struct Grid
    {
        int columns;
        int rows;
        // The localization key of its name, which is also the stored choice.
        QString name;
    };
    static const QList<Grid> &grids();

    struct Hooks
    {
        // Where runs write; the live "Processed Files" folder unless given.
        std::function<FileExportService()> exporter;
        GridSliceService::WriteFault fault;
    };

    explicit GridSliceState(ProcessingHistoryStore &history, Hooks hooks = {}, QObject *parent = nullptr);
    ~GridSliceState() override;

    int pendingInputLoads() const { return m_pendingInputLoads; }
    const std::optional<QString> &inputURL() const { return m_inputURL; }
    const QImage &previewImage() const { return m_previewImage; }
    const QString &gridName() const { return m_gridName; }
    // The chosen grid; 3 × 3 when the name matches none.
    Grid currentGrid() const;
    bool cropToSquare() const { return m_cropToSquare; }
    const QStringList &outputs() const { return m_outputs; }
    bool isProcessing() const { return m_isProcessing; }
    bool isBusy() const { return m_pendingInputLoads > 0 || m_isProcessing; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    // Where picked pictures are staged; empty until the first pick.
    QString stagingFolder() const;

    // A change empties the outputs.
    void setGridName(const QString &name);
    void setCropToSquare(bool crop);
    void clearError();

    // Stages the picked file (none changes nothing) and decodes its preview, off the GUI thread.
    void load(const std::optional<QString> &picked);
    // Slices the current input with the current grid and crop; nothing without input or while
    // a run goes.
    void process();

Q_SIGNALS:
    void changed();
    void loadFinished();
    void processFinished();

private:
    void finishLoad(const ProcessingOutcome<PickedImageLoader::Staged> &loaded);
    void finishRun(const ProcessingOutcome<QStringList> &outcome);

    ProcessingHistoryStore &m_history;
    Hooks m_hooks;
    std::shared_ptr<ScratchSpace::LazyFolder> m_scratch;

    int m_pendingInputLoads = 0;
    std::optional<QString> m_inputURL;
    QImage m_previewImage;
    QString m_gridName;
    bool m_cropToSquare = true;
    QStringList m_outputs;
    bool m_isProcessing = false;
    std::optional<ProcessingError> m_error;
};
