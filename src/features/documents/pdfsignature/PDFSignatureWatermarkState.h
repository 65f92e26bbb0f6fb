#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/documents/pdfsignature/PDFSignatureWatermarkRegistration.h"
#include "features/documents/pdfsignature/PDFStampOptions.h"
#include "platform/ui/HapticFeedback.h"

class ProcessingHistoryStore;

// The state of the signature and watermark screen, without widgets: the working copy of one
// PDF, the watermark options, the signature and its placement, and the run that stamps the copy
// off the GUI thread and records the output. Every change that alters what a run would write
// clears the shown result. GUI thread only.
class PDFSignatureWatermarkState final : public QObject
{
    Q_OBJECT

public:
    static QString toolID() { return QString::fromLatin1(PDFSignatureWatermarkRegistration::id); }
    // The largest picture taken as a signature, in pixels.
    static constexpr qint64 maximumPicturePixels = 100'000'000;

    // Copies and outputs go into `outputFolder` ("Processed Files" when empty). `history` must
    // outlive every run this state starts.
    explicit PDFSignatureWatermarkState(
        ProcessingHistoryStore &history, const QString &outputFolder = {}, QObject *parent = nullptr);

    const QString &inputPath() const { return m_inputPath; }
    // The name of the file the input was copied from.
    const QString &inputFileName() const { return m_inputFileName; }
    const QString &watermark() const { return m_watermark; }
    double watermarkOpacity() const { return m_watermarkOpacity; }
    double watermarkSize() const { return m_watermarkSize; }
    PDFWatermarkPosition watermarkPosition() const { return m_watermarkPosition; }
    PDFWatermarkColor watermarkColor() const { return m_watermarkColor; }
    bool repeatsOnEveryPage() const { return m_repeatsOnEveryPage; }
    const QImage &signature() const { return m_signature; }
    const std::optional<SignatureRelativePlacement> &signaturePlacement() const { return m_signaturePlacement; }
    bool signatureOnLastPageOnly() const { return m_signatureOnLastPageOnly; }
    const std::optional<QString> &stampPickerItem() const { return m_stampPickerItem; }
    bool isProcessing() const { return m_processing; }
    const QString &resultPath() const { return m_resultPath; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    // Looked up once, when the state is made.
    const QStringList &watermarkPresets() const { return m_watermarkPresets; }
    const HapticFeedback &haptics() const { return m_haptics; }

    void setWatermark(const QString &text);
    void setWatermarkOpacity(double opacity);
    void setWatermarkSize(double size);
    void setWatermarkPosition(PDFWatermarkPosition position);
    void setWatermarkColor(PDFWatermarkColor color);
    void setRepeatsOnEveryPage(bool repeats);
    void setSignature(const QImage &signature);
    void setSignaturePlacement(const std::optional<SignatureRelativePlacement> &placement);
    void setSignatureOnLastPageOnly(bool lastOnly);
    // A preset chip: its text becomes the watermark, with a light tap.
    void choosePreset(const QString &preset);
    // The signature and its placement go.
    void deleteSignature();
    // A light tap for a chosen colour or quick position.
    void playLightTap() { m_haptics.play(HapticFeedback::Event::light); }

    // The options a run started now would use: opacity and size clamped.
    PDFStampOptions stampOptions() const;

    // Copies `path` as "stamp-source-<UUID>.pdf" into the output folder and takes it as input;
    // on failure the earlier input stays and the error shows.
    void importPDF(const QString &path);
    // Files handed over or delivered: the first one is imported.
    void deliverFiles(const QStringList &paths);
    void importerCancelled();
    void importerFailed();
    void dismissError();

    // A picked picture file: decoded (orientation applied) and taken as the signature with a
    // medium tap; anything that does not decode changes nothing. The picked item clears after.
    void loadStampPicture(const QString &path);
    // The last saved signature, taken with a light tap.
    void applyLastSignature(const QImage &image);

    // False without an input or while a run is going.
    bool processAsync();

Q_SIGNALS:
    void changed();
    void processed();

private:
    void applySignature(const QImage &image, HapticFeedback::Event event);
    void clearResult();

    ProcessingHistoryStore &m_history;
    QString m_outputFolder;
    QString m_inputPath;
    QString m_inputFileName;
    QString m_watermark;
    double m_watermarkOpacity = 0.25;
    double m_watermarkSize = 0.09;
    PDFWatermarkPosition m_watermarkPosition = PDFWatermarkPosition::center;
    PDFWatermarkColor m_watermarkColor = PDFWatermarkColor::red;
    bool m_repeatsOnEveryPage = true;
    QImage m_signature;
    std::optional<SignatureRelativePlacement> m_signaturePlacement;
    bool m_signatureOnLastPageOnly = true;
    std::optional<QString> m_stampPickerItem;
    bool m_processing = false;
    QString m_resultPath;
    std::optional<ProcessingError> m_error;
    QStringList m_watermarkPresets;
    HapticFeedback m_haptics;
};
