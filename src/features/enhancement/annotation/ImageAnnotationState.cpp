/*
 * Holds what the annotation screen shows and edits: the input picture, the layer list with its
 * history, the selection, the tool settings and the export result. Most edits copy the layer list,
 * change the copy and pass it to commit; a canvas drag writes into the list directly and is closed
 * by canvasEnded. Selection is updated after the list, because it is checked against the list's
 * present size, and stateChanged goes out last. Loading and exporting run as background calls
 * whose second function brings the outcome back into this state.
 */
#include "features/enhancement/annotation/ImageAnnotationState.h"

#include <QDateTime>
#include <QFile>
#include <QPointer>

#include <algorithm>
#include <cmath>

#include "core/localization/AppLocalization.h"
#include "core/services/files/ImageFileRenderer.h"
#include "core/services/files/PickedImageLoader.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "features/enhancement/annotation/ImageAnnotationService.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/ScratchSpace.h"
#include "platform/threading/BackgroundCall.h"

namespace {

using Layer = AnnotationLayer;

// Used by addLayer and textButton when the text field is empty; the field itself is left empty.
QString defaultLayerText()
{
    return AppLocalization::string(QStringLiteral("annotation.text.default"));
}

// Any exception becomes a null image, so the constructor's call ends with an empty preview and
// sets no error.
QImage decode(const QString &path)
{
    try {
        return ImageFileRenderer::normalizedImage(path);
    } catch (...) {
        return {};
    }
}

} // namespace

ImageAnnotationState::ImageAnnotationState(
    ProcessingHistoryStore &history, const std::optional<QString> &inputPath, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_store(history)
    , m_hooks(std::move(hooks))
    , m_scratch(std::make_shared<ScratchSpace::LazyFolder>(QStringLiteral("image-annotation-")))
    , m_inputURL(inputPath)
    , m_text(AppLocalization::string(QStringLiteral("annotation.text.initial")))
{
    // Kept as a function and called inside each export's work, so the exporter is obtained then
    // and not when the screen opens.
    if (!m_hooks.exporter)
        m_hooks.exporter = &FileExportService::live;
    if (!inputPath)
        return;
    // A stitched long image may be large: decoded off the GUI thread; a failure shows nothing.
    m_isOpening = true;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [path = *inputPath] { return decode(path); },
        [this](const ProcessingOutcome<QImage> &decoded) {
            m_isOpening = false;
            m_preview = decoded.valueOr(QImage());
            changed();
            emit loadFinished();
        });
}

ImageAnnotationState::~ImageAnnotationState() = default;

QString ImageAnnotationState::stagingFolder() const
{
    return m_scratch->path();
}

void ImageAnnotationState::changed()
{
    emit stateChanged();
}

void ImageAnnotationState::select(const std::optional<QString> &picked)
{
    // A new ID makes every load still running stale, since finishLoad compares its own ID with
    // this one. Picking nothing takes a new ID as well, so a load in progress can no longer
    // replace the picture.
    const QUuid loadID = QUuid::createUuid();
    m_selectionLoadID = loadID;
    m_isLoading = picked.has_value();
    load(picked, loadID);
}

void ImageAnnotationState::load(const std::optional<QString> &picked, const QUuid &loadID)
{
    ++m_pendingInputLoads;
    if (!picked) {
        --m_pendingInputLoads;
        changed();
        return;
    }
    m_error.reset();
    changed();
    const QString folder = m_scratch->ensure();
    // The work holds its own share of the scratch folder object, so that object outlives this
    // state if the screen closes during staging. The ID travels with the call to tell its result
    // from that of a later pick.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [picked = *picked, folder, scratch = m_scratch] {
            try {
                // Upright at full size, as the canvas draws on it.
                return PickedImageLoader::stage(picked, folder, QStringLiteral("annotation-input"), 0);
            } catch (const ProcessingError &) {
                // Passed on with its own reason; other standard exceptions are turned into
                // mediaNotAvailable below.
                throw;
            } catch (const std::exception &) {
                throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
            }
        },
        [this, loadID](const ProcessingOutcome<PickedImageLoader::Staged> &loaded) { finishLoad(loadID, loaded); });
}

