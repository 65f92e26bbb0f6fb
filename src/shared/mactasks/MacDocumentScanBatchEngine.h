#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "platform/threading/CancellationToken.h"
#include "shared/mactasks/BatchFiles.h"
#include "shared/mactasks/LaneRunner.h"

// The scan correction batch: which images it accepts, a run of the per-file step over parallel
// lanes with one result per file in input order, and how each corrected page is named and
// written. It knows nothing of images: the step is the caller's.
namespace MacDocumentScanBatchEngine {

// The text of a cancelled or never-started file, the same the video batch uses.
inline const QString &cancelledMessage = BatchFiles::cancelledMessage;

const QSet<QString> &allowedExtensions();

struct ProcessOutcome
{
    QString output;
    bool detected = false; // a page outline was found and straightened

    bool operator==(const ProcessOutcome &) const = default;
};

using ProgressSink = BatchFiles::ProgressSink;

struct ItemResult
{
    QString input;
    std::optional<QString> output;
    std::optional<QString> errorMessage;
    bool detected = false;
    qint64 inputSize = 0;
    qint64 outputSize = 0;
    // The failure, when it can be described again in another language.
    std::optional<ProcessingError> failure;

    bool isSucceeded() const { return output.has_value() && !errorMessage.has_value(); }
    bool operator==(const ItemResult &) const = default;
};

struct Summary
{
    int succeededCount = 0;
    int failedCount = 0;
    int detectedCount = 0;

    bool operator==(const Summary &) const = default;
};

using Process = std::function<ProcessOutcome(const QString &input, const ProgressSink &sink)>;
using ItemProgress = BatchFiles::ItemProgress;

template <typename Item> QList<QList<Item>> splitLanes(const QList<Item> &items, qsizetype laneCount)
{
    return LaneRunner::splitLanes(items, laneCount);
}

// Never throws: every failure becomes its file's `errorMessage`. Blocks until every lane is done.
QList<ItemResult> run(const QStringList &inputs, int laneCount, const CancellationToken &token, const Process &process,
    const ItemProgress &onItemProgress);

QStringList filteredURLs(const QStringList &candidates, const QStringList &existing);

// "<stem>_corrected.png" in `directory` (the default folder when none), the stem cut so that
// even "<stem>_corrected_<UUID>.png" fits a file name.
QString outputURL(const QString &input, const std::optional<QString> &directory);
QString defaultOutputDirectory();

// Stores `data` as the output of `input`: written under ".scan-<UUID>.tmp" in the folder, then
// renamed without replacing; a taken name becomes "<stem>_corrected_<UUID>.png". Returns the path
// written. Throws FileOperationError, or CancellationError once `token` is cancelled; the
// temporary file never stays behind.
QString writeOutput(const QByteArray &data, const QString &input, const std::optional<QString> &directory,
    const CancellationToken &token);

Summary summary(const QList<ItemResult> &results);

} // namespace MacDocumentScanBatchEngine
