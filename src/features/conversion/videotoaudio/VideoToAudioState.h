#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "core/services/media/AudioExportFormat.h"
#include "core/services/processing/ProcessingError.h"
#include "features/conversion/videotoaudio/VideoToAudioRegistration.h"

class ProcessingHistoryStore;

// What the video-to-audio screen knows and does, without widgets: one video from the photo
// library (copied into a scratch folder of the state) or from a file (read in place), its
// duration, M4A or WAV, and the extraction off the GUI thread with its history record, result
// and error. A result lands only while the state exists; the scratch copy goes with the state.
// GUI thread only.
class VideoToAudioState final : public QObject
{
    Q_OBJECT

public:
    static inline const QString toolID = QString::fromLatin1(VideoToAudioRegistration::id);

    explicit VideoToAudioState(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ~VideoToAudioState() override;

    // A video picked in the photo library: copied first; the current video stays until the copy
    // is made, and a failed copy keeps it and sets the error.
    void importLibraryVideo(const QString &source);
    // A movie file picked in the dialog, read in place; an unreadable one sets the error.
    void useFile(const QString &path);
    void setFormat(AudioExportFormat format);
    // Extracts the chosen video's sound; does nothing without a video or while running.
    void extract();
    // A cancelled pick or a closed alert forgets the error.
    void clearError();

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

Q_SIGNALS:
    // The video, its duration, the format or the busy state changed.
    void changed();
    // The result was set or cleared.
    void resultChanged();
    // An error was set, or the error was forgotten.
    void errorChanged();

private:
    void useVideo(const QString &path);
    void loadVideoInfo(const QString &path);
    void clearScratch();
    void finishExtraction(const std::optional<QString> &output, const std::optional<ProcessingError> &error);
    void setResult(const std::optional<QString> &path);
    void setError(const std::optional<ProcessingError> &error);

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
};
