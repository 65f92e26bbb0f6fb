/*
 * Declares the widget side of photo adjustment: the view owns its view model and keeps for itself
 * just presentation state, namely the selected tab, the collapsed flag and pointers to the widgets
 * it shows. Photo, settings and results are reached through model(), so callers and tests drive
 * the same object the screen uses. Building, refreshing and showing a result or an error are
 * separate private steps.
 */
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "features/enhancement/imageenhance/EnhancementControlTab.h"
#include "features/enhancement/imageenhance/ImageEnhancementRegistration.h"
#include "platform/ui/HapticFeedback.h"
#include "shared/components/ToolScreenError.h"

class EnhancementPreviewSection;
class ImageEnhancementViewModel;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ToolWaitHost;

// The photo adjustment screen: a welcome with the photo picker, then the workbench with the
// zoomable preview, the tabs of looks and sliders, the export button and the result.
class ImageEnhancementView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = QString::fromLatin1(ImageEnhancementRegistration::id);

    // Both constructors and the destructor are defined out of line because the view model is just
    // forward declared here, and unique_ptr needs the complete type to delete it.
    explicit ImageEnhancementView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ImageEnhancementView(
        ProcessingHistoryStore &history, std::unique_ptr<ImageEnhancementViewModel> model, QWidget *parent = nullptr);
    ~ImageEnhancementView() override;

    // Dereferences without a check, so a model handed to the second constructor must not be null.
    // A const view still gives out a mutable model.
    ImageEnhancementViewModel &model() const { return *m_model; }
    HapticFeedback &haptics() { return m_haptics; }
    EnhancementControlTab selectedControlTab() const { return m_tab; }
    bool isControlsPanelCollapsed() const { return m_collapsed; }
    // "large" before a photo, "inline" after.
    QString titleDisplayMode() const;
    EnhancementPreviewSection *previewSection() const { return m_preview; }
    ToolWaitHost *waitHost() const { return m_waitHost; }
    ProcessingResultCard *resultCard() const { return m_resultCard; }

    void selectTab(EnhancementControlTab tab);
    void toggleControlsPanel();
    // Opens the photo picker; the picked photo is loaded.
    void choosePhoto();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildWelcome();
    QWidget *buildWorkbench();
    void refresh();
    void rebuildPanel();
    void layoutPreview();
    void showResult();
    void showError();
    void errorDismissed();

    // Members are destroyed before QWidget deletes the remaining child widgets, so a child's
    // destructor must not reach for the model.
    std::unique_ptr<ImageEnhancementViewModel> m_model;
    HapticFeedback m_haptics;
    EnhancementControlTab m_tab = EnhancementControlTab::presets;
    bool m_collapsed = false;

    ToolWaitHost *m_waitHost = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_welcome = nullptr;
    QWidget *m_workbench = nullptr;
    QScrollArea *m_workbenchScroll = nullptr;
    QToolButton *m_panelToggle = nullptr;
    QToolButton *m_changePhoto = nullptr;
    EnhancementPreviewSection *m_preview = nullptr;
    QLabel *m_autoHint = nullptr;
    QWidget *m_tabRow = nullptr;
    QButtonGroup *m_tabs = nullptr;
    QVBoxLayout *m_panelSlot = nullptr;
    QWidget *m_panel = nullptr;
    PrimaryToolActionButton *m_generate = nullptr;
    QVBoxLayout *m_resultSlot = nullptr;
    ProcessingResultCard *m_resultCard = nullptr;
    // The callback captures this. Being the last member it is destroyed first, while the model and
    // the other members still exist.
    ToolScreenError m_error {this, QStringLiteral("enhancement-error"), [this] { errorDismissed(); }};
};
