// Times our ZIP writer and reader, and the archive service around them,
// against Info-ZIP's `zip -0 -r -q` and `unzip -q` on a generated folder.
// Prints a table; asserts nothing. Not run by ctest.
//
//   archive_bench [--total-mib N] [--files N] [--repeat N] [--dir PATH]
//
// Defaults: 2,000 files, about 1 GiB in total, best of 3 runs, in the
// temporary folder. Needs `zip` and `unzip` on the PATH.
//
//   archive_bench zip EXPORT_FOLDER NAME PATH...
//   archive_bench extract EXPORT_FOLDER ZIP
//       one call of the archive service each, for bench/engines_bench.sh;
//       they print the path of the archive or folder they made
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "bench/BenchOptions.h"
#include "core/services/archive/ArchiveService.h"
#include "core/services/files/FileExportService.h"
#include "platform/archive/ZipReader.h"
#include "platform/archive/ZipWriter.h"

namespace {

// `files` files in 20 folders, sizes spread from half to one and a half
// times the mean, summing to `totalBytes`; contents are random (stored
// archives do not care, and nothing gets an advantage from compressibility).
void generate(const QString &root, int files, qint64 totalBytes)
{
    QRandomGenerator generator(2024);
    QByteArray block(8 << 20, Qt::Uninitialized);
    for (char &byte : block)
        byte = char(generator.bounded(256));
    const qint64 mean = totalBytes / files;
    qint64 remaining = totalBytes;
    for (int i = 0; i < files; ++i) {
        qint64 size = i + 1 == files ? remaining : mean / 2 + qint64(generator.bounded(quint64(mean) + 1));
        size = std::min(size, remaining);
        remaining -= size;
        const QString folder = root + QStringLiteral("/folder-%1").arg(i % 20, 2, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/file-%1.bin").arg(i, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file.fileName()));
        qint64 offset = (qint64(i) * 7919) % block.size();
        while (size > 0) {
            const qint64 chunk = std::min(size, qint64(block.size()) - offset);
            file.write(block.constData() + offset, chunk);
            size -= chunk;
            offset = 0;
        }
    }
}

bool runTool(const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), qPrintable(process.errorString()));
        return false;
    }
    return true;
}

