#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "core/services/files/MediaImportFeedback.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/longimage/LongImageRegistration.h"
#include "features/enhancement/longimage/LongImageSeamMode.h"
#include "platform/files/ScratchSpace.h"

class ProcessingHistoryStore;

// What the long-image screen holds: the picked photos (private copies in the screen's folder, in
// stitching order), one choice and one manual offset per seam, the layout, the last result and
// the error on show. GUI thread only; no widgets.
class LongImageState final : public QObject
{
    Q_OBJECT

public:
    static constexpr auto toolID = LongImageRegistration::id;
    static constexpr int maximumImages = 30;

    enum class StitchMode { vertical, horizontal };
    enum class SeamChoice { automatic, preserve, manual };

    explicit LongImageState(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ~LongImageState() override;

    // Replaces the pictures with copies of `paths` (the picker's order), off the GUI thread.
    void load(const QStringList &paths);
    // Stitches the pictures into "Processed Files" off the GUI thread; nothing without pictures.
    void stitch();

    void setStitchMode(StitchMode mode);
    void setSeamChoice(int seam, SeamChoice choice);
    void setSeamOffset(int seam, double pixels);
    // The shortcuts: every seam automatic, every seam kept, every seam manual at 120 px.
    void setAllAutomatic();
    void setAllPreserved();
    void cropStatusBars();
    // Swaps pictures `index` and `index - 1` (up) or `index + 1` (down); seams stay with their positions.
    void moveUp(int index);
    void moveDown(int index);
    // Takes picture `index` out of the list and resets every seam.
    void remove(int index);
    void dismissError();

    const QStringList &imagePaths() const { return m_imagePaths; }
    const std::vector<SeamChoice> &seamChoices() const { return m_seamChoices; }
    const std::vector<double> &seamOffsets() const { return m_seamOffsets; }
    StitchMode stitchMode() const { return m_stitchMode; }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    const std::optional<MediaImportFeedback> &importFeedback() const { return m_importFeedback; }
    bool isProcessing() const { return m_isProcessing; }
    bool isBusy() const { return m_pendingInputLoads > 0 || m_isProcessing; }
    // The seams a run passes on: manual ones as offsets of their whole pixels.
    std::vector<LongImageSeamMode> seamModes() const;
    // The folder the copies are kept in; empty until the first load.
    QString copiesFolder() const { return m_copies.path(); }

    static QString rawValue(StitchMode mode);
    static QString rawValue(SeamChoice choice);
    static QString title(StitchMode mode);
    static QString title(SeamChoice choice);
    static QString directionText(StitchMode mode);

Q_SIGNALS:
    void changed();

private:
    void resetSeams();
    void clearResult();
    void finishStitch(const std::optional<QString> &output, const std::optional<ProcessingError> &error);

    ProcessingHistoryStore &m_history;
    ScratchSpace::LazyFolder m_copies {QStringLiteral("long-image-")};
    int m_pendingInputLoads = 0;
    QStringList m_imagePaths;
    std::optional<QString> m_resultPath;
    std::optional<ProcessingError> m_error;
    std::vector<SeamChoice> m_seamChoices;
    std::vector<double> m_seamOffsets;
    StitchMode m_stitchMode = StitchMode::vertical;
    bool m_isProcessing = false;
    std::optional<MediaImportFeedback> m_importFeedback;
};
