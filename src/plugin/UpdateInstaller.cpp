#include "plugin/UpdateInstaller.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>

#include "platform/archive/ZipError.h"
#include "platform/archive/ZipReader.h"
#include "platform/desktop/AppBundleLayout.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "plugin/UpdateInstallError.h"

extern char **environ;

namespace UpdateInstaller {

namespace {

constexpr qint64 maxMarkerBytes = 64 * 1024;
constexpr int packageQueryTimeoutMs = 10'000;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

bool lstatPath(const QString &path, struct stat &info)
{
    return ::lstat(encoded(path).constData(), &info) == 0;
}

bool isExecutableFile(const QString &path)
{
    struct stat info = {};
    return lstatPath(path, info) && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR);
}

bool isRegularFile(const QString &path)
{
    struct stat info = {};
    return lstatPath(path, info) && S_ISREG(info.st_mode);
}

QString join(const QString &folder, const QString &relative)
{
    return folder + QLatin1Char('/') + relative;
}

// The one folder the archive unpacked to, with the application's layout and a marker.
QString unpackedInstallFolder(const QString &unpackFolder)
{
    const QStringList entries
        = QDir(unpackFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.size() != 1)
        throw UpdateInstallError(noApplicationKey);
    const QString folder = join(unpackFolder, entries.first());
    struct stat info = {};
    if (!lstatPath(folder, info) || !S_ISDIR(info.st_mode))
        throw UpdateInstallError(noApplicationKey);
    const bool complete = isExecutableFile(join(folder, AppBundleLayout::programPath))
        && isExecutableFile(join(folder, AppBundleLayout::menuBarHelperProgramPath))
        && isRegularFile(join(folder, AppBundleLayout::plugInPath));
    if (!complete)
        throw UpdateInstallError(noApplicationKey);
    return folder;
}

void writeScript(const QString &path)
{
    const QByteArray text = swapScript();
    const UniqueFd fd(::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRWXU));
    if (!fd.isValid())
        throw UpdateInstallError(scriptKey, systemError(errno));
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd.get(), text.constData() + written, size_t(text.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            throw UpdateInstallError(scriptKey, systemError(count < 0 ? errno : EIO));
        written += count;
    }
    // The umask may have taken bits away.
    if (::fchmod(fd.get(), S_IRWXU) != 0 || ::fsync(fd.get()) != 0)
        throw UpdateInstallError(scriptKey, systemError(errno));
}