// Takes over the staged picture if its load is still the newest. With picks A and B in quick
// succession, two loads are pending; when A ends, its copy is deleted and the loading flag stays
// on, and B's end clears the flag and shows B. The same holds if B ends first: A then arrives as
// stale.
void ImageAnnotationState::finishLoad(const QUuid &loadID, const ProcessingOutcome<PickedImageLoader::Staged> &loaded)
{
    const bool newest = loadID == m_selectionLoadID;
    if (newest)
        m_isLoading = false;
    const QString copy = loaded.hasValue() ? loaded.value().copy : QString();
    if (!newest) {
        // A stale load leaves nothing behind.
        if (!copy.isEmpty())
            QFile::remove(copy);
    } else if (copy.isEmpty()) {
        // A result without a copy counts as a failure too. Only the error is set here, so the
        // earlier picture, its layers and its result stay as they were.
        m_error = loaded.isError() ? loaded.error() : ProcessingError(ProcessingError::Kind::mediaNotAvailable);
    } else {
        // The replaced copy goes at once; a file handed in by another tool is never removed.
        if (m_inputURL && m_inputStaged)
            QFile::remove(*m_inputURL);
        m_inputURL = copy;
        m_inputStaged = true;
        m_preview = loaded.value().image;
        m_history.reset();
        // Without this, a canvasEnded arriving after the swap would close a drag with the old
        // picture's layers.
        m_dragStartLayers.reset();
        ++m_canvasResetID;
        m_canvasMode = AnnotationCanvasMode::add;
        m_selectedLayerIndex.reset();
        m_resultURL.reset();
    }
    --m_pendingInputLoads;
    changed();
    emit loadFinished();
}

void ImageAnnotationState::clearError()
{
    m_error.reset();
    changed();
}

void ImageAnnotationState::setFullScreen(bool on)
{
    if (m_isFullScreen == on)
        return;
    m_isFullScreen = on;
    changed();
}

void ImageAnnotationState::setCanvasMode(AnnotationCanvasMode mode)
{
    m_canvasMode = mode;
    changed();
}

void ImageAnnotationState::setText(const QString &text)
{
    m_text = text;
    changed();
}

void ImageAnnotationState::fitCanvas()
{
    // The canvas fits the picture again when it sees a new number, so raising it is the request;
    // the zoom itself is not stored here.
    ++m_canvasResetID;
    changed();
}

// Has to hold before the selected index is used to read or replace a layer.
bool ImageAnnotationState::validSelection() const
{
    return m_selectedLayerIndex && *m_selectedLayerIndex >= 0 && *m_selectedLayerIndex < m_history.layers.size();
}

// Stores a new layer list and drops the result, whose file no longer matches it. No signal is sent
// from here: callers first bring the selection into line and then call changed(), so listeners do
// not see a new list with an old index.
void ImageAnnotationState::commit(AnnotationHistory::Layers layers)
{
    m_history.commit(std::move(layers));
    m_resultURL.reset();
}

// Call this after the list has been changed, because syncing reads the layer at the new index from
// the present list.
void ImageAnnotationState::setSelection(std::optional<int> index)
{
    const bool differs = index != m_selectedLayerIndex;
    m_selectedLayerIndex = index;
    if (differs)
        syncSelectedControls();
}

