/*
 * Drives the portrait studio screen: it loads a photo through the engine's analysis, keeps one
 * edit document per photo, and turns changes to that document into previews, drafts, undo steps,
 * batch recipes and exports. Edits go through setDocument, whose queued check calls
 * documentChanged to save the draft and ask for a preview. Heavy work is given to the runners, and
 * its completions compare generation or session ids with the current ones before touching the
 * screen's state. Slider drags are bracketed by beginTransaction and endTransaction, while
 * discrete edits use applyOneShotEdit. The batch queue and the draft store are shared with code
 * outside the screen and outlive it.
 */
#include "features/enhancement/portraitstudio/PortraitStudioController.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/services/files/DesktopImageImportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/enhancement/portraitstudio/MacPortraitDraftStore.h"
#include "features/enhancement/portraitstudio/PortraitBatchProcessing.h"
#include "features/enhancement/portraitstudio/PortraitEditJSON.h"
#include "features/enhancement/portraitstudio/PortraitRecipeStore.h"
#include "features/enhancement/portraitstudio/PortraitStudioRegistration.h"
#include "features/enhancement/portraitstudio/PortraitStudioText.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "shared/mactasks/MacPortraitTaskModel.h"

namespace {

// The pixel count above which fullSizeBound starts to shrink a picture.
constexpr double fullSizePixelLimit = 24'500'000.0;

// The queued paths in queue order. The order matters: a reordered queue compares as changed, and
// the first entry is the photo opened when nothing else is selected.
QStringList queuedURLs(const MacPortraitTaskModel &model)
{
    QStringList urls;
    for (const BatchItem &item : model.queue())
        urls.append(item.path);
    return urls;
}

// The control at 0 on the side; nothing when it already reads 0 there and, for both sides, has
// no side values to drop, so that a reset without effect is no undo step.
void resetToZero(PortraitFaceEdit &edit, PortraitControl control, PortraitSide side)
{
    // Values held per side count as a difference even when the shared value is 0. With a shared
    // value of 0 and a left value of 0.3, a reset of both sides still has work to do.
    const bool sideValues = edit.leftValues.contains(control) || edit.rightValues.contains(control);
    if (edit.rawValue(control, side) == 0 && (side != PortraitSide::both || !sideValues))
        return;
    edit.set(0, control, side);
}

} // namespace

PortraitStudioController::PortraitStudioController(Engine engine, Runners runners, MacPortraitTaskModel &desktopTask,
    MacPortraitDraftStore &desktopDrafts, ProcessingHistoryStore *modelContext, QObject *parent)
    : QObject(parent)
    , m_engine(std::move(engine))
    , m_runners(std::move(runners))
    , m_desktopTask(desktopTask)
    , m_desktopDrafts(desktopDrafts)
    , m_modelContext(modelContext)
{
    // The same processing the window gives the queue, for a studio opened without it.
    if (!m_desktopTask.hasBuiltInProcess())
        m_desktopTask.setBuiltInProcess(&PortraitBatchProcessing::performSavedRecipe);
    // The last seen queue and running state are seeded before the connections are made, so the
    // first signal is compared with the real starting state and not with an empty queue.
    m_lastQueue = queuedURLs(m_desktopTask);
    m_wasRunning = m_desktopTask.isRunning();
    m_connections.append(connect(&m_desktopTask, &MacPortraitTaskModel::stateChanged, this, [this] { notify(); }));
    // A queue signal that leaves the list of paths unchanged just refreshes the screen. When the
    // paths differ, m_lastQueue is updated before reconciling, so that a nested signal with the
    // same paths does not reconcile twice.
    m_connections.append(connect(&m_desktopTask, &BatchTaskModel::queueChanged, this, [this] {
        const QStringList urls = queuedURLs(m_desktopTask);
        if (urls != m_lastQueue) {
            m_lastQueue = urls;
            reconcileDesktopQueue(urls);
        }
        notify();
    }));
    // Previews are held at the fast size while the queue runs, so the change from running to
    // stopped asks for a sharp one. The start of a run, or a repeated "not running", asks for
    // nothing.
    m_connections.append(connect(&m_desktopTask, &BatchTaskModel::runningChanged, this, [this](bool running) {
        const bool ended = m_wasRunning && !running;
        m_wasRunning = running;
        if (ended)
            requestPreview(true);
        notify();
    }));
}

PortraitStudioController::~PortraitStudioController()
{
    // QObject itself would drop these connections in its own destructor, after the members here
    // are gone. Cutting them first keeps signals of the longer-lived queue model from calling into
    // a controller that is being torn down.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    // The queue outlives the screen; the task center runs it with the edit left here.
    if (m_desktopTask.isRunning() || !m_desktopTask.hasUnfinished())
        return;
    try {
        m_desktopTask.setHandedOverRecipe(batchRecipe());
    } catch (const PortraitJSONError &) {
        // An edit that cannot be written is not handed over; the studio's own start remains.
    }
}

// The photo area's height for the three layouts. With 900 points of content, fullscreen gives 788,
// the wide layout 724, and the narrow one 320, since 40 percent would be 360. The lower bounds
// keep the photo visible in a short window: narrow content of 300 gives 120, raised to 150.
double PortraitStudioController::previewHeight(double contentHeight, bool wide, bool fullscreen)
{
    if (fullscreen)
        return std::max(contentHeight - 112, 160.0);
    if (wide)
        return std::max(contentHeight - 176, 160.0);
    return std::max(std::min(0.4 * contentHeight, 320.0), 150.0);
}

// The longest side, in pixels, that keeps the picture within the pixel limit at its own aspect
// ratio. A 7000 x 7000 picture has 49 million pixels, so the scale is the square root of one half
// and the result 4949. A 4000 x 3000 picture is under the limit and keeps 4000; the scale is
// capped at 1, so nothing is enlarged.
int PortraitStudioController::fullSizeBound(QSize size)
{
    // Multiplied as doubles because the product of two large int sides can overflow an int, for
    // example 50000 x 50000.
    const double area = double(size.width()) * double(size.height());
    const double scale = std::min(std::sqrt(fullSizePixelLimit / area), 1.0);
    // Rounded down, so that rounding cannot push the longer side past the scaled size.
    return int(std::floor(scale * std::max(size.width(), size.height())));
}

