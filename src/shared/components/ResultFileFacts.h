#pragma once

#include <QString>

#include <optional>

#include "shared/components/ImageResultSummary.h"
#include "shared/components/PDFResultSummary.h"
#include "shared/components/ProcessingResultKind.h"

// Everything the result card shows about one file that takes reading it: the summary of an
// image or PDF, or the playing time of an audio file.
struct ResultFileFacts
{
    ProcessingResultKind kind = ProcessingResultKind::other;
    std::optional<ImageResultSummary> image;
    std::optional<PDFResultSummary> pdf;
    // Seconds; nothing when unknown (and for every kind but audio).
    std::optional<double> audioDuration;

    // Reads the facts the file's kind calls for. Blocking; callable from any thread.
    static ResultFileFacts read(const QString &path);

    bool operator==(const ResultFileFacts &) const = default;
};
