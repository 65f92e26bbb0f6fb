// The in-place update: release archives and install folders made by the test,
// the swap script run for real, and the whole path through the real plug-in in
// a stand-in application process.
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

#include "../IntegrationTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/system/MacUpdateCheckService.h"
#include "platform/desktop/AppBundleLayout.h"
#include "platform/settings/Settings.h"
#include "plugin/UpdateInstallError.h"
#include "plugin/UpdateInstaller.h"
#include "shared/integration/MacNativeIntegration.h"
#include "support/CraftedZip.h"
#include "support/LoopbackTlsServer.h"
#include "support/TestEnvironment.h"
#include "support/TreeHash.h"

namespace {

// Full Unix modes with the file type included: 040000 marks a folder and 0100000 a regular file.
// The low twelve bits are the permissions.
constexpr quint32 folderMode = 040755;
constexpr quint32 programMode = 0100755;
constexpr quint32 fileMode = 0100644;

// The files of a release whose programs say `version`; bin/orvanta writes it to
// <install>/launched when it runs.
QList<CraftedEntry> releaseEntries(
    const QByteArray &top, const QByteArray &version, const QByteArray &id = "app.orvanta")
{
    // Folder entries end in a slash and come before their contents. The failure cases below start
    // from this valid release and take out or change one part of it.
    return {
        {top + "/", {}, folderMode},
        {top + "/bin/", {}, folderMode},
        {top + "/bin/orvanta", "#!/bin/sh\necho " + version + " > \"$(dirname \"$0\")/../launched\"\n", programMode},
        {top + "/bin/pexilon-menubar-helper", "#!/bin/sh\nexit 0\n", programMode},
        {top + "/lib/", {}, folderMode},
        {top + "/lib/orvanta/", {}, folderMode},
        {top + "/lib/orvanta/plugins/", {}, folderMode},
        {top + "/lib/orvanta/plugins/libhalvicor.so", "plug-in " + version, fileMode},
        {top + "/lib/orvanta/install.json", "{\"id\": \"" + id + "\", \"version\": \"" + version + "\"}", fileMode},
        {top + "/share/", {}, folderMode},
        {top + "/share/applications/", {}, folderMode},
        {top + "/share/applications/orvanta.desktop", "[Desktop Entry]\nName=" + version + "\n", fileMode},
    };
}

// Takes the list by value, so the caller's good release stays complete for the next case.
QList<CraftedEntry> without(QList<CraftedEntry> entries, const QByteArray &suffix)
{
    entries.removeIf([&](const CraftedEntry &entry) { return entry.name.endsWith(suffix); });
    return entries;
}

// Because its checks are ASSERTs, a failure returns from this function and marks the test as
// failed, but the caller goes on.
void updateInstallerWriteFile(const QString &path, const QByteArray &data, quint32 mode = fileMode)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(data);
    file.close();
    // The mode is set explicitly, since that of a new file depends on the umask. The mask removes
    // the file type bits, so 0100755 becomes 0755.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode & 07777), 0);
}

// Lays the entries below `top/` out under `folder`, as an installed tree.
void writeTree(const QString &folder, const QList<CraftedEntry> &entries)
{
    QDir().mkpath(folder);
    for (const CraftedEntry &entry : entries) {
        // Drops the first path component: "old/bin/orvanta" becomes "bin/orvanta", and the top
        // entry "old/" becomes empty, which stands for the folder itself.
        const QString relative = QString::fromUtf8(entry.name.mid(entry.name.indexOf('/') + 1));
        if (relative.isEmpty() || relative.endsWith(QLatin1Char('/')))
            QDir().mkpath(folder + QLatin1Char('/') + relative);
        else
            updateInstallerWriteFile(folder + QLatin1Char('/') + relative, entry.data, entry.unixMode);
    }
}

// Uses the installer's own hash function, so the digest has the form that prepare() compares with.
QString sha256Of(const QString &path)
{
    return UpdateInstaller::fileSha256(path);
}

// Hidden and system entries are included, so that a leftover dot folder or a broken link also
// shows up in the comparisons.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// lstat looks at the entry itself and not at a link's target. If it fails, the zeroed struct gives
// 0, which matches no expected mode.
mode_t permissionsOf(const QString &path)
{
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// A missing file reads as empty, so a wait can treat "not there" and "not written yet" alike.
// Trimming removes the newline that echo adds.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// Whether a process runs with `text` in its command line (the swap script names its work folder).
bool aProcessMentions(const QString &text)
{
    // The arguments in /proc are separated by zero bytes. QByteArray searches across them, so a
    // path in any argument is found.
    const QByteArray needle = QFile::encodeName(text);
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // A process may end between the listing and this open. The open then fails and the process
        // is skipped.
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(needle))
            return true;
    }
    return false;
}

// Whether a process waits for the flock(2) lock of the file at `path`: a blocked request, marked
// "->" in /proc/locks, on that file's inode.
bool aProcessWaitsForLock(const QString &path)
{
    struct stat info = {};
    QFile locks(QStringLiteral("/proc/locks"));
    // A file that is not there yet simply means that nobody waits for it, so the function can be
    // polled from the start.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !locks.open(QIODevice::ReadOnly))
        return false;
    // The lock table writes device and inode as major:minor:inode and then a space. With both
    // delimiters, inode 123 is searched as ":123 " and does not match 1234 or 5123.
    const QByteArray inode = ':' + QByteArray::number(quint64(info.st_ino)) + ' ';
    for (const QByteArray &line : locks.readAll().split('\n')) {
        if (line.contains("->") && line.contains("FLOCK") && line.contains(inode))
            return true;
    }
    return false;
}

