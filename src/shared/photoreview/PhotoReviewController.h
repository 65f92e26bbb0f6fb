#pragma once

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/localization/AppLocalization.h"
#include "shared/photolibrary/PhotoGroupSelectionPolicy.h"
#include "shared/photolibrary/PhotoQualityAnalysisService.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "shared/photoreview/PhotoReviewPolicies.h"
#include "shared/photoreview/PhotoReviewScanController.h"
#include "platform/threading/BackgroundCall.h"

// What a policy's list shows: its own items, unless it names another type.
template <typename Policy> struct PhotoReviewShown
{
    using type = typename Policy::Item;
};
template <typename Policy>
requires requires
{
    typename Policy::Shown;
}
struct PhotoReviewShown<Policy>
{
    using type = typename Policy::Shown;
};

// What a policy that makes its list off the GUI thread carries from page to page.
template <typename Policy> struct PhotoReviewGrouping
{
    struct type
    {
    };
};
template <typename Policy>
requires requires
{
    typename Policy::Grouping;
}
struct PhotoReviewGrouping<Policy>
{
    using type = typename Policy::Grouping;
};

// Whether a policy makes its list off the GUI thread (and counts the library before each page).
template <typename Policy> constexpr bool photoReviewGroupsInBackground()
{
    if constexpr (requires { Policy::groupsInBackground; })
        return Policy::groupsInBackground;
    else
        return false;
}

