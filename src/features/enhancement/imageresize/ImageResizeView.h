#pragma once

#include <QList>
#include <QPair>
#include <QWidget>
#include <functional>

#include "features/enhancement/imageresize/SocialCropPreset.h"
#include "shared/components/ToolScreenError.h"

class CropPresetsGuideSheet;
class ImageCropCanvas;
class ImageFullScreenCropView;
class ImageResizeState;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ToolWaitHost;

// The crop and resize screen: one picked photo, turned, framed on the inline canvas, fitted
// to a preset and written as a JPEG of the typed size into the history. What it edits and runs
// is its ImageResizeState; the screen builds the widgets and redraws from the state's signals.
class ImageResizeView final : public QWidget
{
    Q_OBJECT

public:
    explicit ImageResizeView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~ImageResizeView() override;

    ImageResizeState &state() const { return *m_state; }
    // Types the size fields' texts where they differ, as the user would.
    void setSizeTexts(const QString &width, const QString &height);
    // Opens the full-screen editor over the window; its "完成" writes back into this screen.
    ImageFullScreenCropView *openFullScreenEditor();
    // Opens the presets guide; a card's "应用此比例" applies its preset here.
    CropPresetsGuideSheet *openGuideSheet();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void choosePhoto();
    void buildEditor();
    void addQuickRatioBar(QVBoxLayout *column);
    void addZoomBar(QVBoxLayout *column);
    void showRotatedPicture();
    void refresh();
    void refreshFields();
    void showResult();

    ImageResizeState *m_state;
    quint64 m_loadGeneration = 0;

    ToolWaitHost *m_waitHost = nullptr;
    QVBoxLayout *m_column = nullptr;
    QAbstractButton *m_picker = nullptr;
    QWidget *m_editor = nullptr;
    ImageCropCanvas *m_canvas = nullptr;
    QPushButton *m_resetRotation = nullptr;
    QList<QPair<SocialCropPreset, QPushButton *>> m_presetCards;
    struct Chip
    {
        QPushButton *button;
        std::function<bool()> isSelected;
    };
    QList<Chip> m_chips;
    QPushButton *m_zoomOut = nullptr;
    QPushButton *m_zoomIn = nullptr;
    QPushButton *m_zoomReset = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_footerTip = nullptr;
    QLabel *m_printCaption = nullptr;
    QLineEdit *m_width = nullptr;
    QLineEdit *m_height = nullptr;
    QCheckBox *m_lock = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_reason = nullptr;
    PrimaryToolActionButton *m_runButton = nullptr;
    QVBoxLayout *m_resultSlot = nullptr;
    ToolScreenError m_error;
};
