#pragma once

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

#include "core/models/ProcessedItem.h"

class ProcessingHistoryStore;
class QPushButton;
class QVBoxLayout;

// A sheet listing the history's results whose extension a tool accepts, newest first. One
// click hands over one record, or in multiple-selection mode ticked records are confirmed
// together (always newest first). Opening it prunes records whose file is gone.
class RecentFilesImportSheet final : public QDialog
{
    Q_OBJECT

public:
    using ImportAction = std::function<void(const QList<ProcessedItem> &items)>;

    RecentFilesImportSheet(ProcessingHistoryStore &history, const QSet<QString> &allowedExtensions,
        bool allowsMultipleSelection, ImportAction onImport, QWidget *parent = nullptr);

    // `items` kept to those with an allowed lower-cased extension, order kept.
    static QList<ProcessedItem> filtered(const QList<ProcessedItem> &items, const QSet<QString> &allowedExtensions);

    QList<ProcessedItem> filteredItems() const { return filtered(m_items, m_allowedExtensions); }
    const QSet<QString> &selectedPaths() const { return m_selectedPaths; }

    void reload();
    // A click on a record's row.
    void activate(const ProcessedItem &item);
    void toggleSelection(const ProcessedItem &item);
    void importSelection();

private:
    void rebuild();

    ProcessingHistoryStore &m_history;
    QSet<QString> m_allowedExtensions;
    bool m_allowsMultipleSelection;
    ImportAction m_onImport;
    QList<ProcessedItem> m_items;
    QSet<QString> m_selectedPaths;

    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
    QPushButton *m_confirm = nullptr;
};
