/*
 * Keeps the editable options and turns them, with a working copy of a PDF, into one stamped file.
 * Setters store a value and go through clearResult, which drops the shown result and emits
 * changed, the signal the view redraws on. processAsync takes a snapshot of the fields, runs
 * PDFStampService in a background call and handles the outcome back in this object, where
 * RunCompletion is given the history and the new file. m_processing admits one run at a time.
 */
#include "features/documents/pdfsignature/PDFSignatureWatermarkState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/documents/pdfsignature/PDFStampService.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"
#include "platform/threading/BackgroundCall.h"

namespace {

FileExportService exporterFor(const QString &chosen)
{
    // An empty folder selects the live export service. Each call builds its own instance, so the
    // background run shares none with this object.
    return chosen.isEmpty() ? FileExportService::live() : FileExportService(chosen);
}

} // namespace

PDFSignatureWatermarkState::PDFSignatureWatermarkState(
    ProcessingHistoryStore &history, const QString &outputFolder, QObject *parent)
    : QObject(parent)
    , m_history(history)
    , m_outputFolder(outputFolder)
{
    for (const char *key : {"pdf-stamp.preset.business-only", "pdf-stamp.preset.confidential",
             "pdf-stamp.preset.sample", "pdf-stamp.preset.qualification"})
        m_watermarkPresets += AppLocalization::string(QString::fromLatin1(key));
}

// Emits even when there was no result, because the setters rely on it as their only notification;
// each stores its value first so that listeners read the new one.
void PDFSignatureWatermarkState::clearResult()
{
    m_resultPath.clear();
    Q_EMIT changed();
}

void PDFSignatureWatermarkState::setWatermark(const QString &text)
{
    m_watermark = text;
    clearResult();
}

void PDFSignatureWatermarkState::setWatermarkOpacity(double opacity)
{
    m_watermarkOpacity = opacity;
    clearResult();
}

void PDFSignatureWatermarkState::setWatermarkSize(double size)
{
    m_watermarkSize = size;
    clearResult();
}

void PDFSignatureWatermarkState::setWatermarkPosition(PDFWatermarkPosition position)
{
    m_watermarkPosition = position;
    clearResult();
}

void PDFSignatureWatermarkState::setWatermarkColor(PDFWatermarkColor color)
{
    m_watermarkColor = color;
    clearResult();
}

void PDFSignatureWatermarkState::setRepeatsOnEveryPage(bool repeats)
{
    m_repeatsOnEveryPage = repeats;
    clearResult();
}

void PDFSignatureWatermarkState::setSignature(const QImage &signature)
{
    m_signature = signature;
    clearResult();
}

void PDFSignatureWatermarkState::setSignaturePlacement(const std::optional<SignatureRelativePlacement> &placement)
{
    m_signaturePlacement = placement;
    clearResult();
}

void PDFSignatureWatermarkState::setSignatureOnLastPageOnly(bool lastOnly)
{
    m_signatureOnLastPageOnly = lastOnly;
    clearResult();
}

void PDFSignatureWatermarkState::choosePreset(const QString &preset)
{
    m_watermark = preset;
    m_haptics.play(HapticFeedback::Event::light);
    clearResult();
}

void PDFSignatureWatermarkState::deleteSignature()
{
    m_signature = QImage();
    // Without this the next signature would inherit the placement of the deleted one.
    m_signaturePlacement.reset();
    clearResult();
}

PDFStampOptions PDFSignatureWatermarkState::stampOptions() const
{
    PDFStampOptions options;
    options.watermark = m_watermark;
    // Raised to the lower bound first, then lowered to the upper one.
    options.opacity = std::min(std::max(m_watermarkOpacity, 0.05), 0.8);
    // For example 0.2 becomes 0.16 and 0.01 becomes 0.03, while 0.09 passes unchanged.
    options.relativeFontSize = std::min(std::max(m_watermarkSize, 0.03), 0.16);
    options.position = m_watermarkPosition;
    options.watermarkColor = m_watermarkColor;
    options.repeatsOnEveryPage = m_repeatsOnEveryPage;
    // The stamp option has the opposite sense of the setting, hence the negation.
    options.repeatsSignatureOnEveryPage = !m_signatureOnLastPageOnly;
    options.signaturePlacement = m_signaturePlacement;
    return options;
}

