#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/services/media/AudioExportFormat.h"
#include "features/conversion/videotoaudio/VideoToAudioState.h"
#include "shared/components/ToolScreenError.h"

class PrimaryToolActionButton;
class ProcessingErrorView;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QButtonGroup;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class ToolWaitHost;

// The video-to-audio screen: what it knows and does is in VideoToAudioState; this builds the
// widgets from it, offers the library picker and the file dialog, and shows the result card and
// the error.
class VideoToAudioView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = VideoToAudioState::toolID;

    explicit VideoToAudioView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~VideoToAudioView() override;

    VideoToAudioState &state() const { return *m_state; }

    // The library picker in its video mode; the pick is copied before it is used.
    void chooseFromLibrary();
    // The file dialog for one movie file.
    void chooseFile();
    void setFormat(AudioExportFormat format);

    QString libraryButtonText() const;
    // Null while none is shown.
    ProcessingResultCard *resultCard() const;
    ProcessingErrorView *errorView() const;

private:
    void showResult();
    void showError();
    void refresh();

    VideoToAudioState *m_state = nullptr;

    ToolWaitHost *m_waitHost = nullptr;
    QPushButton *m_libraryButton = nullptr;
    QToolButton *m_fileButton = nullptr;
    QWidget *m_videoSection = nullptr;
    QLabel *m_videoName = nullptr;
    QLabel *m_durationLabel = nullptr;
    QButtonGroup *m_formats = nullptr;
    PrimaryToolActionButton *m_runButton = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
    QPointer<ProcessingResultCard> m_resultCard;
    ToolScreenError m_error {this, QStringLiteral("video-to-audio-error"), [this] { m_state->clearError(); }};
};
