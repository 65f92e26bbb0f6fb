#pragma once

#include <QPointer>
#include <QWidget>

#include "core/models/ProcessedItem.h"

class ProcessingHistoryStore;
class QHBoxLayout;

// The last section of the home screen: the three newest results of the
// processing history, each revealing its file, or a short empty state.
class DashboardRecentItemsSection final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int shownItems = 3;

    // Without a store the section shows its empty state.
    explicit DashboardRecentItemsSection(ProcessingHistoryStore *history, QWidget *parent = nullptr);

    void reload();
    // The symbol of an item's card: a document for PDF tools, else a photo.
    static QString iconSymbol(const ProcessedItem &item);

Q_SIGNALS:
    void viewAllRequested();

private:
    QWidget *card(const ProcessedItem &item, qint64 size, QWidget *parent);
    QWidget *emptyState(QWidget *parent);

    QPointer<ProcessingHistoryStore> m_history;
    QWidget *m_content = nullptr;
};