// The best of `repeat` runs; `prepare` (untimed) runs before each, then the
// disk is synced so one tool's write-back does not land in the next timing.
double bestOf(int repeat, const std::function<void()> &prepare, const std::function<void()> &work)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < repeat; ++i) {
        prepare();
        ::sync();
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

void removePath(const QString &path)
{
    if (path.isEmpty())
        return;
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

// One service call from the command line; 0 on success.
int serviceCall(const QStringList &arguments)
{
    const QString &command = arguments[1];
    try {
        if (command == QStringLiteral("zip") && arguments.size() >= 5) {
            const ArchiveService service {FileExportService(arguments[2])};
            std::printf("%s\n", qPrintable(service.zip(arguments.mid(4), arguments[3])));
            return 0;
        }
        if (command == QStringLiteral("extract") && arguments.size() == 4) {
            const ArchiveService service {FileExportService(arguments[2])};
            std::printf("%s\n", qPrintable(service.extract(arguments[3])));
            return 0;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: archive_bench zip EXPORT_FOLDER NAME PATH... | extract EXPORT_FOLDER ZIP\n");
    return 2;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && (app.arguments()[1] == QStringLiteral("zip") || app.arguments()[1] == QStringLiteral("extract")))
        return serviceCall(app.arguments());
    BenchOptions options;
    if (!options.parse(app.arguments())) {
        std::fprintf(stderr, "usage: archive_bench [--total-mib N] [--files N] [--repeat N] [--dir PATH]\n");
        return 2;
    }

    QTemporaryDir work(options.directory + QStringLiteral("/archive-bench-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot create a folder in %s\n", qPrintable(options.directory));
        return 1;
    }
    const QString source = work.filePath(QStringLiteral("source"));
    const qint64 totalBytes = options.totalMiB << 20;
    std::printf("Generating %d files, %lld MiB, in %s ...\n", options.files, options.totalMiB, qPrintable(work.path()));
    std::fflush(stdout);
    generate(source, options.files, totalBytes);

    const QString ours = work.filePath(QStringLiteral("ours.zip"));
    const QString theirs = work.filePath(QStringLiteral("theirs.zip"));
    const QString oursOut = work.filePath(QStringLiteral("ours-out"));
    const QString theirsOut = work.filePath(QStringLiteral("theirs-out"));
    const QString exports = work.filePath(QStringLiteral("exports"));
    bool failed = false;
    const auto guarded = [&failed](const std::function<void()> &body) {
        return [&failed, body] {
            try {
                body();
            } catch (const std::exception &error) {
                std::fprintf(stderr, "error: %s\n", error.what());
                failed = true;
            }
        };
    };

    struct Row
    {
        const char *label;
        double ours;
        double theirs;
    };
    QList<Row> rows;

    const double zipOurs = bestOf(
        options.repeat, [&] { removePath(ours); }, guarded([&] { ZipWriter::zipFolderContents(source, ours); }));
    const double zipTheirs = bestOf(
        options.repeat, [&] { removePath(theirs); },
        [&] {
            failed |= !runTool(QStringLiteral("zip"),
                {QStringLiteral("-0"), QStringLiteral("-r"), QStringLiteral("-q"), theirs, QStringLiteral(".")},
                source);
        });
    rows.append({"zip: ZipWriter vs zip -0 -r -q", zipOurs, zipTheirs});

    // Both read the same archive (ours).
    const double unzipOurs = bestOf(
        options.repeat,
        [&] {
            removePath(oursOut);
            QDir().mkpath(oursOut);
        },
        guarded([&] { ZipReader(ours).extractTo(oursOut); }));
    const double unzipTheirs = bestOf(
        options.repeat, [&] { removePath(theirsOut); },
        [&] {
            failed |= !runTool(
                QStringLiteral("unzip"), {QStringLiteral("-q"), ours, QStringLiteral("-d"), theirsOut}, work.path());
        });
    rows.append({"extract: ZipReader vs unzip -q", unzipOurs, unzipTheirs});
    removePath(oursOut);
    removePath(theirsOut);

    // The service copies the inputs into a staging folder first.
    const ArchiveService service {FileExportService(exports)};
    QString serviceArchive;
    const double serviceZip = bestOf(
        options.repeat, [&] { removePath(serviceArchive); },
        guarded([&] { serviceArchive = service.zip({source}, QStringLiteral("bench")); }));
    rows.append({"zip: ArchiveService (copy + write) vs zip", serviceZip, zipTheirs});
    QString serviceFolder;
    const double serviceExtract = bestOf(
        options.repeat, [&] { removePath(serviceFolder); }, guarded([&] { serviceFolder = service.extract(ours); }));
    rows.append({"extract: ArchiveService vs unzip", serviceExtract, unzipTheirs});

    std::printf("\n%d files, %lld MiB, best of %d, in %s\n\n", options.files, options.totalMiB, options.repeat,
        qPrintable(options.directory));
    std::printf("| %-42s | %9s | %10s | %11s |\n", "operation", "ours (s)", "theirs (s)", "ours/theirs");
    std::printf("|%s|%s|%s|%s|\n", QByteArray(44, '-').constData(), QByteArray(11, '-').constData(),
        QByteArray(12, '-').constData(), QByteArray(13, '-').constData());
    for (const Row &row : rows)
        std::printf("| %-42s | %9.3f | %10.3f | %11.2f |\n", row.label, row.ours, row.theirs, row.ours / row.theirs);
    if (failed)
        std::printf("\nSome runs failed (see above): their times are not meaningful.\n");
    return 0;
}
