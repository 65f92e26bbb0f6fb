#pragma once

#include <QWidget>

#include "core/models/ProcessedItem.h"

// The page of one stored result: the result card with the file again, or a notice that the
// file has been cleaned up.
class StoredResultDetailView final : public QWidget
{
    Q_OBJECT

public:
    explicit StoredResultDetailView(const ProcessedItem &item, QWidget *parent = nullptr);

    // The bare tool title, or the file name for an unknown tool.
    static QString navigationTitle(const ProcessedItem &item);
    // The title handed to the card: the tool title in "recent.result-suffix.format", or "recent.local-result".
    static QString detailTitle(const ProcessedItem &item);

    const ProcessedItem &item() const { return m_item; }

private:
    ProcessedItem m_item;
};
