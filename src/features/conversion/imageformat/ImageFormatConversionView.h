#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "core/services/files/DesktopImageImportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/conversion/imageformat/ImageFormatConversionEntry.h"
#include "features/conversion/images/ImageOutputFormat.h"

struct ImageFormatConversionResult;
class ImageFormatConversionResults;
class ImageFormatProcessingControls;
class ImageFormatSelectionSummary;
class MacImageImportCard;
class ProcessingErrorView;
class ProcessingHistoryStore;
class QBoxLayout;
class QVBoxLayout;
class ToolWaitHost;

// The screen of the format conversion tool ("image-format"): images come in through the image
// import card, one of four output formats is chosen, and a run converts every image into the
// "Processed Files" folder, records each output in the history and shows the results.
class ImageFormatConversionView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumImages = 30;
    // Wider than this, the controls get a column of their own.
    static constexpr int wideLayoutThreshold = 850;
    static constexpr int controlsColumnWidth = 330;

    // The tint of the selection and format cards.
    static QColor cardTint();
    static QString toolID();

    explicit ImageFormatConversionView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~ImageFormatConversionView() override;

    // Starts a run over the loaded images in the chosen format; nothing without images or
    // while a run goes.
    void convert();
    // Hands the loaded images to the images-to-PDF tool and asks the window to open it.
    void openMergedPDF();

    const QStringList &inputURLs() const { return m_inputURLs; }
    const std::vector<std::shared_ptr<DesktopImageImportSession>> &desktopImports() const { return m_desktopImports; }
    qint64 existingBytes() const;
    ImageOutputFormat format() const { return m_format; }
    // A change empties the results.
    void setFormat(ImageOutputFormat format);
    const QList<ImageFormatConversionEntry> &results() const { return m_results; }
    bool isProcessing() const { return m_isProcessing; }
    bool isLoading() const { return m_isLoading; }
    bool isBusy() const { return m_isProcessing || m_isLoading; }
    bool isWideLayout() const { return m_wide; }
    // The last run's failure to report (a history save that failed, ...), while it is shown.
    const std::optional<ProcessingError> &error() const { return m_error; }

    MacImageImportCard *importCard() const { return m_importCard; }
    ToolWaitHost *waitHost() const { return m_waitHost; }
    ImageFormatProcessingControls *processingControls() const { return m_controls; }
    // Null while nothing is loaded.
    ImageFormatSelectionSummary *selectionSummary() const;
    // Null while there are no results.
    ImageFormatConversionResults *conversionResults() const;
    ProcessingErrorView *errorView() const;

Q_SIGNALS:
    // A run ended and its results are shown.
    void runFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void handleImport(std::shared_ptr<DesktopImageImportSession> session, bool append);
    void applyRun(const ImageFormatConversionResult &result);
    void showError(const ProcessingError &error);
    void setResults(QList<ImageFormatConversionEntry> results);
    void rebuildSummary();
    void rebuildResults();
    void arrangeWorkspace();
    void updateBusy();

    ProcessingHistoryStore &m_history;
    std::vector<std::shared_ptr<DesktopImageImportSession>> m_desktopImports;
    bool m_isProcessing = false;
    bool m_isLoading = false;
    QStringList m_inputURLs;
    ImageOutputFormat m_format = ImageOutputFormat::jpeg;
    QList<ImageFormatConversionEntry> m_results;
    std::optional<ProcessingError> m_error;
    bool m_wide = false;

    ToolWaitHost *m_waitHost = nullptr;
    QVBoxLayout *m_pageLayout = nullptr;
    MacImageImportCard *m_importCard = nullptr;
    QWidget *m_workspace = nullptr;
    QBoxLayout *m_workspaceLayout = nullptr;
    QWidget *m_leftColumn = nullptr;
    QVBoxLayout *m_leftLayout = nullptr;
    ImageFormatProcessingControls *m_controls = nullptr;
    QPointer<ImageFormatSelectionSummary> m_summary;
    QPointer<ImageFormatConversionResults> m_conversionResults;
    QPointer<ProcessingErrorView> m_errorView;
};
