/*
 * Holds the state of the scan screen: its pages, the recognized text, the ID sheet layout and the
 * exported results. Long work goes through BackgroundCall with copies of its input, and the
 * completion handler updates the members and emits changed. Page edits drop results made from the
 * earlier pages and may restart recognition, where a run number lets only the latest run deliver
 * text. Exported files are offered as results only after recordOutputs has accepted them. Layout
 * choices are keyed by page id, so they follow a page when it moves.
 */
#include "features/documents/scan/ScanAndOCRState.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/documents/scan/IDDocumentScanService.h"
#include "features/documents/scan/ScanPageOutput.h"
#include "platform/files/OutputFile.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// The pages of the picked photos that fit the pixel budget, in the order picked. Sizes come
// from the file headers, so a photo over the budget is never decoded.
QList<ScannedDocumentPage> pagesOfPickedPhotos(const QStringList &paths)
{
    QList<ScannedDocumentPage> pages;
    qint64 total = 0;
    for (const QString &path : paths) {
        const QSize size = QImageReader(path).size();
        if (!size.isValid() || size.isEmpty())
            continue;
        // Widened before multiplying, because 50000 × 50000 already exceeds a 32-bit int.
        const qint64 count = qint64(size.width()) * size.height();
        // Skips just this photo and goes on, so a smaller one later may still fit: with a budget
        // of 100, sizes 60, 50 and 30 keep the first and the third.
        if (total + count > ScanAndOCRState::photoPixelBudget)
            continue;
        const std::optional<QImage> image
            = SharedImageProcessingContext::downsampledImage(path, ScanAndOCRState::pagePixelDimension);
        if (!image || image->isNull())
            continue;
        // The budget counts the pixels stated in the file, not those of the reduced image, and
        // only for photos that could be decoded.
        total += count;
        pages.append(ScannedDocumentPage(*image));
    }
    return pages;
}

} // namespace

ScanAndOCRState::ScanAndOCRState(IDScanMode mode, ProcessingHistoryStore &history, OCRService ocr, QObject *parent)
    : QObject(parent)
    , m_mode(mode)
    , m_history(history)
    , m_ocr(std::move(ocr))
{ }

bool ScanAndOCRState::isBusy() const
{
    // Photo loads are counted rather than flagged because several can overlap; the screen is free
    // again only when the last one has ended.
    return m_pendingInputLoads > 0 || m_isProcessing || m_isExportingImages || m_ocrProgress.has_value();
}

QList<QImage> ScanAndOCRState::pageImages() const
{
    // QImage shares its pixels implicitly, so the list is cheap, and a background job keeps the
    // pictures it was given even if the pages change meanwhile.
    QList<QImage> images;
    for (const ScannedDocumentPage &page : std::as_const(m_pages))
        images.append(page.processedImage);
    return images;
}

void ScanAndOCRState::loadPickedPhotos(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    ++m_pendingInputLoads;
    emit changed();
    // The work captures the paths alone and touches no member; the pages are added in the
    // completion handler.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [paths] { return pagesOfPickedPhotos(paths); },
        [this](const ProcessingOutcome<QList<ScannedDocumentPage>> &pages) {
            // Every selection ends in one change, whether or not a photo was kept.
            m_pages.append(pages.valueOr({}));
            m_resultPath.reset();
            m_imageOutputPaths.reset();
            emit photosPicked();
            keepIDSelection();
            if (m_mode == IDScanMode::document && !m_pages.isEmpty())
                recognize();
            // Lowered only after recognize() has set its progress, so isBusy() does not drop to
            // false between loading and recognition.
            --m_pendingInputLoads;
            emit changed();
        });
}

// Exchanges two pages and leaves those between them alone: index 0 with delta 2 turns A, B, C into
// C, B, A. A target outside the list changes nothing.
void ScanAndOCRState::movePage(int index, int delta)
{
    const int other = index + delta;
    if (index < 0 || index >= m_pages.size() || other < 0 || other >= m_pages.size())
        return;
    m_pages.swapItemsAt(index, other);
    pagesChangedByStrip(false);
}

void ScanAndOCRState::rotatePage(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    m_pages[index] = m_pages[index].rotatedClockwise();
    pagesChangedByStrip(false);
}

void ScanAndOCRState::deletePage(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    m_pages.removeAt(index);
    pagesChangedByStrip(true);
}

// The common ending of the page edits: files made from the earlier pages no longer count as
// results, the ID selection is repaired, and recognition is brought up to date. `removed` is true
// only for a deletion, the one edit here that can empty the list.
void ScanAndOCRState::pagesChangedByStrip(bool removed)
{
    m_resultPath.reset();
    m_imageOutputPaths.reset();
    keepIDSelection();
    recognizeChangedPages();
    // With no page left, recognizeChangedPages stops the run but keeps the old text, so the text
    // is cleared here.
    if (removed && m_pages.isEmpty())
        setText(QString());
    emit changed();
}