// The stand-in application, its standard output collected line by line.
struct FakeApplication
{
    // The handler is connected before the start, so the first output line is not missed.
    FakeApplication(const QString &program, const QStringList &arguments)
    {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] {
            // An incomplete line stays in the buffer until its newline arrives, so the list holds
            // whole lines.
            while (process.canReadLine())
                lines << QString::fromUtf8(process.readLine()).trimmed();
        });
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
    }

    // Waits for a line that begins with `prefix` (a regular expression).
    bool seen(const QString &prefix)
    {
        // Looks at all lines so far, not just new ones. A line that arrived before the call
        // counts, so a caller has to wait for text that was not printed earlier.
        return QTest::qWaitFor(
            [&] { return lines.filter(QRegularExpression(QLatin1Char('^') + prefix)).size() > 0; }, 20'000);
    }

    QProcess process;
    QStringList lines;
};

// A home with an installed old version and a downloads folder.
class UpdateWorkspace
{
public:
    // QTemporaryDir replaces the XXXXXX with a unique name and deletes the folder with this
    // object.
    UpdateWorkspace()
        : m_dir(TestEnvironment::rootPath() + QStringLiteral("/update-XXXXXX"))
    {
        QDir().mkpath(home());
        QDir().mkpath(downloads());
    }

    QString root() const { return m_dir.path(); }
    QString home() const { return root() + QStringLiteral("/home"); }
    QString downloads() const { return root() + QStringLiteral("/downloads"); }
    QString install() const { return home() + QStringLiteral("/Orvanta"); }
    QString archive() const { return downloads() + QStringLiteral("/release.zip"); }

    // The top name "old" is dropped by writeTree(), so the files land directly in the install
    // folder.
    void installOld() { writeTree(install(), releaseEntries("old", "old")); }
    void writeArchive(const QList<CraftedEntry> &entries) { updateInstallerWriteFile(archive(), craftZip(entries)); }

    // A request that should succeed; tests change one field to make it fail. It hashes the archive
    // right here, so writeArchive() has to be called first.
    UpdateInstaller::Request request() const
    {
        UpdateInstaller::Request request;
        request.archivePath = archive();
        request.expectedBundleID = QStringLiteral("app.orvanta");
        request.expectedSha256 = sha256Of(archive());
        request.installFolder = install();
        // Replaces the real permission check, so that the answer does not depend on the account
        // running the tests.
        request.folderWritable = [](const QString &) { return true; };
        return request;
    }

private:
    QTemporaryDir m_dir;
};

// The key of the failure, or empty when the preparation succeeded.
QString failureKey(const UpdateInstaller::Request &request, std::unique_ptr<StagedUpdate> *staged = nullptr)
{
    // Turns the exception into a value that can be compared. Without a place to store it, a
    // successful update is destroyed at once, and its work folder goes with it.
    try {
        auto update = UpdateInstaller::prepare(request);
        if (staged)
            *staged = std::move(update);
        return {};
    } catch (const UpdateInstallError &error) {
        return error.key();
    }
}

} // namespace

struct UpdateFailureCase
{
    const char *name;
    // Runs after the old install, a good archive and a valid request are in place, and breaks one
    // of them.
    std::function<void(UpdateWorkspace &, UpdateInstaller::Request &)> arrange;
    QString key;
    // Whether the downloaded archive must still be there after the failure.
    bool archiveKept;
};

