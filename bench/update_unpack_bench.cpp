// Times the update installer's preparation of a release archive (digest,
// verified unpacking beside the install, layout and marker checks) and the bare
// ZipReader extraction against `unzip -q` on a release archive of about 200 MB
// that it makes with `zip -r -q` (deflated, as a release is shipped). Prints a
// table of best-of-N seconds, the ratio ours/peer, and whether the unpacked trees
// are equal (paths, kinds, permission bits, contents). Asserts nothing. Not run by ctest.
//
//   update_unpack_bench [--total-mib N] [--repeat N] [--dir PATH]
//
// Needs `zip` and `unzip` on the PATH.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "bench/BenchOptions.h"
#include "platform/archive/ZipReader.h"
#include "plugin/UpdateInstallError.h"
#include "plugin/UpdateInstaller.h"
#include "support/TreeHash.h"

namespace {

// Half random, half repetitive bytes: about as compressible as programs and libraries.
QByteArray programBytes(qint64 size, QRandomGenerator &random)
{
    QByteArray bytes(size, Qt::Uninitialized);
    static const QByteArray text = QByteArrayLiteral("_ZN7QString8fromUtf8EPKcx GLIBC_2.34 .rodata .text ");
    for (qint64 offset = 0; offset < size; offset += 4096) {
        const qint64 length = std::min<qint64>(4096, size - offset);
        if ((offset / 4096) % 2 == 0) {
            random.fillRange(reinterpret_cast<quint32 *>(bytes.data() + offset), length / 4);
        } else {
            for (qint64 i = 0; i < length; ++i)
                bytes[offset + i] = text[(offset + i) % text.size()];
        }
    }
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &data, QFile::Permissions permissions)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.setPermissions(permissions);
}

// An install folder of `totalMiB`: the programs, the plug-in, forty modules and the marker.
bool makeRelease(const QString &folder, qint64 totalMiB)
{
    QRandomGenerator random(20261216);
    const QFile::Permissions program = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const QFile::Permissions plain = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const qint64 total = totalMiB << 20;
    bool ok = writeFile(folder + QStringLiteral("/bin/orvanta"), programBytes(total / 4, random), program)
        && writeFile(folder + QStringLiteral("/bin/pexilon-menubar-helper"), programBytes(total / 40, random), program)
        && writeFile(
            folder + QStringLiteral("/lib/orvanta/plugins/libhalvicor.so"), programBytes(total / 40, random), plain)
        && writeFile(folder + QStringLiteral("/lib/orvanta/install.json"),
            QByteArrayLiteral("{\"id\": \"app.orvanta\", \"version\": \"9.9.9\"}"), plain)
        && writeFile(folder + QStringLiteral("/share/applications/orvanta.desktop"),
            QByteArrayLiteral("[Desktop Entry]\nName=Orvanta\nExec=orvanta %U\n"), plain);
    const qint64 moduleSize = (total - total / 4 - total / 20) / 40;
    for (int i = 0; ok && i < 40; ++i)
        ok = writeFile(folder + QStringLiteral("/lib/orvanta/modules/liborvanta-module-%1.so").arg(i),
            programBytes(moduleSize, random), plain);
    return ok;
}

