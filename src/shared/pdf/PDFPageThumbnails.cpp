/*
 * Draws thumbnails of one PDF in background runs, one at a time, and keeps them in a cache with a
 * byte budget. show() finds the wanted pages that are missing and gives them to start(), or parks
 * them in m_pending during a run. ended() stores the result on the GUI thread, then turns to the
 * parked pages. reset() changes the file and raises m_generation, which marks a run under way as
 * stale.
 */
#include "shared/pdf/PDFPageThumbnails.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "shared/pdf/PDFScreenWorkspace.h"
#include "shared/pdf/PDFWorkingCopies.h"
#include "platform/pdf/PdfPageRenderer.h"
#include "platform/threading/BackgroundCall.h"

// What a run drew, and the pages it found too large to draw.
struct PDFPageThumbnails::Drawn
{
    QList<QPair<int, QImage>> pages;
    QList<int> tooLarge;
};

PDFPageThumbnails::PDFPageThumbnails(
    PDFScreenWorkspace &workspace, QSizeF points, std::function<void()> beforeRun, qint64 budgetBytes, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_points(points)
    , m_beforeRun(std::move(beforeRun))
    , m_cache(budgetBytes)
{ }

void PDFPageThumbnails::reset(const QString &path, int pageCount)
{
    // A run still drawing the old file carries the earlier number, so ended() drops its images
    // instead of caching them under the new file's page indexes.
    ++m_generation;
    m_cache.clear();
    m_pending.clear();
    m_tooLarge.clear();
    if (m_superseded)
        *m_superseded = true;
    m_path = path;
    m_pageCount = path.isEmpty() ? 0 : std::max(0, pageCount);
    QList<int> first;
    for (int index = 0; index < std::min(m_pageCount, firstPages); ++index)
        first += index;
    // If an old run is still going, this only parks the pages, and ended() picks them up.
    show(first);
}

// Visible rows come first, then as many again on each side, nearest first, so that the cut in
// show() drops the farthest. around(4, 6, 9) gives 4, 5, 6, then 7, 3, 8, 2, 1.
QList<int> PDFPageThumbnails::around(int first, int last, int count)
{
    QList<int> rows;
    if (first < 0 || last < first || count <= 0)
        return rows;
    // When `first` lies past the end, `last` now falls below it, both loops do nothing and the
    // list is empty.
    last = std::min(last, count - 1);
    for (int row = first; row <= last; ++row)
        rows += row;
    const int margin = last - first + 1;
    for (int step = 1; step <= margin; ++step) {
        if (last + step < count)
            rows += last + step;
        if (first - step >= 0)
            rows += first - step;
    }
    return rows;
}

void PDFPageThumbnails::show(const QList<int> &pages)
{
    if (m_path.isEmpty())
        return;
    // What the budget holds of pages drawn at most at the box's size.
    const double ratio = m_workspace.devicePixelRatio();
    // A box of 100 x 140 points at ratio 2 counts as 200 * 280 * 4 = 224000 bytes, so a budget of
    // 1000000 has room for 4 pages. The lower bounds of 1 prevent a division by zero and let at
    // least one page through.
    const qint64 pageBytes
        = std::max<qint64>(1, qint64(m_points.width() * ratio) * qint64(m_points.height() * ratio) * 4);
    const qsizetype room = std::max<qint64>(1, m_cache.budgetBytes() / pageBytes);
    QList<int> missing;
    qsizetype wanted = 0;
    for (int index : pages) {
        if (index < 0 || index >= m_pageCount || wanted >= room || m_tooLarge.contains(index))
            continue;
        ++wanted;
        if (m_cache.contains(index))
            m_cache.value(index); // now recently used, so drawing the others keeps it
        else if (!missing.contains(index))
            missing += index;
    }
    if (m_running) {
        // Replaces the earlier request instead of adding to it, so pages scrolled past are not
        // drawn later.
        m_pending = missing;
        if (m_superseded)
            *m_superseded = true;
        return;
    }
    if (!missing.isEmpty())
        start(missing);
}

void PDFPageThumbnails::start(const QList<int> &pages)
{
    m_running = true;
    // A new flag for each run, shared with its job, so setting a finished run's flag cannot stop a
    // later one.
    m_superseded = std::make_shared<std::atomic<bool>>(false);
    const QString path = m_path;
    const QSizeF points = m_points;
    const double ratio = m_workspace.devicePixelRatio();
    const auto before = m_beforeRun;
    const auto superseded = m_superseded;
    const quint64 generation = m_generation;
    auto holder = m_workspace.holder();
    BackgroundCall::Options options;
    options.pool = m_workspace.renderWorker();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path, pages, points, ratio, before, superseded, holder] {
            Drawn drawn;
            if (before)
                before();
            try {
                const PdfPageRenderer renderer(path);
                for (int index : pages) {
                    if (index < 0 || index >= renderer.pageCount())
                        continue;
                    bool tooLarge = false;
                    const QImage image = PDFWorkingCopies::renderFitted(renderer, index, points, ratio, &tooLarge);
                    if (!image.isNull())
                        drawn.pages += qMakePair(index, image);
                    if (tooLarge)
                        drawn.tooLarge += index;
                    // Checked after drawing, so a superseded run still delivers the page at hand
                    // and constant scrolling cannot keep thumbnails from appearing.
                    if (*superseded)
                        break;
                }
            } catch (const std::exception &) { }
            // Pages drawn before an exception are still returned.
            return drawn;
        },
        [this, generation](const ProcessingOutcome<Drawn> &drawn) { ended(generation, drawn.valueOr(Drawn {})); },
        std::move(options));
}

void PDFPageThumbnails::ended(quint64 generation, const Drawn &drawn)
{
    // Cleared before the signal, so a slot may call show() and start a run at once; the parked
    // pages are then dropped below.
    m_running = false;
    const bool kept = generation == m_generation;
    if (kept) {
        for (const auto &[index, image] : drawn.pages)
            m_cache.insert(index, image);
        for (const int index : drawn.tooLarge)
            m_tooLarge.insert(index);
    }
    Q_EMIT finished(kept);
    const QList<int> pending = std::exchange(m_pending, {});
    // Goes through show() again, which leaves out pages the ended run has just cached.
    if (!pending.isEmpty() && !m_running)
        show(pending);
}

#include "moc_PDFPageThumbnails.cpp"
