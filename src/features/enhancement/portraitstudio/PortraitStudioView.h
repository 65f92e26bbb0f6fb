/*
 * Declares the widget that shows the portrait studio screen and owns the controller it works on.
 * The build methods return widgets for parts of the screen, and the refresh methods take no
 * arguments, so they work from members and the controller. The members keep raw pointers to the
 * widgets for later updates. Show, hide and resize events are overridden here, and errors go
 * through a helper that calls back into the view.
 */
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "features/enhancement/portraitstudio/PortraitStudioRegistration.h"
#include "shared/components/ToolScreenError.h"

class MacImageImportCard;
class PortraitStudioBatchPanel;
class PortraitStudioRecipeSheet;
class PortraitStudioSaveRecipeAlert;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QFrame;
class PortraitStudioController;
class PortraitStudioScrollCanvas;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QSlider;
class AdaptiveGridLayout;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The portrait studio: a welcome with the import card, then the workbench with the toolbar, the
// photo strip, the zoomable preview and the adjustment column. Lays out and forwards; the state
// lives in its controller.
class PortraitStudioView final : public QWidget
{
    Q_OBJECT

public:
    // A QString built at run time during static initialization, not a compile-time constant, so
    // initializers of other statics should not count on it being ready.
    static inline const QString toolID = QString::fromLatin1(PortraitStudioRegistration::id);

    // The history comes by reference, so a caller must have one; the other constructor needs no
    // history because its controller arrives complete.
    explicit PortraitStudioView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    // With a controller of the caller's making (its engine and runners).
    explicit PortraitStudioView(std::unique_ptr<PortraitStudioController> controller, QWidget *parent = nullptr);
    // Declared here and defined where PortraitStudioController is a complete type, since the
    // unique_ptr member cannot delete a class that is only forward declared. Defaulting it inline
    // would break files that include just this header.
    ~PortraitStudioView() override;

    // Dereferences without a check, so the controller must never be null. The reference is mutable
    // even from a const view, and it dies with the view.
    PortraitStudioController &controller() const { return *m_controller; }
    bool isWide() const;
    int previewHeight() const;

protected:
    // Qt can deliver show and hide many times in one widget's life, so work meant for the first
    // show needs its own guard.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildWelcome();
    QWidget *buildWorkbench();
    QWidget *buildToolbar();
    QWidget *buildPreview();
    QWidget *buildColumn();
    MacImageImportCard *makeImportCard(QWidget *parent);
    void refresh();
    void refreshStrip();
    void refreshCanvas();
    void refreshColumn();
    QWidget *buildPanel();
    void refreshPanel();
    QWidget *buildProtectionPanel();
    void refreshProtectionPanel();
    void relayout();
    void showError();
    void errorDismissed();

    // Destroyed with the members, before the QWidget base deletes the remaining child widgets, so
    // a child's destructor must not reach for the controller.
    std::unique_ptr<PortraitStudioController> m_controller;
    bool m_opened = false;

    // The widget pointers start null for both constructors and stay so until assigned; a resize or
    // refresh arriving earlier would meet null.
    QStackedWidget *m_pages = nullptr;
    QWidget *m_workbench = nullptr;
    QVBoxLayout *m_workbenchColumn = nullptr;
    // Held as the base QBoxLayout, whose direction can be switched at run time without rebuilding
    // the contents.
    QBoxLayout *m_editingArea = nullptr;
    QToolButton *m_undo = nullptr;
    QToolButton *m_redo = nullptr;
    QToolButton *m_compare = nullptr;
    QToolButton *m_menu = nullptr;
    QScrollArea *m_strip = nullptr;
    QHBoxLayout *m_stripRow = nullptr;
    QStringList m_stripKeys;
    QWidget *m_preview = nullptr;
    QStackedWidget *m_previewPages = nullptr;
    QWidget *m_canvasHost = nullptr;
    PortraitStudioScrollCanvas *m_canvas = nullptr;
    QLabel *m_renderingChip = nullptr;
    QLabel *m_originalBadge = nullptr;
    QToolButton *m_fullscreen = nullptr;
    QScrollArea *m_column = nullptr;
    PrimaryToolActionButton *m_export = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_faceNotice = nullptr;
    QVBoxLayout *m_resultSlot = nullptr;
    ProcessingResultCard *m_resultCard = nullptr;
    QString m_resultShown;
    QList<MacImageImportCard *> m_importCards;
    // Constructed with this while the members below are still uninitialized, so the callback must
    // not run before construction ends. The captured pointer is valid only as long as the view.
    ToolScreenError m_error {this, QStringLiteral("portrait-studio-error"), [this] { errorDismissed(); }};
    QWidget *m_panel = nullptr;
    QHBoxLayout *m_faceRow = nullptr;
    AdaptiveGridLayout *m_controlGrid = nullptr;
    QString m_faceKey;
    QString m_controlKey;
    QWidget *m_sidePicker = nullptr;
    QButtonGroup *m_sideGroup = nullptr;
    QWidget *m_parameter = nullptr;
    QLabel *m_controlTitle = nullptr;
    QFrame *m_zeroMark = nullptr;
    QLabel *m_scaleLeft = nullptr;
    QLabel *m_scaleMiddle = nullptr;
    QLabel *m_blurNote = nullptr;
    QLabel *m_unavailableNote = nullptr;
    QToolButton *m_strengthsToggle = nullptr;
    QWidget *m_strengthPanel = nullptr;
    QList<QAction *> m_editActions;
    PortraitStudioBatchPanel *m_batchPanel = nullptr;
    PortraitStudioSaveRecipeAlert *m_saveRecipeAlert = nullptr;
    PortraitStudioRecipeSheet *m_recipeSheet = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_readout = nullptr;
    QToolButton *m_lock = nullptr;
    QToolButton *m_protectionToggle = nullptr;
    QWidget *m_protectionPanel = nullptr;
    QAbstractButton *m_backgroundSwitch = nullptr;
    QLabel *m_noForeground = nullptr;
    QToolButton *m_navigate = nullptr;
    QToolButton *m_paint = nullptr;
    QToolButton *m_brushProtect = nullptr;
    QToolButton *m_brushErase = nullptr;
    QSlider *m_brushSize = nullptr;
    QWidget *m_lipRow = nullptr;
    QList<QSlider *> m_strengthSliders;
    QList<QLabel *> m_strengthReadouts;
};
