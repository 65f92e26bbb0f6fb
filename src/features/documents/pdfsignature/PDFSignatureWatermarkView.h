#pragma once

#include <QWidget>

#include "shared/components/ToolScreenError.h"
#include "features/documents/pdfsignature/PDFSignatureWatermarkState.h"

class DocumentImportActionButton;
class MacFileImportInbox;
class MacFileImportInboxConsumer;
class PDFWatermarkLivePreview;
class PrimaryToolActionButton;
class ProcessingResultCard;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class ToolSurfaceCard;
class ToolWaitHost;

// The signature and watermark screen: one PDF in, a text watermark with its options, a
// signature drawn on the pad, picked as a picture or taken from the last one, placed on the live
// preview, and the export of the stamped PDF. The state and the run live in
// `PDFSignatureWatermarkState`; the screen shows it and forwards the user's actions.
class PDFSignatureWatermarkView final : public QWidget
{
    Q_OBJECT

public:
    static QString toolID() { return PDFSignatureWatermarkState::toolID(); }

    // Copies and outputs go into `outputFolder` ("Processed Files" when empty).
    explicit PDFSignatureWatermarkView(ProcessingHistoryStore &history, QWidget *parent = nullptr,
        MacFileImportInbox *inbox = nullptr, const QString &outputFolder = {});

    PDFSignatureWatermarkState &state() { return *m_state; }
    PDFWatermarkLivePreview *preview() const { return m_preview; }

    QSize sizeHint() const override { return {900, 900}; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildOptions(QWidget *parent);
    QWidget *buildSignatureCard(QWidget *parent);
    void pickPDF();
    void openRecentImport();
    void openPad();
    void pickPicture();
    QImage lastSignature() const;
    void refresh();

    ProcessingHistoryStore &m_history;
    PDFSignatureWatermarkState *m_state;
    ToolScreenError m_error;
    MacFileImportInboxConsumer *m_inbox = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    DocumentImportActionButton *m_importButton = nullptr;
    QWidget *m_group = nullptr;
    QLabel *m_fileName = nullptr;
    PDFWatermarkLivePreview *m_preview = nullptr;
    QLineEdit *m_text = nullptr;
    QList<QPushButton *> m_presets;
    QWidget *m_options = nullptr;
    QButtonGroup *m_positions = nullptr;
    QButtonGroup *m_colors = nullptr;
    QSlider *m_size = nullptr;
    QLabel *m_sizeLabel = nullptr;
    QSlider *m_opacity = nullptr;
    QLabel *m_opacityLabel = nullptr;
    QCheckBox *m_everyPage = nullptr;
    QPushButton *m_draw = nullptr;
    QPushButton *m_last = nullptr;
    QWidget *m_signatureCard = nullptr;
    QLabel *m_signatureImage = nullptr;
    QWidget *m_customRow = nullptr;
    QCheckBox *m_lastPageOnly = nullptr;
    PrimaryToolActionButton *m_exportButton = nullptr;
    ProcessingResultCard *m_resultCard = nullptr;
};
