#pragma once

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/portraitstudio/PortraitControlGroup.h"
#include "features/enhancement/portraitstudio/PortraitEditDocument.h"
#include "features/enhancement/portraitstudio/PortraitRecipe.h"
#include "features/enhancement/portraitstudio/PortraitSide.h"
#include "features/enhancement/portraitstudio/PortraitStudioEngine.h"
#include "features/enhancement/portraitstudio/PortraitStudioZoomRequest.h"
#include "features/enhancement/portraitstudio/PortraitStyle.h"
#include "platform/threading/CancellationToken.h"

class DesktopImageImportSession;
class MacPortraitDraftStore;
class MacPortraitTaskModel;
class ProcessingHistoryStore;

// The portrait studio's state and operations, without widgets: photo loading, previews,
// transactions and undo, zoom, export and the desktop queue with its drafts. GUI thread only.
class PortraitStudioController final : public QObject
{
    Q_OBJECT

public:
    struct Previews
    {
        QImage original;
        QImage edited;
    };

    // The pixel work. `analyze` and `render` run off the GUI thread and throw ProcessingError
    // (or anything else); `render` checks `token` before decoding and after rasterizing;
    // `exportPhoto` returns the new file's path and throws CancellationError when cancelled.
    struct Engine
    {
        std::function<PortraitStudioAnalysis(const QString &path)> analyze;
        std::function<Previews(const QString &path, const PortraitStudioAnalysis &analysis,
            const PortraitEditDocument &document, std::optional<int> maxDimension, const CancellationToken &token)>
            render;
        std::function<QString(const QString &path, const PortraitStudioAnalysis &analysis,
            const PortraitEditDocument &document, const CancellationToken &token)>
            exportPhoto;
    };

    // Runs `job` off the GUI thread, then `done` on it while `context` lives.
    using Dispatch = std::function<void(QObject *context, std::function<void()> job, std::function<void()> done)>;

    struct Runners
    {
        // Face analysis.
        Dispatch analysis;
        // Previews and exports, one at a time.
        Dispatch worker;
    };

    static constexpr int fastDimension = 1280;
    static constexpr int highDimension = 2560;
    static constexpr double fullDimension = std::numeric_limits<double>::max();
    static constexpr int undoLimit = 60;
    static constexpr double minimumZoom = 1;
    static constexpr double maximumZoom = 8;
    static constexpr double zoomStep = 1.5;
    static constexpr int wideWidth = 850;
    static constexpr int recipeNameLimit = 40;
    // The batch panel shows from this many queued photos.
    static constexpr int batchPanelMinimum = 2;

    PortraitStudioController(Engine engine, Runners runners, MacPortraitTaskModel &desktopTask,
        MacPortraitDraftStore &desktopDrafts, ProcessingHistoryStore *modelContext, QObject *parent = nullptr);
    ~PortraitStudioController() override;

    static PortraitFaceEdit defaultFaceEdit() { return {}; }
    static PortraitEditDocument defaultDocument() { return {}; }
    // The preview's height for a content height.
    static double previewHeight(double contentHeight, bool wide, bool fullscreen);
    // The longer side of a full-size preview of a photo of `size` (at most 24.5 megapixels).
    static int fullSizeBound(QSize size);
    // A control value as its readout shows it: value × 100, halves away from zero.
    static qlonglong parameterReadout(float value);
    // A strength as its readout shows it: value × 100 with the fraction cut off.
    static qlonglong strengthReadout(float value);
    // A control chip carries its dot: the value's magnitude is above 0.001.
    static bool showsEffectDot(float value) { return std::abs(value) > 0.001f; }
    // A typed recipe name: spaces trimmed at both ends, then at most 40 user-perceived characters.
    static QString trimmedRecipeName(const QString &name);

