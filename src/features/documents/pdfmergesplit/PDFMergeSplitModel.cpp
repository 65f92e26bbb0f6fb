#include "features/documents/pdfmergesplit/PDFMergeSplitModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>

#include "core/services/archive/ArchiveService.h"
#include "core/services/files/FileExportService.h"
#include "core/services/pdf/PDFPageRangeParser.h"
#include "core/services/pdf/PDFService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/threading/BackgroundCall.h"

namespace {

struct RunResult
{
    QStringList outputs;
    QList<PDFPageRange> ranges;
};

// "4" for a single page, "2-3" for a run.
QString rangeItem(int first, int last)
{
    return first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last);
}

QString outputFolderOf(const QString &chosen)
{
    return chosen.isEmpty() ? FileExportService::live().directoryPath() : FileExportService(chosen).directoryPath();
}

// Writes every part into a private folder beside the outputs, then moves them in, never
// replacing; a failure anywhere leaves no part behind.
QStringList splitStaged(const QString &source, const QList<PDFPageRange> &ranges, const QString &outputFolder,
    const std::function<void(int)> &beforePart)
{
    QTemporaryDir staging(outputFolder + QStringLiteral("/.split-XXXXXX"));
    if (!staging.isValid())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    const PDFService service {FileExportService(staging.path())};
    QStringList staged;
    for (int index = 0; index < ranges.size(); ++index) {
        if (beforePart)
            beforePart(index);
        staged += service.split(source, {ranges.at(index)});
    }
    QStringList moved;
    for (int index = 0; index < staged.size(); ++index) {
        const QString target = outputFolder
            + QStringLiteral("/split-pages-%1-%2.pdf")
                  .arg(index + 1)
                  .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!QFile::rename(staged.at(index), target)) {
            for (const QString &done : std::as_const(moved))
                QFile::remove(done);
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        }
        moved += target;
    }
    return moved;
}

} // namespace

PDFMergeSplitModel::PDFMergeSplitModel(
    ProcessingHistoryStore &history, const QString &outputFolder, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_history(history)
    , m_outputFolder(outputFolder)
    , m_hooks(std::move(hooks))
    , m_screen(QStringLiteral("orvanta-merge-split"), {128, 172}, m_hooks.beforeThumbnails)
{
    connect(&m_screen, &PDFPageScreen::changed, this, &PDFMergeSplitModel::changed);
    connect(&m_screen, &PDFPageScreen::thumbnailsFinished, this, &PDFMergeSplitModel::thumbnailsFinished);
}

PDFMergeSplitModel::~PDFMergeSplitModel() = default;

void PDFMergeSplitModel::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_files.clear();
    m_screen.thumbnails().reset({}, 0);
    clearResults();
    resetSplitSelection();
    Q_EMIT changed();
}

bool PDFMergeSplitModel::importPDFs(const QStringList &paths)
{
    if (isBusy())
        return false;
    QStringList wanted = paths;
    if (m_mode == Mode::split && wanted.size() > 1)
        wanted = wanted.mid(0, 1);
    // A file that does not open stays listed: splitting it says why, merging it fails.
    m_screen.importCopies(wanted, PDFPageScreen::Unopened::kept, [this, paths](const PDFPageScreen::Imported &copies) {
        applyImport(copies.valueOr(QList<PDFMergeSplitSource>()), paths);
    });
    return true;
}

void PDFMergeSplitModel::applyImport(const QList<PDFMergeSplitSource> &copies, const QStringList &given)
{
    if (copies.isEmpty()) {
        m_error = ProcessingError::unreadableFile(given.isEmpty() ? QStringLiteral("pdf") : given.first());
    } else if (m_mode == Mode::split) {
        m_files = {copies.first()};
        resetSplitSelection();
        if (copies.first().pageCount > 0)
            m_selectedPages = {1};
        clearResults();
        // Nothing can be split out of it, so say why now rather than never.
        if (copies.first().openError)
            m_error = copies.first().openError;
    } else {
        m_files += copies;
        m_screen.thumbnails().reset({}, 0);
        m_selectedPages.clear();
        clearResults();
    }
    Q_EMIT imported();
    Q_EMIT changed();
    if (m_mode == Mode::split && !copies.isEmpty())
        m_screen.thumbnails().reset(m_files.first().path, splitPageCount());
}

bool PDFMergeSplitModel::deliverFiles(const QStringList &paths)
{
    if (isBusy())
        return false;
    if (paths.size() > 1 && m_mode == Mode::split)
        setMode(Mode::merge);
    return importPDFs(paths);
}

