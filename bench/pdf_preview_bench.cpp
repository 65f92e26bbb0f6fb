// The signature screen's live preview from the command line, driven by pdf_preview_bench.sh:
// the first page of a PDF, then every page in turn, each waited for as the screen waits.
#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/documents/pdfsignature/PDFSignatureWatermarkState.h"
#include "features/documents/pdfsignature/PDFWatermarkLivePreview.h"

// Prints two times in milliseconds: from import to the first page shown, then the mean for turning
// to a later page.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: pdf_preview_bench PDF\n");
        return 2;
    }
    // Declared before the store and the state that use the folder, so it is destroyed after them.
    QTemporaryDir folder;
    ProcessingHistoryStore history(folder.filePath(QStringLiteral("history.sqlite")));
    PDFSignatureWatermarkState state(history, folder.path());
    PDFWatermarkLivePreview preview(state);
    preview.setDevicePixelRatio(2);
    preview.resize(600, 480);
    preview.show();
    // Connected before the import starts, so the spy records the signal from the first moment.
    QSignalSpy shown(&preview, &PDFWatermarkLivePreview::pageShown);
    QElapsedTimer clock;
    clock.start();
    state.importPDF(arguments[0]);
    if (!shown.wait(120000) || preview.pagePicture().isNull())
        return 1;
    const qint64 first = clock.nsecsElapsed();
    qint64 flips = 0;
    // Starts at 1 because page 0 is already covered by the first measurement.
    for (int page = 1; page < preview.totalPages(); ++page) {
        shown.clear();
        clock.restart();
        preview.showPage(page);
        // The list is tested first because wait() sees only signals that arrive after it is
        // called. A page shown within showPage itself would otherwise wait the full 120 seconds.
        if (shown.isEmpty() && !shown.wait(120000))
            return 1;
        flips += clock.nsecsElapsed();
    }
    // Dividing nanoseconds by 1e6 gives milliseconds. Five pages mean four flips, so 80,000,000 ns
    // becomes 20 ms; the lower limit of 1 avoids dividing by zero for a single page.
    QTextStream(stdout) << first / 1e6 << ' ' << flips / 1e6 / std::max(1, preview.totalPages() - 1) << Qt::endl;
    return 0;
}