void ScanAndOCRState::handleScanPages(const QList<ScannedDocumentPage> &pages)
{
    m_pages.append(pages);
    m_resultPath.reset();
    keepIDSelection();
    emit changed();
}

void ScanAndOCRState::replacePage(const ScannedDocumentPage &page)
{
    // The page is found by its id: it may have moved, or gone, while the editor was open.
    const auto found = std::find_if(
        m_pages.begin(), m_pages.end(), [&page](const auto &candidate) { return candidate.id == page.id; });
    if (found == m_pages.end())
        return;
    *found = page;
    m_resultPath.reset();
    m_imageOutputPaths.reset();
    recognizeChangedPages();
}

// Keeps the rule that in ID mode the selection names an existing page, or nothing when there are
// no pages. Deleting the selected B from A, B, C selects A; deleting C leaves B selected.
void ScanAndOCRState::keepIDSelection()
{
    if (m_mode != IDScanMode::idDocument)
        return;
    const bool stillThere = m_selectedIDPage && std::any_of(m_pages.cbegin(), m_pages.cend(), [this](const auto &page) {
        return page.id == *m_selectedIDPage;
    });
    if (stillThere)
        return;
    if (m_pages.isEmpty())
        m_selectedIDPage.reset();
    else
        m_selectedIDPage = m_pages.first().id;
}

void ScanAndOCRState::recognizeChangedPages()
{
    // Only where text was recognized before, or is being recognized: a run under way would
    // otherwise finish with the text of the pages as they were.
    if (m_mode != IDScanMode::document || (m_text.isEmpty() && !m_ocrProgress))
        return;
    if (!m_pages.isEmpty()) {
        recognize();
        return;
    }
    // No page left: a run under way ends without effect.
    ++m_latestRun;
    // The outdated handler returns before it touches the progress, so without this reset the
    // screen would stay busy.
    m_ocrProgress.reset();
}

// Starts a new run over a snapshot of all pages and thereby retires any earlier one: if run 3 is
// at work when run 4 starts, the next handler of run 3 finds the numbers unequal and stops. The
// previous text stays in place until the new run succeeds.
void ScanAndOCRState::recognize()
{
    const QList<QImage> images = pageImages();
    if (images.isEmpty())
        return;
    // The progress is set when the run is scheduled, so the screen is busy from here on.
    const quint64 run = ++m_latestRun;
    m_ocrProgress = OCRProgress {0, images.size()};
    emit changed();
    recognizePage(run, images, 0, {});
}

// Recognizes one page and, from its completion handler, calls itself for the next, so pages are
// read strictly in order. `texts` carries the results of the pages before `index`; m_text is
// written only after the last page.
void ScanAndOCRState::recognizePage(quint64 run, const QList<QImage> &images, int index, const QStringList &texts)
{
    m_ocrProgress = OCRProgress {index, images.size()};
    emit changed();
    BackgroundCall::Options options;
    // The pool has a single thread. A retired run is not cancelled, so a page it is still reading
    // finishes before the new run gets its turn.
    options.pool = &OCRService::pool();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [ocr = m_ocr, image = images.at(index)] { return ocr.recognize(image); },
        [this, run, images, index, texts](const ProcessingOutcome<QString> &pageText) {
            // A newer run owns the progress and the text.
            if (run != m_latestRun)
                return;
            // One failed page ends the whole run: the texts gathered so far are dropped, m_text
            // keeps its earlier value, and the same error is raised whatever the cause.
            if (!pageText.hasValue()) {
                m_ocrProgress.reset();
                m_errors.raise(ProcessingError::unreadableFile(QStringLiteral("scan")));
                emit changed();
                return;
            }
            QStringList gathered = texts;
            gathered.append(pageText.value());
            if (index + 1 < images.size()) {
                recognizePage(run, images, index + 1, gathered);
                return;
            }
            // Pages without text would leave extra blank lines: "A", "", "B" joins to "A", one
            // blank line, "B". If no page had text, the result is empty.
            gathered.removeAll(QString());
            // Reset before setText, so that listeners to its signals no longer find a recognition
            // in progress.
            m_ocrProgress.reset();
            setText(gathered.join(QStringLiteral("\n\n")));
        },
        std::move(options));
}

void ScanAndOCRState::setText(const QString &text)
{
    m_text = text;
    emit textChanged(text);
    emit changed();
}