void PDFMergeSplitModel::importerCancelled()
{
    m_error.reset();
    Q_EMIT changed();
}

void PDFMergeSplitModel::importerFailed()
{
    m_error = ProcessingError::unreadableFile(QString());
    Q_EMIT changed();
}

void PDFMergeSplitModel::dismissError()
{
    m_error.reset();
    Q_EMIT changed();
}

void PDFMergeSplitModel::moveUp(int row)
{
    if (row <= 0 || row >= m_files.size())
        return;
    m_files.swapItemsAt(row, row - 1);
    clearResults();
    Q_EMIT changed();
}

void PDFMergeSplitModel::moveDown(int row)
{
    if (row < 0 || row + 1 >= m_files.size())
        return;
    m_files.swapItemsAt(row, row + 1);
    clearResults();
    Q_EMIT changed();
}

void PDFMergeSplitModel::removeFile(int row)
{
    if (row < 0 || row >= m_files.size())
        return;
    m_files.removeAt(row);
    clearResults();
    Q_EMIT changed();
}

void PDFMergeSplitModel::clearFiles()
{
    m_files.clear();
    clearResults();
    Q_EMIT changed();
}

int PDFMergeSplitModel::splitPageCount() const
{
    if (m_files.isEmpty())
        return 0;
    return std::max(0, m_files.first().pageCount);
}

void PDFMergeSplitModel::applySelection(const QSet<int> &pages, const QString &text)
{
    m_selectedPages = pages;
    m_rangesText = text;
    clearResults();
    Q_EMIT changed();
}

void PDFMergeSplitModel::tapPage(int page)
{
    QSet<int> pages = m_selectedPages;
    if (!pages.remove(page))
        pages.insert(page);
    applySelection(pages, formatRanges(pages));
}

namespace {

QSet<int> pagesFrom(int first, int last, int step)
{
    QSet<int> pages;
    for (int page = first; page <= last; page += step)
        pages.insert(page);
    return pages;
}

} // namespace

void PDFMergeSplitModel::chooseEachPage()
{
    const int count = splitPageCount();
    QStringList items;
    for (int page = 1; page <= count; ++page)
        items += QString::number(page);
    applySelection(pagesFrom(1, count, 1), items.join(QStringLiteral(", ")));
}

void PDFMergeSplitModel::chooseEvery(int step)
{
    const int count = splitPageCount();
    applySelection(pagesFrom(1, count, 1), groupedRanges(step, count));
}

void PDFMergeSplitModel::chooseOdd()
{
    const QSet<int> pages = pagesFrom(1, splitPageCount(), 2);
    applySelection(pages, formatRanges(pages));
}

void PDFMergeSplitModel::chooseEven()
{
    const QSet<int> pages = pagesFrom(2, splitPageCount(), 2);
    applySelection(pages, formatRanges(pages));
}

void PDFMergeSplitModel::chooseAllAsOne()
{
    const int count = splitPageCount();
    applySelection(pagesFrom(1, count, 1), QStringLiteral("1-%1").arg(count));
}

void PDFMergeSplitModel::chooseNone()
{
    applySelection({}, QString());
}

void PDFMergeSplitModel::setRangesText(const QString &text)
{
    m_rangesText = text;
    clearResults();
    syncSelectedPagesFromText(text);
    Q_EMIT changed();
}

void PDFMergeSplitModel::syncSelectedPagesFromText(const QString &text)
{
    QList<PDFPageRange> ranges;
    try {
        ranges = PDFPageRangeParser::parse(text, splitPageCount());
    } catch (const ProcessingError &) {
        return;
    }
    QSet<int> pages;
    for (const PDFPageRange &range : std::as_const(ranges)) {
        for (int page = range.first; page <= range.last; ++page)
            pages.insert(page);
    }
    if (pages != m_selectedPages)
        m_selectedPages = pages;
}

bool PDFMergeSplitModel::hasValidSplitRanges() const
{
    try {
        return !parseRanges().isEmpty();
    } catch (const ProcessingError &) {
        return false;
    }
}

QList<PDFPageRange> PDFMergeSplitModel::parseRanges() const
{
    if (m_files.isEmpty())
        throw ProcessingError(ProcessingError::Kind::invalidPDF);
    if (m_files.first().pageCount < 0)
        throw m_files.first().openError.value_or(ProcessingError(ProcessingError::Kind::invalidPDF));
    return PDFPageRangeParser::parse(m_rangesText, m_files.first().pageCount);
}

