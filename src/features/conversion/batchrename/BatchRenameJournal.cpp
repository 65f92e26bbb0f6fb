/*
 * Records the moves of a batch on disk so that one that stopped halfway can be undone later. The
 * order is movesOf(), write(), the caller's moves, then finish(); a journal still in the folder
 * belongs to a batch that did not reach finish(). Device and inode, read before the first move,
 * later tell the batch's own file from another of the same name, as a rename within one file
 * system keeps both.
 */
#include "features/conversion/batchrename/BatchRenameJournal.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/OutputFile.h"

namespace {

const QString journalSuffix = QStringLiteral(".journal");

// Uses lstat, so a symbolic link is identified as itself and not as the file it points to.
std::optional<struct stat> identityOf(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

// `value` as a JSON string: quotes, backslashes and control characters escaped, the rest UTF-8.
void appendJournalString(QByteArray &text, const QString &value)
{
    text.append('"');
    const QByteArray bytes = value.toUtf8();
    // Most names need no escape: appended whole.
    if (std::none_of(bytes.cbegin(), bytes.cend(),
            [](char byte) { return byte == '"' || byte == '\\' || static_cast<unsigned char>(byte) < 0x20; })) {
        text.append(bytes).append('"');
        return;
    }
    for (const char byte : bytes) {
        // A plain char may be signed, and then the UTF-8 byte 0xC3 would be negative and pass for
        // a control character.
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '"' || byte == '\\') {
            text.append('\\').append(byte);
        } else if (code < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(code));
            text.append(escaped);
        } else {
            text.append(byte);
        }
    }
    text.append('"');
}

// Undoes one journal. A file that cannot be opened or holds no valid JSON yields no moves and zero
// counts.
BatchRenameJournal::Recovery rollBack(const QString &journalPath)
{
    BatchRenameJournal::Recovery recovery;
    QFile file(journalPath);
    if (!file.open(QIODevice::ReadOnly))
        return recovery;
    const QJsonArray moves = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("moves")).toArray();
    // Backwards, because a later move may have taken a name an earlier one set free. After b to c
    // and then a to b, undoing b to a first frees b for c; the other way round, b would still be
    // taken.
    for (qsizetype index = moves.size() - 1; index >= 0; --index) {
        const QJsonObject move = moves.at(index).toObject();
        const QString from = move.value(QStringLiteral("from")).toString();
        const QString to = move.value(QStringLiteral("to")).toString();
        // Device and inode are kept as text, since a JSON number read as a double is exact only up
        // to 2^53.
        const quint64 device = move.value(QStringLiteral("device")).toString().toULongLong();
        const quint64 inode = move.value(QStringLiteral("inode")).toString().toULongLong();
        if (from.isEmpty() || to.isEmpty())
            continue;
        const std::optional<struct stat> atNew = identityOf(to);
        const bool movedHere = atNew && quint64(atNew->st_dev) == device && quint64(atNew->st_ino) == inode;
        if (!movedHere) {
            // Not moved yet (still at its old name), or changed since: left alone.
            const std::optional<struct stat> atOld = identityOf(from);
            // A file still at its old name with the same identity needs nothing and is counted
            // neither as restored nor as left.
            if (!atOld || quint64(atOld->st_dev) != device || quint64(atOld->st_ino) != inode)
                ++recovery.left;
            continue;
        }
        try {
            FileOperations::moveNoReplace(to, from);
            ++recovery.restored;
        } catch (const FileOperationError &) {
            ++recovery.left;
        }
    }
    return recovery;
}

} // namespace

QString BatchRenameJournal::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("rename-journals"));
}

BatchRenameJournal::BatchRenameJournal(QString folder)
    : m_folder(std::move(folder))
{ }

// Must run before the first move, as it reads the files at their old names. The lists are paired
// by position, and what the longer one has over is ignored: three names against two give two
// moves.
QList<BatchRenameJournal::Move> BatchRenameJournal::movesOf(const QStringList &from, const QStringList &to)
{
    QList<Move> moves;
    for (qsizetype i = 0; i < std::min(from.size(), to.size()); ++i) {
        const std::optional<struct stat> info = identityOf(from.at(i));
        if (!info)
            throw FileOperationError(from.at(i), errno, QString::fromLocal8Bit(std::strerror(errno)));
        moves.append({from.at(i), to.at(i), quint64(info->st_dev), quint64(info->st_ino)});
    }
    return moves;
}

void BatchRenameJournal::write(const QList<Move> &moves)
{
    if (!QDir().mkpath(m_folder))
        throw FileOperationError(m_folder, EACCES, QStringLiteral("cannot create the folder"));
    // Written directly (a document of 10,000 moves built as JSON objects cost more than the moves):
    // {"moves":[{"device":"..","from":"..","inode":"..","to":".."},...]}, as QJsonDocument reads it.
    QByteArray text;
    // An estimate only: 10,000 moves reserve 1,600,064 bytes, and longer paths make the array
    // grow.
    text.reserve(64 + moves.size() * 160);
    text.append("{\"moves\":[");
    for (qsizetype i = 0; i < moves.size(); ++i) {
        const Move &move = moves.at(i);
        text.append(i == 0 ? "{\"device\":\"" : ",{\"device\":\"").append(QByteArray::number(move.device));
        text.append("\",\"from\":");
        appendJournalString(text, move.from);
        text.append(",\"inode\":\"").append(QByteArray::number(move.inode)).append("\",\"to\":");
        appendJournalString(text, move.to);
        text.append('}');
    }
    text.append("]}");
    const QString path = QDir(m_folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + journalSuffix);
    OutputFile file(path);
    file.write(text);
    file.commit();
    // Set only after the commit, so when write() throws on a fresh journal, finish() has nothing
    // to remove.
    m_path = path;
}

// A rename or removal changes the folder's entries, so it is the folder that has to be synced. One
// that cannot be opened is skipped without an error.
void BatchRenameJournal::syncFolders(const QStringList &paths)
{
    QSet<QString> folders;
    for (const QString &path : paths) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        // "/x/a.txt" gives "/x". In "/a.txt" the slash is at 0, and cutting there would leave an
        // empty path, so the root is used.
        folders.insert(slash > 0 ? path.left(slash) : QStringLiteral("/"));
    }
    for (const QString &folder : std::as_const(folders)) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
}

void BatchRenameJournal::finish(const QStringList &movedTo)
{
    // Nothing was written, or finish() has already run; a second call is harmless.
    if (m_path.isEmpty())
        return;
    // The moves reach the disk before the journal's removal does, so a crash never leaves
    // moves without their journal.
    syncFolders(movedTo);
    ::unlink(QFile::encodeName(m_path).constData());
    // Makes the removal itself last, so that a finished batch is not undone at the next start.
    syncFolders({m_path});
    m_path.clear();
}

BatchRenameJournal::Recovery BatchRenameJournal::rollBackUnfinished(const QString &folder)
{
    Recovery total;
    // A folder that does not exist gives an empty list, and so zero counts.
    const QStringList journals
        = QDir(folder).entryList({QStringLiteral("*") + journalSuffix}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QString &name : journals) {
        const QString path = QDir(folder).filePath(name);
        const Recovery recovery = rollBack(path);
        total.restored += recovery.restored;
        total.left += recovery.left;
        ::unlink(QFile::encodeName(path).constData());
    }
    return total;
}
