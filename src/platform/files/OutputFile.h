#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

// A new file written under a hidden temporary name beside its final name. commit() syncs it
// and moves it into place without ever replacing an existing file; an output that is not
// committed (a failure, a cancellation, an exception) is removed when this object ends.
// Temporary names are ".<final name>.<32 hex digits>.<writer's mark>.part" (the mark of
// PartialOwner; earlier ones carry none), so a partial file left by a killed process is known
// as ours and removeStale() can sweep it.
class OutputFile final
{
public:
    explicit OutputFile(const QString &finalPath);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    const QString &finalPath() const { return m_finalPath; }
    // Where writers put the bytes; they create it exclusively.
    const QString &temporaryPath() const { return m_temporaryPath; }

    // The size of the file written so far; -1 when there is none.
    qint64 size() const;

    // Writes `bytes` as the whole temporary file, created exclusively. Throws
    // FileOperationError, having removed what it wrote.
    void write(const QByteArray &bytes);

    // Flushes the temporary file to the disk and renames it to the final path. Throws
    // FileOperationError when that fails or something is already there; the temporary
    // file is then removed.
    void commit();

    // The same, at the first of `candidate(1)`, `candidate(2)`, ... up to `attempts` that is
    // free, for an output that takes the next free name rather than failing. Returns where
    // the file went; throws FileOperationError (EEXIST when every name is taken).
    QString commitUnderFreeName(const std::function<QString(int attempt)> &candidate, int attempts);

    // Removes the temporary file, if any, so the next writer can start afresh.
    void discard();

    // A new file at `finalPath` holding `bytes`, written, synced and committed as above.
    static void create(const QString &finalPath, const QByteArray &bytes);

    // Whether `fileName` is the temporary name of an output.
    static bool isTemporaryName(const QString &fileName);

    // Removes the temporary files in `folder` (not below it) of a process that was killed: at
    // once when their writer is gone, and for names without a writer's mark when last changed
    // longer than `age` ago. Returns how many; never throws.
    static int removeStale(const QString &folder, std::chrono::seconds age = std::chrono::hours(24));

private:
    void synchronize() const;
    void synchronizeFolder() const;

    QString m_finalPath;
    QString m_temporaryPath;
    bool m_committed = false;
};
