#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "core/services/processing/ErrorChannel.h"
#include "core/services/processing/ProcessingError.h"
#include "features/conversion/textencoding/EncodingSample.h"
#include "features/conversion/textencoding/TextEncodingConverterRegistration.h"
#include "platform/ui/HapticFeedback.h"

class ProcessingHistoryStore;

// What the text encoding screen knows and does, without widgets: the chosen file, its samples,
// the source and target encodings, the preview, and runs that write a converted copy recorded
// in the history. Reading the samples and converting run off the GUI thread; only the newest
// file's samples land, and a result lands only while the state exists. GUI thread only.
class TextEncodingConverterState final : public QObject
{
    Q_OBJECT

public:
    static inline const QString toolID = QString::fromLatin1(TextEncodingConverterRegistration::id);

    explicit TextEncodingConverterState(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ~TextEncodingConverterState() override;

    // Takes `path` and reads its samples; the source follows what they recommend.
    void selectFile(const QString &path);
    // A sample card was chosen: its encoding becomes the source.
    void selectSample(SupportedEncoding encoding);
    void setSourceEncoding(SupportedEncoding encoding);
    void setTargetEncoding(SupportedEncoding encoding);
    // Writes the converted copy; ignored without a file, for an empty one or while a run is under way.
    void convert();

    const std::optional<QString> &fileURL() const { return m_fileURL; }
    SupportedEncoding sourceEncoding() const { return m_sourceEncoding; }
    SupportedEncoding targetEncoding() const { return m_targetEncoding; }
    const QString &previewText() const { return m_previewText; }
    const QList<EncodingSample> &samples() const { return m_samples; }
    const std::optional<QString> &resultURL() const { return m_resultURL; }
    bool isProcessing() const { return m_isProcessing; }
    bool isLoading() const { return m_isLoading; }
    // The chosen file holds no byte: any encoding reads it, as nothing.
    bool isFileEmpty() const { return m_isFileEmpty; }
    const HapticFeedback &haptics() const { return m_haptics; }
    // A conversion failed, or the chosen file could not be taken.
    ErrorChannel &errors() { return m_errors; }
    const ErrorChannel &errors() const { return m_errors; }

signals:
    // A new file is being read: the result is gone and the screen waits.
    void loadingStarted();
    // The samples, an encoding, the preview, a run or its result changed.
    void changed();

private:
    struct Selection;

    void finishSelection(quint64 generation, const Selection &selection);
    void loadPreview();

    ProcessingHistoryStore &m_history;
    std::optional<QString> m_fileURL;
    SupportedEncoding m_sourceEncoding = SupportedEncoding::gb18030;
    SupportedEncoding m_targetEncoding = SupportedEncoding::utf8;
    QString m_previewText;
    QList<EncodingSample> m_samples;
    std::optional<QString> m_resultURL;
    bool m_isProcessing = false;
    bool m_isLoading = false;
    bool m_isFileEmpty = false;
    quint64 m_generation = 0;
    HapticFeedback m_haptics;
    ErrorChannel m_errors {this};
};
