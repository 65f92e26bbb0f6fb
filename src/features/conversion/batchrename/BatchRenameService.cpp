#include "features/conversion/batchrename/BatchRenameService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QUuid>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "features/conversion/batchrename/BatchRenameJournal.h"
#include "platform/files/AttributeCarryingCopy.h"
#include "platform/files/FileNameGuard.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/text/BoundedRegex.h"
#include "platform/text/FileNameKey.h"
#include "platform/threading/CancellationToken.h"

namespace {

[[noreturn]] void refuse(const QString &key)
{
    throw ProcessingError::invalidOperation(AppLocalization::string(key));
}

[[noreturn]] void refuse(const QString &key, const QString &argument)
{
    throw ProcessingError::invalidOperation(AppLocalization::format(key, {argument}));
}

void check(const BatchRenameService::CancellationCheck &checkCancellation)
{
    if (checkCancellation)
        checkCancellation();
}

// Whether `path` is absolute and has no empty, "." or ".." component: cleaning leaves it as it is.
bool isCleanAbsolute(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    if (path.size() == 1)
        return true;
    for (qsizetype start = 1; start <= path.size();) {
        qsizetype end = path.indexOf(QLatin1Char('/'), start);
        if (end < 0)
            end = path.size();
        const QStringView part = QStringView(path).sliced(start, end - start);
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
        start = end + 1;
    }
    return true;
}

QString standardized(const QString &path)
{
    if (isCleanAbsolute(path))
        return path;
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QFileInfo(path).absoluteFilePath());
}

// The last path component without its last extension, and that extension with its dot.
std::pair<QString, QString> stemAndExtension(const QString &path)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

bool isValidName(const QString &name)
{
    return FileNameGuard::isAcceptable(name) && !name.contains(QLatin1Char(':'));
}

// Whether `folder` takes names differing only in case as one name: an entry's name with its
// case changed leads to the entry itself. Without such an entry, as Linux file systems do by
// default, it does not.
bool ignoresCase(const QString &folder, const QStringList &names)
{
    const QDir dir(folder);
    for (const QString &name : names) {
        const QString variant = name.toUpper() != name ? name.toUpper() : name.toLower();
        if (variant == name)
            continue;
        struct stat own
        {
        };
        struct stat other
        {
        };
        if (::lstat(QFile::encodeName(dir.filePath(name)).constData(), &own) != 0)
            continue;
        return ::lstat(QFile::encodeName(dir.filePath(variant)).constData(), &other) == 0 && other.st_dev == own.st_dev
            && other.st_ino == own.st_ino;
    }
    return false;
}

// The names of a folder's entries, hidden ones included.
QStringList entryNames(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        throw FileOperationError(folder, errno, QString::fromLocal8Bit(std::strerror(errno)));
    QStringList names;
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names.append(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0)
        throw FileOperationError(folder, error, QString::fromLocal8Bit(std::strerror(error)));
    return names;
}

// The folder and the last name of a clean absolute path.
std::pair<QString, QString> folderAndName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return {slash <= 0 ? QStringLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

} // namespace

// Descriptors of the folders a batch moves in, each opened once: files are then looked at and
// moved by their names in them, without a walk of each whole path.
class BatchRenameFolders final
{
public:
    struct Place
    {
        int folder = AT_FDCWD;
        QByteArray name; // in `folder`; the whole path with AT_FDCWD
    };

    BatchRenameFolders() = default;
    ~BatchRenameFolders()
    {
        for (const int descriptor : std::as_const(m_descriptors)) {
            if (descriptor >= 0)
                ::close(descriptor);
        }
    }
    BatchRenameFolders(const BatchRenameFolders &) = delete;
    BatchRenameFolders &operator=(const BatchRenameFolders &) = delete;

