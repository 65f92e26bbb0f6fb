// The batch scan correction from the command line, driven by scan_correct_bench.sh.
//   scan_correct_bench generate DIR N     writes N 4000x3000 page photos and truth.tsv (corners)
//   scan_correct_bench run DIR OUT LANES  straightens every photo of DIR into OUT in LANES lanes
// `run` prints one line: lanes, pages, seconds, pages per second, pages found, peak RSS (MB).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>

#include "features/documents/scancorrect/ScanCorrectionPageStep.h"
#include "shared/mactasks/MacDocumentScanBatchEngine.h"
#include "support/SyntheticPagePhoto.h"

// Works in two modes: one makes numbered page photos with a table of their true corners, the other
// sends a folder of photos through the batch engine and prints one tab-separated line of
// measurements. The output folder and the cancellation token are shared by every page of a run.
// Exit code 1 means wrong arguments or a truth file that could not be opened, and 2 means at least
// one page failed.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("generate")) {
        const QString dir = args[2];
        QDir().mkpath(dir);
        QFile truth(dir + QStringLiteral("/truth.tsv"));
        if (!truth.open(QIODevice::WriteOnly))
            return 1;
        QTextStream out(&truth);
        // The seed is also the file number: seed 7 gives page007.jpg, so a larger N keeps the
        // names of the earlier pages.
        for (int seed = 1; seed <= args[3].toInt(); ++seed) {
            SyntheticPagePhoto::Options options;
            options.size = QSize(4000, 3000);
            const SyntheticPagePhoto::Photo photo = SyntheticPagePhoto::make(quint32(seed), options);
            const QString name = QStringLiteral("page%1.jpg").arg(seed, 3, 10, QLatin1Char('0'));
            photo.image.save(dir + QLatin1Char('/') + name, "JPEG", 90);
            out << name;
            for (const QPointF &corner : *photo.corners)
                out << '\t' << corner.x() << '\t' << corner.y();
            out << '\n';
        }
        return 0;
    }
    if (args.size() >= 5 && args[1] == QLatin1String("run")) {
        QStringList inputs;
        // Sorted by name, so the engine gets the pages in the same order on each run; the pattern
        // leaves truth.tsv out.
        for (const QString &name : QDir(args[2]).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
            inputs << args[2] + QLatin1Char('/') + name;
        const std::optional<QString> output = args[3];
        const int lanes = args[4].toInt();
        const CancellationToken token;
        QElapsedTimer clock;
        clock.start();
        // Only the batch is timed, as the folder was listed before the clock started. Nothing here
        // cancels the token.
        const auto results = MacDocumentScanBatchEngine::run(inputs, lanes, token,
            [&](const QString &input, const MacDocumentScanBatchEngine::ProgressSink &sink) {
                return ScanCorrectionPageStep::process(input, sink, DocumentFilterMode::enhanced, output, token);
            },
            {});
        const double seconds = clock.elapsed() / 1000.0;
        const MacDocumentScanBatchEngine::Summary summary = MacDocumentScanBatchEngine::summary(results);
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        // Linux gives ru_maxrss in KiB, so dividing by 1024 prints MiB.
        std::printf("%d\t%d\t%.2f\t%.2f\t%d\t%ld\n", lanes, int(inputs.size()), seconds, inputs.size() / seconds,
            summary.detectedCount, usage.ru_maxrss / 1024);
        return summary.failedCount == 0 ? 0 : 2;
    }
    std::fprintf(stderr, "usage: scan_correct_bench generate DIR N | run DIR OUT LANES\n");
    return 1;
}
