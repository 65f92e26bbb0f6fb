#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "platform/ui/VideoPlayback.h"

class QAudioOutput;
class QMediaPlayer;
class QVideoFrame;

// Paints the latest frame of a video sink, fitted on black; nothing until the first frame.
class VideoFrameView final : public QWidget
{
    Q_OBJECT

public:
    explicit VideoFrameView(QWidget *parent = nullptr);

    // From any thread: keeps `frame` as the latest and asks the GUI thread to show it.
    void offer(const QVideoFrame &frame);
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Latest;
    void take();

    std::shared_ptr<Latest> m_latest;
    QImage m_image;
};

// VideoPlayback on Qt Multimedia, inside the player module.
class ModuleVideoPlayback final : public VideoPlayback
{
public:
    ModuleVideoPlayback(const QString &path, Events events, QWidget *parent);
    ~ModuleVideoPlayback() override;

    QWidget *view() const override { return m_view; }
    void play() override;
    void pause() override;
    bool isPlaying() const override;
    void seek(double seconds, std::function<void()> done) override;
    double position() const override;
    void setMuted(bool muted) override;
    QImage frame() const override;

private:
    Events m_events;
    QPointer<VideoFrameView> m_view;
    std::unique_ptr<QMediaPlayer> m_player;
    QAudioOutput *m_audio;
    bool m_loaded = false;
    bool m_failed = false;
};