TEST(UpdateInstaller, FailuresLeaveTheInstallAsItWas)
{
    using namespace UpdateInstaller;
    // The digest is computed again for the changed archive, so the failure comes from the content
    // and not from the digest check. The entries are captured by value because the case runs
    // later.
    const auto archiveOf = [](QList<CraftedEntry> entries) {
        return [entries](UpdateWorkspace &workspace, Request &request) {
            workspace.writeArchive(entries);
            request.expectedSha256 = sha256Of(workspace.archive());
        };
    };
    const QList<CraftedEntry> good = releaseEntries("Orvanta-2", "new");
    QList<CraftedEntry> badCrc = good;
    // Entry 2 is bin/orvanta. Flipping one bit of its correct checksum gives a value that is
    // certain to differ.
    badCrc[2].crc = crc32Of(badCrc[2].data) ^ 1u;
    QList<CraftedEntry> twoTops = good;
    twoTops.append({"other/", {}, folderMode});
    QList<CraftedEntry> climbing = good;
    // From the extraction folder, one step goes down and two go up, so the file would land just
    // outside it.
    climbing.append({"Orvanta-2/../../escaped", "x", fileMode});
    QList<CraftedEntry> absolute = good;
    absolute.append({"/tmp/escaped-update-entry", "x", fileMode});
    QList<CraftedEntry> linked = good;
    // 0120000 is the file type of a symbolic link. For such an entry the data is the link's
    // target.
    linked.append({"Orvanta-2/lib/orvanta/link", "../../..", 0120777});

    const std::vector<UpdateFailureCase> cases {
        {"no install marker (the build tree)",
            [](UpdateWorkspace &workspace, Request &) {
                QFile::remove(workspace.install() + QLatin1Char('/') + AppBundleLayout::installMarkerPath);
            },
            notInstallFolderKey, true},
        {"a shared prefix, not a folder of its own",
            [](UpdateWorkspace &workspace, Request &) {
                // An install of its own has no include folder. Finding one makes the folder look
                // like a prefix that other programs use too.
                QDir().mkpath(workspace.install() + QStringLiteral("/include"));
            },
            notInstallFolderKey, true},
        {"read-only",
            [](UpdateWorkspace &, Request &request) { request.folderWritable = [](const QString &) { return false; }; },
            readOnlyKey, true},
        {"digest missing", [](UpdateWorkspace &, Request &request) { request.expectedSha256.clear(); }, genericKey,
            false},
        {"digest different",
            [](UpdateWorkspace &, Request &request) { request.expectedSha256 = QString(64, QLatin1Char('0')); },
            genericKey, false},
        {"a \"..\" path", archiveOf(climbing), unreadableArchiveKey, false},
        {"an absolute path", archiveOf(absolute), unreadableArchiveKey, false},
        {"a symbolic link", archiveOf(linked), unreadableArchiveKey, false},
        {"a bad CRC", archiveOf(badCrc), unreadableArchiveKey, false},
        {"not a ZIP archive",
            [](UpdateWorkspace &workspace, Request &request) {
                updateInstallerWriteFile(workspace.archive(), "not a zip");
                // The new digest lets the file pass the digest check and reach the ZIP reader.
                request.expectedSha256 = sha256Of(workspace.archive());
            },
            unreadableArchiveKey, false},
        {"two top folders", archiveOf(twoTops), noApplicationKey, false},
        {"empty", archiveOf({}), noApplicationKey, false},
        {"no marker in the archive", archiveOf(without(good, "install.json")), noApplicationKey, false},
        {"no helper program", archiveOf(without(good, "pexilon-menubar-helper")), noApplicationKey, false},
        {"a foreign id", archiveOf(releaseEntries("Other", "new", "org.example.other")), noApplicationKey, false},
        {"another expected id",
            [](UpdateWorkspace &, Request &request) { request.expectedBundleID = QStringLiteral("org.example.other"); },
            noApplicationKey, false},
        {"the shell cannot start",
            [](UpdateWorkspace &workspace, Request &request) {
                request.shell = workspace.root() + QStringLiteral("/no-shell");
            },
            startKey, false},
    };
    for (const UpdateFailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a workspace of its own, so what one case broke cannot affect the next.
        UpdateWorkspace workspace;
        workspace.installOld();
        workspace.writeArchive(good);
        Request request = workspace.request();
        c.arrange(workspace, request);
        // Hashed after arrange(), because some cases change the install folder themselves. Only
        // changes made by prepare() should count.
        const QByteArray before = TreeHash::of(workspace.install());

        EXPECT_EQ(failureKey(request), c.key);
        EXPECT_EQ(TreeHash::of(workspace.install()), before);
        EXPECT_EQ(entriesOf(workspace.home()), QStringList {QStringLiteral("Orvanta")}) << "no work folder is left";
        // The archive is kept in the first three cases, where the install folder is the obstacle
        // and the download is not at fault. In the others it is removed.
        EXPECT_EQ(QFileInfo::exists(workspace.archive()), c.archiveKept);
        // An archive entry that climbed out of its folder could show up here as an extra name.
        EXPECT_EQ(entriesOf(workspace.root()), (QStringList {QStringLiteral("downloads"), QStringLiteral("home")}));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/escaped-update-entry")));
    }
}