void PDFSignatureWatermarkState::importPDF(const QString &path)
{
    try {
        const QString destination
            = QDir(exporterFor(m_outputFolder).directoryPath())
                  .filePath(QStringLiteral("stamp-source-") + ScratchSpace::newUUIDString() + QStringLiteral(".pdf"));
        // The copy comes before the assignments, so when it throws, the earlier input, its name
        // and its result are still in place. The UUID in the name keeps imports from overwriting
        // each other.
        FileOperations::copyFile(path, destination);
        m_inputPath = destination;
        m_inputFileName = QFileInfo(path).fileName();
        m_resultPath.clear();
    } catch (...) {
        m_error = ProcessingError::unreadableFile(path);
    }
    Q_EMIT changed();
}

void PDFSignatureWatermarkState::deliverFiles(const QStringList &paths)
{
    if (!paths.isEmpty())
        importPDF(paths.first());
}

void PDFSignatureWatermarkState::importerCancelled()
{
    m_error.reset();
    Q_EMIT changed();
}

void PDFSignatureWatermarkState::importerFailed()
{
    m_error = ProcessingError::unreadableFile(QString());
    Q_EMIT changed();
}

void PDFSignatureWatermarkState::dismissError()
{
    m_error.reset();
    Q_EMIT changed();
}

// Does not emit changed: both callers do so themselves once they are finished.
void PDFSignatureWatermarkState::applySignature(const QImage &image, HapticFeedback::Event event)
{
    m_signature = image;
    m_resultPath.clear();
    m_haptics.play(event);
}

void PDFSignatureWatermarkState::loadStampPicture(const QString &path)
{
    m_stampPickerItem = path;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // size() does not decode the pixels, so an oversized picture is refused before that cost is
    // paid. The product is taken in 64 bits: 50,000 by 50,000 is 2.5 billion, more than a 32-bit
    // int holds.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() <= maximumPicturePixels) {
        const QImage image = reader.read();
        if (!image.isNull())
            applySignature(image, HapticFeedback::Event::medium);
    }
    // Picking the same picture again counts as a new pick.
    m_stampPickerItem.reset();
    Q_EMIT changed();
}

void PDFSignatureWatermarkState::applyLastSignature(const QImage &image)
{
    if (image.isNull())
        return;
    applySignature(image, HapticFeedback::Event::light);
    Q_EMIT changed();
}

bool PDFSignatureWatermarkState::processAsync()
{
    if (m_inputPath.isEmpty() || m_processing)
        return false;
    m_processing = true;
    // The run works on copies taken here, so edits made while it is going do not reach the
    // background thread.
    const QString input = m_inputPath;
    const PDFStampOptions options = stampOptions();
    const QImage signature = m_signature;
    const QString watermark = m_watermark;
    const QString chosenFolder = m_outputFolder;
    Q_EMIT changed();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [input, options, signature, watermark, chosenFolder] {
            return PDFStampService::stamp(input, watermark, signature, exporterFor(chosenFolder), options);
        },
        [this](const ProcessingOutcome<QString> &result) {
            if (!result.hasValue()) {
                m_error = processingFailure(result);
            } else {
                const QString &path = result.value();
                const auto completion
                    = RunCompletion::complete(m_history, {path}, toolID(), RefusedRecordPolicy::keepUnshownAndSay);
                // The two are tested separately, so a completion that has both a kept file and an
                // error is handled as well.
                if (completion.kept)
                    m_resultPath = path;
                if (completion.error)
                    m_error = completion.error;
            }
            // Cleared before both signals, so listeners see the run as finished; changed goes
            // first and processed last.
            m_processing = false;
            Q_EMIT changed();
            Q_EMIT processed();
        });
    return true;
}

#include "moc_PDFSignatureWatermarkState.cpp"
