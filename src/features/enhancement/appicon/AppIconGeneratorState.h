#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/appicon/AppIconGeneratorRegistration.h"
#include "features/enhancement/appicon/AppIconGeneratorService.h"

class ProcessingHistoryStore;
class QMimeData;

// The state and operations of the app icon screen, without widgets: one picture read as stored,
// the families to produce, and a generation on the pool recorded in the history as one folder.
class AppIconGeneratorState final : public QObject
{
    Q_OBJECT

public:
    static inline const QString toolID = QString::fromLatin1(AppIconGeneratorRegistration::id);

    struct Hooks
    {
        // Where packages go; the per-user scratch root when empty.
        QString packageRoot;
        std::function<void(const QString &folder)> afterFolderCreated;
    };

    explicit AppIconGeneratorState(ProcessingHistoryStore &history, Hooks hooks = {}, QObject *parent = nullptr);

    const QImage &sourceImage() const { return m_sourceImage; }
    const std::optional<QString> &sourceURL() const { return m_sourceURL; }
    const QString &imageName() const { return m_imageName; }
    int imageWidth() const { return m_imageWidth; }
    int imageHeight() const { return m_imageHeight; }
    // Below 1024 pixels on a side.
    bool isLowResolution() const { return m_imageWidth < 1024 || m_imageHeight < 1024; }
    const IconGenerationOptions &options() const { return m_options; }
    bool isProcessing() const { return m_isProcessing; }
    const std::optional<QString> &generatedURL() const { return m_generatedURL; }
    bool isDropTargeted() const { return m_isDropTargeted; }
    const std::optional<ProcessingError> &error() const { return m_error; }

    // Reads the picture at `path` as stored (no orientation applied) once the picked-image checks
    // pass; a file refused keeps the earlier one and shows the refusal, which names it.
    void loadImage(const QString &path);
    // A change of any flag takes the shown result away.
    void setOptions(const IconGenerationOptions &options);
    void setDropTargeted(bool targeted);
    void setError(const ProcessingError &error);
    // The first of the dropped items, when it is a local file; false for a drop without items.
    bool drop(const QMimeData &data);
    // Generates a package for the current picture and options; nothing without a picture.
    void generateIcons();

signals:
    void stateChanged();
    void generationFinished();

private:
    ProcessingHistoryStore &m_history;
    Hooks m_hooks;
    QImage m_sourceImage;
    std::optional<QString> m_sourceURL;
    QString m_imageName;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    IconGenerationOptions m_options;
    bool m_isProcessing = false;
    std::optional<QString> m_generatedURL;
    bool m_isDropTargeted = false;
    std::optional<ProcessingError> m_error;
};
