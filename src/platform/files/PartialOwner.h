#pragma once

#include <QRegularExpression>
#include <QString>

#include <chrono>

// The process writing a partial output (a file or folder under a temporary name, renamed once
// complete), named in that temporary name by its mark "<pid>-<start time>". The start time
// (field 22 of /proc/<pid>/stat) tells the writer from a later process given the same pid, so a
// sweep removes what a gone writer left at once and keeps what a running one is still writing.
class PartialOwner final
{
public:
    // A mark, as a pattern for the names that carry one.
    static constexpr char markPattern[] = "[0-9]+-[0-9]+";

    // The mark of this process; empty when /proc cannot tell.
    static QString markOfThisProcess();
    // The mark of the running process `pid`; empty when there is none or it cannot be read.
    static QString markOf(qint64 pid);

    enum class Kind { file, folder };

    // Removes the regular files (or the folders, with everything in them) directly in `folder`
    // whose names match `pattern` and whose writer is gone: the process named by the capture
    // "owner" is not running, or its pid is another process's now. A name without a mark (an
    // earlier one), or a mark whose process cannot be looked up, goes when last changed longer
    // than `age` ago. Links are neither followed nor removed, and a folder is emptied by
    // descriptor. Returns how many went; never throws.
    static int removeAbandoned(
        const QString &folder, const QRegularExpression &pattern, Kind kind, std::chrono::seconds age);
};
