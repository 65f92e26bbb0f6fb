#pragma once

#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

#include "core/services/files/FileExportService.h"
#include "features/enhancement/smarterase/SmartEraseMask.h"
#include "features/enhancement/smarterase/SmartEraseModelManager.h"
#include "platform/threading/CancellationToken.h"

// Turns brush strokes on a photo into a mask, erases the painted part with the inpainting
// model and writes the result as a new PNG "smart-erased-<UUID>.png" into the export folder.
class SmartEraseService final
{
public:
    explicit SmartEraseService(
        FileExportService exporter, std::optional<SmartEraseModelManager> modelManager = std::nullopt);

    // Erases off the calling thread: decoding and the mask on the thread pool, the model
    // on the render worker. The future holds the written path, or SmartEraseError,
    // ProcessingError or CancellationError. An empty mask fails before the file is read.
    QFuture<QString> render(const QString &inputPath, const SmartEraseMask &mask,
        const CancellationToken &cancel = CancellationToken()) const;

    // The same erase on the calling thread (not the GUI thread): returns the written path or
    // throws SmartEraseError, ProcessingError or CancellationError.
    QString renderSynchronously(const QString &inputPath, const SmartEraseMask &mask,
        const CancellationToken &cancel = CancellationToken()) const;

    // The black mask of `size` with white where the strokes paint and black where later
    // eraser strokes pass.
    static QImage maskImage(QSize size, const SmartEraseMask &mask);
    // Whether any pixel of the mask is painted.
    static bool hasSelection(const QImage &mask);
    // Releases the loaded model once a running erase has finished.
    static QFuture<void> releaseCachedModel();

    const FileExportService &exporter() const { return m_exporter; }

private:
    FileExportService m_exporter;
    SmartEraseModelManager m_modelManager;
};
