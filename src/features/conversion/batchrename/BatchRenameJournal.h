#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The moves of one in-place batch, written to a synced file before the first move and
// removed after the last, so a batch cut short by a crash or a kill can be undone at the
// next start: every file that is still where the batch put it goes back to its old name.
class BatchRenameJournal final
{
public:
    struct Move
    {
        QString from;
        QString to;
        // The file's identity, so only the file the batch moved is ever moved back.
        quint64 device = 0;
        quint64 inode = 0;
    };

    struct Recovery
    {
        int restored = 0; // files given their old names back
        int left = 0;     // files not where the batch left them, or that could not be moved
    };

    // "rename-journals" in the application's data folder.
    static QString defaultFolder();

    explicit BatchRenameJournal(QString folder = defaultFolder());
    ~BatchRenameJournal() = default;
    BatchRenameJournal(const BatchRenameJournal &) = delete;
    BatchRenameJournal &operator=(const BatchRenameJournal &) = delete;

    // The moves of `from` to `to`, with each source's identity; throws FileOperationError
    // when one cannot be read.
    static QList<Move> movesOf(const QStringList &from, const QStringList &to);

    // Writes the journal and syncs it to the disk. Throws FileOperationError.
    void write(const QList<Move> &moves);
    // Removes the journal once the batch is complete, or wholly undone: the folders of
    // `movedTo` (where the batch's files now lie) are synced once each first, and the
    // journal's folder after.
    void finish(const QStringList &movedTo);

    // Undoes every unfinished batch journalled in `folder`, last move first, and removes
    // the journals. Never throws.
    static Recovery rollBackUnfinished(const QString &folder = defaultFolder());

private:
    // Syncs the folder of each path once.
    static void syncFolders(const QStringList &paths);

    QString m_folder;
    QString m_path;
};