// Rounds to the nearest whole number, halves away from zero: 0.125 reads 13 and -0.125 reads -13.
// strengthReadout differs on the same input.
qlonglong PortraitStudioController::parameterReadout(float value)
{
    return std::llround(double(value) * 100);
}

// Cuts the fraction off toward zero, so 0.125 reads 12. A float such as 0.29 is stored slightly
// below its decimal value and therefore reads 28 here, where parameterReadout gives 29.
qlonglong PortraitStudioController::strengthReadout(float value)
{
    return qlonglong(std::trunc(double(value) * 100));
}

// Strips white space at both ends, then limits the length in user-perceived characters instead of
// UTF-16 units, so an emoji or a letter with combining marks is not cut in half. A name made of
// spaces alone comes back empty, which saveRecipe treats as nothing to save.
QString PortraitStudioController::trimmedRecipeName(const QString &name)
{
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && name.at(begin).isSpace())
        ++begin;
    while (end > begin && name.at(end - 1).isSpace())
        --end;
    const QString trimmed = name.mid(begin, end - begin);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, trimmed);
    int count = 0;
    // Each step moves to the end of one more character, so the position at the limit is exactly
    // where to cut. A shorter name runs out of boundaries, gets -1 and is returned whole.
    while (clusters.toNextBoundary() >= 0) {
        if (++count == recipeNameLimit)
            return trimmed.left(clusters.position());
    }
    return trimmed;
}

// --- Derived values.

bool PortraitStudioController::canEdit() const
{
    // A running batch does not block editing: the run was started with its own recipe. Exporting
    // does, as does a photo in which no face was found.
    return m_analysis && !m_document.faces.isEmpty() && !m_isLoading && !m_isExporting;
}

// The edit of the selected face, or the default edit when the index is out of range, so callers
// get usable values even before a photo is loaded.
PortraitFaceEdit PortraitStudioController::currentFace() const
{
    if (m_selectedFace >= 0 && m_selectedFace < m_document.faces.size())
        return m_document.faces.at(m_selectedFace);
    return defaultFaceEdit();
}

bool PortraitStudioController::exportDisabled() const
{
    return m_isLoading || m_isExporting || m_desktopTask.isRunning() || m_desktopImporting || !m_analysis;
}

// Comparing shows the original. Otherwise the edited preview is shown, with the original standing
// in while there is no edited one.
QImage PortraitStudioController::displayedImage() const
{
    if (m_comparing)
        return m_originalPreview;
    return m_editedPreview.isNull() ? m_originalPreview : m_editedPreview;
}

std::optional<QRectF> PortraitStudioController::selectedBounds() const
{
    if (!m_analysis || m_selectedFace < 0 || m_selectedFace >= int(m_analysis->faces.size()))
        return std::nullopt;
    return m_analysis->faces.at(std::size_t(m_selectedFace)).normalizedBounds;
}

bool PortraitStudioController::selectedControlUnavailable() const
{
    if (!m_analysis || m_selectedFace < 0 || m_selectedFace >= int(m_analysis->faces.size()))
        return false;
    return m_analysis->faces.at(std::size_t(m_selectedFace)).unavailableControls.contains(m_selectedControl);
}

bool PortraitStudioController::hasForeground() const
{
    return m_analysis && m_analysis->foreground.has_value();
}

// Background blur needs a separated foreground, so its slider is off without one even if the face
// does not list the control as unavailable.
bool PortraitStudioController::parameterSliderDisabled() const
{
    return selectedControlUnavailable() || (m_selectedControl == PortraitControl::backgroundBlur && !hasForeground());
}

QImage PortraitStudioController::faceThumbnail(int index) const
{
    if (!m_analysis || index < 0 || index >= int(m_analysis->faces.size()))
        return {};
    const QImage &image = m_analysis->referenceImage;
    const QRectF bounds = m_analysis->faces.at(std::size_t(index)).normalizedBounds;
    // Normalized bounds become pixels, widened outward to whole ones: on a 1000 pixel wide image,
    // x 0.1234 with width 0.2 spans 123.4 to 323.4 and becomes pixels 123 up to 324. Clipping to
    // the image follows, because a face at the edge can reach beyond it and QImage::copy would
    // fill that part with blank pixels.
    const QRect pixels = QRectF(bounds.x() * image.width(), bounds.y() * image.height(), bounds.width() * image.width(),
        bounds.height() * image.height())
                             .toAlignedRect()
                             .intersected(image.rect());
    if (pixels.isEmpty())
        return {};
    return image.copy(pixels);
}

// --- Screen life.

void PortraitStudioController::open()
{
    m_recipes = PortraitRecipeStore::load();
    m_desktopTask.setModelContext(m_modelContext);
    const QStringList urls = queuedURLs(m_desktopTask);
    m_lastQueue = urls;
    m_desktopDrafts.retain(urls);
    if (m_inputURL)
        return;
    std::optional<QString> restore = m_desktopDrafts.selectedPath();
    if (!restore && !urls.isEmpty())
        restore = urls.first();
    if (restore)
        loadPhoto(*restore);
    notify();
}

void PortraitStudioController::disappear()
{
    // The order counts: closing the transaction first puts the finished drag on the undo stack
    // that the draft then saves. Closing it can also start a sharp render, which is why the cancel
    // comes after it.
    endTransaction();
    saveDesktopDraft();
    cancelRender();
    m_renderGeneration = QUuid::createUuid();
    m_loadGeneration = QUuid::createUuid();
    m_pendingRender = false;
    m_comparing = false;
    notify();
}

void PortraitStudioController::dismissError()
{
    m_error.reset();
    notify();
}

void PortraitStudioController::setFullscreen(bool on)
{
    if (on == m_fullscreen)
        return;
    m_fullscreen = on;
    // Leaving fullscreen asks for a sharp preview; requestPreview returns early if one of
    // sufficient size for this document is already shown.
    if (!on)
        requestPreview(true);
    notify();
}

void PortraitStudioController::setComparing(bool on)
{
    m_comparing = on;
    notify();
}

void PortraitStudioController::setDesktopImporting(bool importing)
{
    m_desktopImporting = importing;
    notify();
}

// --- Loading.

