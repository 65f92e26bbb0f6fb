#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Small pictures of image results, decoded off the GUI thread once per file and modification
// time, longer side at most 120 pixels. Lives on the GUI thread; a screen owns one for its rows.
class FileThumbnailCache final : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxPixelSize = 120;

    explicit FileThumbnailCache(QObject *parent = nullptr);

    // The picture already made for the file as it is now, if any.
    std::optional<QImage> cached(const QString &path) const;
    // Starts a decode unless one for the file as it is now is done or running.
    void request(const QString &path);
    // Decodes started so far.
    int decodeCount() const { return m_decodes; }

Q_SIGNALS:
    // A decode ended; `image` is null when the file could not be read.
    void thumbnailReady(const QString &path, const QImage &image);

private:
    static QString keyOf(const QString &path);
    void finished(const QString &key, const QString &path, const QImage &image);

    QHash<QString, QImage> m_images; // key: path and modification time
    QHash<QString, bool> m_running;
    int m_decodes = 0;
};