UniqueFd takeLock(const QString &path)
{
    UniqueFd fd(
        ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!fd.isValid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        throw UpdateInstallError(workFolderKey, systemError(errno));
    return fd;
}

void unpack(const QString &archivePath, const QString &destination)
{
    try {
        ZipReader(archivePath).extractTo(destination);
    } catch (const ZipError &error) {
        const bool spaceOrDisk
            = error.kind() == ZipError::Kind::ioFailure || error.kind() == ZipError::Kind::limitExceeded;
        throw UpdateInstallError(spaceOrDisk ? extractionKey : unreadableArchiveKey, error.detail());
    }
}

bool sameFileSystem(const QString &first, const QString &second)
{
    struct stat a = {};
    struct stat b = {};
    return lstatPath(first, a) && lstatPath(second, b) && a.st_dev == b.st_dev;
}

bool ownedByPackageManager(const QString &installFolder)
{
    const QString program = QStringLiteral("/usr/bin/dpkg-query");
    if (!QFileInfo(program).isExecutable())
        return false;
    QProcess query;
    query.setProcessChannelMode(QProcess::MergedChannels);
    query.start(program, {QStringLiteral("-S"), join(installFolder, AppBundleLayout::programPath)});
    if (!query.waitForFinished(packageQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0;
}

// Whether the work folder at `path` is in use: its lock is held, or it has none yet and is
// new (an update being prepared right now).
bool workInUse(const QString &path)
{
    const UniqueFd fd(::open(encoded(join(path, lockFileName)).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isValid())
        return QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) < 3600;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK;
    ::flock(fd.get(), LOCK_UN);
    return false;
}

// Whether a running program was started from below `folder`.
bool aProgramRunsFrom(const QString &folder)
{
    const QString prefix = folder + QLatin1Char('/');
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    return std::any_of(pids.cbegin(), pids.cend(), [&](const QString &pid) {
        return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).startsWith(prefix);
    });
}

} // namespace

int removeStaleWork(const QString &installFolder)
{
    const QString install = installFolder.isEmpty() ? QString() : QFileInfo(installFolder).canonicalFilePath();
    if (install.isEmpty() || !readInstallMarker(install))
        return 0;
    static const QRegularExpression workName(
        QStringLiteral("^PexilonUpdate-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QRegularExpression backupName(QStringLiteral("^") + QRegularExpression::escape(QFileInfo(install).fileName())
        + QStringLiteral("\\.old\\.[0-9]+$"));
    const QDir parent(QFileInfo(install).absolutePath());
    int removed = 0;
    for (const QString &name : parent.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const bool work = workName.match(name).hasMatch();
        if (!work && !backupName.match(name).hasMatch())
            continue;
        const QString path = parent.filePath(name);
        if ((work && workInUse(path)) || aProgramRunsFrom(path))
            continue;
        try {
            FileOperations::removeTree(path);
            ++removed;
        } catch (const FileOperationError &) { }
    }
    return removed;
}

QString installFolderOf(const QString &programPath)
{
    const QFileInfo program(programPath);
    if (!program.isAbsolute() || program.fileName() != AppBundleLayout::programFileName)
        return {};
    const QDir bin = program.absoluteDir();
    if (bin.dirName() != QLatin1String("bin"))
        return {};
    return QDir::cleanPath(bin.absolutePath() + QStringLiteral("/.."));
}

std::optional<InstallMarker> readInstallMarker(const QString &folder)
{
    const QString path = join(folder, AppBundleLayout::installMarkerPath);
    if (!isRegularFile(path))
        return std::nullopt;
    QFile file(path);
    if (file.size() > maxMarkerBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(maxMarkerBytes));
    const QJsonObject object = document.object();
    InstallMarker marker {
        object.value(QStringLiteral("id")).toString(), object.value(QStringLiteral("version")).toString()};
    if (marker.id.isEmpty())
        return std::nullopt;
    return marker;
}

bool isDedicatedInstallFolder(const QString &folder)
{
    // What the install step writes; the library folder is the application's own.
    static const QStringList allowed {QStringLiteral("bin"), AppBundleLayout::programPath,
        AppBundleLayout::menuBarHelperProgramPath, QStringLiteral("lib"), QStringLiteral("lib/orvanta"),
        QStringLiteral("share"), QStringLiteral("share/applications"),
        QStringLiteral("share/applications/orvanta.desktop")};
    namespace fs = std::filesystem;
    const fs::path root(encoded(folder).toStdString());
    std::error_code error;
    fs::recursive_directory_iterator walk(root, fs::directory_options::none, error);
    if (error)
        return false;
    for (; walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        if (error)
            return false;
        const QString relative
            = QFile::decodeName(QByteArray::fromStdString(walk->path().lexically_relative(root).generic_string()));
        if (!allowed.contains(relative))
            return false;
        if (relative == QLatin1String("lib/orvanta"))
            walk.disable_recursion_pending();
    }
    return !error;
}

bool installFolderWritable(const QString &installFolder)
{
    const QString parent = QFileInfo(installFolder).absolutePath();
    return ::access(encoded(installFolder).constData(), W_OK | X_OK) == 0
        && ::access(encoded(parent).constData(), W_OK | X_OK) == 0 && !ownedByPackageManager(installFolder);
}

QString fileSha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

std::unique_ptr<StagedUpdate> prepare(const Request &request)
{
    // The install folder: the canonical path of a folder of its own with a marker.
    const QString installFolder
        = request.installFolder.isEmpty() ? QString() : QFileInfo(request.installFolder).canonicalFilePath();
    const std::optional<InstallMarker> installed
        = installFolder.isEmpty() ? std::nullopt : readInstallMarker(installFolder);
    const QString parent = QFileInfo(installFolder).absolutePath();
    if (!installed || installFolder == QLatin1String("/") || !sameFileSystem(installFolder, parent)
        || !isDedicatedInstallFolder(installFolder))
        throw UpdateInstallError(notInstallFolderKey);
    const auto writable = request.folderWritable ? request.folderWritable : installFolderWritable;
    if (!writable(installFolder))
        throw UpdateInstallError(readOnlyKey);

    auto update = std::make_unique<StagedUpdate>();
    update->installFolder = installFolder;
    update->workFolder = join(parent, workFolderPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (::mkdir(encoded(update->workFolder).constData(), S_IRWXU) != 0) {
        const int error = errno;
        update->workFolder.clear();
        throw UpdateInstallError(workFolderKey, systemError(error));
    }

    try {
        // Only the bytes whose digest the caller gave are ever unpacked.
        static const QRegularExpression hexDigest(QStringLiteral("^[0-9a-f]{64}$"));
        const QString expected = request.expectedSha256.trimmed().toLower();
        if (!hexDigest.match(expected).hasMatch() || fileSha256(request.archivePath) != expected)
            throw UpdateInstallError(genericKey);

        update->lockPath = join(update->workFolder, lockFileName);
        update->lock = takeLock(update->lockPath);

        const QString unpackFolder = join(update->workFolder, unpackFolderName);
        if (::mkdir(encoded(unpackFolder).constData(), S_IRWXU) != 0)
            throw UpdateInstallError(extractionKey, systemError(errno));
        unpack(request.archivePath, unpackFolder);
        update->stagedFolder = unpackedInstallFolder(unpackFolder);

        // Only the same application, never another one the archive may carry.
        const std::optional<InstallMarker> incoming = readInstallMarker(update->stagedFolder);
        if (!incoming || incoming->id != installed->id
            || (!request.expectedBundleID.isEmpty() && request.expectedBundleID != incoming->id))
            throw UpdateInstallError(noApplicationKey);

        update->scriptPath = join(update->workFolder, scriptFileName);
        writeScript(update->scriptPath);
        // A copy of its own, so the swap never runs a program from either tree.
        const QString exchange = request.exchangeProgram.isEmpty()
            ? join(AppBundleLayout::installPrefix(), AppBundleLayout::exchangeProgramPath)
            : request.exchangeProgram;
        try {
            FileOperations::copyFile(exchange, join(update->workFolder, exchangeFileName), S_IRWXU);
        } catch (const FileOperationError &error) {
            throw UpdateInstallError(scriptKey, error.reason());
        }
        if (::access(encoded(request.shell).constData(), X_OK) != 0)
            throw UpdateInstallError(startKey, systemError(errno));
    } catch (...) {
        QFile::remove(request.archivePath);
        throw;
    }
    QFile::remove(request.archivePath);
    return update;
}

void launch(StagedUpdate &update, const QString &shell)
{
    // Everything the child needs is built before fork: after it only
    // async-signal-safe calls are made.
    const std::vector<QByteArray> arguments {encoded(shell), encoded(update.scriptPath), encoded(update.lockPath),
        encoded(update.installFolder), encoded(update.stagedFolder), encoded(update.workFolder)};
    std::vector<char *> argv;
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);

    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        const int error = errno;
        FileOperations::removeTreeQuietly(update.workFolder);
        update.handedOver = true;
        throw UpdateInstallError(startKey, systemError(error));
    }
    const pid_t first = ::fork();
    if (first == 0) {
        // A session of its own, and a grandchild so nobody has to reap it.
        ::setsid();
        const pid_t second = ::fork();
        if (second > 0)
            ::_exit(0);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        // No descriptor of the application reaches the script, least of all the lock.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        if (second == 0 && ::chdir("/") == 0)
            ::execve(argv[0], argv.data(), environ);
        const int error = errno;
        [[maybe_unused]] const ssize_t ignored = ::write(errorPipe[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(errorPipe[1]);
    int error = first < 0 ? errno : 0;
    if (first > 0) {
        int status = 0;
        while (::waitpid(first, &status, 0) < 0 && errno == EINTR) { }
        // Closed by a successful exec; an error number otherwise.
        int childError = 0;
        ssize_t count = 0;
        while ((count = ::read(errorPipe[0], &childError, sizeof childError)) < 0 && errno == EINTR) { }
        if (count == sizeof childError)
            error = childError;
    }
    ::close(errorPipe[0]);
    if (error != 0) {
        FileOperations::removeTreeQuietly(update.workFolder);
        update.handedOver = true;
        throw UpdateInstallError(startKey, systemError(error));
    }
    update.handedOver = true;
}

QByteArray swapScript()
{
    // Constant text: the paths only ever arrive as arguments. Tools by absolute
    // path, so the environment cannot choose them.
    return QByteArrayLiteral("#!/bin/sh\n"
                             "LOCK=\"$1\"\n"
                             "TARGET=\"$2\"\n"
                             "STAGED=\"$3\"\n"
                             "WORKDIR=\"$4\"\n"
                             "stop_at() { if [ \"${ORVANTA_UPDATE_STOP_AT:-}\" = \"$1\" ]; then kill -STOP $$; fi; }\n"
                             "# The old application holds the lock until it has exited; from then on the\n"
                             "# script holds it, so no start-up sweep takes the work folder for stale.\n"
                             "exec 9<\"$LOCK\"\n"
                             "if /usr/bin/flock -x -w 60 9 2>/dev/null; then\n"
                             "  stop_at locked\n"
                             "  # Whatever still runs from the old install (the menu-bar helper) ends now.\n"
                             "  \"$WORKDIR/exchange\" --stop-under \"$TARGET\" 2>/dev/null || true\n"
                             "  /bin/sleep 0.2\n"
                             "  stop_at stopped\n"
                             "  # One step: the new tree takes the install's name, the old one the staged name.\n"
                             "  if \"$WORKDIR/exchange\" \"$STAGED\" \"$TARGET\" 2>/dev/null; then\n"
                             "    stop_at swapped\n"
                             "    /bin/rm -rf --one-file-system -- \"$WORKDIR\"\n"
                             "    stop_at cleaned\n"
                             "    exec 9<&-\n"
                             "    /usr/bin/setsid \"$TARGET/bin/orvanta\" </dev/null >/dev/null 2>&1 &\n"
                             "    exit 0\n"
                             "  fi\n"
                             "fi\n"
                             "/bin/rm -rf --one-file-system -- \"$WORKDIR\"");
}

} // namespace UpdateInstaller