void PortraitStudioController::loadPhoto(const QString &url, std::optional<QUuid> generation)
{
    if (m_isExporting || m_isLoading)
        return;
    // Both calls must come before m_inputURL and m_isLoading change. The draft is filed under the
    // current path, so saving later would store the old photo's edit under the new one, and
    // saveDesktopDraft does nothing while loading.
    endTransaction();
    saveDesktopDraft();
    m_desktopInputSession = m_desktopTask.inputSession(url);
    const QUuid loadGeneration = generation.value_or(QUuid::createUuid());
    m_loadGeneration = loadGeneration;
    m_isLoading = true;
    m_error.reset();
    cancelRender();
    m_renderGeneration = QUuid::createUuid();
    m_pendingRender = false;
    m_inputURL = url;
    m_sessionID = QUuid::createUuid();
    m_analysis.reset();
    m_resultURL.reset();
    m_originalPreview = QImage();
    m_editedPreview = QImage();
    m_lastRenderedDocument.reset();
    m_lastRenderedSession.reset();
    m_lastRenderedDimension = 0;
    notify();

    // The worker writes the outcome and the completion reads it, both through this shared pointer.
    // An outcome that is still empty is treated as a failure.
    auto outcome = std::make_shared<std::optional<ProcessingOutcome<PortraitStudioAnalysis>>>();
    auto analyze = m_engine.analyze;
    m_runners.analysis(
        this,
        [outcome, analyze, url] {
            auto job = [&analyze, &url] {
                try {
                    // A ProcessingError keeps its own kind; any other exception becomes
                    // mediaNotAvailable, so the completion has one error type to show.
                    return analyze(url);
                } catch (const ProcessingError &) {
                    throw;
                } catch (...) {
                    throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
                }
            };
            *outcome = BackgroundCall::outcomeOf<ProcessingError>(job);
        },
        [this, outcome, loadGeneration, url] {
            // Another load or a changed queue has replaced the id in the meantime, so this result
            // belongs to a photo that is no longer wanted and must not touch the state.
            if (m_loadGeneration != loadGeneration)
                return;
            if (!*outcome || !(*outcome)->hasValue()) {
                m_isLoading = false;
                m_error = *outcome && (*outcome)->isError() ? (*outcome)->error()
                                                            : ProcessingError(ProcessingError::Kind::mediaNotAvailable);
                notify();
                return;
            }
            m_sessionID = QUuid::createUuid();
            m_analysis = std::move((*outcome)->value());
            PortraitEditDocument fresh(int(m_analysis->faces.size()));
            // Background protection starts switched on when the analysis found a foreground and
            // off otherwise, the same rule as in resetAllPeople.
            fresh.protectBackground = m_analysis->foreground.has_value();
            setDocument(fresh);
            m_originalPreview = m_analysis->referenceImage;
            m_editedPreview = m_analysis->referenceImage;
            m_selectedFace = 0;
            m_selectedStyle.reset();
            m_selectedSide = PortraitSide::both;
            m_undoStack.clear();
            m_redoStack.clear();
            // A stored draft replaces the fresh document together with its history and selection.
            // Without one, the selected group and control stay as they were for the previous
            // photo, while the side, style and face are reset.
            if (const std::optional<MacPortraitDraft> draft
                = m_desktopDrafts.draft(url, int(m_analysis->faces.size()))) {
                setDocument(draft->document);
                m_undoStack = draft->undoStack;
                m_redoStack = draft->redoStack;
                // A draft with 2 faces and a selected index of 5 yields 1. With no faces the upper
                // bound would be -1, so it is raised to 0 to keep the clamp's range valid.
                m_selectedFace = std::clamp(draft->selectedFace, 0, std::max(int(draft->document.faces.size()) - 1, 0));
                m_selectedGroup = draft->selectedGroup;
                m_selectedControl = draft->selectedControl;
                m_selectedSide = draft->selectedSide;
                m_selectedStyle = draft->selectedStyle;
                m_resultURL = draft->resultPath;
            }
            m_transactionStart.reset();
            m_zoomScale = 1.0;
            m_zoomRequest.reset();
            m_statusMessage.reset();
            m_comparing = false;
            m_showingProtection = false;
            // Must be cleared before the next two calls, since both saving the draft and
            // requesting a preview return early while loading.
            m_isLoading = false;
            saveDesktopDraft();
            focusEditingRegion();
            notify();
        });
}

// --- Document changes.

void PortraitStudioController::setDocument(const PortraitEditDocument &document)
{
    m_document = document;
    if (m_documentCheckQueued)
        return;
    m_documentCheckQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_documentCheckQueued = false;
            // A document changed and changed back before the check ran counts as unchanged.
            if (m_document == m_lastSeenDocument)
                return;
            m_lastSeenDocument = m_document;
            documentChanged();
        },
        Qt::QueuedConnection);
}

void PortraitStudioController::documentChanged()
{
    if (m_inputURL) {
        // An exported file belongs to the exact document it was made from. The comparison must run
        // before saveDesktopDraft below, which would overwrite the stored document and make the
        // two equal.
        const std::optional<MacPortraitDraft> draft = m_desktopDrafts.draft(*m_inputURL, int(m_document.faces.size()));
        if (!draft || draft->document != m_document)
            m_resultURL.reset();
    }
    // During a load m_inputURL already names the new photo while m_document can still be the old
    // one's, so nothing is saved then.
    if (!m_isLoading)
        saveDesktopDraft();
    // Inside a slider drag the fast size is enough; a change outside a transaction gets the sharp
    // one.
    requestPreview(!m_transactionStart.has_value());
    notify();
}

// --- Previews.

void PortraitStudioController::cancelRender()
{
    if (m_renderTask)
        m_renderTask->cancel();
    m_renderTask.reset();
}

