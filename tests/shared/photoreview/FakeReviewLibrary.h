/*
 * Gives scan tests a photo library without any files behind it. The test and the library share one
 * FakeReviewState, so what the test sets decides the next answer, and what the controller asked
 * for stays readable even after the controller is gone. A queued request ends when its callback is
 * called: answer() pops the oldest one, hands it a finished page and lets settle() run the event
 * loop, during which the controller may queue its next page. For a cancelled, failed or late page
 * the test pops the request and calls the callback itself.
 */
#pragma once

#include <QCoreApplication>

#include <algorithm>
#include <deque>
#include <memory>

#include "shared/photolibrary/PhotoLibraryScanProgress.h"
#include "shared/photoreview/PhotoReviewLibrary.h"

// A library the test answers by hand: counts, access, sizes and deletions answer at once from
// the state; page requests wait in a queue until the test answers them.
struct FakeReviewState
{
    // One page request kept open. The scan behind it waits until `done` is called, so a request
    // that is popped and dropped leaves its page unanswered.
    template <typename Item> struct Request
    {
        int start = 0;
        int limit = 0;
        // A copy of the token that shares its stop state with the scan's source, so a test can see
        // a pause or a rescan after the request was made.
        std::stop_token stop;
        // Filled by scenePage() alone. In the other queues it is empty, and calling it there would
        // throw std::bad_function_call.
        std::function<void()> onExamined;
        PhotoReviewLibrary::PageDone<Item> done;
        // Last in the struct so that the requests without a mode can leave it out of their
        // initialiser; burstPage() sets it.
        BurstDiscoveryMode mode = BurstDiscoveryMode::nativeOnly;
    };

    PhotoLibraryAuthorization::Status status = PhotoLibraryAuthorization::Status::authorized;
    int images = 0;
    // Handed on as it is, so a test that sets nothing reports no count, which is different from a
    // count of 0.
    std::optional<int> sceneItems;
    std::deque<Request<PhotoQualityCandidate>> blur;
    std::deque<Request<BurstPhotoGroup>> burst;
    std::deque<Request<AlbumSceneAsset>> scene;
    std::deque<Request<PhotoLibraryCandidate>> similar;
    // The recommendation per group: its first photo unless named here.
    QSet<QString> recommended;
    // Size requests wait here, in order, instead of answering at once, while set.
    bool holdSizes = false;
    std::deque<std::pair<QSet<QString>, std::function<void(qint64)>>> sizeRequests;
    // High-resolution loads and per-identifier measures wait here until the test answers them.
    std::deque<std::function<void(HighResolutionLoad)>> loads;
    std::deque<std::pair<QStringList, std::function<void(QHash<QString, qint64>)>>> measures;
    std::deque<std::function<void(std::vector<HighResolutionPhoto>)>> screenshotLoads;
    // An identifier without an entry adds 0 to a total.
    QHash<QString, qint64> sizes;
    // The identifiers the library still holds; a deletion removes those found, except the ones
    // named changed, which it leaves and reports.
    QSet<QString> present;
    QSet<QString> changed;
    // While set, every deletion reports this failure and removes nothing.
    std::exception_ptr deleteFailure;
    std::vector<QSet<QString>> deleteRequests;
};

class FakeReviewLibrary final : public PhotoReviewLibrary
{
public:
    explicit FakeReviewLibrary(std::shared_ptr<FakeReviewState> state)
        : m_state(std::move(state))
    { }

