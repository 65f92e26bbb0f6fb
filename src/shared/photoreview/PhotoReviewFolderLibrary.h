#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

#include "shared/photoreview/PhotoReviewLibrary.h"

class PhotoLibraryIndex;

// The folder library of this machine for the review screens. Requests run one after another on
// a one-thread pool whose thread stays, so the index is used on the thread that made it; their
// answers come back to the GUI thread.
class PhotoReviewFolderLibrary final : public PhotoReviewLibrary
{
public:
    // Asks the user whether the library may be read; `answer` gets the decision.
    using AskAccess = std::function<void(std::function<void(bool granted)> answer)>;

    PhotoReviewFolderLibrary(QString root, QString indexPath, QString trashRoot, AskAccess ask);
    ~PhotoReviewFolderLibrary() override;

    Status authorization() override;
    void requestAccess(std::function<void(Status)> done) override;
    void imageCount(std::function<void(int)> done) override;
    void sceneCount(AlbumSceneFilter filter, std::function<void(std::optional<int>)> done) override;
    void blurPage(int start, int limit, std::stop_token stop, PageDone<PhotoQualityCandidate> done) override;
    void burstPage(
        int start, int limit, BurstDiscoveryMode mode, std::stop_token stop, PageDone<BurstPhotoGroup> done) override;
    void scenePage(AlbumSceneFilter filter, int start, int limit, std::stop_token stop,
        std::function<void()> onExamined, PageDone<AlbumSceneAsset> done) override;
    void similarPage(int start, int limit, std::stop_token stop, PageDone<PhotoLibraryCandidate> done) override;
    void recommendedSimilar(std::vector<SimilarPhotoGroup> groups, std::function<void(QSet<QString>)> done) override;
    void highResolutionPhotos(std::function<void(HighResolutionLoad)> done) override;
    void byteCounts(QStringList ids, std::function<void(QHash<QString, qint64>)> done) override;
    void screenshotPhotos(std::function<void(std::vector<HighResolutionPhoto>)> done) override;
    void byteCount(QSet<QString> ids, std::function<void(qint64)> done) override;
    void deleteAssets(QSet<QString> ids, DeleteDone done) override;

    const QString &root() const { return m_root; }

private:
    // Runs `job` on the pool with its index (made there at the first job) and hands its
    // result to `done` on the GUI thread, unless this library is gone by then. GUI thread only.
    template <typename Result>
    void post(std::function<Result(PhotoLibraryIndex &)> job, std::function<void(Result)> done);
    // Queues `call` to the GUI thread, dropped once this library is gone.
    void answer(std::function<void()> call);

    QString m_root;
    QString m_indexPath;
    QString m_trashRoot;
    AskAccess m_ask;
    QThreadPool m_pool;                                          // one thread that never expires
    QObject m_receiver;                                          // lives on the GUI thread
    std::shared_ptr<std::unique_ptr<PhotoLibraryIndex>> m_index; // touched by m_pool's jobs only
};