    // --- State (read only outside).
    const std::optional<QString> &inputURL() const { return m_inputURL; }
    const std::optional<PortraitStudioAnalysis> &analysis() const { return m_analysis; }
    const PortraitEditDocument &document() const { return m_document; }
    const QList<PortraitEditDocument> &undoStack() const { return m_undoStack; }
    const QList<PortraitEditDocument> &redoStack() const { return m_redoStack; }
    const std::optional<PortraitEditDocument> &transactionStart() const { return m_transactionStart; }
    int selectedFace() const { return m_selectedFace; }
    PortraitControlGroup selectedGroup() const { return m_selectedGroup; }
    PortraitControl selectedControl() const { return m_selectedControl; }
    PortraitSide selectedSide() const { return m_selectedSide; }
    const std::optional<PortraitStyle> &selectedStyle() const { return m_selectedStyle; }
    bool fullscreen() const { return m_fullscreen; }
    double zoomScale() const { return m_zoomScale; }
    const std::optional<PortraitStudioZoomRequest> &zoomRequest() const { return m_zoomRequest; }
    bool comparing() const { return m_comparing; }
    const QImage &originalPreview() const { return m_originalPreview; }
    const QImage &editedPreview() const { return m_editedPreview; }
    const QUuid &sessionID() const { return m_sessionID; }
    const QUuid &renderGeneration() const { return m_renderGeneration; }
    bool isRendering() const { return m_isRendering; }
    bool pendingRender() const { return m_pendingRender; }
    bool wantsHighQuality() const { return m_wantsHighQuality; }
    double lastRenderedDimension() const { return m_lastRenderedDimension; }
    bool isLoading() const { return m_isLoading; }
    bool isExporting() const { return m_isExporting; }
    const std::optional<QString> &resultURL() const { return m_resultURL; }
    // Said beside the result shown: the history could not record it.
    std::optional<ProcessingError> resultNotice() const;
    const std::optional<ProcessingError> &error() const { return m_error; }
    const std::optional<QString> &statusMessage() const { return m_statusMessage; }
    bool desktopImporting() const { return m_desktopImporting; }
    bool showingProtection() const { return m_showingProtection; }
    bool desktopBrushActive() const { return m_desktopBrushActive; }
    bool erasingProtection() const { return m_erasingProtection; }
    double brushRadius() const { return m_brushRadius; }
    bool showingStrengths() const { return m_showingStrengths; }
    const QList<PortraitRecipe> &recipes() const { return m_recipes; }
    const QString &recipeName() const { return m_recipeName; }
    bool showingSaveRecipe() const { return m_showingSaveRecipe; }
    bool showingRecipes() const { return m_showingRecipes; }
    MacPortraitTaskModel &desktopTask() const { return m_desktopTask; }

    // --- Derived values.
    bool canEdit() const;
    PortraitFaceEdit currentFace() const;
    bool exportDisabled() const;
    QImage displayedImage() const;
    std::optional<QRectF> selectedBounds() const;
    bool selectedControlUnavailable() const;
    // The parameter slider is off: the control is unavailable on this face, or it is the
    // background blur without a foreground.
    bool parameterSliderDisabled() const;
    bool hasForeground() const;
    // Face `index` of the analysis cropped from the reference image to its bounds; null without one.
    QImage faceThumbnail(int index) const;

    // --- Screen life.
    void open();
    void disappear();
    void dismissError();
    void setFullscreen(bool on);
    void setComparing(bool on);
    void setDesktopImporting(bool importing);

    // --- Loading.
    void loadPhoto(const QString &url, std::optional<QUuid> generation = std::nullopt);

    // --- Previews.
    void requestPreview(bool highQuality);

    // --- Transactions, undo and locks.
    void beginTransaction();
    void endTransaction();
    void pushUndo(const PortraitEditDocument &document);
    void undo();
    void redo();
    void toggleLock();
    void resetAllPeople();
    // A slider write: opens a transaction when none is open, then stores the value.
    void setSliderValue(float value);
    // Changes a copy of the document and keeps it as one undo step when it differs.
    void applyOneShotEdit(const std::function<void(PortraitEditDocument &)> &change);
    // The selected control at 0 on the selected side (global controls on both).
    void resetControl();
    // Every control of the selected group at 0 on both sides.
    void resetGroup();
    void setShowingStrengths(bool on);

    // --- Lip colours and strengths of the selected face.
    // One undo step: the shade, and a tint of 0.25 when the tint is 0.
    void chooseLipShade(const QString &rawValue);
    // A strength slider write: opens a transaction when none is open; the style stays.
    void setStrength(float PortraitFaceEdit::*field, float value);

    // --- Protection.
    void addProtectionStroke(const QList<QPointF> &points);
    void clearProtection();
    void setProtectBackground(bool on);
    void setShowingProtection(bool on);
    void setErasingProtection(bool on);
    void setBrushRadius(double radius);
    void setDesktopBrushActive(bool on);

    // --- Canvas and zoom.
    void focusZoom(double scale, std::optional<QPointF> focus = std::nullopt);
    void focusEditingRegion();
    void zoomIn();
    void zoomOut();
    void zoomSettled(double scale);
    // Selection changes close an open transaction first.
    void selectFace(int index);
    void selectGroup(PortraitControlGroup group);
    void selectControl(PortraitControl control);
    void setSelectedSide(PortraitSide side);
    // The engine's recommendation for the selected person and the photo's lighting, over the
    // unlocked controls; one undo step when anything changes.
    void applyStyle(PortraitStyle style);

