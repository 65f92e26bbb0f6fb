#pragma once

#include <QImage>
#include <QString>

#include "core/services/files/FileExportService.h"
#include "features/enhancement/imageenhance/ImageEnhancementSettings.h"
#include "platform/image/EnhancementFilters.h"

// The photo adjustment renderer: the export of a full-size JPEG into its folder, previews at
// any size and the automatic adjustment, over one filter chain. Keeps no state between calls;
// any thread. Every failure is a ProcessingError.
class ImageEnhancementService final
{
public:
    explicit ImageEnhancementService(FileExportService exporter);

    const FileExportService &exporter() const { return m_exporter; }

    // The file at `path`, upright and adjusted, written as a new "enhanced-<UUID>.jpg" (quality
    // 92, no metadata) in the export folder; returns its path. unreadableFile(path) when the file
    // is no image; unableToWrite when the result cannot be rendered or written.
    QString enhance(const QString &path, const ImageEnhancementSettings &settings) const;

    // `image` adjusted at its own size. Writes nothing, so it needs no export folder.
    static QImage preview(const QImage &image, const ImageEnhancementSettings &settings);

    // The neutral settings carrying the automatic corrections proposed for `image`.
    static ImageEnhancementSettings autoEnhancedSettings(const QImage &image);

    // The steps the chain runs for `settings`: the automatic corrections, each a copy taken under
    // its lock (unableToWrite when one cannot be copied or yields nothing), then the colour
    // controls, and the temperature, highlight and shadow, and sharpening steps when their values
    // are not neutral. A step whose filter cannot be made, or whose values are not numbers,
    // is left out.
    static EnhancementFilters::Steps filterChain(const ImageEnhancementSettings &settings);

private:
    static QImage enhancedImage(QImage image, const ImageEnhancementSettings &settings);

    FileExportService m_exporter;
};