    Place placeOf(const QString &path)
    {
        QByteArray encoded = QFile::encodeName(path);
        const qsizetype slash = encoded.lastIndexOf('/');
        const QByteArrayView name = QByteArrayView(encoded).sliced(slash + 1);
        if (slash < 0 || name.isEmpty() || name == ".." || name == ".")
            return {AT_FDCWD, encoded};
        const QByteArray folder = slash == 0 ? QByteArray("/") : encoded.left(slash);
        auto found = m_descriptors.find(folder);
        if (found == m_descriptors.end())
            found = m_descriptors.insert(folder, ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        // A folder that cannot be opened fails the step on its whole path, as it always did.
        if (*found < 0)
            return {AT_FDCWD, encoded};
        return {*found, name.toByteArray()};
    }

private:
    QHash<QByteArray, int> m_descriptors;
};

namespace {

// Whether this user may read the regular file `info` describes at `place`, as access() says:
// its owner with the owner's read bit may, anyone else is asked of the system.
bool batchRenameReadable(const BatchRenameFolders::Place &place, const struct stat &info, uid_t user)
{
    if (user != 0 && info.st_uid == user && (info.st_mode & S_IRUSR) != 0)
        return true;
    return ::faccessat(place.folder, place.name.constData(), R_OK, 0) == 0;
}

QStringList destinations(const QStringList &paths, const QStringList &names)
{
    QStringList result;
    result.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString &path = paths.at(i);
        // A clean absolute path keeps its folder as it is written.
        if (isCleanAbsolute(path))
            result.append(path.left(path.lastIndexOf(QLatin1Char('/')) + 1) + names.at(i));
        else
            result.append(QFileInfo(path).absoluteDir().filePath(names.at(i)));
    }
    return result;
}

} // namespace

BatchRenameService::BatchRenameService(FileExportService exporter, Hooks hooks)
    : m_exporter(std::move(exporter))
    , m_hooks(std::move(hooks))
{ }

QString BatchRenameService::dateText(const QDateTime &date)
{
    return QLocale::c().toString(date.toLocalTime().date(), QStringLiteral("yyyy-MM-dd"));
}

QStringList BatchRenameService::previewNames(
    const QStringList &paths, const BatchRenameConfiguration &config, const CancellationCheck &checkCancellation) const
{
    const QStringList names = newNames(paths, config, checkCancellation);
    if (config.inPlace)
        preflightMoves(paths, destinations(paths, names), checkCancellation);
    return names;
}

QStringList BatchRenameService::newNames(
    const QStringList &paths, const BatchRenameConfiguration &config, const CancellationCheck &checkCancellation) const
{
    if (paths.isEmpty() || (config.mode == BatchRenameMode::sequence && config.startAt < 1))
        throw ProcessingError(ProcessingError::Kind::noInput);
    const QString date = dateText(config.date);
    std::optional<BoundedRegex> regex;
    if (config.mode == BatchRenameMode::findReplace && config.useRegex) {
        regex = BoundedRegex::compile(config.findText);
        if (!regex)
            refuse(QStringLiteral("batch-rename.error.regex"));
    }
    if (std::numeric_limits<qint64>::max() - qint64(paths.size()) < config.startAt)
        refuse(QStringLiteral("batch-rename.error.number"));

    QStringList names;
    names.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        check(checkCancellation);
        const auto [stem, extension] = stemAndExtension(paths.at(i));
        QString name;
        switch (config.mode) {
        case BatchRenameMode::sequence: {
            QString base = config.prefix.trimmed();
            if (base.isEmpty())
                base = AppLocalization::string(QStringLiteral("batch-rename.prefix.default"));
            const int width = int(std::clamp<qint64>(config.digits, 1, 8));
            name = base;
            if (config.includeDate)
                name += QLatin1Char('-') + date;
            name += QLatin1Char('-') + QString::asprintf("%0*lld", width, static_cast<long long>(config.startAt + i));
            break;
        }
        case BatchRenameMode::prefixSuffix:
            name = config.prefixText.trimmed() + stem + config.suffixText.trimmed();
            if (config.includeDateInOriginal)
                name += QLatin1Char('-') + date;
            break;
        case BatchRenameMode::findReplace:
            if (regex)
                name = replaceRegex(*regex, stem, config.replaceText, checkCancellation);
            else if (!config.findText.isEmpty())
                name = QString(stem).replace(config.findText, config.replaceText, Qt::CaseSensitive);
            else
                name = stem;
            break;
        }
        names.append(name + extension);
    }

    QSet<QString> seen;
    for (const QString &name : std::as_const(names)) {
        check(checkCancellation);
        if (!isValidName(name))
            refuse(QStringLiteral("batch-rename.error.name"));
        // Copies all land in one new folder, whose file system may ignore case; in place,
        // the preflight compares names as each folder does.
        if (config.inPlace)
            continue;
        const QString key = FileNameKey::of(name);
        if (seen.contains(key))
            refuse(QStringLiteral("batch-rename.error.conflict"), name);
        seen.insert(key);
    }
    return names;
}