// Asks for a preview of the current document, with one render running at a time. A request made
// during a render is remembered as pending and repeated by completeRender, which then reads the
// document and zoom of that moment. A drag producing fifty changes therefore renders some of them
// and ends with the latest.
void PortraitStudioController::requestPreview(bool highQuality)
{
    m_wantsHighQuality = highQuality;
    // Renewed before any early return, so a render already under way becomes outdated. If an edit
    // is undone back to the picture on screen, the late result of the abandoned edit cannot
    // replace it.
    m_renderGeneration = QUuid::createUuid();
    if (!m_inputURL || !m_analysis || m_isLoading)
        return;
    // The size handed to the renderer and the size remembered for comparison are separate: above a
    // zoom of 1.05 the renderer gets no bound at all, and fullDimension stands for that case in
    // the comparison below.
    std::optional<int> workerDimension;
    double recorded = 0;
    if (!highQuality || m_desktopTask.isRunning()) {
        workerDimension = fastDimension;
        recorded = fastDimension;
    } else if (m_zoomScale > 1.05) {
        recorded = fullDimension;
    } else {
        workerDimension = highDimension;
        recorded = highDimension;
    }
    // A preview of the same session and document at this size or larger is good enough. After a
    // sharp render, a fast request for the same document thus does nothing.
    if (m_lastRenderedSession == m_sessionID && m_lastRenderedDocument == m_document
        && m_lastRenderedDimension >= recorded) {
        m_pendingRender = false;
        return;
    }
    if (m_isRendering) {
        m_pendingRender = true;
        return;
    }
    m_isRendering = true;
    m_pendingRender = false;

    // The worker gets copies, since the members may change on the screen's side while it renders.
    const QUuid generation = m_renderGeneration;
    const QUuid session = m_sessionID;
    const PortraitEditDocument document = m_document;
    const QString url = *m_inputURL;
    const PortraitStudioAnalysis analysis = *m_analysis;
    // Captured by the job so that the import session stays alive until the worker is done with the
    // url, even if another photo replaces m_desktopInputSession.
    const std::shared_ptr<DesktopImageImportSession> holder = m_desktopInputSession;
    const CancellationToken token;
    m_renderTask = token;

    auto outcome = std::make_shared<std::optional<ProcessingOutcome<Previews>>>();
    auto render = m_engine.render;
    m_runners.worker(
        this,
        [outcome, render, url, analysis, document, workerDimension, token, holder] {
            auto job = [&] {
                token.throwIfCancelled();
                return render(url, analysis, document, workerDimension, token);
            };
            *outcome = BackgroundCall::outcomeOf<ProcessingError>(job);
        },
        [this, outcome, generation, session, document, recorded, token] {
            const bool rendered = *outcome && (*outcome)->hasValue();
            const bool failed = *outcome && (*outcome)->isError();
            completeRender(generation, session, document, recorded, token,
                rendered ? std::optional((*outcome)->value()) : std::nullopt,
                failed ? std::optional((*outcome)->error()) : std::nullopt);
        });
    notify();
}

// Ends a render, whether it succeeded, failed or was cancelled. Images and errors are taken over
// if neither the photo nor the request has changed since the start; a cancelled render brings
// neither and leaves the previews as they are.
void PortraitStudioController::completeRender(const QUuid &generation, const QUuid &session,
    const PortraitEditDocument &document, double recordedDimension, const CancellationToken &token,
    const std::optional<Previews> &images, const std::optional<ProcessingError> &failure)
{
    const bool current = m_sessionID == session && m_renderGeneration == generation;
    if (!token.isCancelled() && current) {
        if (images) {
            m_originalPreview = images->original;
            m_editedPreview = images->edited;
            m_lastRenderedDocument = document;
            m_lastRenderedSession = session;
            m_lastRenderedDimension = recordedDimension;
        } else if (failure) {
            m_error = failure;
        }
    }
    // Cleared for outdated and cancelled renders too, and before the repeat below, because
    // requestPreview would otherwise just mark itself pending again and no preview would be made.
    m_isRendering = false;
    if (m_pendingRender)
        requestPreview(m_wantsHighQuality);
    notify();
}

// --- Transactions, undo and locks.

void PortraitStudioController::beginTransaction()
{
    if (!m_transactionStart)
        m_transactionStart = m_document;
}

// Turns the whole drag into one undo step: a slider moved from 0 over 0.1 and 0.2 to 0.4 is undone
// straight back to 0. A drag that ends where it began leaves no step. The closing request replaces
// the fast preview with a sharp one.
void PortraitStudioController::endTransaction()
{
    if (!m_transactionStart)
        return;
    const PortraitEditDocument start = *m_transactionStart;
    // Reset before the preview request, so that a queued document check finds no open transaction
    // and also asks for the sharp size.
    m_transactionStart.reset();
    if (start != m_document)
        pushUndo(start);
    requestPreview(true);
    notify();
}

// Adds a step for a new edit. Beyond the limit the oldest steps are dropped, and the redo steps go
// because they led on from a document that has now been edited differently.
void PortraitStudioController::pushUndo(const PortraitEditDocument &document)
{
    m_undoStack.append(document);
    while (m_undoStack.size() > undoLimit)
        m_undoStack.removeFirst();
    m_redoStack.clear();
}

void PortraitStudioController::undo()
{
    // An open drag is first recorded as a step of its own, so undo takes back that drag and not
    // the edit before it.
    endTransaction();
    if (m_undoStack.isEmpty())
        return;
    const PortraitEditDocument previous = m_undoStack.takeLast();
    m_redoStack.append(m_document);
    setDocument(previous);
    m_selectedStyle.reset();
    notify();
}

void PortraitStudioController::redo()
{
    if (m_redoStack.isEmpty())
        return;
    const PortraitEditDocument next = m_redoStack.takeLast();
    // Appended directly and not through pushUndo, which would clear the redo steps that are still
    // left.
    m_undoStack.append(m_document);
    setDocument(next);
    m_selectedStyle.reset();
    notify();
}

// Runs a discrete edit on a copy and makes it one undo step. A change that leaves the copy equal
// to the original does nothing, so callers can simply return from their function when there is
// nothing to edit; the redo steps survive in that case. The function runs before this method
// returns, so it may capture locals by reference.
void PortraitStudioController::applyOneShotEdit(const std::function<void(PortraitEditDocument &)> &change)
{
    endTransaction();
    const PortraitEditDocument before = m_document;
    PortraitEditDocument changed = before;
    change(changed);
    if (changed == before)
        return;
    pushUndo(before);
    setDocument(changed);
    notify();
}

