#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "plugin/StagedUpdate.h"

// Replaces the running install with a release archive: a ZIP holding one install
// folder (bin/orvanta, bin/pexilon-menubar-helper, lib/orvanta/plugins/libhalvicor.so
// and the install marker). The archive is unpacked beside the install folder, so
// every later move is a rename on one file system; a script started when the
// application ends swaps the folders in one step (renameat2 with RENAME_EXCHANGE,
// through a copy of the exchange program in the work folder) once the old process
// is gone, removes the old tree and starts the new version. A kill at any moment
// leaves the old or the new install whole; removeStaleWork() sweeps what it leaves.
// Failures throw UpdateInstallError with one of the keys below.
namespace UpdateInstaller {

// Keys of the texts the user reads (the source texts themselves).
inline const QString notInstallFolderKey = QStringLiteral("当前运行路径不是标准的 .app 安装包，无法执行原地更新。");
inline const QString readOnlyKey = QStringLiteral(
    "当前应用位于只读目录（例如磁盘映像内），请先将「Tandrel」拖入「应用程序」文件夹后再使用应用内自动更新。");
inline const QString workFolderKey = QStringLiteral("无法创建临时更新目录：%@");
inline const QString unreadableArchiveKey = QStringLiteral("无法读取更新镜像内容。");
inline const QString noApplicationKey = QStringLiteral("更新镜像中未找到有效的应用程序。");
inline const QString extractionKey = QStringLiteral("提取新版应用程序失败，请检查磁盘空间后重试。");
inline const QString scriptKey = QStringLiteral("无法准备更新安装脚本：%@");
inline const QString startKey = QStringLiteral("无法启动自动更新进程：%@");
inline const QString genericKey = QStringLiteral("安装更新失败，请稍后重试。");

inline const QString workFolderPrefix = QStringLiteral("PexilonUpdate-");
inline const QString scriptFileName = QStringLiteral("apply-update.sh");
inline const QString lockFileName = QStringLiteral("lock");
inline const QString unpackFolderName = QStringLiteral("unpacked");
inline const QString exchangeFileName = QStringLiteral("exchange");
// The swap script stops itself (SIGSTOP) at the step this variable names, so a test can kill
// it there: "locked", "stopped", "swapped", "cleaned".
inline const char *const stopAtVariable = "ORVANTA_UPDATE_STOP_AT";
inline const QString defaultShell = QStringLiteral("/bin/sh");

struct InstallMarker
{
    QString id;
    QString version;
    bool operator==(const InstallMarker &) const = default;
};

struct Request
{
    QString archivePath;
    QString expectedBundleID; // checked against the archive's marker when not empty
    QString expectedSha256;   // hexadecimal; required
    QString installFolder;    // the install folder to replace
    // Whether the current user may replace `installFolder`; installFolderWritable by default.
    std::function<bool(const QString &installFolder)> folderWritable;
    QString shell = defaultShell;
    // The exchange program; the one of the running install when empty.
    QString exchangeProgram;
};

// The install folder of a program at <folder>/bin/orvanta; empty for any other path.
QString installFolderOf(const QString &programPath);

// The marker of the install folder `folder`, when it carries a valid one.
std::optional<InstallMarker> readInstallMarker(const QString &folder);

// True when `folder` holds nothing but the application's own files, so that it
// can be replaced as a whole (never a shared prefix such as /usr/local).
bool isDedicatedInstallFolder(const QString &folder);

// The user can rename the folder and its parent, and no package manager owns it.
bool installFolderWritable(const QString &installFolder);

// Checks, unpacks and stages the archive. The archive is deleted once the work
// folder exists, whatever the outcome; on failure nothing else is left behind.
std::unique_ptr<StagedUpdate> prepare(const Request &request);

// Starts the swap script detached, in a session of its own, with the environment
// of this process. On failure removes the work folder and throws.
void launch(StagedUpdate &update, const QString &shell = defaultShell);

// The script's constant text; it takes the lock file, the install folder, the
// staged folder and the work folder as "$1" to "$4". It waits at most 60 s for
// the lock and then gives up without swapping.
QByteArray swapScript();

// Removes, beside the install folder, the work folders of updates and the backup
// trees ("<install>.old.<n>", left by earlier versions) that no live process holds:
// a work folder whose lock nobody holds, a tree no running program was started from.
// Only beside a folder with the install marker. Returns how many; never throws.
int removeStaleWork(const QString &installFolder);

// The lower-case hexadecimal SHA-256 of a file; empty when it cannot be read.
QString fileSha256(const QString &path);

} // namespace UpdateInstaller
