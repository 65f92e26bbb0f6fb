#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>

#include <optional>
#include <vector>

#include "core/services/files/MediaImportFeedback.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/collage/CollageRegistration.h"
#include "features/enhancement/collage/CollageService.h"
#include "platform/files/ScratchSpace.h"

class ProcessingHistoryStore;

// What the collage screen holds: the picked photos (private copies in the screen's folder) with
// their upright previews, the canvas, spacing and radius, the live collage, the last result and
// the error on show. GUI thread only; no widgets.
class CollageState final : public QObject
{
    Q_OBJECT

public:
    static constexpr auto toolID = CollageRegistration::id;
    static constexpr int maximumPictures = 9;
    // The longest side of a preview: the largest canvas side.
    static constexpr int previewSide = 1350;

    explicit CollageState(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ~CollageState() override;

    // Replaces the pictures with copies of `paths`, decoded off the GUI thread.
    void load(const QStringList &paths);
    // Draws the live collage off the GUI thread; only the newest settings' picture is shown.
    void updateLivePreview();
    // Writes the collage into "Processed Files" off the GUI thread; nothing without pictures.
    void render();

    void setTemplate(CollageTemplate collageTemplate);
    void setSpacing(double spacing);
    void setCornerRadius(double radius);
    void moveLeft(int index);
    void moveRight(int index);
    void dismissError();

    const QStringList &inputPaths() const { return m_inputPaths; }
    const std::vector<QImage> &previews() const { return m_previews; }
    const std::optional<QImage> &liveCollageImage() const { return m_liveImage; }
    CollageTemplate collageTemplate() const { return m_settings.collageTemplate; }
    double spacing() const { return m_settings.spacing; }
    double cornerRadius() const { return m_settings.cornerRadius; }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    const std::optional<MediaImportFeedback> &importFeedback() const { return m_importFeedback; }
    bool isProcessing() const { return m_isProcessing; }
    bool isBusy() const { return m_pendingInputLoads > 0 || m_isProcessing; }
    // Live collages asked for, and the one last shown.
    int previewRequests() const { return m_previewGeneration; }
    int shownPreview() const { return m_shownGeneration; }
    QString copiesFolder() const { return m_copies.path(); }

Q_SIGNALS:
    void changed();

private:
    void settingsChanged();

    ProcessingHistoryStore &m_history;
    ScratchSpace::LazyFolder m_copies {QStringLiteral("collage-")};
    int m_pendingInputLoads = 0;
    QStringList m_inputPaths;
    std::vector<QImage> m_previews;
    std::optional<QImage> m_liveImage;
    CollageService::Settings m_settings;
    std::optional<QString> m_resultPath;
    bool m_isProcessing = false;
    std::optional<ProcessingError> m_error;
    std::optional<MediaImportFeedback> m_importFeedback;
    int m_previewGeneration = 0;
    int m_shownGeneration = 0;
};