// Writes the text on the calling thread, under a name with a new UUID, so repeated exports get
// separate files. Any exception, from finding the folder to recording the file, ends as one
// unableToWrite error.
void ScanAndOCRState::exportText()
{
    if (m_text.isEmpty())
        return;
    try {
        const FileExportService exporter = FileExportService::live();
        const QString name = AppLocalization::string(textFileStem) + QLatin1Char('-')
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".txt");
        const QString path = QDir(exporter.directoryPath()).filePath(name);
        OutputFile::create(path, m_text.toUtf8());
        if (recordOutputs({path})) {
            m_resultPath = path;
            m_resultKind = ResultKind::text;
        }
    } catch (...) {
        m_errors.raise(ProcessingError(ProcessingError::Kind::unableToWrite));
    }
    emit changed();
}

// Enters finished files in the history and tells the caller whether they may be shown as a result.
// When they are not kept, the error is raised here, so callers need not report it again. This
// relies on the completion carrying an error whenever `kept` is false.
bool ScanAndOCRState::recordOutputs(const QStringList &paths)
{
    const auto completion = RunCompletion::complete(m_history, paths, toolID, RefusedRecordPolicy::keepUnshownAndSay);
    if (!completion.kept)
        m_errors.raise(*completion.error);
    return completion.kept;
}

// Leaves m_imageOutputPaths alone: those files hold the plain pages, which the output format,
// watermark and ID layout do not affect.
void ScanAndOCRState::clearResult()
{
    m_resultPath.reset();
    emit changed();
}

void ScanAndOCRState::generatePDF()
{
    const QList<QImage> images = pageImages();
    if (images.isEmpty() || m_isProcessing)
        return;
    m_imageOutputPaths.reset();
    m_isProcessing = true;
    emit changed();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [images] { return ScanPageOutput::makePDF(images); },
        [this](const ProcessingOutcome<QString> &outcome) {
            if (!outcome.hasValue()) {
                m_errors.raise(*processingFailure(outcome));
            } else if (recordOutputs({outcome.value()})) {
                m_resultPath = outcome.value();
                m_resultKind = ResultKind::pdf;
            }
            // Reset on success and failure alike; left set, it would make every later call return
            // at the guard.
            m_isProcessing = false;
            emit changed();
        });
}

void ScanAndOCRState::exportPageImages()
{
    const QList<QImage> images = pageImages();
    // Paths that are still present mean the current export stands, so a repeated call writes
    // nothing until they are reset.
    if (m_imageOutputPaths || images.isEmpty() || m_isExportingImages)
        return;
    // A flag of its own, separate from m_isProcessing, lets a PDF be generated while the images
    // are being written.
    m_isExportingImages = true;
    emit changed();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [images] { return ScanPageOutput::writePageImages(images, FileExportService::live().directoryPath()); },
        [this](const ProcessingOutcome<QStringList> &outcome) {
            if (!outcome.hasValue())
                m_errors.raise(*processingFailure(outcome));
            else if (recordOutputs(outcome.value()))
                m_imageOutputPaths = outcome.value();
            m_isExportingImages = false;
            emit changed();
        });
}
void ScanAndOCRState::setOutput(IDScanOutput output)
{
    // This setter and the watermark ones below drop the finished result, since it was made with
    // the earlier choice.
    m_output = output;
    clearResult();
}

void ScanAndOCRState::setWatermark(const QString &watermark)
{
    m_watermark = watermark;
    clearResult();
}

void ScanAndOCRState::setIDWatermarkSettings(const IDWatermarkSettings &settings)
{
    m_idWatermarkSettings = settings;
    clearResult();
}

void ScanAndOCRState::applyWatermarkPreset(double vertical)
{
    // Works on a copy so that only the position changes: centred across, at the given height.
    IDWatermarkSettings settings = m_idWatermarkSettings;
    settings.position = QPointF(0.5, vertical);
    setIDWatermarkSettings(settings);
}

void ScanAndOCRState::resetWatermarkSettings()
{
    setIDWatermarkSettings(IDWatermarkSettings());
}

// Builds one card per page, in page order. generateIDOutput depends on that order, because the
// export pairs images and rectangles by index.
QList<IDLayoutCard> ScanAndOCRState::idLayoutCards() const
{
    QList<IDLayoutCard> cards;
    for (const ScannedDocumentPage &page : std::as_const(m_pages)) {
        IDLayoutCard card;
        card.imageSize = page.processedImage.size();
        card.kind = idKind(page.id);
        card.customLongSide = idCustomLongSide(page.id);
        card.scale = idScale(page.id);
        card.position = idPosition(page.id);
        cards.append(card);
    }
    return cards;
}

QRectF ScanAndOCRState::idRect(int index) const
{
    return IDSheetLayout::cardRect(idLayoutCards(), index);
}

bool ScanAndOCRState::idLayoutExceedsPage() const
{
    return IDSheetLayout::exceedsPage(IDSheetLayout::cardRects(idLayoutCards()));
}