// One review screen's resumable scan of the library, page by page, with its list, selection and
// deletion. `Policy` says what the screen scans (blur, burst or scene).
template <typename Policy> class PhotoReviewController final : public PhotoReviewScanController
{
public:
    using Item = typename Policy::Item;
    using Shown = typename PhotoReviewShown<Policy>::type;
    using Grouping = typename PhotoReviewGrouping<Policy>::type;
    static constexpr bool inBackground = photoReviewGroupsInBackground<Policy>();

    PhotoReviewController(Policy policy, std::unique_ptr<PhotoReviewLibrary> library, QString storeFolder)
        : PhotoReviewScanController(std::move(library), std::move(storeFolder))
        , m_policy(std::move(policy))
    { }

    const Policy &policy() const { return m_policy; }
    const std::vector<Shown> &items() const { return m_items; }

    // Shows the saved progress and result without scanning. Skipped while a scan runs: the
    // scan keeps both itself.
    void restoreSavedScan() override
    {
        const int serial = ++m_restoreSerial;
        if constexpr (inBackground) {
            m_isRestoringScan = true;
            emit stateChanged();
        }
        QPointer<PhotoReviewControllerBase> self(this);
        m_policy.count(*m_library, [this, self, serial](int count) {
            if (!self || serial != m_restoreSerial)
                return;
            if (m_isScanning) {
                endRestore();
                return;
            }
            m_currentTotalCount = count;
            const PhotoLibraryScanProgressStore saved = store();
            m_scanProgress = saved.progress(m_policy.task(), count, false);
            const std::optional<std::vector<Item>> stored = saved.result<Item>(m_policy.task());
            if constexpr (inBackground) {
                // Without a saved list the groups stay as they are.
                if (!stored) {
                    endRestore();
                    return;
                }
                display(
                    nullptr, m_policy.fromSaved(*stored),
                    [this, serial](std::vector<Shown> shown, std::shared_ptr<Grouping>) {
                        if (serial != m_restoreSerial)
                            return;
                        if (!m_isScanning) {
                            m_items = std::move(shown);
                            emit listChanged();
                        }
                        endRestore();
                    },
                    [this, serial](ProcessingError error) {
                        if (serial != m_restoreSerial)
                            return;
                        m_error = std::move(error);
                        endRestore();
                    });
            } else {
                const std::vector<Item> values = stored.value_or(std::vector<Item>());
                m_items = m_policy.displayed(m_policy.fromSaved(values));
                if constexpr (std::is_same_v<Policy, BlurReviewPolicy>) {
                    if (m_items.size() != values.size())
                        saved.saveResult(m_items, m_policy.task());
                }
                emit listChanged();
                emit stateChanged();
            }
        });
    }

    // Counts the library again for the header (on the return to the foreground).
    void refreshCount(std::function<void()> finished = {})
    {
        QPointer<PhotoReviewControllerBase> self(this);
        m_policy.count(*m_library, [this, self, finished](int count) {
            if (self) {
                m_currentTotalCount = count;
                emit stateChanged();
            }
            if (finished)
                finished();
        });
    }

    void scan() override
    {
        if (m_isScanning)
            return;
        const int generation = supersede();
        m_hasScanTask = true;
        QPointer<PhotoReviewControllerBase> self(this);
        m_library->requestAccess([this, self, generation](Status status) {
            if (!self || generation != m_generation)
                return;
            if (!PhotoLibraryAuthorization::allowsReading(status)) {
                m_hasScanTask = false;
                setError(ProcessingError::invalidOperation(
                    AppLocalization::string(QStringLiteral("photo.analysis.access-required"))));
                return;
            }
            m_policy.count(*m_library, [this, self, generation](int count) {
                if (self && generation == m_generation)
                    begin(generation, count);
            });
        });
    }

    void rescan() override
    {
        const int generation = supersede();
        m_isScanning = false;
        m_hasScanTask = true;
        store().reset(m_policy.task());
        m_items.clear();
        emit listChanged();
        setSelection({});
        QPointer<PhotoReviewControllerBase> self(this);
        m_policy.count(*m_library, [this, self, generation](int count) {
            if (!self || generation != m_generation)
                return;
            m_currentTotalCount = count;
            m_scanProgress = freshProgress(count);
            m_hasScanTask = false;
            emit stateChanged();
            scan();
        });
        emit stateChanged();
    }

    void selectAll()
    {
        QSet<QString> ids;
        for (const Item &item : m_items)
            for (const QString &id : Policy::assetIDs(item))
                ids.insert(id);
        setSelection(std::move(ids));
    }

    // Deletes the whole selection (blur and scene).
    void deleteSelected()
    {
        if (m_isDeleting)
            return;
        m_isDeleting = true;
        const QSet<QString> ids = m_selectedIDs;
        const int requested = int(ids.size());
        const qint64 bytes = m_estimatedBytes;
        emit stateChanged();
        QPointer<PhotoReviewControllerBase> self(this);
        m_library->deleteAssets(
            ids, [this, self, requested, bytes](const PhotoLibraryDeleteResult &result, std::exception_ptr failure) {
                if (!self)
                    return;
                finishDelete(requested, bytes, result, failure, [this] {
                    const QSet<QString> gone = m_selectedIDs;
                    std::erase_if(m_items, [&](const Item &item) {
                        const QStringList members = Policy::assetIDs(item);
                        return std::any_of(
                            members.begin(), members.end(), [&](const QString &id) { return gone.contains(id); });
                    });
                    setSelection({});
                });
            });
    }

    // Group screens: selects every photo of every group but the retained ones, a group with
    // none retained keeping its first.
    void applyRetainedIDs(const QSet<QString> &retained) requires requires(const Shown &group)
    {
        Policy::withoutIDs(std::vector<Shown>(), QSet<QString>());
    }
    {
        std::vector<std::vector<QString>> groups;
        for (const Shown &group : m_items) {
            const QStringList ids = Policy::assetIDs(group);
            groups.emplace_back(ids.begin(), ids.end());
        }
        setSelection(PhotoGroupSelectionPolicy::deletionIDs(groups, retained));
    }

    // Group screens: keeps the first photo of every group and selects the others.
    void keepFirst() requires requires { Policy::withoutIDs(std::vector<Shown>(), QSet<QString>()); }
    {
        QSet<QString> firsts;
        for (const Shown &group : m_items)
            if (const QStringList ids = Policy::assetIDs(group); !ids.isEmpty())
                firsts.insert(ids.front());
        applyRetainedIDs(firsts);
    }

    // Similar: keeps the photo the ranking recommends in every group and selects the others.
    void selectBestPhotos() requires std::is_same_v<Policy, SimilarReviewPolicy>
    {
        if (m_isAutoSelecting)
            return;
        m_isAutoSelecting = true;
        emit stateChanged();
        QPointer<PhotoReviewControllerBase> self(this);
        m_library->recommendedSimilar(m_items, [this, self](QSet<QString> retained) {
            if (!self)
                return;
            // Applied to the groups as they are now.
            applyRetainedIDs(retained);
            m_isAutoSelecting = false;
            emit stateChanged();
        });
    }

    void selectAllNonRecommended() requires std::is_same_v<Policy, BurstReviewPolicy>
    {
        QSet<QString> recommended;
        for (const Item &group : m_items)
            recommended.insert(group.recommendedAssetID);
        applyRetainedIDs(recommended);
    }

    // Burst: another discovery mode. The running scan stops, the selection empties and the
    // mode's own saved scan shows; nothing starts.
    void setDiscoveryMode(BurstDiscoveryMode mode) requires std::is_same_v<Policy, BurstReviewPolicy>
    {
        if (mode == m_policy.mode)
            return;
        supersede();
        m_isScanning = false;
        m_hasScanTask = false;
        m_policy.mode = mode;
        m_items.clear();
        m_accumulated.clear();
        m_scanProgress = freshProgress(0);
        emit listChanged();
        setSelection({});
        emit stateChanged();
        restoreSavedScan();
    }

    // Burst: deletes `ids` unless that would empty a group.
    void executeDelete(const QSet<QString> &ids) requires std::is_same_v<Policy, BurstReviewPolicy>
    {
        executeGroupDelete(ids, m_estimatedBytes);
    }

    // Group screens: deletes `ids` unless that would empty a group; `bytes` is what the
    // confirmation showed and the banner reports.
    void executeGroupDelete(const QSet<QString> &ids, qint64 bytes) requires requires
    {
        Policy::withoutIDs(std::vector<Shown>(), QSet<QString>());
    }
    {
        if (m_isDeleting)
            return;
        for (const Shown &group : m_items) {
            const QStringList members = Policy::assetIDs(group);
            if (!members.isEmpty()
                && std::all_of(members.begin(), members.end(), [&](const QString &id) { return ids.contains(id); })) {
                setError(ProcessingError::invalidOperation(
                    AppLocalization::string(QStringLiteral("photo.group.keep-at-least-one"))));
                return;
            }
        }
        m_isDeleting = true;
        const int requested = int(ids.size());
        emit stateChanged();
        QPointer<PhotoReviewControllerBase> self(this);
        m_library->deleteAssets(ids,
            [this, self, ids, requested, bytes](const PhotoLibraryDeleteResult &result, std::exception_ptr failure) {
                if (!self)
                    return;
                finishDelete(requested, bytes, result, failure, [this, ids] {
                    m_items = Policy::withoutIDs(m_items, ids);
                    setSelection(m_selectedIDs - ids);
                });
            });
    }

private:
    void begin(int generation, int count)
    {
        const PhotoLibraryScanProgressStore saved = store();
        m_scanProgress = saved.progress(m_policy.task(), count, true);
        m_scanProgress.started = true;
        m_scanProgress.failed = false;
        if (m_scanProgress.totalCount == 0)
            saved.save(m_scanProgress, m_policy.task());
        m_isScanning = true;
        m_accumulated = m_policy.fromSaved(saved.result<Item>(m_policy.task()).value_or(std::vector<Item>()));
        // Made from the accumulated list with the next page.
        m_grouping.reset();
        emit stateChanged();
        nextPage(generation);
    }

    void nextPage(int generation)
    {
        if (generation != m_generation)
            return;
        if (m_scanProgress.failed.value_or(false) || m_stop.stop_requested()) {
            endScan(generation);
            return;
        }
        if constexpr (inBackground) {
            // Images added or removed during the scan would shift the pages: a changed count
            // starts the scan afresh, as a new start over the changed library does.
            QPointer<PhotoReviewControllerBase> self(this);
            m_policy.count(*m_library, [this, self, generation](int count) {
                if (!self || generation != m_generation)
                    return;
                m_currentTotalCount = count;
                if (m_stop.stop_requested()) {
                    endScan(generation);
                } else if (count != m_scanProgress.totalCount) {
                    begin(generation, count);
                } else if (isComplete(m_scanProgress)) {
                    endScan(generation);
                } else {
                    requestPage(generation);
                }
            });
            return;
        }
        if (isComplete(m_scanProgress)) {
            endScan(generation);
            return;
        }
        requestPage(generation);
    }

    void requestPage(int generation)
    {
        const qint64 processed = m_scanProgress.processedCount;
        const int overlap = m_policy.overlap(processed);
        const int start = int(std::max<qint64>(0, processed - overlap));
        QPointer<PhotoReviewControllerBase> self(this);
        const std::stop_token stop = m_stop.get_token();
        m_policy.page(
            *m_library, start, Policy::pageSize + overlap, stop,
            [this, self, generation] {
                // The scene's count rises with every examined item, for the display only.
                if (!self || generation != m_generation)
                    return;
                m_scanProgress.processedCount = std::min(m_scanProgress.processedCount + 1, m_scanProgress.totalCount);
                m_scanProgress.started = true;
                emit stateChanged();
            },
            [this, self, generation, processed, overlap, stop](PhotoReviewPage<Item> page) {
                if (self && generation == m_generation)
                    applyPage(generation, processed, overlap, stop, std::move(page));
            });
    }

    void applyPage(int generation, qint64 processed, int overlap, std::stop_token stop, PhotoReviewPage<Item> page)
    {
        using Outcome = typename PhotoReviewPage<Item>::Outcome;
        // Paused while the page ran: nothing of it is kept, the next start reads it again.
        if (inBackground && stop.stop_requested())
            page.outcome = Outcome::cancelled;
        if (page.outcome == Outcome::cancelled) {
            m_scanProgress.processedCount = processed;
            endScan(generation);
            return;
        }
        const PhotoLibraryScanProgressStore saved = store();
        if (page.outcome == Outcome::failed) {
            m_scanProgress.processedCount = processed;
            m_scanProgress.failed = true;
            saved.save(m_scanProgress, m_policy.task());
            // A page that could not be read is no failed write.
            m_error = ProcessingError::from(page.error);
            endScan(generation);
            return;
        }
        const PhotoAnalysisBatch<Item> &batch = page.batch;
        m_accumulated = m_policy.merge(m_accumulated, batch.values);
        QSet<QString> unreadable = m_scanProgress.unreadable.value_or(QSet<QString>());
        unreadable.unite(batch.unreadableIDs);
        m_scanProgress.unreadable = unreadable;
        // A page stopped part way (a scene's) examined less, which is no failure.
        if (batch.attemptedCount <= overlap && !stop.stop_requested())
            m_scanProgress.failed = true;
        // Counted from what the page examined, so the saved count never covers a match the saved
        // result lacks.
        m_scanProgress.processedCount
            = std::min(processed + std::max(batch.attemptedCount - overlap, 0), m_scanProgress.totalCount);
        m_scanProgress.started = true;
        saved.save(m_scanProgress, m_policy.task());
        saved.saveResult(m_accumulated, m_policy.task());
        if constexpr (inBackground) {
            emit stateChanged();
            // The grouping goes with the job while it runs; the first page of a scan groups all
            // that was accumulated, each later one only itself.
            std::shared_ptr<Grouping> grouping = std::move(m_grouping);
            const std::vector<Item> &added = grouping ? batch.values : m_accumulated;
            display(
                std::move(grouping), added,
                [this, generation, stop](std::vector<Shown> shown, std::shared_ptr<Grouping> grouped) {
                    if (generation != m_generation)
                        return;
                    m_grouping = std::move(grouped);
                    // Paused while grouping: the page stays saved, the list is not replaced.
                    if (stop.stop_requested()) {
                        endScan(generation);
                        return;
                    }
                    m_items = std::move(shown);
                    emit listChanged();
                    emit stateChanged();
                    nextPageSoon(generation);
                },
                [this, generation](ProcessingError error) {
                    // The page stays saved; the next start groups again.
                    if (generation != m_generation)
                        return;
                    m_error = std::move(error);
                    endScan(generation);
                });
        } else {
            m_items = m_policy.displayed(m_accumulated);
            emit listChanged();
            emit stateChanged();
            nextPageSoon(generation);
        }
    }

    // One turn of the event loop between pages, so the screen draws.
    void nextPageSoon(int generation)
    {
        QPointer<PhotoReviewControllerBase> self(this);
        QTimer::singleShot(0, this, [this, self, generation] {
            if (self)
                nextPage(generation);
        });
    }

    // The list once `values` join `grouping` (a new one when there is none), made off the GUI
    // thread, handed with the grouping to `shown` (or its failure to `failed`) unless this is gone.
    template <typename OnShown, typename OnFailed>
    void display(std::shared_ptr<Grouping> grouping, std::vector<Item> values, OnShown shown, OnFailed failed)
    {
        using Displayed = std::pair<std::vector<Shown>, std::shared_ptr<Grouping>>;
        BackgroundCall::start<ProcessingError>(
            this, CancellationToken(),
            [policy = m_policy, grouping = std::move(grouping), values = std::move(values)]() mutable {
                if (!grouping)
                    grouping = std::make_shared<Grouping>(policy.grouping());
                std::vector<Shown> groups = policy.displayed(*grouping, values);
                return Displayed(std::move(groups), std::move(grouping));
            },
            [shown = std::move(shown), failed = std::move(failed)](ProcessingOutcome<Displayed> outcome) {
                if (outcome.hasValue())
                    shown(std::move(outcome.value().first), std::move(outcome.value().second));
                else
                    failed(*processingFailure(outcome));
            });
    }

    void endRestore()
    {
        m_isRestoringScan = false;
        emit stateChanged();
    }

    Policy m_policy;
    std::vector<Shown> m_items;
    std::vector<Item> m_accumulated;
    // The groups of what was accumulated, when the last page made them.
    std::shared_ptr<Grouping> m_grouping;
};

using BlurReviewController = PhotoReviewController<BlurReviewPolicy>;
using BurstReviewController = PhotoReviewController<BurstReviewPolicy>;
using SceneReviewController = PhotoReviewController<SceneReviewPolicy>;
