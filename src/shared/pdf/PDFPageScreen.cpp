/*
 * Does a PDF screen's slow work off the GUI thread and brings the results back to it.
 * importCopies() runs copiesOf() in the background, and renderPreview() draws on the workspace's
 * render worker. Both jobs capture the workspace's holder, so the folder stays while they run,
 * even if the screen goes first. The thumbnails work on their own and report through the
 * connection made in the constructor.
 */
#include "shared/pdf/PDFPageScreen.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <exception>

#include "platform/pdf/PdfPageRenderer.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// Fails an import with `error`, removing the copies it made.
[[noreturn]] void refuse(const QList<PDFWorkingCopy> &made, const ProcessingError &error)
{
    // The error replaces the list of copies as the job's result, so the caller never learns of
    // them and could not remove them.
    for (const PDFWorkingCopy &copy : made)
        PDFWorkingCopies::discard(copy);
    throw error;
}

// The copies of `paths` under `folder`, as `unopened` takes them; any thread.
QList<PDFWorkingCopy> copiesOf(const QStringList &paths, const QString &folder, PDFPageScreen::Unopened unopened)
{
    QList<PDFWorkingCopy> copies;
    for (const QString &path : paths) {
        const std::optional<PDFWorkingCopy> copy = PDFWorkingCopies::copyIn(path, folder);
        if (unopened == PDFPageScreen::Unopened::kept) {
            // A path that could not be copied is passed over silently, so the result may be
            // shorter than `paths`, or empty.
            if (copy)
                copies += *copy;
            continue;
        }
        // A file that is not there does not open; one that is there could not be copied.
        if (!copy)
            refuse(copies,
                QFileInfo(path).isFile() ? ProcessingError::unreadableFile(path)
                                         : ProcessingError::invalidPDF(QFileInfo(path).fileName()));
        if (copy->pageCount <= 0) {
            // Not in `copies` yet, so refuse() would miss it.
            PDFWorkingCopies::discard(*copy);
            refuse(copies, copy->openError.value_or(ProcessingError::invalidPDF(copy->name)));
        }
        copies += *copy;
    }
    return copies;
}

} // namespace

PDFPageScreen::PDFPageScreen(
    const QString &prefix, QSizeF thumbnailPoints, std::function<void()> beforeThumbnails, QObject *parent)
    : QObject(parent)
    , m_workspace(prefix)
    , m_thumbnails(new PDFPageThumbnails(
          m_workspace, thumbnailPoints, std::move(beforeThumbnails), PDFPageThumbnails::defaultBudgetBytes, this))
{
    connect(m_thumbnails, &PDFPageThumbnails::finished, this, [this](bool kept) {
        // Sent for every ended run, and before `changed`, which follows only when the run's pages
        // were kept.
        Q_EMIT thumbnailsFinished(kept);
        if (kept)
            Q_EMIT changed();
    });
}

PDFPageScreen::~PDFPageScreen() = default;

void PDFPageScreen::importCopies(
    const QStringList &paths, Unopened unopened, std::function<void(const Imported &)> done)
{
    m_importing = true;
    Q_EMIT changed();
    const QString scratch = scratchFolder();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [paths, scratch, unopened, holder = holder()] { return copiesOf(paths, scratch, unopened); },
        [this, done = std::move(done)](const Imported &imported) {
            // Cleared before `done`, so the callback already sees isImporting() false and may
            // start another import. No `changed` is sent here: the callback has to tell of the end
            // itself if views depend on it.
            m_importing = false;
            done(imported);
        });
}

void PDFPageScreen::renderPreview(const QString &path, qint64 index, std::function<void(const QImage &)> done)
{
    BackgroundCall::Options options;
    options.pool = m_workspace.renderWorker();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path, index, ratio = devicePixelRatio(), holder = holder()] {
            if (path.isEmpty())
                return QImage();
            try {
                const PdfPageRenderer renderer(path);
                // The range is checked on the 64-bit index, so the narrowing to int below cannot
                // turn a huge index into a valid page.
                if (index >= 0 && index < renderer.pageCount())
                    return PDFWorkingCopies::renderFitted(renderer, int(index), {600, 800}, ratio);
            } catch (const std::exception &) { }
            return QImage();
        },
        [done = std::move(done)](const ProcessingOutcome<QImage> &image) { done(image.valueOr(QImage())); },
        std::move(options));
}

#include "moc_PDFPageScreen.cpp"
