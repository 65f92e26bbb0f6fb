/*
 * Holds the organized output as an ordered list of items, each naming a source page and an added
 * rotation, so edits rearrange only this list and leave the PDF alone until export. An import
 * fills the list through applyImport, and the editing methods change it and end in itemsChanged,
 * which drops the last result and signals. Selection goes by item id, while the list operations
 * work on 0-based positions in the current order. Export hands a snapshot of the list to a
 * background call, and its completion stores the result or the error. Import and export shut each
 * other out.
 */
#include "features/documents/pdfpageorganizer/PDFPageOrganizerModel.h"

#include <QTemporaryDir>

#include <algorithm>
#include <limits>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/documents/pdfpageorganizer/PDFPageOrganizerService.h"
#include "platform/threading/BackgroundCall.h"

// The screen takes its hook from m_hooks, not from the parameter, which has been moved from by
// then. That works only while m_hooks is declared before m_screen, since members are initialized
// in declaration order.
PDFPageOrganizerModel::PDFPageOrganizerModel(
    ProcessingHistoryStore &history, const QString &outputFolder, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_history(history)
    , m_outputFolder(outputFolder)
    , m_hooks(std::move(hooks))
    , m_screen(QStringLiteral("orvanta-page-organizer"), {120, 160}, m_hooks.beforeThumbnails)
{
    connect(&m_screen, &PDFPageScreen::changed, this, &PDFPageOrganizerModel::changed);
    connect(&m_screen, &PDFPageScreen::thumbnailsFinished, this, &PDFPageOrganizerModel::thumbnailsFinished);
}

PDFPageOrganizerModel::~PDFPageOrganizerModel() = default;

void PDFPageOrganizerModel::setViewMode(OrganizerViewMode mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    Q_EMIT changed();
}

// True means only that the import has started; its outcome arrives later in applyImport. Nothing
// starts during another import or an export, so the input path does not change under a running
// export.
bool PDFPageOrganizerModel::importPDF(const QString &path)
{
    if (isImporting() || m_processing)
        return false;
    m_screen.importCopies({path}, PDFPageScreen::Unopened::refused,
        [this](const PDFPageScreen::Imported &loaded) { applyImport(loaded); });
    return true;
}

void PDFPageOrganizerModel::applyImport(const PDFPageScreen::Imported &loaded)
{
    if (!loaded.hasValue()) {
        // A failed import sets only the error, so the document loaded before stays with its edits
        // and selection.
        m_error = processingFailure(loaded);
    } else {
        const PDFWorkingCopy &copy = loaded.value().first();
        m_inputPath = copy.path;
        m_inputName = copy.name;
        m_items.clear();
        // A three-page file gives source pages 0, 1 and 2 at angle 0, each under a new id.
        for (int index = 0; index < copy.pageCount; ++index)
            m_items += PDFPageItem {QUuid::createUuid(), index, 0};
        m_originalPageCount = copy.pageCount;
        m_selected.clear();
        // Deletion records belong to the previous document; if kept, an undo would insert its
        // pages into this one.
        m_deleted.clear();
        m_resultPath.clear();
    }
    Q_EMIT imported();
    Q_EMIT changed();
    if (loaded.hasValue())
        m_screen.thumbnails().reset(m_inputPath, int(m_originalPageCount));
}

bool PDFPageOrganizerModel::deliverFiles(const QStringList &paths)
{
    // Only the first path is imported, and the rest are ignored.
    return !paths.isEmpty() && importPDF(paths.first());
}

void PDFPageOrganizerModel::importerCancelled()
{
    m_error.reset();
    Q_EMIT changed();
}

void PDFPageOrganizerModel::importerFailed()
{
    m_error = ProcessingError::unreadableFile(QString());
    Q_EMIT changed();
}

void PDFPageOrganizerModel::dismissError()
{
    m_error.reset();
    Q_EMIT changed();
}

// Every edit to the items ends here, because an exported file no longer matches the list once it
// changes. Selection changes emit changed directly and so keep the result.
void PDFPageOrganizerModel::itemsChanged()
{
    m_resultPath.clear();
    Q_EMIT changed();
}

void PDFPageOrganizerModel::rotateAllPages()
{
    // The modulo keeps the angle within 0, 90, 180 and 270: a page at 270 goes to 360 % 360 = 0.
    for (PDFPageItem &item : m_items)
        item.rotationAngle = (item.rotationAngle + 90) % 360;
    m_haptics.play(HapticFeedback::Event::selection);
    itemsChanged();
}

void PDFPageOrganizerModel::rotateSelectedPages()
{
    for (PDFPageItem &item : m_items) {
        if (m_selected.contains(item.id))
            item.rotationAngle = (item.rotationAngle + 90) % 360;
    }
    m_haptics.play(HapticFeedback::Event::selection);
    itemsChanged();
}

// Each copy goes right behind its original with the same source page and rotation. Its new id
// keeps it out of the selection, so with A and B selected, A B C becomes A A' B B' C and only A
// and B stay selected.
void PDFPageOrganizerModel::duplicateSelectedPages()
{
    QList<PDFPageItem> result;
    for (const PDFPageItem &item : std::as_const(m_items)) {
        result += item;
        if (m_selected.contains(item.id))
            result += PDFPageItem {QUuid::createUuid(), item.originalPageIndex, item.rotationAngle};
    }
    m_items = result;
    m_haptics.play(HapticFeedback::Event::success);
    itemsChanged();
}

void PDFPageOrganizerModel::deleteSelectedPages()
{
    QList<int> positions;
    for (int position = 0; position < m_items.size(); ++position) {
        if (m_selected.contains(m_items.at(position).id))
            positions += position;
    }
    deletePages(positions);
}

void PDFPageOrganizerModel::deletePages(const QList<int> &positions)
{
    QList<int> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Duplicates and positions outside the list go before the count below, so 2, 2, 9 on four
    // pages counts as one deletion.
    sorted.erase(std::remove_if(sorted.begin(), sorted.end(),
                     [this](int position) { return position < 0 || position >= m_items.size(); }),
        sorted.end());
    // At least one page must remain: a request to delete all four of four pages changes nothing.
    if (sorted.isEmpty() || m_items.size() - sorted.size() < 1)
        return;
    // Only the latest deletion can be undone. The offsets are recorded before anything is removed,
    // so they refer to the full list.
    m_deleted.clear();
    for (int position : std::as_const(sorted)) {
        m_deleted += DeletedPDFPage {position, m_items.at(position)};
        m_selected.remove(m_items.at(position).id);
    }
    // Removing from the back keeps the smaller positions valid: for 1 and 3 in A B C D E, D goes
    // first and then B.
    for (auto position = sorted.crbegin(); position != sorted.crend(); ++position)
        m_items.removeAt(*position);
    m_haptics.play(HapticFeedback::Event::success);
    itemsChanged();
}

void PDFPageOrganizerModel::undoDeletion()
{
    if (m_deleted.isEmpty())
        return;
    QList<DeletedPDFPage> records = m_deleted;
    std::stable_sort(records.begin(), records.end(),
        [](const DeletedPDFPage &a, const DeletedPDFPage &b) { return a.offset < b.offset; });
    // Inserting in ascending order makes each recorded offset right again: A C E with B at 1 and D
    // at 3 becomes A B C E, then A B C D E. The pages return with their old ids but unselected.
    for (const DeletedPDFPage &record : std::as_const(records))
        m_items.insert(std::min<qsizetype>(record.offset, m_items.size()), record.item);
    m_deleted.clear();
    m_haptics.play(HapticFeedback::Event::success);
    itemsChanged();
}

// Replaces the selection with every step-th position from first. The step must be positive or the
// loop would not end, and first must not be negative.
void PDFPageOrganizerModel::selectPositions(int first, int step)
{
    m_selected.clear();
    for (int position = first; position < m_items.size(); position += step)
        m_selected.insert(m_items.at(position).id);
    m_haptics.play(HapticFeedback::Event::selection);
    Q_EMIT changed();
}

void PDFPageOrganizerModel::selectAll()
{
    selectPositions(0, 1);
}

// Odd means the place in the current order, not the source page number: positions 0, 2, 4 are the
// first, third and fifth pages.
void PDFPageOrganizerModel::selectOdd()
{
    selectPositions(0, 2);
}

void PDFPageOrganizerModel::selectEven()
{
    selectPositions(1, 2);
}

void PDFPageOrganizerModel::invertSelection()
{
    QSet<QUuid> inverted;
    for (const PDFPageItem &item : std::as_const(m_items)) {
        if (!m_selected.contains(item.id))
            inverted.insert(item.id);
    }
    m_selected = inverted;
    m_haptics.play(HapticFeedback::Event::selection);
    Q_EMIT changed();
}

void PDFPageOrganizerModel::clearSelection()
{
    m_selected.clear();
    m_haptics.play(HapticFeedback::Event::selection);
    Q_EMIT changed();
}

void PDFPageOrganizerModel::toggleSelection(const QUuid &id)
{
    // remove tells whether the id was selected, so an id that was not there is added.
    if (!m_selected.remove(id))
        m_selected.insert(id);
    m_haptics.play(HapticFeedback::Event::selection);
    Q_EMIT changed();
}

void PDFPageOrganizerModel::rotatePage(int position)
{
    if (position < 0 || position >= m_items.size())
        return;
    m_items[position].rotationAngle = (m_items.at(position).rotationAngle + 90) % 360;
    m_haptics.play(HapticFeedback::Event::selection);
    itemsChanged();
}

// The range check here lets moveUp and moveDown pass a neighbour that does not exist: moveUp(0)
// asks for -1 and does nothing.
void PDFPageOrganizerModel::swap(int position, int other)
{
    if (position < 0 || other < 0 || position >= m_items.size() || other >= m_items.size())
        return;
    m_items.swapItemsAt(position, other);
    itemsChanged();
}

void PDFPageOrganizerModel::moveUp(int position)
{
    swap(position, position - 1);
}

void PDFPageOrganizerModel::moveDown(int position)
{
    swap(position, position + 1);
}

// The destination is a gap in the order before the move, from 0 to the item count. Moving 0 and 2
// of A B C D E to 4 lowers the insertion point from 4 to 2, as both lie before it; the rest, B D
// E, then becomes B D A C E.
void PDFPageOrganizerModel::movePages(const QList<int> &positions, int destination)
{
    QList<int> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Unlike in deletePages, one position out of range rejects the whole move.
    if (sorted.isEmpty() || sorted.first() < 0 || sorted.last() >= m_items.size() || destination < 0
        || destination > m_items.size())
        return;
    QList<PDFPageItem> moving;
    QList<PDFPageItem> rest;
    int insertAt = destination;
    for (int position = 0; position < m_items.size(); ++position) {
        if (sorted.contains(position)) {
            moving += m_items.at(position);
            if (position < destination)
                --insertAt;
        } else {
            rest += m_items.at(position);
        }
    }
    for (int index = 0; index < moving.size(); ++index)
        rest.insert(insertAt + index, moving.at(index));
    // A drop that leaves the order as it was keeps the exported result and sends no signal.
    if (rest == m_items)
        return;
    m_items = rest;
    itemsChanged();
}

void PDFPageOrganizerModel::setPreviewItem(const std::optional<PDFPageItem> &item)
{
    m_previewItem = item;
    Q_EMIT changed();
}

void PDFPageOrganizerModel::renderPreview(const PDFPageItem &item)
{
    // The item's rotation is not passed on. The id travels with the request because duplicates
    // share a source page, and the receiver must tell which item the image is for.
    m_screen.renderPreview(m_inputPath, item.originalPageIndex,
        [this, id = item.id](const QImage &image) { Q_EMIT previewRendered(id, image); });
}

QImage PDFPageOrganizerModel::cachedThumbnail(qint64 index) const
{
    // The range is checked before narrowing to int, as a larger index could otherwise turn into
    // that of another page.
    return index < 0 || index > std::numeric_limits<int>::max() ? QImage() : m_screen.thumbnails().image(int(index));
}

bool PDFPageOrganizerModel::thumbnailTooLarge(qint64 index) const
{
    return index >= 0 && index <= std::numeric_limits<int>::max() && m_screen.thumbnails().isTooLarge(int(index));
}

void PDFPageOrganizerModel::showThumbnails(const QList<qint64> &pages)
{
    QList<int> indices;
    indices.reserve(pages.size());
    for (qint64 index : pages) {
        if (index >= 0 && index <= std::numeric_limits<int>::max())
            indices += int(index);
    }
    m_screen.thumbnails().show(indices);
}

// True means the export has started; exported follows on success and on failure alike.
bool PDFPageOrganizerModel::exportAsync()
{
    if (m_inputPath.isEmpty() || m_processing)
        return false;
    m_processing = true;
    QList<OrganizedPageConfig> configurations;
    // The work gets its own copy of pages and angles, so it reads no members from the background.
    for (const PDFPageItem &item : std::as_const(m_items))
        configurations += OrganizedPageConfig {item.originalPageIndex, item.rotationAngle};
    Q_EMIT changed();
    const QString source = m_inputPath;
    const QString chosenFolder = m_outputFolder;
    // The work captures this without reading it, so that it lives as long as the export does.
    auto holder = m_screen.holder();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [source, configurations, chosenFolder, holder] {
            const FileExportService exporter
                = chosenFolder.isEmpty() ? FileExportService::live() : FileExportService(chosenFolder);
            return PDFPageOrganizerService::exportPages(source, configurations, exporter);
        },
        [this](const ProcessingOutcome<QString> &result) {
            if (!result.hasValue()) {
                m_error = processingFailure(result);
            } else {
                // A file the history refuses stays in the output folder, unrecorded and not shown.
                const auto completion = RunCompletion::complete(
                    m_history, {result.value()}, toolID(), RefusedRecordPolicy::keepUnshownAndSay);
                // The kept flag and the error are checked separately, so a kept file that comes
                // with an error still becomes the result, but without the success feedback.
                if (completion.kept)
                    m_resultPath = result.value();
                if (completion.error)
                    m_error = completion.error;
                else
                    m_haptics.play(HapticFeedback::Event::success);
            }
            // Cleared before the signals, so that a listener can start the next import or export
            // at once.
            m_processing = false;
            Q_EMIT changed();
            Q_EMIT exported();
        });
    return true;
}

#include "moc_PDFPageOrganizerModel.cpp"
