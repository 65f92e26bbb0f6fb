#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

#include "features/enhancement/annotation/ImageAnnotationRegistration.h"
#include "features/enhancement/annotation/ImageAnnotationState.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ToolScreenError.h"
#include "shared/components/ProcessingResultCard.h"

class AnnotationEditorPanel;
class PhotoPickerCard;
class PrimaryToolActionButton;
class QLabel;
class QLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ToolWaitHost;

// The full-screen editing cover: the canvas section, tool panel and colour row over the whole
// window, with its own bar; closing it leaves full screen.
class AnnotationFullScreenCover final : public QWidget
{
    Q_OBJECT

public:
    AnnotationFullScreenCover(ImageAnnotationState &state, QWidget *window);
    AnnotationEditorPanel *panel() const { return m_panel; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ImageAnnotationState &m_state;
    QLayout *m_bar = nullptr;
    QScrollArea *m_scroll = nullptr;
    AnnotationEditorPanel *m_panel = nullptr;
};

// The image annotation screen: a picked photo (or a file handed in) marked up on the canvas and
// exported as a new JPEG recorded under "image-annotation".
class ImageAnnotationView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = QString::fromLatin1(ImageAnnotationRegistration::id);

    ImageAnnotationView(ProcessingHistoryStore &history, const std::optional<QString> &inputPath = {},
        ImageAnnotationState::Hooks hooks = {}, QWidget *parent = nullptr);
    ~ImageAnnotationView() override;

    ImageAnnotationState &state() { return m_state; }
    AnnotationEditorPanel *panel() const { return m_panel; }
    AnnotationFullScreenCover *cover() const { return m_cover; }
    ProcessingErrorView *errorView() const { return m_error.view(); }
    // Opens the photo picker; its answer becomes the selection.
    void choosePhoto();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    ImageAnnotationState m_state;
    QScrollArea *m_scroll = nullptr;
    QPushButton *m_jump = nullptr;
    PhotoPickerCard *m_picker = nullptr;
    AnnotationEditorPanel *m_panel = nullptr;
    QLabel *m_scrollHint = nullptr;
    PrimaryToolActionButton *m_export = nullptr;
    QVBoxLayout *m_resultSlot = nullptr;
    QPointer<ProcessingResultCard> m_result;
    ToolScreenError m_error {this, QStringLiteral("annotation-error"), [this] { m_state.clearError(); }};
    QPointer<AnnotationFullScreenCover> m_cover;
    ToolWaitHost *m_waitHost = nullptr;
};