// Sets the controls from the selected layer, so that they show its values. It writes the members
// directly: going through chooseTool would clear the selection, and chooseStroke or chooseSize
// would commit a rewritten layer.
void ImageAnnotationState::syncSelectedControls()
{
    if (!validSelection())
        return;
    // Kept as a local because the pointers taken with as<> below point into it.
    const Layer base = m_history.layers.at(*m_selectedLayerIndex).baseLayer();
    if (const auto *arrow = base.as<Layer::Arrow>()) {
        m_tool = ImageAnnotationTool::arrow;
        m_strokeScale = arrow->strokeScale;
    } else if (const auto *rectangle = base.as<Layer::Rectangle>()) {
        m_tool = ImageAnnotationTool::rectangle;
        m_strokeScale = rectangle->strokeScale;
    } else if (const auto *highlight = base.as<Layer::Highlight>()) {
        m_tool = ImageAnnotationTool::highlight;
        m_strokeScale = highlight->strokeScale;
    } else if (const auto *text = base.as<Layer::Text>()) {
        m_tool = ImageAnnotationTool::text;
        m_text = text->string;
    } else if (base.as<Layer::Mosaic>()) {
        m_tool = ImageAnnotationTool::mosaic;
    } else if (base.as<Layer::Number>()) {
        m_tool = ImageAnnotationTool::number;
    } else if (const auto *magnifier = base.as<Layer::Magnifier>()) {
        m_tool = ImageAnnotationTool::magnifier;
        m_magnifierRadius = magnifier->radius;
        m_magnifierZoom = magnifier->zoomScale;
    }
}

void ImageAnnotationState::addLayer(QPointF unitPoint)
{
    // Places near the edge are pulled inwards so the new layer can be seen and grabbed. A tap at x
    // 0.02 becomes 0.1, and an arrow there runs from 0.05 to 0.25; in the middle, at 0.5, it runs
    // from 0.35 to 0.65.
    const QPointF p(std::clamp(unitPoint.x(), 0.1, 0.9), std::clamp(unitPoint.y(), 0.1, 0.9));
    const QColor c = ImageAnnotationTools::uiColor(m_colorChoice);
    const double left = std::max(p.x() - 0.15, 0.05);
    const double right = std::min(p.x() + 0.15, 0.95);
    const QRectF box(left, std::max(p.y() - 0.1, 0.05), 0.3, 0.2);
    std::optional<Layer> layer;
    switch (m_tool) {
    case ImageAnnotationTool::arrow:
        layer = Layer::Arrow {{left, p.y()}, {right, p.y()}, c, m_strokeScale};
        break;
    case ImageAnnotationTool::rectangle:
        layer = Layer::Rectangle {box, c, m_strokeScale};
        break;
    case ImageAnnotationTool::highlight:
        layer = Layer::Highlight {{{left, p.y()}, {right, p.y()}}, c, m_strokeScale};
        break;
    case ImageAnnotationTool::text:
        layer = Layer::Text {m_text.isEmpty() ? defaultLayerText() : m_text, p, c};
        break;
    case ImageAnnotationTool::magnifier:
        layer = Layer::Magnifier {p, m_magnifierRadius, m_magnifierZoom, c};
        break;
    case ImageAnnotationTool::mosaic:
        layer = Layer::Mosaic {box};
        break;
    // One more than the largest badge present, transformed ones included. With 1, 2, 3 and the 2
    // deleted, the next is 4, so gaps are not filled; if the 3 is deleted instead, the next is 3
    // again, and an empty list starts at 1.
    case ImageAnnotationTool::number: {
        int largest = 0;
        for (const Layer &existing : std::as_const(m_history.layers)) {
            if (const auto *number = existing.baseLayer().as<Layer::Number>())
                largest = std::max(largest, number->value);
        }
        layer = Layer::Number {largest + 1, p, c};
        break;
    }
    }
    AnnotationHistory::Layers layers = m_history.layers;
    layers.append(*layer);
    commit(layers);
    // The new layer is last, hence topmost, and the index is valid only once commit has stored the
    // longer list.
    setSelection(int(m_history.layers.size()) - 1);
    m_canvasMode = AnnotationCanvasMode::edit;
    changed();
}

