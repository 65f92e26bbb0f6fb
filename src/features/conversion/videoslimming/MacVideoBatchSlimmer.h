#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "platform/threading/CancellationToken.h"
#include "shared/mactasks/BatchFiles.h"

// The video batch engine: which files are acceptable videos, and a run of the per-file work
// over parallel lanes with one result per file in input order.
namespace MacVideoBatchSlimmer {

// The engine's text of a cancelled file.
inline const QString &cancelledMessage = BatchFiles::cancelledMessage;

const QSet<QString> &allowedExtensions();

using ProgressSink = BatchFiles::ProgressSink;

struct ItemResult
{
    QString input;
    std::optional<QString> output;
    std::optional<QString> errorMessage;
    qint64 inputSize = 0;
    qint64 outputSize = 0;
    // The failure, when it can be described again in another language.
    std::optional<ProcessingError> failure;

    bool isSucceeded() const { return output.has_value() && !errorMessage.has_value(); }
    bool operator==(const ItemResult &) const = default;
};

struct Summary
{
    int succeeded = 0;
    int failed = 0;
    qint64 inputBytes = 0;
    qint64 outputBytes = 0;

    bool operator==(const Summary &) const = default;
};

// The candidates with an allowed extension (any case) that exist, are not among `queued` and
// were not given before in this call, in candidate order and exactly as given.
QStringList filteredURLs(const QStringList &candidates, const QStringList &queued);

using Process = std::function<QString(const QString &input, const ProgressSink &sink)>;
using ItemProgress = BatchFiles::ItemProgress;
// Called from the file's lane as soon as its result is known.
using ItemDone = std::function<void(const ItemResult &result)>;

// Never throws: every failure becomes its file's `errorMessage`. Blocks until done.
QList<ItemResult> run(const QStringList &inputs, int laneCount, const CancellationToken &token, const Process &process,
    const ItemProgress &onItemProgress, const ItemDone &onItemDone = {});

Summary summary(const QList<ItemResult> &results);

// Encoder threads of one export when `lanes` exports run side by side: the processor's
// cores shared out, rounded up so that no core idles.
int encoderThreads(qsizetype lanes);

// Whole percent saved from `inputSize` to `outputSize`: 0 for an empty input or a grown file.
int savedPercent(qint64 inputSize, qint64 outputSize);
// Whole percent grown from `inputSize` to `outputSize`, at least 1 for any growth: 0 for an empty
// input or a file that did not grow.
int grownPercent(qint64 inputSize, qint64 outputSize);

} // namespace MacVideoBatchSlimmer
