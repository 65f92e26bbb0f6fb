#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "core/services/files/PickedImageLoader.h"
#include "platform/threading/CancellationToken.h"

// Staged copies of picked or dropped images in a session folder of their own.
// The folder and every copy in it go away with the last reference.
class DesktopImageImportSession final
{
public:
    // Why a picked or found file was not taken.
    enum class Reason { notAnImage, link, duplicate, tooLarge, unreadable, overLimit };
    struct NotTaken
    {
        QString path;
        Reason reason = Reason::notAnImage;
        bool operator==(const NotTaken &) const = default;
    };

    DesktopImageImportSession(QString directory, QStringList urls, qint64 skippedCount, qint64 failedCount,
        bool stoppedAtLimit, qint64 totalBytes, QList<NotTaken> notTaken = {});
    ~DesktopImageImportSession();
    DesktopImageImportSession(const DesktopImageImportSession &) = delete;
    DesktopImageImportSession &operator=(const DesktopImageImportSession &) = delete;

    const QString &directory() const { return m_directory; }
    const QStringList &urls() const { return m_urls; }
    qint64 skippedCount() const { return m_skippedCount; }
    qint64 failedCount() const { return m_failedCount; }
    bool stoppedAtLimit() const { return m_stoppedAtLimit; }
    qint64 totalBytes() const { return m_totalBytes; }
    // Every file or folder looked at and not taken, in the order met, each with its reason:
    // the skipped and failed ones, and those left once a limit was reached.
    const QList<NotTaken> &notTaken() const { return m_notTaken; }

private:
    const QString m_directory;
    const QStringList m_urls;
    const qint64 m_skippedCount;
    const qint64 m_failedCount;
    const bool m_stoppedAtLimit;
    const qint64 m_totalBytes;
    const QList<NotTaken> m_notTaken;
};

// Copies the images among picked or dropped files and folders into a new
// session folder, walking folders, within fixed limits. Runs on the calling
// thread; meant for a worker thread.
namespace DesktopImageImportService {

struct Limits
{
    qint64 maxImageCount = 0;
    qint64 maxInspectedItems = 10'000;
    qint64 maxTotalBytes = 1'000'000'000;
    qint64 maxFileBytes = PickedImageLoader::maximumFileBytes;
    qint64 maxPixelCount = PickedImageLoader::maximumPixelCount;
};

inline constexpr int maxDepth = 64;

// The lower-case extensions staged as images.
const QStringList &supportedExtensions();

// Throws FileOperationError when the session folder cannot be created and
// CancellationError (after removing the folder) when `cancellation` fires.
std::shared_ptr<DesktopImageImportSession> stage(const QStringList &paths, const Limits &limits,
    const QString &temporaryRoot, const CancellationToken &cancellation = {});

} // namespace DesktopImageImportService
