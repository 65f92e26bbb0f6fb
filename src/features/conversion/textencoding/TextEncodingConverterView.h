#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/textencoding/EncodingSample.h"
#include "platform/ui/HapticFeedback.h"
#include "shared/components/ToolScreenError.h"

class PrimaryToolActionButton;
class ProcessingHistoryStore;
class QComboBox;
class QScrollArea;
class QVBoxLayout;
class ToolWaitHost;

// The screen of the "text-encoding" tool: shows how the start of a text file reads in several
// encodings, lets the user choose the one it was written in, previews it and writes a copy in
// UTF-8, GB 18030 or Big5. Reading the samples, detection and conversion run off the GUI thread.
class TextEncodingConverterView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = QStringLiteral("text-encoding");

    explicit TextEncodingConverterView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~TextEncodingConverterView() override;

    void selectFile(const QString &path);
    void selectSample(SupportedEncoding encoding);
    void setSourceEncoding(SupportedEncoding encoding);
    void setTargetEncoding(SupportedEncoding encoding);
    void convert();
    // What the file importer does when it fails: a cancel clears the error, anything else shows it.
    void importerFailed(bool cancelled);

    const std::optional<QString> &fileURL() const { return m_fileURL; }
    SupportedEncoding sourceEncoding() const { return m_sourceEncoding; }
    SupportedEncoding targetEncoding() const { return m_targetEncoding; }
    const QString &previewText() const { return m_previewText; }
    const QList<EncodingSample> &samples() const { return m_samples; }
    const std::optional<QString> &resultURL() const { return m_resultURL; }
    bool isProcessing() const { return m_isProcessing; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<ProcessingError> &error() const { return m_error.error(); }
    const HapticFeedback &haptics() const { return m_haptics; }

    QSize sizeHint() const override { return {900, 1000}; }

private:
    struct Selection;

    void showFileDialog();
    void finishSelection(quint64 generation, const Selection &selection);
    void loadPreview();
    void rebuild();
    QWidget *buildFileCard();
    QWidget *buildComparisonSection();
    QWidget *buildControls();
    QWidget *buildPreviewCard();
    void refreshResult();
    void refreshWaiting();

    ProcessingHistoryStore &m_history;
    std::optional<QString> m_fileURL;
    SupportedEncoding m_sourceEncoding = SupportedEncoding::gb18030;
    SupportedEncoding m_targetEncoding = SupportedEncoding::utf8;
    QString m_previewText;
    QList<EncodingSample> m_samples;
    std::optional<QString> m_resultURL;
    bool m_isProcessing = false;
    bool m_isLoading = false;
    quint64 m_generation = 0;
    ToolScreenError m_error {this, QStringLiteral("text-encoding-error")};
    HapticFeedback m_haptics;

    ToolWaitHost *m_waitHost = nullptr;
    QScrollArea *m_scroll = nullptr;
    PrimaryToolActionButton *m_chooseButton = nullptr;
    QVBoxLayout *m_sections = nullptr;
    QWidget *m_sectionsHost = nullptr;
    QVBoxLayout *m_resultHost = nullptr;
};