// Applies `change` to the layer's present transform, so calls add up: two turns of rotateSelected
// give 30 degrees. Does nothing, and commits nothing, without a valid selection.
void ImageAnnotationState::changeSelectedTransform(const std::function<void(AnnotationTransform &)> &change)
{
    if (!validSelection())
        return;
    const Layer &entry = m_history.layers.at(*m_selectedLayerIndex);
    AnnotationTransform t = entry.transform();
    change(t);
    AnnotationHistory::Layers layers = m_history.layers;
    layers[*m_selectedLayerIndex] = Layer::transformed(entry, t);
    commit(layers);
    changed();
}

void ImageAnnotationState::rotateSelected()
{
    changeSelectedTransform([](AnnotationTransform &t) { t.rotation += M_PI / 12; });
}

void ImageAnnotationState::shrinkSelected()
{
    // Starting at 1, the fourteenth step would give 0.141 and is held at 0.15.
    changeSelectedTransform([](AnnotationTransform &t) { t.scale = std::max(t.scale / 1.15, 0.15); });
}

void ImageAnnotationState::enlargeSelected()
{
    // Starting at 1, the twelfth step would give 5.35 and is held at 5. Shrinking from there gives
    // 4.35, not the 4.65 of the step before, so the two do not cancel out at the limit.
    changeSelectedTransform([](AnnotationTransform &t) { t.scale = std::min(t.scale * 1.15, 5.0); });
}

void ImageAnnotationState::deleteSelectedLayer()
{
    if (!validSelection())
        return;
    const int index = *m_selectedLayerIndex;
    AnnotationHistory::Layers layers = m_history.layers;
    layers.removeAt(index);
    commit(layers);
    // The index stays where it is unless the last layer went: of three layers, deleting index 2
    // selects 1, while deleting index 0 keeps 0, now the next layer up. An emptied list has no
    // selection.
    setSelection(layers.isEmpty() ? std::nullopt : std::optional<int>(std::min(index, int(layers.size()) - 1)));
    changed();
}

// Replaces the selected layer by what `rewrite` makes of its base. Returning nothing from
// `rewrite` means the setting does not apply to that kind of layer; then nothing is committed and
// the result stays. The signal is left to the caller, which has a changed setting to report in
// either case.
bool ImageAnnotationState::rewriteSelected(
    const std::function<std::optional<AnnotationLayer>(const AnnotationLayer &base)> &rewrite)
{
    if (!validSelection())
        return false;
    const Layer &entry = m_history.layers.at(*m_selectedLayerIndex);
    const std::optional<Layer> replaced = rewrite(entry.baseLayer());
    if (!replaced)
        return false;
    AnnotationHistory::Layers layers = m_history.layers;
    // `rewrite` saw only the base, so the transform is put back; otherwise a new colour would undo
    // the layer's move, size and turn.
    layers[*m_selectedLayerIndex]
        = entry.isTransformed() ? Layer::transformed(*replaced, entry.transform()) : *replaced;
    commit(layers);
    return true;
}

void ImageAnnotationState::chooseTool(ImageAnnotationTool tool)
{
    m_tool = tool;
    m_canvasMode = AnnotationCanvasMode::add;
    // With the selection gone, settings chosen next apply to the layer to be added and do not
    // alter the one edited before.
    m_selectedLayerIndex.reset();
    changed();
}

void ImageAnnotationState::chooseZoom(double zoom)
{
    // Remembered whatever is selected, so the next magnifier starts with it; a selected magnifier
    // is rewritten as well. Size, stroke and colour work the same way.
    m_magnifierZoom = zoom;
    rewriteSelected([zoom](const Layer &base) -> std::optional<Layer> {
        const auto *m = base.as<Layer::Magnifier>();
        return m ? std::optional<Layer>(Layer::Magnifier {m->center, m->radius, zoom, m->color}) : std::nullopt;
    });
    changed();
}

