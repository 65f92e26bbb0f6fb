/*
 * Reads process identities from /proc and uses them to decide which leftover temporary files or
 * folders may be deleted. The two mark functions and the sweep share one stat reader, so a mark
 * written by one process compares exactly with what another later reads. Failures travel as errno:
 * the reader sets it, and the sweep's check turns it into gone or unknown. Unknown writers fall
 * back to the age rule.
 */
#include "platform/files/PartialOwner.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/FileOperationError.h"
#include "platform/files/FolderHandle.h"

namespace {

struct ProcessStat
{
    qint64 pid = 0;
    char state = 0;
    quint64 startTime = 0;
};

// The pid, state and start time of /proc/<which>/stat; nothing, with errno set, when it cannot
// be read.
std::optional<ProcessStat> readProcessStat(const QByteArray &which)
{
    const QByteArray path = "/proc/" + which + "/stat";
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char buffer[4096];
    ssize_t length = 0;
    // A signal can interrupt the read before any data arrives; that is no failure, so it is tried
    // again.
    do
        length = ::read(fd, buffer, sizeof buffer);
    while (length < 0 && errno == EINTR);
    // Saved before close(), which may overwrite errno. An empty read sets no errno, so it counts
    // as EIO, which writerState() takes as unknown rather than gone.
    const int error = length < 0 ? errno : EIO;
    ::close(fd);
    if (length <= 0) {
        errno = error;
        return std::nullopt;
    }
    const QByteArray text(buffer, qsizetype(length));
    // The program's name, in parentheses, may hold spaces and parentheses itself.
    const qsizetype nameEnd = text.lastIndexOf(')');
    // Splitting after the last ')' puts field n at index n - 3: in "812 (a) b) S 1 ..." index 0 is
    // "S", and field 22 is index 19, hence the minimum of 20 fields.
    const QList<QByteArray> fields = text.mid(nameEnd + 1).simplified().split(' ');
    bool pidRead = false;
    bool startRead = false;
    ProcessStat stat;
    // Taken from the text because `which` may be "self", which holds no number.
    stat.pid = text.left(text.indexOf(' ')).toLongLong(&pidRead);
    if (nameEnd > 0 && fields.size() >= 20) {
        // Fields 3 (the state) to 22 (the start time, in clock ticks since boot) follow the name.
        stat.state = fields.at(0).at(0);
        stat.startTime = fields.at(19).toULongLong(&startRead);
    }
    if (!pidRead || !startRead) {
        errno = EIO;
        return std::nullopt;
    }
    return stat;
}

// Such a process has exited and writes nothing more, though its /proc entry can remain until its
// parent collects it.
bool isZombie(const ProcessStat &stat)
{
    return stat.state == 'Z' || stat.state == 'X' || stat.state == 'x';
}

QString markText(const ProcessStat &stat)
{
    return QString::number(stat.pid) + QLatin1Char('-') + QString::number(stat.startTime);
}

enum class WriterState { running, gone, unknown };

// Splits a mark such as "812-45017" into pid 812 and start time 45017. Digits too long for the
// integer types fail to convert and give unknown, not gone.
WriterState writerState(const QString &mark)
{
    const qsizetype dash = mark.indexOf(QLatin1Char('-'));
    bool pidRead = false;
    bool startRead = false;
    const qint64 pid = mark.left(dash).toLongLong(&pidRead);
    const quint64 startTime = mark.mid(dash + 1).toULongLong(&startRead);
    if (dash < 0 || !pidRead || !startRead || pid <= 0)
        return WriterState::unknown;
    const std::optional<ProcessStat> stat = readProcessStat(QByteArray::number(pid));
    // ENOENT means there is no such process; ESRCH, that it ended between the open and the read.
    // Other errors, such as a refused access, prove nothing about the writer.
    if (!stat)
        return errno == ENOENT || errno == ESRCH ? WriterState::gone : WriterState::unknown;
    return isZombie(*stat) || stat->startTime != startTime ? WriterState::gone : WriterState::running;
}

} // namespace

QString PartialOwner::markOfThisProcess()
{
    const std::optional<ProcessStat> stat = readProcessStat(QByteArrayLiteral("self"));
    return stat ? markText(*stat) : QString();
}

QString PartialOwner::markOf(qint64 pid)
{
    const std::optional<ProcessStat> stat = pid > 0 ? readProcessStat(QByteArray::number(pid)) : std::nullopt;
    return stat && !isZombie(*stat) ? markText(*stat) : QString();
}

int PartialOwner::removeAbandoned(
    const QString &folder, const QRegularExpression &pattern, Kind kind, std::chrono::seconds age)
{
    int removed = 0;
    try {
        const FolderHandle root = FolderHandle::open(folder);
        // In nanoseconds, to compare with the entry's time: at 1000 s with an age of 60 s the
        // cutoff is 940 s, and an unknown writer's entry changed after that stays.
        const qint64 cutoff = (qint64(std::time(nullptr)) - qint64(age.count())) * 1'000'000'000;
        for (const QString &name : root.names()) {
            const QRegularExpressionMatch match = pattern.match(name);
            if (!match.hasMatch())
                continue;
            // Caught per entry, so one that vanishes or refuses removal doesn't end the sweep for
            // the rest.
            try {
                const EntryFacts facts = root.entryFacts(name);
                if (kind == Kind::file ? !S_ISREG(facts.mode) : !facts.isDirectory())
                    continue;
                const QString mark = match.captured(QStringLiteral("owner"));
                const WriterState state = mark.isEmpty() ? WriterState::unknown : writerState(mark);
                if (state == WriterState::running
                    || (state == WriterState::unknown && facts.modifiedNanoseconds > cutoff))
                    continue;
                if (kind == Kind::folder) {
                    const FolderHandle inside = root.child(name);
                    // The name may have been given to another folder since its facts were taken;
                    // only the folder that was judged is emptied.
                    if (!inside.facts().sameFile(facts))
                        continue;
                    inside.empty();
                    root.removeFolder(name);
                } else {
                    root.removeFile(name);
                }
                ++removed;
            } catch (const FileOperationError &) {
                // Left for a later sweep.
            }
        }
    } catch (const FileOperationError &) { }
    return removed;
}