    Status authorization() override { return m_state->status; }
    // `done` runs before this call returns, as it does for the counts, so the caller is called
    // back in the middle of its own call.
    void requestAccess(std::function<void(Status)> done) override { done(m_state->status); }
    void imageCount(std::function<void(int)> done) override { done(m_state->images); }
    void sceneCount(AlbumSceneFilter, std::function<void(std::optional<int>)> done) override
    {
        done(m_state->sceneItems);
    }
    void blurPage(int start, int limit, std::stop_token stop, PageDone<PhotoQualityCandidate> done) override
    {
        // The empty braces fill the place of `onExamined`; the initialiser goes by position, so
        // the order of the fields matters.
        m_state->blur.push_back({start, limit, stop, {}, std::move(done)});
    }
    void burstPage(
        int start, int limit, BurstDiscoveryMode mode, std::stop_token stop, PageDone<BurstPhotoGroup> done) override
    {
        m_state->burst.push_back({start, limit, stop, {}, std::move(done), mode});
    }
    void scenePage(AlbumSceneFilter, int start, int limit, std::stop_token stop, std::function<void()> onExamined,
        PageDone<AlbumSceneAsset> done) override
    {
        m_state->scene.push_back({start, limit, stop, std::move(onExamined), std::move(done)});
    }
    void similarPage(int start, int limit, std::stop_token stop, PageDone<PhotoLibraryCandidate> done) override
    {
        m_state->similar.push_back({start, limit, stop, {}, std::move(done)});
    }
    void recommendedSimilar(std::vector<SimilarPhotoGroup> groups, std::function<void(QSet<QString>)> done) override
    {
        QSet<QString> kept;
        for (const SimilarPhotoGroup &group : groups) {
            // The first candidate of the group that the test has named wins. A group with none
            // named keeps its front photo, and an empty group adds nothing.
            auto named = std::find_if(group.candidates.begin(), group.candidates.end(),
                [&](const PhotoLibraryCandidate &candidate) { return m_state->recommended.contains(candidate.id); });
            if (named != group.candidates.end())
                kept.insert(named->id);
            else if (!group.candidates.empty())
                kept.insert(group.candidates.front().id);
        }
        done(kept);
    }
    void highResolutionPhotos(std::function<void(HighResolutionLoad)> done) override
    {
        m_state->loads.push_back(std::move(done));
    }
    void screenshotPhotos(std::function<void(std::vector<HighResolutionPhoto>)> done) override
    {
        m_state->screenshotLoads.push_back(std::move(done));
    }
    void byteCounts(QStringList ids, std::function<void(QHash<QString, qint64>)> done) override
    {
        m_state->measures.emplace_back(std::move(ids), std::move(done));
    }
    void byteCount(QSet<QString> ids, std::function<void(qint64)> done) override
    {
        if (m_state->holdSizes) {
            m_state->sizeRequests.emplace_back(std::move(ids), std::move(done));
            return;
        }
        qint64 total = 0;
        for (const QString &id : ids)
            total += m_state->sizes.value(id);
        done(total);
    }
    void deleteAssets(QSet<QString> ids, DeleteDone done) override
    {
        // Recorded before the failure is looked at, so refused deletions are listed too.
        m_state->deleteRequests.push_back(ids);
        if (m_state->deleteFailure) {
            done({}, m_state->deleteFailure);
            return;
        }
        PhotoLibraryDeleteResult result;
        // With a and b present and b named changed, a request for a, b and c deletes a, reports b
        // and passes over c, which is neither deleted nor reported.
        for (const QString &id : ids) {
            if (m_state->changed.contains(id) && m_state->present.contains(id))
                result.changed.append(id);
            else if (m_state->present.remove(id))
                ++result.deleted;
        }
        // QSet has no fixed order, so the list is sorted to give tests a stable result.
        result.changed.sort();
        // Keeps the next image count in step with the deletion, as a real library would.
        m_state->images -= result.deleted;
        done(result, nullptr);
    }

private:
    std::shared_ptr<FakeReviewState> m_state;
};

// A started progress with `processed` of `total` examined and nothing unreadable.
inline PhotoLibraryScanProgress startedProgress(qint64 total, qint64 processed)
{
    PhotoLibraryScanProgress value;
    value.totalCount = total;
    value.processedCount = processed;
    value.started = true;
    value.unreadable = QSet<QString>();
    // The flag can also be unset, so false is written out to say that the scan did not fail.
    value.failed = false;
    return value;
}

inline QSet<QString> idSet(std::initializer_list<const char *> names)
{
    QSet<QString> out;
    for (const char *name : names)
        out.insert(QString::fromUtf8(name));
    return out;
}

// Runs what the event loop holds (the turn a scan takes between pages).
inline void settle()
{
    // An event handled in one round can post another, so several rounds are run to let a short
    // chain of them finish.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Answers the oldest request of `queue` with a finished page.
template <typename Queue, typename Item>
void answer(Queue &queue, std::vector<Item> values, int attempted, QSet<QString> unreadable = {})
{
    ASSERT_FALSE(queue.empty());
    // Taken out of the queue before it is answered, because the answer can add the next request;
    // afterwards the front of the queue is that new one.
    auto request = std::move(queue.front());
    queue.pop_front();
    PhotoReviewPage<Item> page;
    page.batch.values = std::move(values);
    // The number of images examined, which is independent of how many values were found: 50
    // examined with one match is a normal page.
    page.batch.attemptedCount = attempted;
    page.batch.unreadableIDs = std::move(unreadable);
    request.done(std::move(page));
    settle();
}
