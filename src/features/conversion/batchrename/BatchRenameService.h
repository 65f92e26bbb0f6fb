#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "core/services/files/FileExportService.h"
#include "features/conversion/batchrename/BatchRenameConfiguration.h"
#include "features/conversion/batchrename/BatchRenameFileSnapshot.h"
#include "features/conversion/batchrename/BatchRenameJournal.h"

class BatchRenameFolders;
class BoundedRegex;

// Computes and checks new names for a list of files and applies them: in place, as one
// all-or-nothing transaction of exclusive renames (journalled, so a batch cut short by a
// crash is undone at the next start), or as renamed copies in a new "renamed-"
// folder of the export folder. Nothing existing is ever overwritten. Synchronous, stateless,
// callable from any thread. Failures: ProcessingError for the batch's own refusals,
// FileOperationError for the system's, CancellationError when the check says so.
class BatchRenameService final
{
public:
    // Throws CancellationError when the work should stop.
    using CancellationCheck = std::function<void()>;

    // Seams for failures that real file systems give only by chance.
    struct Hooks
    {
        // In place: after the run's last preflight, just before the first move.
        std::function<void()> afterPreflight;
        // In place and in undo: after the journal of the moves is on disk.
        std::function<void()> afterJournal;
        // Before every exclusive move (moves back included) and every copy; may throw.
        std::function<void(const QString &from, const QString &to)> beforeFileStep;
        // Free bytes of the volume holding a folder; FileOperations::availableBytes by default.
        std::function<qint64(const QString &folder)> availableBytes;
    };

    static constexpr double regexBudgetSeconds = 0.1;

    explicit BatchRenameService(FileExportService exporter, Hooks hooks = {});

    const FileExportService &exporter() const { return m_exporter; }

    // The new names, one per path in input order; in place, the moves are checked too.
    QStringList previewNames(const QStringList &paths, const BatchRenameConfiguration &config,
        const CancellationCheck &checkCancellation = {}) const;
    // Applies the batch; returns the new paths, one per input in input order.
    QStringList rename(const QStringList &paths, const BatchRenameConfiguration &config,
        const CancellationCheck &checkCancellation = {}) const;
    QList<BatchRenameFileSnapshot> snapshots(const QStringList &paths) const;
    // Moves renamed files back when none has changed since `expected` was taken. Cancellation
    // is checked only in the preflight, before anything moves.
    void undo(const QStringList &originals, const QStringList &renamed, const QList<BatchRenameFileSnapshot> &expected,
        const CancellationCheck &checkCancellation = {}) const;

    // "yyyy-MM-dd" in local time.
    static QString dateText(const QDateTime &date);

private:
    // The new names, checked as names; previewNames adds the preflight in place.
    QStringList newNames(
        const QStringList &paths, const BatchRenameConfiguration &config, const CancellationCheck &check) const;
    // `checkSources`: false when the caller has just looked at every source itself.
    void preflightMoves(
        const QStringList &from, const QStringList &to, const CancellationCheck &check, bool checkSources = true) const;
    void moveTransaction(const QStringList &from, const QStringList &to, const CancellationCheck &check,
        BatchRenameJournal *journal, BatchRenameFolders &folders) const;
    // The sources' journal entries, each looked at once in its folder; throws for one that is
    // not a readable regular file.
    static QList<BatchRenameJournal::Move> lookAtSources(
        const QStringList &from, const QStringList &to, const CancellationCheck &check, BatchRenameFolders &folders);
    // `moves`: the journal's entries when the caller already has them.
    void journaledMoves(const QStringList &from, const QStringList &to, const CancellationCheck &check,
        const QList<BatchRenameJournal::Move> &moves, BatchRenameFolders &folders) const;
    void copyFile(const QString &from, const QString &to, const CancellationCheck &check) const;
    void moveWithoutOverwrite(const QString &from, const QString &to, BatchRenameFolders &folders) const;
    static QString replaceRegex(const BoundedRegex &regex, const QString &subject, const QString &replacementTemplate,
        const CancellationCheck &check);

    FileExportService m_exporter;
    Hooks m_hooks;
};