QString BatchRenameService::replaceRegex(const BoundedRegex &regex, const QString &subject,
    const QString &replacementTemplate, const CancellationCheck &checkCancellation)
{
    const auto deadline = BoundedRegex::Clock::now()
        + std::chrono::duration_cast<BoundedRegex::Clock::duration>(std::chrono::duration<double>(regexBudgetSeconds));
    const auto cancelled = [&checkCancellation] {
        try {
            check(checkCancellation);
            return false;
        } catch (const CancellationError &) {
            return true;
        }
    };
    const BoundedRegex::Replacement replaced = regex.replaceAll(subject, replacementTemplate, deadline, cancelled);
    check(checkCancellation);
    if (replaced.outcome == BoundedRegex::Outcome::timedOut)
        refuse(QStringLiteral("batch-rename.error.regex-timeout"));
    if (replaced.outcome == BoundedRegex::Outcome::cancelled)
        throw CancellationError();
    return replaced.text;
}

void BatchRenameService::preflightMoves(
    const QStringList &from, const QStringList &to, const CancellationCheck &checkCancellation, bool checkSources) const
{
    QSet<QString> sources;
    sources.reserve(from.size());
    QStringList cleanSources;
    cleanSources.reserve(from.size());
    for (const QString &path : from) {
        const QString clean = standardized(path);
        if (sources.contains(clean))
            refuse(QStringLiteral("batch-rename.error.name"));
        sources.insert(clean);
        cleanSources.append(clean);
    }
    // Per folder: whether it ignores case, and its names (other than the moving file's own)
    // and the batch's new names under the key it compares them by.
    struct Folder
    {
        bool foldsCase = false;
        QHash<QString, QStringList> names;
        QSet<QString> incoming;
    };
    QHash<QString, Folder> folders;
    for (qsizetype i = 0; i < std::min(from.size(), to.size()); ++i) {
        check(checkCancellation);
        if (checkSources && !FileOperations::exists(from.at(i)))
            throw ProcessingError::unreadableFile(from.at(i));
        const QString &source = cleanSources.at(i);
        const QString destination = standardized(to.at(i));
        const auto [folderPath, targetName] = folderAndName(destination);
        auto folder = folders.find(folderPath);
        if (folder == folders.end()) {
            const QStringList names = entryNames(folderPath);
            folder = folders.insert(folderPath, Folder {ignoresCase(folderPath, names), {}, {}});
            for (const QString &name : names)
                folder->names[folder->foldsCase ? FileNameKey::of(name) : name].append(name);
        }
        const QString key = folder->foldsCase ? FileNameKey::of(targetName) : targetName;
        if (folder->incoming.contains(key))
            refuse(QStringLiteral("batch-rename.error.conflict"), targetName);
        folder->incoming.insert(key);
        if (source == destination)
            continue;
        // The file's own name is no conflict: a rename that changes only the case is allowed.
        const auto [sourceFolder, sourceName] = folderAndName(source);
        const QString ownName = sourceFolder == folderPath ? sourceName : QString();
        const auto taken = folder->names.constFind(key);
        if (taken != folder->names.cend()
            && std::any_of(taken->cbegin(), taken->cend(), [&](const QString &name) { return name != ownName; }))
            refuse(QStringLiteral("batch-rename.error.conflict"), targetName);
    }
}

