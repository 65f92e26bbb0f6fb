#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "core/services/pdf/PDFPageRange.h"
#include "core/services/processing/ProcessingError.h"
#include "features/documents/pdfmergesplit/PDFMergeSplitRegistration.h"
#include "shared/pdf/PDFPageScreen.h"
#include "platform/ui/HapticFeedback.h"

class ProcessingHistoryStore;

using PDFMergeSplitSource = PDFWorkingCopy;

// The state and operations of the merge-and-split screen, without widgets. Merge joins
// the listed copies in order; split cuts the one copy by the ranges of `rangesText`, which
// the page selection and the quick choices keep in step. Copies, runs and the ZIP leave
// the GUI thread; their results come back through `changed`. GUI thread only.
class PDFMergeSplitModel final : public QObject
{
    Q_OBJECT

public:
    enum class Mode { merge, split };

    struct Hooks
    {
        // Before part `index` (0-based) of a split is written; may throw.
        std::function<void(int index)> beforeSplitPart;
        // On the render worker, before a thumbnail preload draws its first page.
        std::function<void()> beforeThumbnails;
    };

    static QString toolID() { return QString::fromLatin1(PDFMergeSplitRegistration::id); }

    // Outputs go into `outputFolder` ("Processed Files" when empty). `history` must outlive
    // every run this model starts.
    explicit PDFMergeSplitModel(
        ProcessingHistoryStore &history, const QString &outputFolder = {}, Hooks hooks = {}, QObject *parent = nullptr);
    ~PDFMergeSplitModel() override;

    Mode mode() const { return m_mode; }
    // A change empties the files and results and resets the page selection.
    void setMode(Mode mode);

    const QList<PDFMergeSplitSource> &files() const { return m_files; }
    const QString &rangesText() const { return m_rangesText; }
    const QSet<int> &selectedPages() const { return m_selectedPages; }
    const QStringList &resultPaths() const { return m_resultPaths; }
    const QList<PDFPageRange> &processedRanges() const { return m_processedRanges; }
    const QString &zipArchivePath() const { return m_zipArchivePath; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    // Said beside the results, which stand: the history could not record them.
    const std::optional<ProcessingError> &resultNotice() const { return m_resultNotice; }
    bool isImporting() const { return m_screen.isImporting(); }
    bool isProcessing() const { return m_processing; }
    bool isCreatingZip() const { return m_creatingZip; }
    bool isBusy() const { return isImporting() || m_processing || m_creatingZip; }
    const std::optional<int> &previewPageIndex() const { return m_previewPageIndex; }
    // A success for every recorded run and every archive made.
    const HapticFeedback &haptics() const { return m_haptics; }
    // The folder holding the working copies; gone with the model once no run holds it.
    QString scratchFolder() const { return m_screen.scratchFolder(); }

    // Copies `paths` off the GUI thread; in split mode only the first. False while busy.
    bool importPDFs(const QStringList &paths);
    // Files handed over from outside: several while splitting switch to merge first.
    bool deliverFiles(const QStringList &paths);
    void importerCancelled();
    void importerFailed();
    void dismissError();

    void moveUp(int row);
    void moveDown(int row);
    void removeFile(int row);
    void clearFiles();

    // Pages of the split input; 0 when there is none or it does not open.
    int splitPageCount() const;

    void tapPage(int page);
    void chooseEachPage();
    // Groups of `step` pages; 5 is offered only from five pages on.
    void chooseEvery(int step);
    void chooseOdd();
    void chooseEven();
    void chooseAllAsOne();
    void chooseNone();
    // Typed text: kept as typed; the selection follows when it parses.
    void setRangesText(const QString &text);
    bool hasValidSplitRanges() const;
    // The split ranges of `rangesText`. Throws ProcessingError: invalidPDF without an input,
    // why the input does not open, invalidPageRange.
    QList<PDFPageRange> parseRanges() const;
    void syncSelectedPagesFromText(const QString &text);

    void setPreviewPageIndex(std::optional<int> index);
    // Renders page `index` of the split input at 600 x 800 points on the render worker;
    // `previewRendered` brings it (a null image when the page does not draw).
    void renderPreview(int index);

    // Pixels per point of the thumbnails and the preview.
    void setDevicePixelRatio(double ratio) { m_screen.setDevicePixelRatio(ratio); }
    // The cached thumbnail of 0-based page `index`; null when there is none yet.
    QImage thumbnail(int index) const { return m_screen.thumbnails().image(index); }
    // Page `index` is too large to draw: it shows no thumbnail, and says so.
    bool thumbnailTooLarge(int index) const { return m_screen.thumbnails().isTooLarge(index); }
    int thumbnailCount() const { return m_screen.thumbnails().count(); }
    // The 0-based pages of the split input the strip shows, the most wanted first: their
    // missing thumbnails are drawn next on the render worker, within the cache's budget, and
    // kept only while that file is still the input when they arrive.
    void showSplitThumbnails(const QList<int> &pages) { m_screen.thumbnails().show(pages); }

    // False when there is nothing to run or a run is going.
    bool processAsync();
    // False without results or while an archive is being made.
    bool createZipArchive();

    // "1-3, 5, 7-8, 10": runs of consecutive pages, ascending.
    static QString formatRanges(const QSet<int> &pages);
    // "1-2, 3-4, 5" for step 2 over 5 pages.
    static QString groupedRanges(int step, int pageCount);

Q_SIGNALS:
    void changed();
    // A run ended, recorded or failed.
    void processed();
    void zipFinished();
    void imported();
    // A preload ended; `kept` is false when the input changed meanwhile.
    void thumbnailsFinished(bool kept);
    void previewRendered(int index, const QImage &image);

private:
    void clearResults();
    void resetSplitSelection();
    void applySelection(const QSet<int> &pages, const QString &text);
    void applyImport(const QList<PDFMergeSplitSource> &copies, const QStringList &given);

    ProcessingHistoryStore &m_history;
    QString m_outputFolder;
    Hooks m_hooks;
    PDFPageScreen m_screen;

    Mode m_mode = Mode::merge;
    QList<PDFMergeSplitSource> m_files;
    QString m_rangesText = QStringLiteral("1");
    QSet<int> m_selectedPages;
    QStringList m_resultPaths;
    QList<PDFPageRange> m_processedRanges;
    QString m_zipArchivePath;
    std::optional<ProcessingError> m_error;
    std::optional<ProcessingError> m_resultNotice;
    std::optional<int> m_previewPageIndex;
    bool m_processing = false;
    bool m_creatingZip = false;
    HapticFeedback m_haptics;
};