void PortraitStudioController::toggleLock()
{
    const PortraitControl control = m_selectedControl;
    const int face = m_selectedFace;
    applyOneShotEdit([control, face](PortraitEditDocument &copy) {
        std::set<PortraitControl> *locks = nullptr;
        if (PortraitControls::isGlobal(control))
            locks = &copy.global.locks;
        else if (face >= 0 && face < copy.faces.size())
            locks = &copy.faces[face].locks;
        if (!locks)
            return;
        // erase returns the number of removed entries: 1 means the control was locked and now is
        // not, 0 means it was not locked and gets inserted.
        if (!locks->erase(control))
            locks->insert(control);
    });
}

void PortraitStudioController::resetAllPeople()
{
    const bool foreground = m_analysis && m_analysis->foreground.has_value();
    applyOneShotEdit([foreground](PortraitEditDocument &copy) {
        // Built anew from the face count, so the global edit, locks and protection strokes also go
        // back to their defaults. The whole reset is a single undo step.
        PortraitEditDocument reset(int(copy.faces.size()));
        reset.protectBackground = foreground;
        copy = reset;
    });
    m_selectedStyle.reset();
    notify();
}

// Called for each slider movement. The first call opens the transaction and later ones join it, so
// the undo step is recorded when endTransaction runs.
void PortraitStudioController::setSliderValue(float value)
{
    beginTransaction();
    PortraitEditDocument changed = m_document;
    if (PortraitControls::isGlobal(m_selectedControl))
        changed.global.set(value, m_selectedControl, m_selectedSide);
    else if (m_selectedFace >= 0 && m_selectedFace < changed.faces.size())
        changed.faces[m_selectedFace].set(value, m_selectedControl, m_selectedSide);
    else
        return;
    m_selectedStyle.reset();
    setDocument(changed);
    notify();
}

void PortraitStudioController::resetControl()
{
    const PortraitControl control = m_selectedControl;
    const PortraitSide side = m_selectedSide;
    const int face = m_selectedFace;
    applyOneShotEdit([control, side, face](PortraitEditDocument &copy) {
        // Global controls are reset for both sides regardless of the selected side; a face control
        // is reset on the selected side.
        if (PortraitControls::isGlobal(control))
            resetToZero(copy.global, control, PortraitSide::both);
        else if (face >= 0 && face < copy.faces.size())
            resetToZero(copy.faces[face], control, side);
    });
}

// Resets every control of the group inside one edit, so a single undo brings them all back. The
// background group lives in the global edit, the others in the selected face.
void PortraitStudioController::resetGroup()
{
    const PortraitControlGroup group = m_selectedGroup;
    const int face = m_selectedFace;
    applyOneShotEdit([group, face](PortraitEditDocument &copy) {
        PortraitFaceEdit *edit = nullptr;
        if (group == PortraitControlGroup::background)
            edit = &copy.global;
        else if (face >= 0 && face < copy.faces.size())
            edit = &copy.faces[face];
        if (!edit)
            return;
        for (const PortraitControl control : PortraitControlGroups::controls(group))
            resetToZero(*edit, control, PortraitSide::both);
    });
}

void PortraitStudioController::setShowingStrengths(bool on)
{
    m_showingStrengths = on;
    notify();
}

// --- Lip colours and strengths.

void PortraitStudioController::chooseLipShade(const QString &rawValue)
{
    const int face = m_selectedFace;
    applyOneShotEdit([face, rawValue](PortraitEditDocument &copy) {
        if (face < 0 || face >= copy.faces.size())
            return;
        PortraitFaceEdit &edit = copy.faces[face];
        edit.lipShade = rawValue;
        // With the tint at 0 the shade would have no strength, so it starts at 0.25. A tint
        // already set, such as 0.6, is kept. Shade and tint share one undo step.
        if (edit.rawValue(PortraitControl::lipTint, PortraitSide::both) == 0)
            edit.set(0.25f, PortraitControl::lipTint, PortraitSide::both);
    });
}

// The member pointer names which strength of the face edit to write, so one method serves several
// sliders. Like setSliderValue it works inside a transaction.
void PortraitStudioController::setStrength(float PortraitFaceEdit::*field, float value)
{
    if (!m_transactionStart)
        beginTransaction();
    if (m_selectedFace < 0 || m_selectedFace >= m_document.faces.size())
        return;
    PortraitEditDocument changed = m_document;
    changed.faces[m_selectedFace].*field = value;
    setDocument(changed);
    notify();
}

// --- Protection.

void PortraitStudioController::addProtectionStroke(const QList<QPointF> &points)
{
    if (!m_analysis || m_document.faces.isEmpty() || m_isLoading || m_isExporting || points.isEmpty())
        return;
    // The stroke carries the brush radius and mode of this moment, so later brush changes do not
    // alter it. Erasing also appends a stroke instead of removing earlier ones, which makes the
    // order of the list part of the result.
    const PortraitProtectionStroke stroke {points, m_brushRadius, m_erasingProtection};
    applyOneShotEdit([stroke](PortraitEditDocument &copy) { copy.protectionStrokes.append(stroke); });
}

void PortraitStudioController::clearProtection()
{
    applyOneShotEdit([](PortraitEditDocument &copy) { copy.protectionStrokes.clear(); });
}

void PortraitStudioController::setProtectBackground(bool on)
{
    // Without a separated foreground there is no background to protect, so the setting cannot be
    // changed.
    if (!m_analysis || !m_analysis->foreground)
        return;
    applyOneShotEdit([on](PortraitEditDocument &copy) { copy.protectBackground = on; });
}

void PortraitStudioController::setShowingProtection(bool on)
{
    m_showingProtection = on;
    notify();
}

void PortraitStudioController::setErasingProtection(bool on)
{
    m_erasingProtection = on;
    notify();
}

void PortraitStudioController::setBrushRadius(double radius)
{
    m_brushRadius = radius;
    notify();
}

void PortraitStudioController::setDesktopBrushActive(bool on)
{
    m_desktopBrushActive = on;
    notify();
}

// --- Canvas and zoom.

void PortraitStudioController::focusZoom(double scale, std::optional<QPointF> focus)
{
    QPointF point(0.5, 0.5);
    if (focus)
        point = *focus;
    else if (const std::optional<QRectF> bounds = selectedBounds())
        point = bounds->center();
    // Set before the preview request, which picks its render size by this value.
    m_zoomScale = scale;
    m_zoomRequest = PortraitStudioZoomRequest {QUuid::createUuid(), scale, point};
    requestPreview(true);
    notify();
}

