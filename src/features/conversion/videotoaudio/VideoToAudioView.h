#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

#include "core/services/media/AudioExportFormat.h"
#include "core/services/processing/ProcessingError.h"

class PrimaryToolActionButton;
class ProcessingErrorView;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class ToolWaitHost;

// The video-to-audio screen: one video from the photo library (copied into a scratch folder of
// the screen) or from a file (read in place), its name and duration, M4A or WAV, and the
// extraction off the GUI thread; the output is recorded in the history and shown in the result card.
class VideoToAudioView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto toolID = "video-to-audio";

    explicit VideoToAudioView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~VideoToAudioView() override;

    // The library picker in its video mode; the pick is copied before it is used.
    void chooseFromLibrary();
    // The file dialog for one movie file.
    void chooseFile();
    void setFormat(AudioExportFormat format);
    // Extracts the chosen video's sound; does nothing without a video or while running.
    void extract();

    // "MM:SS" with the minutes unfolded (3725 s: "62:05"); nothing for a time that is not finite
    // or does not fit a 64-bit integer.
    static std::optional<QString> durationText(double seconds);

    const std::optional<QString> &videoPath() const { return m_videoPath; }
    const std::optional<QString> &videoDuration() const { return m_videoDuration; }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    AudioExportFormat format() const { return m_format; }
    bool isProcessing() const { return m_isProcessing; }
    bool isBusy() const { return m_isProcessing || m_pendingInputLoads > 0; }
    QString libraryButtonText() const;
    // Null while none is shown.
    ProcessingResultCard *resultCard() const;
    ProcessingErrorView *errorView() const;

Q_SIGNALS:
    void stateChanged();

private:
    void importLibraryVideo(const QString &source);
    void useVideo(const QString &path);
    void loadVideoInfo(const QString &path);
    void clearScratch();
    void finishExtraction(const std::optional<QString> &output, const std::optional<ProcessingError> &error);
    void setResult(const std::optional<QString> &path);
    void setError(const std::optional<ProcessingError> &error);
    void refresh();

    ProcessingHistoryStore &m_history;
    int m_pendingInputLoads = 0;
    std::optional<QString> m_videoPath;
    AudioExportFormat m_format = AudioExportFormat::m4a;
    bool m_isProcessing = false;
    std::optional<QString> m_resultPath;
    std::optional<ProcessingError> m_error;
    std::optional<QString> m_videoDuration;
    // The scratch folder holding the current library copy.
    std::optional<QString> m_scratchFolder;
    // The scratch folder a library copy is being made in.
    std::optional<QString> m_loadingFolder;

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
    QPointer<ProcessingErrorView> m_errorView;
};
