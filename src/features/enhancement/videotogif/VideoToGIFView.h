#pragma once

#include <QPointer>
#include <QWidget>

#include "features/enhancement/videotogif/GIFExportResult.h"
#include "features/enhancement/videotogif/VideoToGIFState.h"

class PrimaryToolActionButton;
class ProcessingHistoryStore;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMimeData;
class QProgressBar;
class QSlider;
class QVBoxLayout;
class InlineErrorCard;
class ToolSurfaceCard;
class ToolWaitHost;

// The video-to-GIF screen: one movie file (picked or dropped), its duration, size and stored
// dimensions, a trim of up to 15 s, a preset or custom frame rate and size, the loop mode, and the
// GIF recorded in the history and shown with its facts. What it holds and runs is in
// VideoToGIFState; this builds the widgets from it.
class VideoToGIFView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto toolID = VideoToGIFState::toolID;

    explicit VideoToGIFView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~VideoToGIFView() override;

    VideoToGIFState &state() const { return *m_state; }

    // The file dialog for one movie.
    void chooseFile();
    // Takes the first URL of a drop when it is a local file; false when nothing was taken.
    bool takeDrop(const QMimeData *dropped);
    // Puts the result's bytes on the clipboard as a GIF; nothing when the file cannot be read.
    void copyGIF();
    void revealGIF();
    void shareGIF();

private:
    void showResult();
    void refresh();
    void refreshSource();
    void refreshTrim();
    QWidget *buildSourceCard(QWidget *parent);
    QWidget *buildTrimCard(QWidget *parent);
    QWidget *buildSettingsCard(QWidget *parent);
    ToolSurfaceCard *buildResultCard(const GIFExportResult &result, QWidget *parent);

    VideoToGIFState *m_state;

    ToolWaitHost *m_waitHost = nullptr;
    QWidget *m_dropZone = nullptr;
    QWidget *m_videoSection = nullptr;
    QWidget *m_trimCard = nullptr;
    QLabel *m_videoName = nullptr;
    QLabel *m_durationText = nullptr;
    QLabel *m_sizeText = nullptr;
    QLabel *m_dimensionText = nullptr;
    QLabel *m_startLabel = nullptr;
    QLabel *m_lengthLabel = nullptr;
    QSlider *m_startSlider = nullptr;
    QSlider *m_lengthSlider = nullptr;
    QButtonGroup *m_presets = nullptr;
    QWidget *m_customSection = nullptr;
    QLabel *m_fpsLabel = nullptr;
    QLabel *m_sizeLabel = nullptr;
    QSlider *m_fpsSlider = nullptr;
    QSlider *m_sizeSlider = nullptr;
    QComboBox *m_loopMode = nullptr;
    PrimaryToolActionButton *m_generateButton = nullptr;
    ToolSurfaceCard *m_progressCard = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
    QPointer<ToolSurfaceCard> m_resultCard;
    InlineErrorCard *m_errorCard = nullptr;
};