void PDFMergeSplitModel::setPreviewPageIndex(std::optional<int> index)
{
    m_previewPageIndex = index;
    Q_EMIT changed();
}

void PDFMergeSplitModel::renderPreview(int index)
{
    if (m_files.isEmpty())
        return;
    m_screen.renderPreview(
        m_files.first().path, index, [this, index](const QImage &image) { Q_EMIT previewRendered(index, image); });
}

bool PDFMergeSplitModel::processAsync()
{
    if (m_files.isEmpty() || isBusy())
        return false;
    QList<PDFPageRange> ranges;
    if (m_mode == Mode::split) {
        try {
            ranges = parseRanges();
        } catch (const ProcessingError &error) {
            m_error = error;
            Q_EMIT changed();
            Q_EMIT processed();
            return true;
        }
    }
    m_processing = true;
    Q_EMIT changed();
    QStringList paths;
    for (const PDFMergeSplitSource &file : std::as_const(m_files))
        paths += file.path;
    const bool merge = m_mode == Mode::merge;
    const QString chosenFolder = m_outputFolder;
    const auto beforePart = m_hooks.beforeSplitPart;
    auto holder = m_screen.holder();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [paths, ranges, merge, chosenFolder, beforePart, holder] {
            RunResult result;
            const QString folder = outputFolderOf(chosenFolder);
            if (merge) {
                result.outputs = {PDFService(FileExportService(folder)).merge(paths)};
            } else {
                result.outputs = splitStaged(paths.first(), ranges, folder, beforePart);
                result.ranges = ranges;
            }
            return result;
        },
        [this](const ProcessingOutcome<RunResult> &outcome) {
            m_processing = false;
            if (!outcome.hasValue()) {
                m_error = processingFailure(outcome);
            } else {
                const RunResult &result = outcome.value();
                m_resultPaths = result.outputs;
                m_processedRanges = result.ranges;
                m_zipArchivePath.clear();
                m_resultNotice
                    = RunCompletion::complete(m_history, m_resultPaths, toolID(), RefusedRecordPolicy::keepAndSay)
                          .error;
                if (!m_resultNotice)
                    m_haptics.play(HapticFeedback::Event::success);
            }
            Q_EMIT changed();
            Q_EMIT processed();
        });
    return true;
}

bool PDFMergeSplitModel::createZipArchive()
{
    if (m_resultPaths.isEmpty() || m_creatingZip || m_processing)
        return false;
    m_creatingZip = true;
    Q_EMIT changed();
    const QStringList parts = m_resultPaths;
    const QString chosenFolder = m_outputFolder;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [parts, chosenFolder] {
            return ArchiveService(FileExportService(outputFolderOf(chosenFolder)))
                .zip(parts, QStringLiteral("archive"));
        },
        [this](const ProcessingOutcome<QString> &archive) {
            m_creatingZip = false;
            if (!archive.hasValue()) {
                m_error = processingFailure(archive);
            } else {
                m_zipArchivePath = archive.value();
                m_haptics.play(HapticFeedback::Event::success);
            }
            Q_EMIT changed();
            Q_EMIT zipFinished();
        });
    return true;
}

void PDFMergeSplitModel::clearResults()
{
    m_resultPaths.clear();
    m_processedRanges.clear();
    m_zipArchivePath.clear();
    m_resultNotice.reset();
}

void PDFMergeSplitModel::resetSplitSelection()
{
    m_selectedPages.clear();
    m_rangesText = QStringLiteral("1");
}

QString PDFMergeSplitModel::formatRanges(const QSet<int> &pages)
{
    QList<int> sorted(pages.begin(), pages.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList items;
    for (int index = 0; index < sorted.size();) {
        const int first = sorted.at(index);
        int last = first;
        while (++index < sorted.size() && sorted.at(index) == last + 1)
            last = sorted.at(index);
        items += rangeItem(first, last);
    }
    return items.join(QStringLiteral(", "));
}

QString PDFMergeSplitModel::groupedRanges(int step, int pageCount)
{
    QStringList items;
    for (int first = 1; step > 0 && first <= pageCount; first += step) {
        items += rangeItem(first, std::min(first + step - 1, pageCount));
    }
    return items.join(QStringLiteral(", "));
}

#include "moc_PDFMergeSplitModel.cpp"