// Frames what the selected group edits: the whole face for skin and face, the feature's outline
// points for eyes, nose, lips and brows, and the full picture for the background.
void PortraitStudioController::focusEditingRegion()
{
    if (!m_analysis || m_selectedFace < 0 || m_selectedFace >= int(m_analysis->faces.size()))
        return;
    const PortraitStudioFace &face = m_analysis->faces.at(std::size_t(m_selectedFace));
    const PortraitStudioGeometry &geometry = face.geometry;
    std::vector<QPointF> points;
    const auto append
        = [&points](const std::vector<QPointF> &more) { points.insert(points.end(), more.begin(), more.end()); };
    switch (m_selectedGroup) {
    case PortraitControlGroup::skin:
    case PortraitControlGroup::face:
        break;
    case PortraitControlGroup::eyes:
        append(geometry.leftEye);
        append(geometry.rightEye);
        break;
    case PortraitControlGroup::nose:
        append(geometry.nose);
        break;
    case PortraitControlGroup::lips:
        append(geometry.lips);
        break;
    case PortraitControlGroup::brows:
        append(geometry.leftBrow);
        append(geometry.rightBrow);
        break;
    case PortraitControlGroup::background:
        m_zoomScale = 1;
        m_zoomRequest = PortraitStudioZoomRequest {QUuid::createUuid(), 1, QPointF(0.5, 0.5)};
        requestPreview(true);
        notify();
        return;
    }
    const double width = face.normalizedBounds.width();
    // No points means a whole-face group, or a feature whose outline is empty. The face is then
    // framed by its width: 0.4 of the picture gives 0.72 / 0.4 = 1.8, and a small face of 0.1
    // would give 7.2 and is held at 2.4.
    if (points.empty()) {
        focusZoom(std::min(std::max(0.72 / width, 1.0), 2.4));
        return;
    }
    const QPointF centre = PortraitStudioGeometry::mean(points);
    // Features are shown closer, between 2.4 and 5: a face width of 0.3 gives 3.5, while 0.6 would
    // give 1.75 and is raised to 2.4.
    const double scale = std::min(std::max(1.05 / width, 2.4), 5.0);
    const QSizeF reference = m_analysis->referenceSize;
    m_zoomScale = scale;
    // The outline points are in reference units with y measured the other way up, so they are
    // divided by the reference size and y is flipped. In a 1000 x 1200 picture the centre (300,
    // 900) becomes (0.3, 0.25).
    m_zoomRequest = PortraitStudioZoomRequest {
        QUuid::createUuid(), scale, QPointF(centre.x() / reference.width(), 1 - centre.y() / reference.height())};
    requestPreview(true);
    notify();
}

void PortraitStudioController::zoomIn()
{
    // Passes no focus, so stepping the zoom centres on the selected face again. Steps multiply
    // instead of adding, and the result stays within the maximum.
    focusZoom(std::min(m_zoomScale * zoomStep, maximumZoom));
}

void PortraitStudioController::zoomOut()
{
    focusZoom(std::max(m_zoomScale / zoomStep, minimumZoom));
}

// Takes over a zoom the view has already reached, so no zoom request is sent back. A new preview
// is asked for because crossing 1.05 changes the render size.
void PortraitStudioController::zoomSettled(double scale)
{
    m_zoomScale = scale;
    requestPreview(true);
    notify();
}

void PortraitStudioController::selectFace(int index)
{
    // The drag is closed before the selection moves, so one undo step cannot cover changes to two
    // faces.
    endTransaction();
    m_selectedFace = index;
    m_selectedStyle.reset();
    m_selectedSide = PortraitSide::both;
    m_statusMessage.reset();
    focusEditingRegion();
    notify();
}

void PortraitStudioController::selectGroup(PortraitControlGroup group)
{
    endTransaction();
    m_selectedGroup = group;
    const QList<PortraitControl> controls = PortraitControlGroups::controls(group);
    // The first control of the group becomes the selected one, so the slider matches the group. A
    // group without controls leaves the selection alone.
    if (!controls.isEmpty())
        m_selectedControl = controls.first();
    m_selectedSide = PortraitSide::both;
    focusEditingRegion();
    notify();
}

void PortraitStudioController::selectControl(PortraitControl control)
{
    endTransaction();
    m_selectedControl = control;
    // A side chosen earlier is kept when the new control has sides as well; otherwise it goes back
    // to both.
    if (!PortraitControls::supportsSides(control))
        m_selectedSide = PortraitSide::both;
    notify();
}

void PortraitStudioController::setSelectedSide(PortraitSide side)
{
    endTransaction();
    m_selectedSide = side;
    notify();
}

void PortraitStudioController::applyStyle(PortraitStyle style)
{
    if (!m_analysis)
        return;
    const std::vector<PortraitFaceEdit> recommended = PortraitStudioEngine::recommendedEdits(*m_analysis, style);
    if (m_selectedFace < 0 || m_selectedFace >= int(recommended.size()))
        return;
    const PortraitFaceEdit face = recommended.at(std::size_t(m_selectedFace));
    const PortraitFaceEdit global = PortraitStudioEngine::recommendedGlobal(*m_analysis, style);
    const int index = m_selectedFace;
    // The face and global recommendations are merged in one edit and form one undo step. Merging
    // goes through mergingUnlocked instead of plain assignment, so the current edits take part in
    // the result.
    applyOneShotEdit([&](PortraitEditDocument &copy) {
        if (index < copy.faces.size())
            copy.faces[index] = copy.faces.at(index).mergingUnlocked(face);
        copy.global = copy.global.mergingUnlocked(global);
    });
    // Set after the edit but still before the queued document check, so the draft saved there
    // already carries the style.
    m_selectedStyle = style;
    m_statusMessage = PortraitStudioText::text(style == PortraitStyle::natural
            ? QStringLiteral("portrait.studio.style.naturalApplied")
            : QStringLiteral("portrait.studio.style.applied"));
    notify();
}

// --- Recipes.

void PortraitStudioController::beginSaveRecipe()
{
    if (!canEdit())
        return;
    m_recipeName = PortraitStudioText::text(QStringLiteral("portrait.studio.recipe.defaultName"));
    m_showingSaveRecipe = true;
    notify();
}

void PortraitStudioController::setRecipeName(const QString &name)
{
    m_recipeName = name;
}