    // --- Recipes.
    // The save alert with the default name.
    void beginSaveRecipe();
    void setRecipeName(const QString &name);
    void cancelSaveRecipe();
    // Closes the alert and stores the selected person's edit and the global edit under the trimmed
    // name, newest first, at most 30; a failed write keeps the list and shows unableToWrite.
    void saveRecipe();
    void setShowingRecipes(bool on);
    // The recipe over the selected person and the global edit, locked controls kept; one undo step
    // when anything changes. Closes the sheet and clears the style.
    void applyRecipe(const PortraitRecipe &recipe);
    // Removes the rows and writes the list; a failed write puts them back and shows unableToWrite.
    void deleteRecipes(QList<int> rows);

    // --- Batch.
    bool batchPanelShown() const;
    QString batchStartTitle() const;
    bool batchStartEnabled() const;
    bool batchRetryEnabled() const;
    // The selected person's edit and the global edit over every queued photo without a result.
    void startBatch();
    // The last run's recipe again, while a retry is possible.
    void retryBatch();
    void cancelBatch();

    // --- Export.
    void exportPhoto();

    // --- Desktop queue and drafts.
    void acceptDesktopImport(const std::shared_ptr<DesktopImageImportSession> &session, bool append);
    void saveDesktopDraft();
    void reconcileDesktopQueue(const QStringList &urls);
    void selectPhoto(const QString &url);

Q_SIGNALS:
    // After any state change.
    void changed();

private:
    void setDocument(const PortraitEditDocument &document);
    void documentChanged();
    void completeRender(const QUuid &generation, const QUuid &session, const PortraitEditDocument &document,
        double recordedDimension, const CancellationToken &token, const std::optional<Previews> &images,
        const std::optional<ProcessingError> &failure);
    void cancelRender();
    // Writes the list; on failure shows unableToWrite and returns false.
    bool storeRecipes(const QList<PortraitRecipe> &recipes);
    // What a batch start runs: the selected person's edit and the global edit, encoded.
    QJsonObject batchRecipe() const;
    void notify() { Q_EMIT changed(); }

    Engine m_engine;
    Runners m_runners;
    MacPortraitTaskModel &m_desktopTask;
    MacPortraitDraftStore &m_desktopDrafts;
    QPointer<ProcessingHistoryStore> m_modelContext;

    std::optional<QString> m_inputURL;
    std::optional<PortraitStudioAnalysis> m_analysis;
    PortraitEditDocument m_document;
    PortraitEditDocument m_lastSeenDocument;
    bool m_documentCheckQueued = false;
    QList<PortraitEditDocument> m_undoStack;
    QList<PortraitEditDocument> m_redoStack;
    std::optional<PortraitEditDocument> m_transactionStart;
    int m_selectedFace = 0;
    PortraitControlGroup m_selectedGroup = PortraitControlGroup::skin;
    PortraitControl m_selectedControl = PortraitControl::smooth;
    PortraitSide m_selectedSide = PortraitSide::both;
    std::optional<PortraitStyle> m_selectedStyle;
    bool m_showingProtection = false;
    bool m_showingStrengths = false;
    QList<PortraitRecipe> m_recipes;
    QString m_recipeName;
    bool m_showingSaveRecipe = false;
    bool m_showingRecipes = false;
    bool m_erasingProtection = false;
    double m_brushRadius = 0.025;
    bool m_fullscreen = false;
    double m_zoomScale = 1.0;
    std::optional<PortraitStudioZoomRequest> m_zoomRequest;
    bool m_comparing = false;
    QImage m_originalPreview;
    QImage m_editedPreview;
    QUuid m_sessionID = QUuid::createUuid();
    QUuid m_loadGeneration = QUuid::createUuid();
    QUuid m_renderGeneration = QUuid::createUuid();
    std::optional<CancellationToken> m_renderTask;
    bool m_isRendering = false;
    bool m_pendingRender = false;
    bool m_wantsHighQuality = true;
    std::optional<PortraitEditDocument> m_lastRenderedDocument;
    std::optional<QUuid> m_lastRenderedSession;
    double m_lastRenderedDimension = 0;
    bool m_isLoading = false;
    bool m_isExporting = false;
    std::optional<QString> m_resultURL;
    // The export the history refused to record.
    std::optional<QString> m_unrecordedResult;
    std::optional<ProcessingError> m_error;
    std::optional<QString> m_statusMessage;
    bool m_desktopImporting = false;
    std::shared_ptr<DesktopImageImportSession> m_desktopInputSession;
    bool m_desktopBrushActive = true;
    std::optional<CancellationToken> m_exportTask;
    QList<QMetaObject::Connection> m_connections;
    QStringList m_lastQueue;
    bool m_wasRunning = false;
};
