#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/services/pdf/ImagePDFLayout.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/documents/imagestopdf/ImageToPDFPageList.h"
#include "shared/components/ToolScreenError.h"

class DesktopImageImportSession;
class ImageToPDFOptionsCard;
class ImageToPDFPageListCard;
class MacFileImportInbox;
class MacImageImportCard;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QLabel;
class QScrollArea;
class ToolWaitHost;
class ImageToPDFRunner;

// The images-to-PDF screen: images come in through the import card (pickers, drops and
// hand-overs from other tools), are put in page order, and become one PDF with the chosen
// quality, paper and margin. The PDF is recorded in the history and shown in the result card.
class ImageToPDFView final : public QWidget
{
    Q_OBJECT

public:
    // The width the screen asks for; the window gives it less when it has less.
    static constexpr int widestContent = 1100;

    // `history` must outlive the screen's runs; `inbox` is the shared one unless given.
    explicit ImageToPDFView(
        ProcessingHistoryStore &history, QWidget *parent = nullptr, MacFileImportInbox *inbox = nullptr);
    // The list starts with `initialImagePaths`, read in place, in that order.
    ImageToPDFView(ProcessingHistoryStore &history, const QStringList &initialImagePaths, QWidget *parent = nullptr,
        MacFileImportInbox *inbox = nullptr);
    ~ImageToPDFView() override;

    const ImageToPDFPageList &pageList() const { return m_pages; }
    ImagePDFLayout layout() const;
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    const std::optional<ProcessingError> &error() const { return m_error.error(); }
    bool isProcessing() const;
    bool isBusy() const;

    MacImageImportCard *importCard() const { return m_importCard; }

    // Builds the PDF of the listed pages with the chosen layout.
    void generatePDF();

    QSize sizeHint() const override;

private:
    void importSession(const std::shared_ptr<DesktopImageImportSession> &session, bool append);
    // After every change of the list: the result goes, the screen follows.
    void listChanged();
    void refresh();
    void refreshBusy();
    void finishRun(const ProcessingOutcome<QString> &outcome);
    void showError(const ProcessingError &error);
    void clearError();

    ImageToPDFPageList m_pages;
    std::optional<QString> m_resultPath;
    ToolScreenError m_error {this, QStringLiteral("image-to-pdf-error")};

    ImageToPDFRunner *m_runner = nullptr;
    QScrollArea *m_scroll = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    MacImageImportCard *m_importCard = nullptr;
    QLabel *m_emptyHint = nullptr;
    ImageToPDFPageListCard *m_pageListCard = nullptr;
    ImageToPDFOptionsCard *m_optionsCard = nullptr;
    PrimaryToolActionButton *m_generateButton = nullptr;
    ProcessingResultCard *m_resultCard = nullptr;
};