TEST(UpdateInstaller, AWorkFolderThatCannotBeMadeKeepsTheArchive)
{
    // The work folder's path is too long for the system while the install folder's is not.
    UpdateWorkspace workspace;
    QString parent = workspace.root();
    // Each round adds 201 characters until at least 3800 are reached, which leaves the length
    // between 3800 and 4000 for a root shorter than that.
    while (parent.size() < 4050 - 250)
        parent += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    // Fills up to exactly 4050. The last name is then 49 to 249 characters long, below the 255
    // that a file name may have.
    parent += QLatin1Char('/') + QString(4050 - parent.size() - 1, QLatin1Char('e'));
    ASSERT_TRUE(QDir().mkpath(parent));
    // 4052 characters. The longest path inside the install adds 35 and gives 4087, still under the
    // 4096 limit on Linux.
    const QString install = parent + QStringLiteral("/O");
    writeTree(install, releaseEntries("old", "old"));
    workspace.writeArchive(releaseEntries("new", "new"));
    UpdateInstaller::Request request = workspace.request();
    request.installFolder = install;
    const QByteArray before = TreeHash::of(install);

    try {
        UpdateInstaller::prepare(request);
        // Reached if prepare() did not throw. Without it, the test would pass when no error
        // occurs.
        ADD_FAILURE() << "prepared";
    } catch (const UpdateInstallError &error) {
        EXPECT_EQ(error.key(), UpdateInstaller::workFolderKey);
        // The detail carries the reason, which a user needs to see what stopped the update.
        EXPECT_FALSE(error.detail().isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(workspace.archive()));
    EXPECT_EQ(TreeHash::of(install), before);
    EXPECT_EQ(entriesOf(parent), QStringList {QStringLiteral("O")});
}

TEST(UpdateInstaller, InstallFolderOfTheRunningProgram)
{
    // The program must be named orvanta and lie in a bin folder; the folder above that is the
    // install. The other three paths break one of these rules and give an empty string.
    EXPECT_EQ(
        UpdateInstaller::installFolderOf(QStringLiteral("/opt/Orvanta/bin/orvanta")), QStringLiteral("/opt/Orvanta"));
    EXPECT_EQ(UpdateInstaller::installFolderOf(QStringLiteral("/opt/Orvanta/bin/shared_test")), QString());
    EXPECT_EQ(UpdateInstaller::installFolderOf(QStringLiteral("/opt/Orvanta/orvanta")), QString());
    EXPECT_EQ(UpdateInstaller::installFolderOf(QStringLiteral("orvanta")), QString());
}

TEST(UpdateInstaller, StagesBesideTheInstallAndSwapsOnceTheOldProcessHasEnded)
{
    UpdateWorkspace workspace;
    workspace.installOld();
    // A program of the old install that still runs, and one elsewhere that must be left alone.
    const QString oldProgram = workspace.install() + QLatin1Char('/') + AppBundleLayout::menuBarHelperProgramPath;
    const QString otherProgram = workspace.root() + QStringLiteral("/other/sleeper");
    for (const QString &program : {oldProgram, otherProgram}) {
        // QFile::copy does not overwrite, and the old install already has a helper script at this
        // path.
        QFile::remove(program);
        QDir().mkpath(QFileInfo(program).absolutePath());
        // A copy of a real binary, not a script: the process then runs from a file in this folder,
        // where a script would show the shell as its program.
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    }
    QProcess oldHelper;
    QProcess otherSleeper;
    // 300 seconds is longer than all the waits below together, so neither program ends by itself
    // during the test.
    oldHelper.start(oldProgram, {QStringLiteral("300")});
    otherSleeper.start(otherProgram, {QStringLiteral("300")});
    ASSERT_TRUE(oldHelper.waitForStarted() && otherSleeper.waitForStarted());

    workspace.writeArchive(releaseEntries("Orvanta-2", "new"));
    // Taken after the helper was replaced above, so the comparisons start from the tree that is
    // really there.
    const QByteArray before = TreeHash::of(workspace.install());
    std::unique_ptr<StagedUpdate> update;
    ASSERT_EQ(failureKey(workspace.request(), &update), QString());

    // A successful preparation uses up the archive; from here on the staged folder holds the new
    // version.
    EXPECT_FALSE(QFileInfo::exists(workspace.archive()));
    EXPECT_EQ(TreeHash::of(workspace.install()), before);
    // On one file system the swap can be made by renaming folders, with no copying in between.
    EXPECT_EQ(QFileInfo(update->workFolder).absolutePath(), workspace.home()) << "staged on the install's file system";
    EXPECT_TRUE(QFileInfo(update->workFolder).fileName().startsWith(UpdateInstaller::workFolderPrefix));
    EXPECT_EQ(permissionsOf(update->workFolder), mode_t(0700));
    QFile script(update->scriptPath);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_EQ(script.readAll(), UpdateInstaller::swapScript());
    EXPECT_EQ(permissionsOf(update->scriptPath), mode_t(0700));

    // Starts the script while update->lock is still held. The test waits until the script is
    // listed as blocked on that lock, so the checks that follow do not depend on timing.
    UpdateInstaller::launch(*update);
    // The old process (here: this one's lock) still lives: the script waits for it, nothing moves.
    ASSERT_TRUE(QTest::qWaitFor([&] { return aProcessWaitsForLock(update->lockPath); }, 20'000));
    EXPECT_EQ(TreeHash::of(workspace.install()), before);
    EXPECT_TRUE(QFileInfo::exists(update->stagedFolder));
    EXPECT_EQ(oldHelper.state(), QProcess::Running);

    // The process ends: the kernel drops its lock.
    update->lock.reset();
    // The shell creates this file before echo fills it, so the wait asks for content as well as
    // existence.
    const QString launched = workspace.install() + QStringLiteral("/launched");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(launched) && !readAll(launched).isEmpty(); }, 20'000));
    EXPECT_EQ(readAll(launched), QStringLiteral("new"));
    EXPECT_EQ(UpdateInstaller::readInstallMarker(workspace.install())->version, QStringLiteral("new"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return entriesOf(workspace.home()) == QStringList {QStringLiteral("Orvanta")}; }, 10'000))
        << "backup and work folder removed: " << entriesOf(workspace.home()).join(QLatin1Char(' ')).toStdString();
    // QProcess learns of the exit through the event loop, which qWaitFor keeps running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return oldHelper.state() == QProcess::NotRunning; }, 10'000));
    EXPECT_EQ(oldHelper.exitStatus(), QProcess::CrashExit) << "the old install's helper was stopped by a signal";
    EXPECT_EQ(otherSleeper.state(), QProcess::Running) << "a program elsewhere was left alone";
    // Ended by hand, as the swap is expected to leave it running.
    otherSleeper.kill();
    otherSleeper.waitForFinished();
}

TEST(UpdateInstaller, AFailedMoveLeavesTheOldInstallAndLaunchesNothing)
{
    struct MoveCase
    {
        const char *name;
        bool stagedMissing;  // the second move fails
        bool installMissing; // the first move fails
    };
    for (const MoveCase &c :
        {MoveCase {"second move fails", true, false}, MoveCase {"first move fails", false, true}}) {
        SCOPED_TRACE(c.name);
        UpdateWorkspace workspace;
        workspace.installOld();
        workspace.writeArchive(releaseEntries("Orvanta-2", "new"));
        std::unique_ptr<StagedUpdate> update;
        ASSERT_EQ(failureKey(workspace.request(), &update), QString());
        // Outside the home folder, so the listing of home below does not contain it.
        const QString aside = workspace.root() + QStringLiteral("/aside");
        // Without the staged folder, the script has already moved the old install away when the
        // second move fails. It must then move it back.
        if (c.stagedMissing)
            QDir(update->stagedFolder).removeRecursively();
        if (c.installMissing) {
            ASSERT_TRUE(QDir().rename(workspace.install(), aside));
        }
        // The place where the old install is expected at the end: untouched aside, or restored
        // under its own name.
        const QString kept = c.installMissing ? aside : workspace.install();
        const QByteArray before = TreeHash::of(kept);

        UpdateInstaller::launch(*update);
        // Lets the script past its wait; until then it has not tried either move.
        update->lock.reset();
        // The script removes the work folder last, so its absence shows that the failure was
        // handled to the end.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(update->workFolder); }, 20'000));
        EXPECT_EQ(TreeHash::of(kept), before);
        EXPECT_EQ(QFileInfo::exists(workspace.install()), !c.installMissing);
        EXPECT_EQ(
            entriesOf(workspace.home()), c.installMissing ? QStringList() : QStringList {QStringLiteral("Orvanta")});
        // Starting the program would have written this file, in the old version as well as the new
        // one.
        EXPECT_FALSE(QFileInfo::exists(kept + QStringLiteral("/launched")));
    }
}

TEST(UpdateInstaller, AScriptThatCannotStartRemovesTheWorkFolder)
{
    UpdateWorkspace workspace;
    workspace.installOld();
    workspace.writeArchive(releaseEntries("Orvanta-2", "new"));
    const QByteArray before = TreeHash::of(workspace.install());
    std::unique_ptr<StagedUpdate> update;
    ASSERT_EQ(failureKey(workspace.request(), &update), QString());
    try {
        // The second argument replaces the shell with a path that does not exist, so the start
        // itself fails.
        UpdateInstaller::launch(*update, workspace.root() + QStringLiteral("/no-shell"));
        ADD_FAILURE() << "started";
    } catch (const UpdateInstallError &error) {
        EXPECT_EQ(error.key(), UpdateInstaller::startKey);
        EXPECT_FALSE(error.detail().isEmpty());
    }
    // The update object still exists here, so it was launch() that removed the folder and not the
    // destructor.
    EXPECT_FALSE(QFileInfo::exists(update->workFolder));
    EXPECT_EQ(TreeHash::of(workspace.install()), before);
}

// The work folder goes without following a link out of it, nor the link it may have become.
TEST(StagedUpdate, RemovesItsWorkFolderWithoutFollowingLinks)
{
    for (const bool folderIsLink : {false, true}) {
        SCOPED_TRACE(folderIsLink ? "the work folder a link" : "a link inside the work folder");
        QTemporaryDir root(TestEnvironment::rootPath() + QStringLiteral("/staged-XXXXXX"));
        const QString outside = root.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(QDir().mkpath(outside + QStringLiteral("/kept")));
        QFile kept(outside + QStringLiteral("/kept/file"));
        // Checks the written length as well, so that a failed set-up is not mistaken for a deleted
        // file.
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
        kept.close();
        const QString work = root.filePath(QStringLiteral("work"));
        if (folderIsLink) {
            ASSERT_TRUE(QFile::link(outside, work));
        } else {
            ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/staged/lib")));
            // The link lies two levels down, so the removal has to recognise it while walking the
            // tree.
            ASSERT_TRUE(QFile::link(outside, work + QStringLiteral("/staged/lib/outside")));
        }
        {
            // Only the work folder is set. The destructor does the removal when this inner scope
            // ends.
            StagedUpdate update;
            update.workFolder = work;
        }
        // exists() follows a link and says no for a dangling one, so isSymLink() is needed to
        // prove that the link itself is gone.
        EXPECT_FALSE(QFileInfo(work).exists() || QFileInfo(work).isSymLink());
        EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/kept/file")));
    }
}

TEST(UpdateInstaller, FailureTextsAreLocalized)
{
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    // The start failure has a place for the system's reason, while the generic text below stands
    // alone.
    EXPECT_EQ(MacNativeIntegration::updateFailureText({UpdateInstaller::startKey, QStringLiteral("No such file")}),
        QStringLiteral("Couldn't start the update process: No such file"));
    EXPECT_EQ(MacNativeIntegration::updateFailureText({UpdateInstaller::genericKey, {}}),
        QStringLiteral("The update could not be installed. Please try again later."));
    // The setting is shared by the whole program, so it is taken out again for the tests that
    // follow.
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

// Through the plug-in: the test's own program is no install, as in the build tree.
TEST(UpdateInstaller, ThePlugInRefusesTheBuildTree)
{
    MacNativeIntegration integration(IntegrationTest::plugInsPath());
    integration.install();
    ASSERT_NE(integration.integration(), nullptr);
    UpdateWorkspace workspace;
    workspace.writeArchive(releaseEntries("Orvanta-2", "new"));
    // Listed before the call, so that a work folder made beside the program would show up as a
    // difference at the end.
    const QStringList buildTreeBefore = entriesOf(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));

    // Empty until the callback runs, which keeps "not answered yet" apart from the answer false.
    std::optional<bool> success;
    std::optional<HalvicorAPI::UpdateFailure> failure;
    bool onGuiThread = false;
    // The digest and the id are correct, so the refusal can only come from the folder the program
    // runs in.
    integration.integration()->installUpdateFromDMG(QUrl::fromLocalFile(workspace.archive()),
        QStringLiteral("app.orvanta"), sha256Of(workspace.archive()),
        [&](bool ok, std::optional<HalvicorAPI::UpdateFailure> reason) {
            // Recorded inside the callback, as the thread cannot be found out afterwards.
            onGuiThread = QThread::currentThread() == qApp->thread();
            success = ok;
            failure = std::move(reason);
        });
    EXPECT_FALSE(success.has_value()) << "prepared off the GUI thread";
    ASSERT_TRUE(QTest::qWaitFor([&] { return success.has_value(); }, 10'000));
    EXPECT_TRUE(onGuiThread);
    EXPECT_EQ(success, std::optional<bool>(false));
    // The second field is the detail, which stays empty because the key says everything.
    EXPECT_EQ(failure, std::optional<HalvicorAPI::UpdateFailure>({UpdateInstaller::notInstallFolderKey, {}}));
    // The archive is fine and could be used by a real install, so it is kept.
    EXPECT_TRUE(QFileInfo::exists(workspace.archive()));
    EXPECT_EQ(entriesOf(QCoreApplication::applicationDirPath() + QStringLiteral("/..")), buildTreeBefore);
}

// The whole path in a stand-in application: the answer, the quit 0.35 s later on the plug-in's
// clock (refused once), and the swap only once the process has really ended.
TEST(UpdateInstaller, TheApplicationInstallsTheUpdateWhenItReallyEnds)
{
    const QString fakeApp = qEnvironmentVariable("ORVANTA_UPDATE_FAKE_APP");
    ASSERT_FALSE(fakeApp.isEmpty());
    UpdateWorkspace workspace;
    workspace.installOld();
    workspace.writeArchive(releaseEntries("Orvanta-2", "new"));
    const QByteArray before = TreeHash::of(workspace.install());
    // Has to be listening before the application starts, because it receives the quit message for
    // the helper.
    IntegrationTest::HelperSocket helper;

    // The last argument is 1 here, and the first quit is refused. The server test passes 0, and
    // there the first quit goes through.
    FakeApplication fake(fakeApp,
        {IntegrationTest::plugInsPath(), workspace.install(), workspace.archive(), sha256Of(workspace.archive()),
            QStringLiteral("1")});
    ASSERT_TRUE(fake.process.waitForStarted());
    QProcess &application = fake.process;
    const QStringList &lines = fake.lines;
    const auto seen = [&](const QString &prefix) { return fake.seen(prefix); };

    ASSERT_TRUE(seen(QStringLiteral("completion 1"))) << lines.join(QLatin1Char('\n')).toStdString();
    // The archive is used up at the moment of the answer, long before the swap.
    EXPECT_FALSE(QFileInfo::exists(workspace.archive()));
    // The application's clock moves only by these commands, so the limit can be tested exactly:
    // nothing at 349 ms, the request at 350.
    application.write("advance 349\n");
    ASSERT_TRUE(seen(QStringLiteral("advanced 349"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("asked")).isEmpty()) << "asked before 0.35 s";
    application.write("advance 1\n");
    ASSERT_TRUE(seen(QStringLiteral("asked 350 cancel"))) << lines.join(QLatin1Char('\n')).toStdString();

    // The quit was refused: the application still answers, and the update waits.
    application.write("advance 0\n");
    // An answer to a step of zero shows that the event loop still runs, without moving the clock.
    ASSERT_TRUE(seen(QStringLiteral("advanced 0"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("ended")));
    EXPECT_EQ(TreeHash::of(workspace.install()), before);
    // The refusal must not throw the prepared update away, so its work folder still has to be
    // there.
    const QStringList staged = entriesOf(workspace.home()).filter(UpdateInstaller::workFolderPrefix);
    ASSERT_EQ(staged.size(), 1) << "the work folder beside the install";
    const QString workFolder = workspace.home() + QLatin1Char('/') + staged.first();
    EXPECT_FALSE(aProcessMentions(workFolder)) << "no script runs before the application ends";

    // The real quit: the event loop ends, the script starts, but the process still lives.
    application.write("quit\n");
    ASSERT_TRUE(seen(QStringLiteral("ended"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return helper.lines.contains(QStringLiteral("pexilon-menubar://quit")); }, TestEnvironment::eventWaitMs))
        << "the helper is told to quit over its socket";
    // The swap script has the work folder in its arguments, which is how its process is
    // recognised.
    EXPECT_TRUE(aProcessMentions(workFolder)) << "the script waits for the process to end";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return aProcessWaitsForLock(workFolder + QLatin1Char('/') + UpdateInstaller::lockFileName); }, 20'000));
    // The event loop has ended but the process has not, so the files must still be the old ones.
    EXPECT_EQ(TreeHash::of(workspace.install()), before);

    // The process ends here and the kernel releases its lock, which is what the script has been
    // waiting for.
    application.write("exit\n");
    application.closeWriteChannel();
    ASSERT_TRUE(application.waitForFinished(10'000));
    const QString launched = workspace.install() + QStringLiteral("/launched");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !readAll(launched).isEmpty(); }, 20'000));
    EXPECT_EQ(readAll(launched), QStringLiteral("new"));
    // The new version may start before the script has finished cleaning up, so this is awaited
    // separately.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return entriesOf(workspace.home()) == QStringList {QStringLiteral("Orvanta")}; }, 10'000))
        << entriesOf(workspace.home()).join(QLatin1Char(' ')).toStdString();
}

// From the manifest on a loopback server to the new version running: the update service in a
// stand-in application checks, downloads, verifies and hands the archive to the real plug-in,
// and the swap runs once that application has ended.
TEST(UpdateInstaller, AnUpdateFromTheServerRunsAfterTheApplicationEnds)
{
    const QString fakeApp = qEnvironmentVariable("ORVANTA_UPDATE_FAKE_APP");
    ASSERT_FALSE(fakeApp.isEmpty());
    UpdateWorkspace workspace;
    workspace.installOld();
    const QByteArray archive = craftZip(releaseEntries("Orvanta-2", "new"));
    LoopbackTlsServer server;
    ASSERT_TRUE(server.isListening());
    LoopbackTlsServer::Route download;
    download.body = archive;
    server.setRoute(QStringLiteral("/releases/orvanta-2.zip"), download);
    // The digest is taken from the same bytes the server sends, so the check after the download
    // passes.
    const MacReleaseManifest release {QStringLiteral("99.0"), 1,
        server.url(QStringLiteral("/releases/orvanta-2.zip")).toString(),
        QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex()),
        QStringLiteral("new"), std::nullopt};
    LoopbackTlsServer::Route manifest;
    manifest.body = release.encode();
    server.setRoute(QStringLiteral("/mac/latest.json"), manifest);
    // The server's certificates are signed by a test authority. The application gets it as a file,
    // since its own system store does not contain it.
    const QString caFile = workspace.root() + QStringLiteral("/ca.pem");
    QByteArray ca;
    for (const QSslCertificate &certificate : LoopbackTlsServer::caCertificates())
        ca += certificate.toPem();
    updateInstallerWriteFile(caFile, ca);

    // The port is chosen when the server starts, so the address is put together at run time.
    FakeApplication fake(fakeApp,
        {IntegrationTest::plugInsPath(), workspace.install(), QStringLiteral("--serve"),
            QStringLiteral("127.0.0.1:%1").arg(server.url({}).port()), caFile, QStringLiteral("0")});
    ASSERT_TRUE(fake.process.waitForStarted());
    QProcess &application = fake.process;
    const QStringList &lines = fake.lines;
    const auto seen = [&](const QString &prefix) { return fake.seen(prefix); };
    ASSERT_TRUE(seen(QStringLiteral("completion 1"))) << lines.join(QLatin1Char('\n')).toStdString();
    // One request each: the check does not repeat itself, and the archive is not downloaded twice.
    EXPECT_EQ(server.requestCount(QStringLiteral("/mac/latest.json")), 1);
    EXPECT_EQ(server.requestCount(QStringLiteral("/releases/orvanta-2.zip")), 1);
    // With no refusal in this run, the whole delay can pass in one step and the application ends
    // directly.
    application.write("advance 350\n");
    ASSERT_TRUE(seen(QStringLiteral("ended"))) << lines.join(QLatin1Char('\n')).toStdString();
    application.write("exit\n");
    application.closeWriteChannel();
    ASSERT_TRUE(application.waitForFinished(10'000));
    const QString launched = workspace.install() + QStringLiteral("/launched");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !readAll(launched).isEmpty(); }, 20'000));
    EXPECT_EQ(readAll(launched), QStringLiteral("new"));
}

namespace {

// Runs the staged update's swap script as a child that stops itself at `step`; returns its pid.
pid_t startScriptStoppingAt(const StagedUpdate &update, const char *step)
{
    // The paths are converted before the fork, so the child has little more to do than set one
    // variable and start the shell.
    const QByteArray script = QFile::encodeName(update.scriptPath);
    const QByteArray lock = QFile::encodeName(update.lockPath);
    const QByteArray install = QFile::encodeName(update.installFolder);
    const QByteArray staged = QFile::encodeName(update.stagedFolder);
    const QByteArray work = QFile::encodeName(update.workFolder);
    const pid_t child = ::fork();
    // The script expects the lock, the install, the staged folder and the work folder in this
    // order. If the shell cannot be started, _exit leaves at once without running the test
    // program's exit handlers; 127 is the usual code for that.
    if (child == 0) {
        ::setenv(UpdateInstaller::stopAtVariable, step, 1);
        ::execl("/bin/sh", "sh", script.constData(), lock.constData(), install.constData(), staged.constData(),
            work.constData(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    return child;
}

} // namespace

TEST(UpdateInstaller, ASwapKilledAtAnyStepLeavesAWholeInstallAndTheSweepTheRest)
{
    struct StepCase
    {
        const char *step;
        // Which version must be in place at this step. The change happens between "stopped" and
        // "swapped".
        bool newInstalled;
    };
    for (const StepCase &c : {StepCase {"locked", false}, StepCase {"stopped", false}, StepCase {"swapped", true},
             StepCase {"cleaned", true}}) {
        SCOPED_TRACE(c.step);
        UpdateWorkspace workspace;
        workspace.installOld();
        workspace.writeArchive(releaseEntries("Orvanta-2", "new"));
        const QByteArray oldTree = TreeHash::of(workspace.install());
        std::unique_ptr<StagedUpdate> update;
        ASSERT_EQ(failureKey(workspace.request(), &update), QString());
        // Hashed while still staged, because after the move this is what the install folder must
        // equal.
        const QByteArray newTree = TreeHash::of(update->stagedFolder);
        ASSERT_NE(oldTree, newTree);
        // The old application has ended; the script is killed where the test chose.
        update->lock.reset();
        // Set by hand, since the script is started here without going through launch().
        update->handedOver = true;
        const pid_t script = startScriptStoppingAt(*update, c.step);
        ASSERT_GT(script, 0);
        int status = 0;
        // WUNTRACED makes waitpid return for a stopped child too. Without it this call would hang,
        // because the script stops but does not end.
        ASSERT_EQ(::waitpid(script, &status, WUNTRACED), script);
        ASSERT_TRUE(WIFSTOPPED(status)) << "the script ended by itself: " << status;
        ::kill(script, SIGKILL);
        // SIGKILL also ends a stopped process. This second wait collects it, so that nothing of
        // the script is left when the folders are checked.
        ASSERT_EQ(::waitpid(script, &status, 0), script);

        const QByteArray afterKill = TreeHash::of(workspace.install());
        EXPECT_EQ(afterKill, c.newInstalled ? newTree : oldTree) << "a whole install, old or new";
        // The sweep returns how many leftovers it removed. At "cleaned" the script had already
        // removed everything, so 0 is expected there and 1 at the earlier steps.
        EXPECT_EQ(UpdateInstaller::removeStaleWork(workspace.install()),
            QStringLiteral("cleaned") == QLatin1String(c.step) ? 0 : 1);
        EXPECT_EQ(entriesOf(workspace.home()), QStringList {QStringLiteral("Orvanta")}) << "no copy is left behind";
        // The sweep runs beside the install and must not change the version that is in place.
        EXPECT_EQ(TreeHash::of(workspace.install()), afterKill);
    }
}

TEST(UpdateInstaller, TheSweepKeepsWhatALiveProcessHolds)
{
    UpdateWorkspace workspace;
    workspace.installOld();
    workspace.writeArchive(releaseEntries("Orvanta-2", "new"));
    std::unique_ptr<StagedUpdate> update;
    ASSERT_EQ(failureKey(workspace.request(), &update), QString()); // its lock is held by this process
    // A backup of an earlier swap with a program still running from it, and one nobody uses.
    const QString running = workspace.home() + QStringLiteral("/Orvanta.old.100");
    // Both backups have the same contents. They differ only in that a program runs from the first.
    const QString stale = workspace.home() + QStringLiteral("/Orvanta.old.101");
    writeTree(running, releaseEntries("old", "old"));
    writeTree(stale, releaseEntries("old", "old"));
    const QString program = running + QStringLiteral("/bin/sleeper");
    // A copied binary, so that the running process really belongs to the backup folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QProcess sleeper;
    sleeper.start(program, {QStringLiteral("300")});
    ASSERT_TRUE(sleeper.waitForStarted());
    // Something else that only looks alike.
    QDir().mkpath(workspace.home() + QStringLiteral("/Other.old.102"));

    // Only the unused backup goes. The work folder is protected by its lock, the other backup by
    // its program, and the lookalike by its different name.
    EXPECT_EQ(UpdateInstaller::removeStaleWork(workspace.install()), 1);
    QStringList expected {QStringLiteral("Orvanta"), QStringLiteral("Orvanta.old.100"), QStringLiteral("Other.old.102"),
        QFileInfo(update->workFolder).fileName()};
    // Both lists are sorted the same way, so the order in which the folder is listed does not
    // matter.
    expected.sort();
    QStringList left = entriesOf(workspace.home());
    left.sort();
    EXPECT_EQ(left, expected);
    // Ended before the workspace deletes its folders, so the program is not running from a folder
    // that is being removed.
    sleeper.kill();
    sleeper.waitForFinished();
}