void ImageAnnotationState::chooseSize(double radius)
{
    m_magnifierRadius = radius;
    rewriteSelected([radius](const Layer &base) -> std::optional<Layer> {
        const auto *m = base.as<Layer::Magnifier>();
        return m ? std::optional<Layer>(Layer::Magnifier {m->center, radius, m->zoomScale, m->color}) : std::nullopt;
    });
    changed();
}

void ImageAnnotationState::chooseStroke(double scale)
{
    m_strokeScale = scale;
    rewriteSelected([scale](const Layer &base) -> std::optional<Layer> {
        if (const auto *a = base.as<Layer::Arrow>())
            return Layer::Arrow {a->start, a->end, a->color, scale};
        if (const auto *r = base.as<Layer::Rectangle>())
            return Layer::Rectangle {r->rect, r->color, scale};
        if (const auto *h = base.as<Layer::Highlight>())
            return Layer::Highlight {h->points, h->color, scale};
        // Text, mosaic, number and magnifier layers carry no stroke scale and stay as they are.
        return std::nullopt;
    });
    changed();
}

void ImageAnnotationState::chooseColor(AnnotationColorChoice choice)
{
    m_colorChoice = choice;
    const QColor c = ImageAnnotationTools::uiColor(choice);
    rewriteSelected([c](const Layer &base) -> std::optional<Layer> {
        if (const auto *a = base.as<Layer::Arrow>())
            return Layer::Arrow {a->start, a->end, c, a->strokeScale};
        if (const auto *r = base.as<Layer::Rectangle>())
            return Layer::Rectangle {r->rect, c, r->strokeScale};
        if (const auto *h = base.as<Layer::Highlight>())
            return Layer::Highlight {h->points, c, h->strokeScale};
        if (const auto *t = base.as<Layer::Text>())
            return Layer::Text {t->string, t->origin, c};
        if (const auto *n = base.as<Layer::Number>())
            return Layer::Number {n->value, n->center, c};
        if (const auto *m = base.as<Layer::Magnifier>())
            return Layer::Magnifier {m->center, m->radius, m->zoomScale, c};
        // Reached for a mosaic, which has no colour.
        return std::nullopt;
    });
    changed();
}

void ImageAnnotationState::textButton()
{
    const QString string = m_text.isEmpty() ? defaultLayerText() : m_text;
    const bool rewritten = rewriteSelected([string](const Layer &base) -> std::optional<Layer> {
        const auto *t = base.as<Layer::Text>();
        return t ? std::optional<Layer>(Layer::Text {string, t->origin, t->color}) : std::nullopt;
    });
    if (!rewritten) {
        // addLayer goes by the current tool and sends the signal itself, hence the return.
        addLayer({0.5, 0.5});
        return;
    }
    changed();
}

void ImageAnnotationState::addToCentre()
{
    addLayer({0.5, 0.5});
}

// Undo and redo may change the length of the list, so the old index may no longer fit; the topmost
// layer is selected instead. These paths bypass commit, so the result is dropped here.
void ImageAnnotationState::afterUndoOrRedo()
{
    const int count = int(m_history.layers.size());
    setSelection(count > 0 ? std::optional<int>(count - 1) : std::nullopt);
    m_resultURL.reset();
    changed();
}

void ImageAnnotationState::undo()
{
    m_history.undo();
    afterUndoOrRedo();
}

void ImageAnnotationState::redoLast()
{
    m_history.redo();
    afterUndoOrRedo();
}

void ImageAnnotationState::clearAll()
{
    // An empty list is not committed again, so clearing twice has the effect of clearing once.
    if (m_history.layers.isEmpty())
        return;
    commit({});
    m_selectedLayerIndex.reset();
    changed();
}

void ImageAnnotationState::canvasSelected(std::optional<int> index)
{
    setSelection(index);
    // A tap that selects nothing leaves the mode alone.
    if (index)
        m_canvasMode = AnnotationCanvasMode::edit;
    changed();
}

