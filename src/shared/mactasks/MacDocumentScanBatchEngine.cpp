#include "shared/mactasks/MacDocumentScanBatchEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>

#include "platform/files/CorrectedDocumentsFolder.h"
#include "platform/files/FileNameBytes.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"

namespace MacDocumentScanBatchEngine {

namespace {

const QString correctedSuffix = QStringLiteral("_corrected");

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The input's stem, short enough that "<stem>_corrected_<UUID>.png" fits a file name.
QString stem(const QString &input)
{
    const qsizetype room = FileNameBytes::maximum - (correctedSuffix.size() + 1 + 36 + 4);
    return FileNameBytes::prefixWithin(QFileInfo(input).completeBaseName(), room);
}

} // namespace

const QSet<QString> &allowedExtensions()
{
    static const QSet<QString> extensions {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("tif"),
        QStringLiteral("tiff")};
    return extensions;
}

QStringList filteredURLs(const QStringList &candidates, const QStringList &existing)
{
    return BatchFiles::filteredURLs(candidates, existing, allowedExtensions());
}

QString defaultOutputDirectory()
{
    return correctedDocumentsFolder();
}

QString outputURL(const QString &input, const std::optional<QString> &directory)
{
    return directory.value_or(defaultOutputDirectory()) + QLatin1Char('/') + stem(input) + correctedSuffix
        + QStringLiteral(".png");
}

QString writeOutput(const QByteArray &data, const QString &input, const std::optional<QString> &directory,
    const CancellationToken &token)
{
    token.throwIfCancelled();
    const QString target = outputURL(input, directory);
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileOperationError(folder, EACCES, QString::fromLocal8Bit(std::strerror(EACCES)));
    const QString temporary = folder + QStringLiteral("/.scan-") + uuid() + QStringLiteral(".tmp");
    struct Cleanup
    {
        QString path;
        ~Cleanup() { QFile::remove(path); }
    } cleanup {temporary};
    {
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(data) != data.size() || !file.flush())
            throw FileOperationError(temporary, EIO, file.errorString());
    }
    token.throwIfCancelled();
    QString candidate = target;
    for (;;) {
        try {
            FileOperations::moveNoReplace(temporary, candidate);
        } catch (const FileOperationError &error) {
            if (error.errorNumber() != EEXIST)
                throw;
            candidate = folder + QLatin1Char('/') + stem(input) + correctedSuffix + QLatin1Char('_') + uuid()
                + QStringLiteral(".png");
            continue;
        }
        break;
    }
    if (token.isCancelled()) {
        QFile::remove(candidate);
        throw CancellationError();
    }
    return candidate;
}

QList<ItemResult> run(const QStringList &inputs, int laneCount, const CancellationToken &token, const Process &process,
    const ItemProgress &onItemProgress)
{
    const auto keep = [](ItemResult &result, const ProcessOutcome &outcome) {
        result.detected = outcome.detected;
        return outcome.output;
    };
    return BatchFiles::run<ItemResult>(inputs, laneCount, token, process, keep, onItemProgress);
}

Summary summary(const QList<ItemResult> &results)
{
    Summary counts;
    for (const ItemResult &result : results) {
        if (result.isSucceeded()) {
            ++counts.succeededCount;
            if (result.detected)
                ++counts.detectedCount;
        } else {
            ++counts.failedCount;
        }
    }
    return counts;
}

} // namespace MacDocumentScanBatchEngine