void PortraitStudioController::cancelSaveRecipe()
{
    m_showingSaveRecipe = false;
    notify();
}

// Returns whether the list was written. Any exception becomes an error on the screen, and
// m_recipes is left for the caller to settle.
bool PortraitStudioController::storeRecipes(const QList<PortraitRecipe> &recipes)
{
    try {
        PortraitRecipeStore::save(recipes);
        return true;
    } catch (...) {
        m_error = ProcessingError(ProcessingError::Kind::unableToWrite);
        return false;
    }
}

void PortraitStudioController::saveRecipe()
{
    m_showingSaveRecipe = false;
    const QString name = trimmedRecipeName(m_recipeName);
    if (name.isEmpty() || m_selectedFace < 0 || m_selectedFace >= m_document.faces.size()) {
        notify();
        return;
    }
    PortraitRecipe recipe;
    recipe.name = name;
    recipe.face = currentFace();
    recipe.global = m_document.global;
    QList<PortraitRecipe> next = m_recipes;
    // Newest first, so cutting the list at its maximum drops the oldest recipe.
    next.prepend(recipe);
    if (next.size() > PortraitRecipeStore::maximumRecipes)
        next.resize(PortraitRecipeStore::maximumRecipes);
    // The list on screen changes after the write succeeded, so it does not show a recipe that was
    // not stored.
    if (storeRecipes(next)) {
        m_recipes = next;
        m_statusMessage = PortraitStudioText::text(QStringLiteral("portrait.studio.recipe.saved"));
    }
    notify();
}

void PortraitStudioController::setShowingRecipes(bool on)
{
    m_showingRecipes = on;
    notify();
}

void PortraitStudioController::applyRecipe(const PortraitRecipe &recipe)
{
    if (!canEdit())
        return;
    const int face = m_selectedFace;
    // An invalid face index leaves the copy untouched, so the global part is not applied on its
    // own either.
    applyOneShotEdit([&recipe, face](PortraitEditDocument &copy) {
        if (face < 0 || face >= copy.faces.size())
            return;
        copy.faces[face] = copy.faces.at(face).applyingRecipe(recipe.face);
        copy.global = copy.global.applyingRecipe(recipe.global);
    });
    m_selectedStyle.reset();
    m_showingRecipes = false;
    notify();
}

void PortraitStudioController::deleteRecipes(QList<int> rows)
{
    const QList<PortraitRecipe> before = m_recipes;
    // Removed from the highest row down, because each removal shifts the rows after it: for rows
    // 1, 3 and 3, row 3 goes first and row 1 is still in place. Duplicates are dropped so that a
    // repeated row does not remove its neighbour.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : std::as_const(rows))
        if (row >= 0 && row < m_recipes.size())
            m_recipes.removeAt(row);
    if (m_recipes == before)
        return;
    // The removal was done in memory first, so a failed write puts the old list back.
    if (!storeRecipes(m_recipes))
        m_recipes = before;
    notify();
}

// --- Batch.

bool PortraitStudioController::batchPanelShown() const
{
    return m_desktopTask.queue().size() >= batchPanelMinimum;
}

QString PortraitStudioController::batchStartTitle() const
{
    // Any existing output means part of the queue is done, so the title speaks of the unfinished
    // rest instead of the queue's full count.
    if (!m_desktopTask.outputs().isEmpty())
        return PortraitStudioText::text(QStringLiteral("portrait.studio.batch.startUnfinished"));
    return PortraitStudioText::plural(
        QStringLiteral("portrait.studio.batch.start.format"), qlonglong(m_desktopTask.queue().size()));
}

bool PortraitStudioController::batchStartEnabled() const
{
    const QList<BatchItem> &queue = m_desktopTask.queue();
    // At least one item must still lack an output; a queue that is fully done has nothing to
    // start.
    return canEdit() && !m_desktopImporting && !m_desktopTask.isRunning()
        && std::any_of(queue.cbegin(), queue.cend(), [](const BatchItem &item) { return !item.output; });
}

bool PortraitStudioController::batchRetryEnabled() const
{
    return !m_isExporting && !m_desktopImporting;
}

void PortraitStudioController::startBatch()
{
    if (!batchStartEnabled())
        return;
    endTransaction();
    m_desktopTask.startRun(batchRecipe());
    notify();
}

// The selected face's edit and the global edit as one recipe for every photo in the queue.
// Protection strokes are not part of it. The destructor also uses it to hand the edit over.
QJsonObject PortraitStudioController::batchRecipe() const
{
    PortraitRecipe recipe;
    recipe.name = PortraitStudioText::text(QStringLiteral("portrait.studio.batch.recipeName"));
    recipe.face = currentFace();
    recipe.global = m_document.global;
    return PortraitRecipeStore::encode(recipe);
}

void PortraitStudioController::retryBatch()
{
    if (!batchRetryEnabled() || !m_desktopTask.canRetry() || !m_desktopTask.recipeSnapshot())
        return;
    // Repeats the run with the recipe stored in the model, not with the edit now on screen, so
    // retried photos match those already finished.
    m_desktopTask.startRun(*m_desktopTask.recipeSnapshot());
    notify();
}

void PortraitStudioController::cancelBatch()
{
    m_desktopTask.cancelRun();
    notify();
}

// --- Export.

