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
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "core/localization/AppLocalization.h"
#include "core/services/ProcessingError.h"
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

QString standardized(const QString &path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QFileInfo(path).absoluteFilePath());
}

// The last path component without its last extension, and that extension with its dot.
std::pair<QString, QString> stemAndExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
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

QStringList destinations(const QStringList &paths, const QStringList &names)
{
    QStringList result;
    result.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i)
        result.append(QFileInfo(paths.at(i)).absoluteDir().filePath(names.at(i)));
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
    for (const QString &path : from) {
        const QString clean = standardized(path);
        if (sources.contains(clean))
            refuse(QStringLiteral("batch-rename.error.name"));
        sources.insert(clean);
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
        const QString source = standardized(from.at(i));
        const QString destination = standardized(to.at(i));
        const QFileInfo target(destination);
        const QString folderPath = target.absolutePath();
        auto folder = folders.find(folderPath);
        if (folder == folders.end()) {
            const QStringList names = entryNames(folderPath);
            folder = folders.insert(folderPath, Folder {ignoresCase(folderPath, names), {}, {}});
            for (const QString &name : names)
                folder->names[folder->foldsCase ? FileNameKey::of(name) : name].append(name);
        }
        const QString key = folder->foldsCase ? FileNameKey::of(target.fileName()) : target.fileName();
        if (folder->incoming.contains(key))
            refuse(QStringLiteral("batch-rename.error.conflict"), target.fileName());
        folder->incoming.insert(key);
        if (source == destination)
            continue;
        // The file's own name is no conflict: a rename that changes only the case is allowed.
        const QString ownName
            = QFileInfo(source).absolutePath() == folderPath ? QFileInfo(source).fileName() : QString();
        const QStringList taken = folder->names.value(key);
        if (std::any_of(taken.cbegin(), taken.cend(), [&](const QString &name) { return name != ownName; }))
            refuse(QStringLiteral("batch-rename.error.conflict"), target.fileName());
    }
}

QStringList BatchRenameService::rename(
    const QStringList &paths, const BatchRenameConfiguration &config, const CancellationCheck &checkCancellation) const
{
    const QStringList names = newNames(paths, config, checkCancellation);
    const QStringList targets = config.inPlace ? destinations(paths, names) : QStringList();
    // In place the preflight comes first, as in a preview, and the look at each file below
    // stands for its check of the sources.
    if (config.inPlace)
        preflightMoves(paths, targets, checkCancellation, false);
    qint64 total = 0;
    QList<BatchRenameJournal::Move> moves;
    if (config.inPlace)
        moves.reserve(paths.size());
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
        if (config.inPlace)
            moves.append({path, targets.at(i), quint64(info.st_dev), quint64(info.st_ino)});
    }

    if (config.inPlace) {
        if (m_hooks.afterPreflight)
            m_hooks.afterPreflight();
        journaledMoves(paths, targets, checkCancellation, moves);
        return targets;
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
        if (!QDir(folder).removeRecursively())
            refuse(QStringLiteral("batch-rename.error.cleanup"), folder);
        throw;
    }
    return copies;
}

void BatchRenameService::moveTransaction(const QStringList &from, const QStringList &to,
    const CancellationCheck &checkCancellation, BatchRenameJournal *journal) const
{
    QList<std::pair<QString, QString>> done;
    try {
        for (qsizetype i = 0; i < std::min(from.size(), to.size()); ++i) {
            check(checkCancellation);
            if (standardized(from.at(i)) == standardized(to.at(i)))
                continue;
            moveWithoutOverwrite(from.at(i), to.at(i));
            done.append({from.at(i), to.at(i)});
        }
        check(checkCancellation);
    } catch (...) {
        QStringList stranded;
        for (auto pair = done.crbegin(); pair != done.crend(); ++pair) {
            try {
                moveWithoutOverwrite(pair->second, pair->first);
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
    const CancellationCheck &checkCancellation, const QList<BatchRenameJournal::Move> &moves) const
{
    BatchRenameJournal journal;
    journal.write(moves.isEmpty() ? BatchRenameJournal::movesOf(from, to) : moves);
    if (m_hooks.afterJournal)
        m_hooks.afterJournal();
    moveTransaction(from, to, checkCancellation, &journal);
    journal.finish(to);
}

void BatchRenameService::moveWithoutOverwrite(const QString &from, const QString &to) const
{
    if (m_hooks.beforeFileStep)
        m_hooks.beforeFileStep(from, to);
    try {
        FileOperations::moveNoReplace(from, to);
    } catch (const FileOperationError &error) {
        throw FileOperationError(to, error.errorNumber(), error.reason());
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
    journaledMoves(renamed, originals, {});
}