bool run(const QString &program, const QStringList &arguments, const QString &workingFolder = {})
{
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Best wall time of `repeat` runs of `prepare` then `body`; the preparation is not timed.
double bestSeconds(int repeat, const std::function<void()> &prepare, const std::function<bool()> &body)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < repeat; ++i) {
        prepare();
        ::sync();
        QElapsedTimer timer;
        timer.start();
        if (!body())
            return -1;
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    BenchOptions options;
    options.totalMiB = 200;
    if (!options.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "usage: update_unpack_bench [--total-mib N] [--repeat N] [--dir PATH]\n");
        return 2;
    }
    QTemporaryDir work(options.directory + QStringLiteral("/update-unpack-bench-XXXXXX"));
    if (!work.isValid())
        return 1;
    const QString source = work.filePath(QStringLiteral("source"));
    const QString release = source + QStringLiteral("/Orvanta-9.9.9");
    const QString pristine = work.filePath(QStringLiteral("release.zip"));
    std::fprintf(
        stderr, "Writing a release of %lld MiB and zipping it ...\n", static_cast<long long>(options.totalMiB));
    if (!makeRelease(release, options.totalMiB)
        || !run(QStringLiteral("zip"),
            {QStringLiteral("-r"), QStringLiteral("-q"), pristine, QStringLiteral("Orvanta-9.9.9")}, source)) {
        std::fprintf(stderr, "could not make the release archive (are zip and unzip installed?)\n");
        return 1;
    }
    const QByteArray sourceHash = TreeHash::of(release);

    // unzip -q into a fresh folder.
    const QString unzipped = work.filePath(QStringLiteral("unzip"));
    const double unzipSeconds = bestSeconds(
        options.repeat, [&] { QDir(unzipped).removeRecursively(); },
        [&] {
            return run(QStringLiteral("unzip"), {QStringLiteral("-q"), pristine, QStringLiteral("-d"), unzipped});
        });
    const QByteArray unzipHash = TreeHash::of(unzipped + QStringLiteral("/Orvanta-9.9.9"));

    // ZipReader alone.
    const QString extracted = work.filePath(QStringLiteral("extract"));
    const double extractSeconds = bestSeconds(
        options.repeat,
        [&] {
            QDir(extracted).removeRecursively();
            QDir().mkpath(extracted);
        },
        [&] {
            ZipReader(pristine).extractTo(extracted);
            return true;
        });
    const QByteArray extractHash = TreeHash::of(extracted + QStringLiteral("/Orvanta-9.9.9"));

    // The whole preparation against an installed old version; it consumes its archive.
    const QString home = work.filePath(QStringLiteral("home"));
    const QString archive = work.filePath(QStringLiteral("download.zip"));
    const QString digest = UpdateInstaller::fileSha256(pristine);
    std::unique_ptr<StagedUpdate> staged;
    QByteArray preparedHash;
    const double prepareSeconds = bestSeconds(
        options.repeat,
        [&] {
            staged.reset();
            QDir(home).removeRecursively();
            QDir().mkpath(home);
            makeRelease(home + QStringLiteral("/Orvanta"), 1);
            QFile::copy(pristine, archive);
        },
        [&] {
            UpdateInstaller::Request request;
            request.archivePath = archive;
            request.expectedSha256 = digest;
            request.installFolder = home + QStringLiteral("/Orvanta");
            request.folderWritable = [](const QString &) { return true; };
            try {
                staged = UpdateInstaller::prepare(request);
            } catch (const UpdateInstallError &error) {
                std::fprintf(stderr, "preparation failed: %s\n", error.what());
                return false;
            }
            return true;
        });
    if (staged)
        preparedHash = TreeHash::of(staged->stagedFolder);

    const auto row = [&](const char *tool, double seconds, const QByteArray &hash) {
        std::printf("| %-50s | %8.3f | %9s | %-11s |\n", tool, seconds,
            seconds < 0 ? "-" : qPrintable(QStringLiteral("%1x").arg(seconds / unzipSeconds, 0, 'f', 2)),
            hash == sourceHash ? "equal" : "DIFFERENT");
    };
    std::printf("Release archive: %.1f MB (%lld MiB unpacked), best of %d\n\n",
        double(QFileInfo(pristine).size()) / 1e6, static_cast<long long>(options.totalMiB), options.repeat);
    std::printf("| %-50s | %8s | %9s | %-11s |\n", "unpacking", "seconds", "ours/peer", "tree");
    std::printf("|----------------------------------------------------|----------|-----------|-------------|\n");
    row("unzip -q", unzipSeconds, unzipHash);
    row("ZipReader::extractTo", extractSeconds, extractHash);
    row("UpdateInstaller::prepare (digest, unpack, checks)", prepareSeconds, preparedHash);
    return 0;
}
