#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "features/conversion/imageformat/ImageFormatConversionState.h"
#include "shared/components/ToolScreenError.h"

class ImageFormatConversionResults;
class ImageFormatProcessingControls;
class ImageFormatSelectionSummary;
class MacImageImportCard;
class ProcessingHistoryStore;
class QBoxLayout;
class QVBoxLayout;
class ToolWaitHost;

// The screen of the format conversion tool ("image-format"): images come in through the image
// import card, one of four output formats is chosen, and a run converts every image into the
// "Processed Files" folder, records each output in the history and shows the results. What it
// knows and does is in ImageFormatConversionState; this builds the widgets from it.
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

    ImageFormatConversionState &state() const { return *m_state; }
    // Hands the loaded images to the images-to-PDF tool and asks the window to open it.
    void openMergedPDF();

    bool isWideLayout() const { return m_wide; }
    MacImageImportCard *importCard() const { return m_importCard; }
    ToolWaitHost *waitHost() const { return m_waitHost; }
    ImageFormatProcessingControls *processingControls() const { return m_controls; }
    // Null while nothing is loaded.
    ImageFormatSelectionSummary *selectionSummary() const;
    // Null while there are no results.
    ImageFormatConversionResults *conversionResults() const;
    ProcessingErrorView *errorView() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showInputs();
    void showError();
    void rebuildSummary();
    void rebuildResults();
    void arrangeWorkspace();
    void updateBusy();

    ImageFormatConversionState *m_state = nullptr;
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
    ToolScreenError m_error {this, QStringLiteral("image-format-error"), [this] { m_state->dismissError(); }};
};