void PortraitStudioController::exportPhoto()
{
    // Comes before the cancel below because closing a drag can start a render, which would
    // otherwise run beside the export.
    endTransaction();
    if (exportDisabled() || !m_inputURL || !m_analysis)
        return;
    const QString url = *m_inputURL;
    const PortraitStudioAnalysis analysis = *m_analysis;
    const PortraitEditDocument document = m_document;
    const QUuid session = m_sessionID;
    m_isExporting = true;
    cancelRender();
    m_pendingRender = false;
    m_error.reset();
    saveDesktopDraft();
    const std::shared_ptr<DesktopImageImportSession> holder = m_desktopInputSession;
    const CancellationToken token;
    m_exportTask = token;
    // Registers the export as an application activity with a way to cancel it; the completion
    // removes the entry on success, failure and cancellation alike.
    const QUuid activity = DesktopActivityRegistry::shared().add([token] { token.cancel(); });

    auto outcome = std::make_shared<std::optional<ProcessingOutcome<QString>>>();
    auto exporter = m_engine.exportPhoto;
    // The completion outlives the screen: the batch model lives as long as the application.
    QPointer<PortraitStudioController> screen(this);
    QPointer<ProcessingHistoryStore> history = m_modelContext;
    MacPortraitDraftStore *drafts = &m_desktopDrafts;
    // The context is the batch model and not the controller, so the result is still recorded when
    // the studio has been closed during the export.
    m_runners.worker(
        &m_desktopTask,
        [outcome, exporter, url, analysis, document, token, holder] {
            auto job = [&] {
                token.throwIfCancelled();
                const QString file = exporter(url, analysis, document, token);
                // A cancel that arrives while the file is being written leaves a finished file
                // behind. It is removed here, and the export counts as cancelled.
                if (token.isCancelled()) {
                    QFile::remove(file);
                    throw CancellationError();
                }
                return file;
            };
            *outcome = BackgroundCall::outcomeOf<ProcessingError>(job);
        },
        [outcome, screen, history, drafts, url, document, session, activity] {
            DesktopActivityRegistry::shared().remove(activity);
            bool refused = false;
            const std::optional<QString> file
                = *outcome && (*outcome)->hasValue() ? std::optional((*outcome)->value()) : std::nullopt;
            // History and draft store are served before the check for the screen, so both know the
            // file even if the studio is gone. A refused history entry does not discard the file;
            // resultNotice reports it.
            if (file) {
                refused = RunCompletion::complete(history.data(), {*file},
                    QString::fromLatin1(PortraitStudioRegistration::id), RefusedRecordPolicy::keepAndSay)
                              .error.has_value();
                drafts->recordResult(*file, url, document);
            }
            if (!screen)
                return;
            PortraitStudioController &self = *screen;
            const bool sameSession = self.m_sessionID == session;
            if (file) {
                // The file is shown as the result if the photo and the document are still those
                // that were exported. After an edit in the meantime it would no longer match the
                // picture on screen.
                if (sameSession && self.m_document == document) {
                    self.m_resultURL = file;
                    self.m_unrecordedResult = refused ? file : std::nullopt;
                }
            } else if (sameSession) {
                if (*outcome && (*outcome)->isCancelled())
                    self.m_statusMessage = PortraitStudioText::text(QStringLiteral("portrait.studio.export.cancelled"));
                else
                    self.m_error
                        = *outcome && (*outcome)->isError() ? (*outcome)->error() : ProcessingError::genericFailure();
            }
            self.m_exportTask.reset();
            self.m_isExporting = false;
            self.notify();
        });
    notify();
}

// --- Desktop queue and drafts.

void PortraitStudioController::acceptDesktopImport(
    const std::shared_ptr<DesktopImageImportSession> &session, bool append)
{
    // A running batch or export keeps the queue as it is, and an import without photos changes
    // nothing.
    if (m_isExporting || m_desktopTask.isRunning() || !session || session->urls().isEmpty())
        return;
    endTransaction();
    saveDesktopDraft();
    m_desktopTask.setModelContext(m_modelContext);
    m_desktopTask.enqueue(session, append);
    m_desktopDrafts.retain(queuedURLs(m_desktopTask));
    // Appending leaves the open photo in place. With none open, the first imported one is loaded
    // as in a replacement.
    if (append && m_inputURL)
        return;
    const QString first = session->urls().first();
    // Posted, so the load starts after the signals of the queue change have been handled. If
    // reconcileDesktopQueue has posted a load as well, the later one returns in loadPhoto while
    // the first is still loading.
    QMetaObject::invokeMethod(
        this, [this, first] { loadPhoto(first); }, Qt::QueuedConnection);
}

void PortraitStudioController::saveDesktopDraft()
{
    if (!m_inputURL || !m_analysis || m_isLoading)
        return;
    // Drafts are kept for queued photos; one saved for another path would be dropped again by the
    // next retain.
    if (!queuedURLs(m_desktopTask).contains(*m_inputURL))
        return;
    MacPortraitDraft draft;
    draft.document = m_document;
    draft.undoStack = m_undoStack;
    draft.redoStack = m_redoStack;
    draft.selectedFace = m_selectedFace;
    draft.selectedGroup = m_selectedGroup;
    draft.selectedControl = m_selectedControl;
    draft.selectedSide = m_selectedSide;
    draft.selectedStyle = m_selectedStyle;
    draft.resultPath = m_resultURL;
    m_desktopDrafts.save(draft, *m_inputURL);
}

// Brings drafts and screen in line with a changed queue. If the open photo is still queued it
// stays; otherwise the screen is emptied and the first remaining photo is loaded.
void PortraitStudioController::reconcileDesktopQueue(const QStringList &urls)
{
    m_desktopDrafts.retain(urls);
    if (!m_inputURL || urls.contains(*m_inputURL))
        return;
    // New ids make an analysis or render still under way for the removed photo end without effect.
    m_loadGeneration = QUuid::createUuid();
    m_sessionID = QUuid::createUuid();
    m_renderGeneration = QUuid::createUuid();
    cancelRender();
    m_pendingRender = false;
    m_analysis.reset();
    m_originalPreview = QImage();
    m_editedPreview = QImage();
    m_resultURL.reset();
    m_inputURL.reset();
    m_desktopInputSession.reset();
    // Cleared because the outdated analysis returns before doing so itself, and the load posted
    // below would be refused while the flag is set.
    m_isLoading = false;
    notify();
    if (!urls.isEmpty()) {
        const QString first = urls.first();
        QMetaObject::invokeMethod(
            this, [this, first] { loadPhoto(first); }, Qt::QueuedConnection);
    }
}

void PortraitStudioController::selectPhoto(const QString &url)
{
    // Choosing the open photo again does nothing; loadPhoto alone would analyse it anew.
    if (m_inputURL == url || m_isExporting || m_isLoading)
        return;
    loadPhoto(url);
}

std::optional<ProcessingError> PortraitStudioController::resultNotice() const
{
    // The first test matters because two empty optionals compare equal, which would show the
    // notice with no result at all. Once an edit clears m_resultURL, the notice disappears with
    // it.
    if (m_resultURL && m_resultURL == m_unrecordedResult)
        return RunCompletion::recordFailed();
    return std::nullopt;
}

#include "moc_PortraitStudioController.cpp"
