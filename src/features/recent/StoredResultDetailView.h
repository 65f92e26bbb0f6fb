#pragma once

#include <QWidget>

#include "core/models/ProcessedItem.h"

class QScrollArea;

// The page of one stored result: the result card with the file again, or a notice that the
// file has been cleaned up. The file is watched: when it goes while the page is open, the
// page turns into the notice.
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

    // Whether the page shows the result card; false once it shows the cleaned-up notice.
    bool showsCard() const { return m_showsCard; }

private:
    void showContent();
    void fileMayHaveGone();

    ProcessedItem m_item;
    QScrollArea *m_scroll = nullptr;
    bool m_showsCard = false;
};