void ImageAnnotationState::canvasAdded(QPointF unitPoint)
{
    addLayer(unitPoint);
}

void ImageAnnotationState::canvasChanged(int index, const AnnotationLayer &layer)
{
    // The list is saved on the first change of a drag, before the layer is overwritten, and kept
    // through the later ones. Changes go into the list without commit, so a drag with fifty moves
    // does not commit fifty times; canvasEnded then hands over the saved list once.
    if (!m_dragStartLayers)
        m_dragStartLayers = m_history.layers;
    if (index < 0 || index >= m_history.layers.size())
        return;
    m_history.layers[index] = layer;
    m_resultURL.reset();
    changed();
}

void ImageAnnotationState::canvasEnded()
{
    // A drag may end without having changed anything; then there is nothing to close.
    if (!m_dragStartLayers)
        return;
    m_history.closeDrag(*m_dragStartLayers);
    m_dragStartLayers.reset();
    changed();
}

// Fits the picture's proportions to the width and then limits the height. For 440 x 1000 available
// and a 4000 x 3000 picture, the fitted height is 300 and the result 364; a 1000 x 5000 picture
// would need 2064 and gets 650. An empty picture gives the minimum of 220, since the divisor is
// held to at least 1.
double ImageAnnotationState::pageCanvasHeight(QSizeF available, QSizeF image)
{
    const double fitted = std::max(available.width() - 40, 1.0) * image.height() / std::max(image.width(), 1.0);
    return std::min(std::max(fitted + 64, 220.0), std::max(0.65 * available.height(), 260.0));
}

// A height of 800 gives 800 - 260 - 155 = 385, and 500 gives 500 - 200 - 155 = 145; at 400 the
// remaining 85 is raised to 120.
double ImageAnnotationState::coverCanvasHeight(QSizeF available)
{
    const double h = available.height();
    return std::max(h - std::min(0.4 * h, 260.0) - 155, 120.0);
}

void ImageAnnotationState::exportImage()
{
    // One export runs at a time, and none starts while a newly picked picture is still loading.
    if (!m_inputURL || m_isExporting || m_isLoading)
        return;
    m_isExporting = true;
    changed();
    // The state may be deleted before the export ends, so the completion reaches it through a
    // guarded pointer and uses the history directly.
    const QPointer<ImageAnnotationState> self(this);
    ProcessingHistoryStore *history = &m_store;
    // The export belongs to the history, not to the screen: it records its file even when the
    // screen has closed, and keeps the staged input until it ends.
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::waits;
    // Path, layers and exporter function are copied into the work, so edits made during the export
    // do not reach it.
    BackgroundCall::start<ProcessingError>(
        history, CancellationToken(),
        [input = *m_inputURL, layers = m_history.layers, exporter = m_hooks.exporter, scratch = m_scratch] {
            try {
                return ImageAnnotationService(exporter()).render(input, layers);
            } catch (const FileOperationError &) {
                // A write that failed; the system's reason (a full disk, a folder without write
                // permission) comes below.
                throw ProcessingError::from(
                    std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
            }
        },
        [self, history](const ProcessingOutcome<QString> &exported) {
            // The file is recorded before the check for a closed screen, because that check
            // returns early.
            std::optional<ProcessingError> error;
            if (exported.hasValue())
                // A file the history refuses is shown all the same.
                RunCompletion::complete(history, {exported.value()}, toolID, RefusedRecordPolicy::keepSilently);
            else
                error = processingFailure(exported);
            if (!self)
                return;
            if (error)
                self->m_error = error;
            else
                self->m_resultURL = exported.value();
            // Cleared before exportFinished, so a listener can start another export from that
            // signal.
            self->m_isExporting = false;
            self->changed();
            emit self->exportFinished();
        },
        options);
}

#include "moc_ImageAnnotationState.cpp"
