#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "shared/components/ToolScreenError.h"

class DesktopImageImportSession;
class ImageToPDFOptionsCard;
class ImageToPDFPageListCard;
class ImageToPDFState;
class MacFileImportInbox;
class MacImageImportCard;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QLabel;
class QScrollArea;
class ToolWaitHost;

// The images-to-PDF screen: images come in through the import card (pickers, drops and
// hand-overs from other tools), are put in page order, and become one PDF with the chosen
// quality, paper and margin. The PDF is recorded in the history and shown in the result card.
// What the screen knows and does lives in ImageToPDFState; the view draws it.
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

    ImageToPDFState &state() const { return *m_state; }
    const std::optional<ProcessingError> &error() const { return m_error.error(); }
    // A run is going or the import card is reading images.
    bool isBusy() const;

    MacImageImportCard *importCard() const { return m_importCard; }

    // Builds the PDF of the listed pages with the chosen layout, unless the screen is busy.
    void generatePDF();

    QSize sizeHint() const override;

private:
    // After every change of the list: the screen follows.
    void listChanged();
    void refresh();
    void refreshBusy();
    void revealResult();

    ImageToPDFState *m_state = nullptr;
    ToolScreenError m_error;

    QScrollArea *m_scroll = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    MacImageImportCard *m_importCard = nullptr;
    QLabel *m_emptyHint = nullptr;
    ImageToPDFPageListCard *m_pageListCard = nullptr;
    ImageToPDFOptionsCard *m_optionsCard = nullptr;
    PrimaryToolActionButton *m_generateButton = nullptr;
    ProcessingResultCard *m_resultCard = nullptr;
};
