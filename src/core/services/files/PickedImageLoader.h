#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "platform/image/SharedImageProcessingContext.h"

// How image screens take a picked file in: its size and header are checked before anything is
// read, a copy is streamed, and decoding stays under the pixel cap. A file refused throws
// ProcessingError::refusedFile with a localized text naming it. Callable from any thread; the
// copy and the decode belong on a worker.
namespace PickedImageLoader {

// The largest picked file taken in, in bytes (the import card's limit).
inline constexpr qint64 maximumFileBytes = SharedImageProcessingContext::maximumFileBytes;
// The most pixels a picked picture may have.
inline constexpr qint64 maximumPixelCount = SharedImageProcessingContext::maximumDecodedPixelCount;

// The stored size of the picture at `path`, read from its header: a regular file of 1 to
// `maximumFileBytes` bytes that an image reader recognises, of at most `maximumPixelCount`
// pixels. Nothing is decoded, and a file past the byte limit is not opened.
QSize check(const QString &path);

// `check`, then the file's bytes streamed unchanged into a new private file
// "<folder>/<prefix>-<UUID>.jpg". Throws unableToWrite when no copy can be written; no partial
// copy is left.
QString stageCopy(const QString &path, const QString &folder, const QString &prefix);

// `check`, then the picture upright with its longer side at most `maxPixelDimension` (no bound
// at 0 or less). A file that does not decode (cut short, a damaged header) is refused.
QImage load(const QString &path, double maxPixelDimension);

// A picked picture taken in: the private copy, and the picture decoded as `load` gives it.
struct Staged
{
    QString copy;
    QImage image;
};

// `load`, then `stageCopy`: a file that does not decode leaves no copy behind.
Staged stage(const QString &path, const QString &folder, const QString &prefix, double maxPixelDimension);

// The refusal of `path` as no picture that opens.
ProcessingError notAPicture(const QString &path);

// Calls `take` for each of `paths` in order. A file it throws ProcessingError for is skipped;
// the texts of all skipped files come back as one error, a line each, nothing when none was.
std::optional<ProcessingError> takeEach(const QStringList &paths, const std::function<void(const QString &)> &take);

} // namespace PickedImageLoader
