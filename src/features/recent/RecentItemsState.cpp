#include "features/recent/RecentItemsState.h"

#include <QDir>
#include <QFileInfo>
#include <QPair>
#include <QTimer>

#include <optional>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// Runs `work`, a rename or delete; what failed in it is "could not be saved", with the system's
// or the history file's own words as the detail.
template <typename Work> std::optional<ProcessingError> recentFailureOf(Work &&work)
{
    try {
        work();
        return std::nullopt;
    } catch (...) {
        return ProcessingError::from(std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
    }
}

} // namespace

RecentItemsState::RecentItemsState(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{
    connect(&m_history, &ProcessingHistoryStore::itemsChanged, this, &RecentItemsState::reload);
    reload();
    // Records whose file is gone are pruned once the screen is up; failures leave them unlisted.
    QTimer::singleShot(0, this, [this] {
        try {
            m_history.removeUnavailableItems();
        } catch (const std::exception &) { }
    });
}

RecentItemsState::~RecentItemsState() = default;

void RecentItemsState::reload()
{
    try {
        m_items = m_history.items();
    } catch (const std::exception &) {
        m_items.clear();
    }
    update();
}

void RecentItemsState::update()
{
    // One existence test per record and update.
    m_available.clear();
    for (const ProcessedItem &item : std::as_const(m_items)) {
        if (item.isFileAvailable())
            m_available.append(item);
    }
    emit changed();
}

QList<ProcessedItem> RecentItemsState::filteredItems() const
{
    QList<ProcessedItem> list;
    for (const ProcessedItem &item : m_available) {
        if (m_filter == ProcessedFileCategory::all || item.category() == m_filter)
            list.append(item);
    }
    return list;
}

QList<ProcessedItem> RecentItemsState::selectedItems() const
{
    QList<ProcessedItem> list;
    for (const ProcessedItem &item : m_available) {
        if (m_selected.contains(item.filePath))
            list.append(item);
    }
    return list;
}

QList<ProcessedItem> RecentItemsState::selectedMediaItems() const
{
    QList<ProcessedItem> list;
    for (const ProcessedItem &item : selectedItems()) {
        if (item.isMediaFile())
            list.append(item);
    }
    return list;
}

qint64 RecentItemsState::sizeOf(const ProcessedItem &item) const
{
    // Read once per record; measured sizes stay in memory, drawing never writes to the store.
    if (const auto known = m_sizes.constFind(item.id); known != m_sizes.constEnd())
        return *known;
    const qint64 size = m_history.fileSize(item);
    if (item.id > 0)
        m_sizes.insert(item.id, size);
    return size;
}

RecentStorageBreakdown::Sizes RecentItemsState::storageSizes() const
{
    RecentStorageBreakdown::Sizes sizes;
    for (const ProcessedItem &item : m_available)
        sizes.add(item.category(), sizeOf(item));
    return sizes;
}

void RecentItemsState::setSelectedFilter(ProcessedFileCategory filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    update();
}

void RecentItemsState::setSelecting(bool selecting)
{
    m_isSelecting = selecting;
    if (!selecting)
        m_selected.clear();
    update();
}

void RecentItemsState::toggleSelection(const ProcessedItem &item)
{
    if (!m_selected.remove(item.filePath))
        m_selected.insert(item.filePath);
    update();
}

void RecentItemsState::setAllFilteredSelected(bool selected)
{
    m_selected.clear();
    if (selected) {
        for (const ProcessedItem &item : filteredItems())
            m_selected.insert(item.filePath);
    }
    update();
}

void RecentItemsState::applyRename(const ProcessedItem &item, const QString &newName)
{
    const auto name = ProcessingHistoryStore::finalName(item.filePath, newName);
    if (!name) {
        m_errors.raise(ProcessingError::localized(QStringLiteral("recent.rename-invalid")));
        return;
    }
    if (const auto failure = recentFailureOf([&] { m_history.rename(item, newName); })) {
        const QString destination = QFileInfo(item.filePath).dir().filePath(*name);
        if (failure->kind() == ProcessingError::Kind::unableToWrite && QFileInfo::exists(destination))
            m_errors.raise(ProcessingError::localized(QStringLiteral("recent.rename-exists.format"), {*name}));
        else
            m_errors.raise(*failure);
        return;
    }
    emit notice(AppLocalization::string(QStringLiteral("recent.rename-success")));
}

qsizetype RecentItemsState::setPendingDeletion(const QList<ProcessedItem> &items)
{
    m_pendingDeletion.clear();
    for (const ProcessedItem &item : items)
        m_pendingDeletion.insert(item.filePath);
    return m_pendingDeletion.size();
}

void RecentItemsState::deletePendingItems()
{
    QList<ProcessedItem> doomed;
    for (const ProcessedItem &item : std::as_const(m_items)) {
        if (m_pendingDeletion.contains(item.filePath))
            doomed.append(item);
    }
    if (const auto failure = recentFailureOf([&] { m_history.deleteItems(doomed); })) {
        m_errors.raise(*failure);
        return;
    }
    for (const QString &path : std::as_const(m_pendingDeletion))
        m_selected.remove(path);
    m_pendingDeletion.clear();
    update();
}

void RecentItemsState::saveToPhotos(const QList<ProcessedItem> &items)
{
    struct Entry
    {
        QString path;
        bool isImage;
        bool isVideo;
    };
    QList<Entry> entries;
    for (const ProcessedItem &item : items) {
        const ProcessedFileCategory category = item.category();
        entries.append(
            {item.filePath, category == ProcessedFileCategory::images, category == ProcessedFileCategory::videos});
    }
    const QString folder = PhotoLibrary::folder();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [entries, folder] {
            QPair<int, int> savedAndFailed {0, 0};
            auto &[saved, failed] = savedAndFailed;
            for (const Entry &entry : entries) {
                if (!entry.isImage && !entry.isVideo)
                    continue;
                try {
                    if (entry.isImage && !PhotoLibrary::isReadableImage(entry.path)) {
                        ++failed;
                        continue;
                    }
                    PhotoLibrary::importCopy(entry.path, folder);
                    ++saved;
                } catch (const std::exception &) {
                    ++failed;
                }
            }
            return savedAndFailed;
        },
        [this](const ProcessingOutcome<QPair<int, int>> &outcome) {
            if (!outcome.hasValue())
                return;
            const auto [saved, failed] = outcome.value();
            if (saved >= 1) {
                emit notice(failed == 0
                        ? AppLocalization::string(QStringLiteral("recent.save-to-photos-success"))
                        : AppLocalization::plural(QStringLiteral("recent.save-to-photos-partial.format"), saved,
                            {qlonglong(saved), qlonglong(failed)}));
                if (m_isSelecting) {
                    m_selected.clear();
                    update();
                }
            } else {
                emit notice(AppLocalization::string(QStringLiteral("recent.save-to-photos-failed")));
            }
            emit photosSaveFinished(saved, failed);
        });
}

#include "moc_RecentItemsState.cpp"
