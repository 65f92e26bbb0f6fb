#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include "core/models/ProcessedItem.h"
#include "core/services/processing/ErrorChannel.h"
#include "core/services/processing/ProcessingError.h"
#include "features/recent/RecentStorageBreakdown.h"

class ProcessingHistoryStore;

// What the processing history screen knows and does, without widgets: the recorded result
// files, newest first, of which only those whose file exists are listed; the category filter,
// selection mode and selection; rename, delete and the copy of images and videos into the
// photo library. GUI thread only; the copy runs on the pool and comes back queued.
class RecentItemsState final : public QObject
{
    Q_OBJECT

public:
    explicit RecentItemsState(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ~RecentItemsState() override;

    // The records whose file exists, as of the last update.
    const QList<ProcessedItem> &availableItems() const { return m_available; }
    // Derived lists, recomputed on every call.
    QList<ProcessedItem> filteredItems() const;
    QList<ProcessedItem> selectedItems() const;
    QList<ProcessedItem> selectedMediaItems() const;
    RecentStorageBreakdown::Sizes storageSizes() const;
    // A record's file size, read once.
    qint64 sizeOf(const ProcessedItem &item) const;

    ProcessedFileCategory selectedFilter() const { return m_filter; }
    void setSelectedFilter(ProcessedFileCategory filter);
    bool isSelecting() const { return m_isSelecting; }
    void setSelecting(bool selecting);
    const QSet<QString> &selectedFilePaths() const { return m_selected; }
    void toggleSelection(const ProcessedItem &item);
    // Selects every listed file of the filter, or none.
    void setAllFilteredSelected(bool selected);

    void applyRename(const ProcessedItem &item, const QString &newName);
    // The files a confirmed deletion removes; returns how many.
    qsizetype setPendingDeletion(const QList<ProcessedItem> &items);
    void deletePendingItems();
    // Copies images and videos into the photo library off the GUI thread.
    void saveToPhotos(const QList<ProcessedItem> &items);

    // Tests again which recorded files exist, and signals `changed`.
    void update();

    // A rename or delete failed.
    ErrorChannel &errors() { return m_errors; }
    const ErrorChannel &errors() const { return m_errors; }

signals:
    // The list, the filter or the selection changed.
    void changed();
    // A short notice for the user.
    void notice(const QString &message);
    void photosSaveFinished(int saved, int failed);

private:
    void reload();

    ProcessingHistoryStore &m_history;
    QList<ProcessedItem> m_items;          // every record, newest first, as last read
    QList<ProcessedItem> m_available;      // those whose file exists, as of the last update
    mutable QHash<qint64, qint64> m_sizes; // file sizes by record, read once
    bool m_isSelecting = false;
    QSet<QString> m_selected;
    QSet<QString> m_pendingDeletion;
    ProcessedFileCategory m_filter = ProcessedFileCategory::all;
    ErrorChannel m_errors {this};
};
