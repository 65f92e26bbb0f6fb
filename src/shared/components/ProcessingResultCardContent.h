#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include "shared/components/DocumentExportSheet.h"
#include "shared/components/MacResultQuickLookSheet.h"
#include "shared/components/PDFPreviewSheetItem.h"
#include "shared/components/ProcessingResultCardInput.h"
#include "shared/components/ResultPDFSheet.h"
#include "shared/components/ShareSheet.h"

class QLabel;
class QVBoxLayout;
class ResultActionButton;
class ResultNotice;
class ResultCompareSwitch;

// What the result card draws, with its state: the heading, the result/original switch, the
// preview of one result or the grid of several, Quick Look, the actions and the message after
// a save. The card builds a new one for every new list of results, so the state starts over.
class ProcessingResultCardContent final : public QWidget
{
    Q_OBJECT

public:
    explicit ProcessingResultCardContent(ProcessingResultCardInput input, QWidget *parent = nullptr);
    // Closes the sheets and the menu this content opened.
    ~ProcessingResultCardContent() override;

    const QStringList &paths() const { return m_input.paths; }
    const std::optional<QString> &inputPath() const { return m_input.inputPath; }
    // `title` is a localization key or a ready text.
    void setTitle(const QString &title);
    QString titleText() const;
    // Shows `notice` under the heading, or none.
    void setNotice(const std::optional<ProcessingError> &notice);
    ResultNotice *notice() const { return m_notice; }

    // State.
    bool isShowingQuickLook() const { return !m_quickLook.isNull(); }
    MacResultQuickLookSheet *quickLookSheet() const { return m_quickLook; }
    bool isSaved() const { return m_isSaved; }
    const std::optional<QString> &message() const { return m_message; }
    bool showsOriginal() const { return m_showsOriginal; }
    void setShowsOriginal(bool showsOriginal);
    const std::optional<PDFPreviewSheetItem> &previewingPDF() const { return m_previewingPDF; }
    ResultPDFSheet *pdfSheet() const { return m_pdfSheet; }
    bool isShowingExportPicker() const { return m_isShowingExportPicker; }

    // Whether any result is a PDF or a file of no previewable kind.
    bool hasDocumentResult() const;
    // The size of the file as the desktop writes it; "0 KB" when it cannot be read.
    static QString fileSize(const QString &path);

    // The preview shown: a ResultSinglePreview or a ResultGridView.
    QWidget *preview() const { return m_preview; }
    ResultCompareSwitch *compareSwitch() const { return m_compare; }
    // The open share menu, or null.
    ShareSheet *shareMenu() const { return m_shareMenu; }

    // Actions, as their buttons run them.
    void showQuickLook();
    void saveToDisk();
    void share();
    void revealInFinder();
    void openPDF(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildActions(QVBoxLayout *layout);
    void rebuildPreview();
    void exportFinished(DocumentExportOutcome outcome);
    void showMessage(const QString &message, bool saved);

    ProcessingResultCardInput m_input;

    QPointer<MacResultQuickLookSheet> m_quickLook;
    bool m_isSaved = false;
    std::optional<QString> m_message;
    bool m_showsOriginal = false;
    std::optional<PDFPreviewSheetItem> m_previewingPDF;
    QPointer<ResultPDFSheet> m_pdfSheet;
    bool m_isShowingExportPicker = false;

    QLabel *m_titleLabel = nullptr;
    ResultNotice *m_notice = nullptr;
    ResultCompareSwitch *m_compare = nullptr;
    QVBoxLayout *m_previewSlot = nullptr;
    QWidget *m_preview = nullptr;
    ResultActionButton *m_save = nullptr;
    ResultActionButton *m_share = nullptr;
    QWidget *m_messageRow = nullptr;
    QLabel *m_messageIcon = nullptr;
    QLabel *m_messageText = nullptr;
    QPointer<ShareSheet> m_shareMenu;
};
