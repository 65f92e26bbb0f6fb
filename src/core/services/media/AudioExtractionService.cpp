/*
 * Writes a video's sound to a uniquely named file in the exporter's folder. The final path is
 * settled first, the transcoder then fills a temporary file, and a commit gives it the final name
 * only once the outcome is done. Failures of the transcoder and of the commit both leave as
 * ProcessingError.
 */
#include "core/services/media/AudioExtractionService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileNameBytes.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/OutputFile.h"
#include "platform/media/VideoTranscoder.h"

AudioExtractionService::AudioExtractionService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

QString AudioExtractionService::outputName(const QString &path, AudioExportFormat format)
{
    const QString suffix = QStringLiteral("-audio-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QLatin1Char('.') + AudioExportFormats::fileExtension(format);
    QString stem = QFileInfo(path).completeBaseName();
    stem.replace(QLatin1Char('/'), QLatin1Char('-'));
    // Only the stem is shortened: an M4A suffix takes 7 + 36 + 4 = 47 bytes, so of 255 bytes the
    // stem keeps at most 208, and the UUID and extension stay whole.
    return FileNameBytes::prefixWithin(stem, FileNameBytes::maximum - suffix.toUtf8().size()) + suffix;
}

QString AudioExtractionService::extractAudio(const QString &path, AudioExportFormat format) const
{
    const QDir folder(m_exporter.directoryPath());
    const QString output = folder.filePath(outputName(path, format));
    OutputFile partial(output);
    VideoTranscoder::Outcome outcome;
    try {
        outcome = VideoTranscoder::extractAudio(path, partial.temporaryPath(), format == AudioExportFormat::wav);
    } catch (...) {
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }
    // Must come before the commit, or an incomplete file would get the final name.
    if (outcome.status != VideoTranscoder::Status::done) {
        if (outcome.status == VideoTranscoder::Status::noAudio)
            throw ProcessingError(ProcessingError::Kind::noAudioTrack);
        if (outcome.status == VideoTranscoder::Status::unreadable)
            throw ProcessingError::unreadableFile(path);
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }
    try {
        partial.commit();
    } catch (const FileOperationError &) {
        throw ProcessingError::from(std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
    }
    return output;
}
