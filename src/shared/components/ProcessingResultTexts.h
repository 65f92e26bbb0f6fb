#pragma once

#include <QString>

#include <optional>

#include "shared/components/ImageResultSummary.h"

// The texts the result card and its previews build from facts, in the application language.
namespace ProcessingResultTexts {

// A size on disk, as the desktop writes it.
QString fileSize(qint64 byteCount);
// "%d × %d · size" from "result.image-summary.format".
QString imageSummary(const ImageResultSummary &summary);
// From "result.page-count.format".
QString pageCount(int count);
// From "result.audio-summary.format" with the duration text, or the unknown-duration text.
QString audioSummary(const std::optional<double> &seconds);
// A file's name, " · " and its size.
QString fileSummary(const QString &path, qint64 byteCount);
// One entry of the Quick Look menu: "2 / 3 · b.png".
QString quickLookEntry(int index, int count, const QString &fileName);

} // namespace ProcessingResultTexts
