// Trashing a generated folder library through the photo library's delete action against
// "gio trash" on the same number of files, both into the home trash of $XDG_DATA_HOME. Prints
// the seconds of each, the ratio ours/peer, and how many entries read back as restorable
// (a .trashinfo whose Path is the original file, and the entry in files/).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

#include "shared/photolibrary/PhotoLibraryActions.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/photos/PhotoLibraryIndex.h"

namespace {

QStringList generate(const QString &folder, int count)
{
    QDir().mkpath(folder);
    QImage image(16, 16, QImage::Format_RGB32);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        image.fill(QColor::fromHsv(i % 360, 200, 200));
        const QString path = folder + QStringLiteral("/photo-%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        image.save(path);
        paths << QFileInfo(path).canonicalFilePath();
    }
    return paths;
}

// Entries of `originals` that the trash holds with a .trashinfo pointing back at them.
int restorable(const QString &trash, const QStringList &originals)
{
    QSet<QString> wanted(originals.begin(), originals.end());
    int found = 0;
    const QDir info(trash + QStringLiteral("/info"));
    for (const QString &name : info.entryList({QStringLiteral("*.trashinfo")}, QDir::Files)) {
        QFile file(info.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.startsWith("Path="))
                continue;
            const QString original = QUrl::fromPercentEncoding(line.mid(5));
            const QString entry = trash + QStringLiteral("/files/") + name.chopped(int(strlen(".trashinfo")));
            if (wanted.remove(original) && QFileInfo::exists(entry) && !QFileInfo::exists(original))
                ++found;
        }
    }
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: photo_trash_bench WORK_DIR COUNT\n");
        return 2;
    }
    const QString work = args[1];
    const int count = args[2].toInt();
    const QString trash = FreedesktopTrash::homeTrash();

    const QStringList ours = generate(work + QStringLiteral("/library"), count);
    PhotoLibraryIndex index(work + QStringLiteral("/library"), work + QStringLiteral("/index.sqlite"));
    index.refresh();
    QSet<QString> ids;
    for (const QString &path : ours)
        ids.insert(QFileInfo(path).fileName());
    QElapsedTimer timer;
    timer.start();
    const int trashed = PhotoLibraryActions::deleteAssets(
        ids, index, [](int, qint64) { return true; }, trash)
                            .deleted;
    const double ourSeconds = timer.nsecsElapsed() / 1e9;

    const QStringList peer = generate(work + QStringLiteral("/peer"), count);
    QProcess gio;
    timer.restart();
    gio.start(QStringLiteral("gio"), QStringList {QStringLiteral("trash")} + peer);
    gio.waitForFinished(-1);
    const double peerSeconds = timer.nsecsElapsed() / 1e9;
    if (gio.exitStatus() != QProcess::NormalExit || gio.exitCode() != 0) {
        std::fprintf(stderr, "gio trash failed: %s\n", gio.readAllStandardError().constData());
        return 1;
    }

    QTextStream out(stdout);
    out << "files\tours_s\tgio_s\tratio\tours_restorable\tgio_restorable\n";
    out << count << '\t' << QString::number(ourSeconds, 'f', 3) << '\t' << QString::number(peerSeconds, 'f', 3) << '\t'
        << QString::number(ourSeconds / peerSeconds, 'f', 2) << '\t' << restorable(trash, ours) << '/' << trashed
        << '\t' << restorable(trash, peer) << '/' << count << '\n';
    return 0;
}