QStringList BatchRenameService::rename(
    const QStringList &paths, const BatchRenameConfiguration &config, const CancellationCheck &checkCancellation) const
{
    const QStringList names = newNames(paths, config, checkCancellation);
    if (config.inPlace) {
        // The preflight comes first, as in a preview, and the look at each file stands for its
        // check of the sources.
        const QStringList targets = destinations(paths, names);
        preflightMoves(paths, targets, checkCancellation, false);
        BatchRenameFolders folders;
        const QList<BatchRenameJournal::Move> moves = lookAtSources(paths, targets, checkCancellation, folders);
        if (m_hooks.afterPreflight)
            m_hooks.afterPreflight();
        journaledMoves(paths, targets, checkCancellation, moves, folders);
        return targets;
    }

    qint64 total = 0;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        check(checkCancellation);
        const QString &path = paths.at(i);
        struct stat info
        {
        };
        const QByteArray encoded = QFile::encodeName(path);
        if (::lstat(encoded.constData(), &info) != 0 || !S_ISREG(info.st_mode)
            || ::access(encoded.constData(), R_OK) != 0)
            throw ProcessingError::unreadableFile(path);
        total += qint64(info.st_size);
    }

    const QString exportFolder = m_exporter.directoryPath();
    const qint64 available
        = m_hooks.availableBytes ? m_hooks.availableBytes(exportFolder) : FileOperations::availableBytes(exportFolder);
    if (available < total)
        refuse(QStringLiteral("batch-rename.error.space"));
    const QString folder
        = QDir(exportFolder)
              .filePath(QStringLiteral("renamed-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (::mkdir(QFile::encodeName(folder).constData(), 0755) != 0)
        throw FileOperationError(folder, errno, QString::fromLocal8Bit(std::strerror(errno)));
    QStringList copies;
    try {
        for (qsizetype i = 0; i < paths.size(); ++i) {
            check(checkCancellation);
            const QString target = QDir(folder).filePath(names.at(i));
            copyFile(paths.at(i), target, checkCancellation);
            copies.append(target);
        }
        check(checkCancellation);
    } catch (...) {
        FileOperations::removeTreeQuietly(folder);
        if (FileOperations::exists(folder))
            refuse(QStringLiteral("batch-rename.error.cleanup"), folder);
        throw;
    }
    return copies;
}

QList<BatchRenameJournal::Move> BatchRenameService::lookAtSources(const QStringList &from, const QStringList &to,
    const CancellationCheck &checkCancellation, BatchRenameFolders &folders)
{
    const uid_t user = ::getuid();
    QList<BatchRenameJournal::Move> moves;
    moves.reserve(from.size());
    for (qsizetype i = 0; i < std::min(from.size(), to.size()); ++i) {
        check(checkCancellation);
        const BatchRenameFolders::Place place = folders.placeOf(from.at(i));
        struct stat info
        {
        };
        if (::fstatat(place.folder, place.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)
            || !batchRenameReadable(place, info, user))
            throw ProcessingError::unreadableFile(from.at(i));
        moves.append({from.at(i), to.at(i), quint64(info.st_dev), quint64(info.st_ino)});
    }
    return moves;
}

void BatchRenameService::moveTransaction(const QStringList &from, const QStringList &to,
    const CancellationCheck &checkCancellation, BatchRenameJournal *journal, BatchRenameFolders &folders) const
{
    QList<std::pair<QString, QString>> done;
    try {
        for (qsizetype i = 0; i < std::min(from.size(), to.size()); ++i) {
            check(checkCancellation);
            if (standardized(from.at(i)) == standardized(to.at(i)))
                continue;
            moveWithoutOverwrite(from.at(i), to.at(i), folders);
            done.append({from.at(i), to.at(i)});
        }
        check(checkCancellation);
    } catch (...) {
        QStringList stranded;
        for (auto pair = done.crbegin(); pair != done.crend(); ++pair) {
            try {
                moveWithoutOverwrite(pair->second, pair->first, folders);
            } catch (...) {
                stranded.append(pair->second);
            }
        }
        // Wholly undone: nothing is left for the next start. Stranded files keep the journal,
        // so the next start tries again.
        if (!stranded.isEmpty())
            refuse(QStringLiteral("batch-rename.error.rollback"), stranded.join(QLatin1Char('\n')));
        if (journal) {
            QStringList movedBack;
            for (const auto &pair : std::as_const(done))
                movedBack.append(pair.first);
            journal->finish(movedBack);
        }
        throw;
    }
}

void BatchRenameService::journaledMoves(const QStringList &from, const QStringList &to,
    const CancellationCheck &checkCancellation, const QList<BatchRenameJournal::Move> &moves,
    BatchRenameFolders &folders) const
{
    BatchRenameJournal journal;
    journal.write(moves.isEmpty() ? BatchRenameJournal::movesOf(from, to) : moves);
    if (m_hooks.afterJournal)
        m_hooks.afterJournal();
    moveTransaction(from, to, checkCancellation, &journal, folders);
    journal.finish(to);
}

void BatchRenameService::moveWithoutOverwrite(const QString &from, const QString &to, BatchRenameFolders &folders) const
{
    if (m_hooks.beforeFileStep)
        m_hooks.beforeFileStep(from, to);
    const BatchRenameFolders::Place source = folders.placeOf(from);
    const BatchRenameFolders::Place target = folders.placeOf(to);
    if (FileOperations::moveNoReplaceAt(source.folder, source.name.constData(), target.folder, target.name.constData())
        != 0) {
        const int error = errno;
        throw FileOperationError(to, error, QString::fromLocal8Bit(std::strerror(error)));
    }
}

void BatchRenameService::copyFile(
    const QString &from, const QString &to, const CancellationCheck &checkCancellation) const
{
    if (m_hooks.beforeFileStep)
        m_hooks.beforeFileStep(from, to);
    if (!AttributeCarryingCopy::createTarget(to))
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    AttributeCarryingCopy copy(from, to);
    check(checkCancellation);
    while (copy.copyChunk())
        check(checkCancellation);
    copy.synchronize();
    check(checkCancellation);
    copy.carryAttributes();
    check(checkCancellation);
}

QList<BatchRenameFileSnapshot> BatchRenameService::snapshots(const QStringList &paths) const
{
    QList<BatchRenameFileSnapshot> result;
    result.reserve(paths.size());
    for (const QString &path : paths) {
        struct stat info
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
            throw ProcessingError::unreadableFile(path);
        result.append({quint64(info.st_ino), quint64(info.st_dev), quint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec});
    }
    return result;
}

void BatchRenameService::undo(const QStringList &originals, const QStringList &renamed,
    const QList<BatchRenameFileSnapshot> &expected, const CancellationCheck &checkCancellation) const
{
    if (originals.isEmpty() || originals.size() != renamed.size() || renamed.size() != expected.size())
        throw ProcessingError(ProcessingError::Kind::noInput);
    if (snapshots(renamed) != expected)
        refuse(QStringLiteral("batch-rename.error.undo-changed"));
    preflightMoves(renamed, originals, checkCancellation);
    BatchRenameFolders folders;
    journaledMoves(renamed, originals, {}, {}, folders);
}