bool ScanAndOCRState::idLayoutOverlaps() const
{
    return IDSheetLayout::overlaps(IDSheetLayout::cardRects(idLayoutCards()));
}

IDLayoutDocumentKind ScanAndOCRState::idKind(const QUuid &page) const
{
    // A page without an entry gets the default, as in the lookups below; nothing is stored until
    // the user sets a value.
    return m_idKinds.value(page, IDLayoutDocumentKind::estimate);
}

double ScanAndOCRState::idCustomLongSide(const QUuid &page) const
{
    return m_idCustomLongSides.value(page, IDLayoutPhysicalSize::defaultCustomLongSide);
}

double ScanAndOCRState::idScale(const QUuid &page) const
{
    return m_idSizes.value(page, 1.0);
}

// A missing entry comes back as nullopt rather than (0, 0), which keeps a card without a chosen
// position apart from one placed at the corner.
std::optional<QPointF> ScanAndOCRState::idPosition(const QUuid &page) const
{
    const auto found = m_idPositions.constFind(page);
    return found == m_idPositions.cend() ? std::nullopt : std::optional<QPointF>(*found);
}

// Stores the card's new centre in sheet fractions. The translation counts from the press, so the
// centre is remembered at the first call of a drag and reused: from 0.3, translations of 0.1 and
// then 0.2 give 0.4 and 0.5. Reading the current centre each time would add them up to 0.6.
void ScanAndOCRState::dragIDCard(int index, QPointF translation)
{
    if (index < 0 || index >= pages().size())
        return;
    if (!m_idDragOrigin)
        m_idDragOrigin = idRect(index).center();
    const QUuid id = pages().at(index).id;
    setSelectedIDPage(id);
    m_idPositions.insert(id, *m_idDragOrigin + translation);
    idLayoutChanged();
}

void ScanAndOCRState::endIDDrag()
{
    // Without this the next drag, perhaps of another card, would start from the old centre.
    m_idDragOrigin.reset();
}

void ScanAndOCRState::selectIDPage(int index)
{
    if (index >= 0 && index < pages().size())
        setSelectedIDPage(pages().at(index).id);
    emit changed();
}

void ScanAndOCRState::setIDKind(IDLayoutDocumentKind kind)
{
    if (!selectedIDPage())
        return;
    m_idKinds.insert(*selectedIDPage(), kind);
    idLayoutChanged();
}

void ScanAndOCRState::setIDCustomLongSide(double millimetres)
{
    if (!selectedIDPage())
        return;
    // The value is clamped before it is stored, so the layout never reads the raw input.
    m_idCustomLongSides.insert(*selectedIDPage(), IDLayoutPhysicalSize::clampedLongSide(millimetres));
    idLayoutChanged();
}

void ScanAndOCRState::setIDScale(double scale)
{
    if (!selectedIDPage())
        return;
    // Held between half and double size: 3.0 is stored as 2.0 and 0.1 as 0.5.
    m_idSizes.insert(*selectedIDPage(), std::clamp(scale, 0.5, 2.0));
    idLayoutChanged();
}

// Returns positions and scales to their defaults for all pages; the chosen kinds and custom
// lengths stay.
void ScanAndOCRState::resetIDLayout()
{
    m_idPositions.clear();
    m_idSizes.clear();
    idLayoutChanged();
}

void ScanAndOCRState::idLayoutChanged()
{
    clearResult();
}

void ScanAndOCRState::generateIDOutput()
{
    // A layout that exceeds the page blocks the export, while overlapping cards do not.
    if (pages().isEmpty() || isProcessing() || idLayoutExceedsPage())
        return;
    m_isProcessing = true;
    // Local copies give the job its own snapshot, so later changes on the screen cannot reach it.
    // They also keep the [=] capture below from taking `this`, which naming a member there would
    // do.
    const IDScanOutput output = m_output;
    const QString watermark = m_watermark;
    const IDWatermarkSettings settings = m_idWatermarkSettings;
    const QList<QImage> images = pageImages();
    const QList<QRectF> rects = IDSheetLayout::cardRects(idLayoutCards());
    emit changed();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [=] {
            const IDDocumentScanService service(FileExportService::live());
            return service.exportLayout(images, rects, output, watermark, settings);
        },
        [this](const ProcessingOutcome<QString> &outcome) {
            if (!outcome.hasValue()) {
                m_errors.raise(*processingFailure(outcome));
            } else if (recordOutputs({outcome.value()})) {
                m_resultPath = outcome.value();
                m_resultKind = ResultKind::idSheet;
            }
            m_isProcessing = false;
            emit changed();
        });
}

#include "moc_ScanAndOCRState.cpp"
