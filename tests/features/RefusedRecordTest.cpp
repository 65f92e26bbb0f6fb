// What each tool does with its result when the history refuses to record it: real runs over
// real files, with a history file that refuses every insert.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "features/conversion/archive/ArchiveState.h"
#include "features/conversion/textencoding/TextEncodingConverterState.h"
#include "features/conversion/videotoaudio/VideoToAudioState.h"
#include "features/documents/imagestopdf/ImageToPDFState.h"
#include "features/documents/pdfcompression/PDFCompressionState.h"
#include "features/documents/pdfmergesplit/PDFMergeSplitModel.h"
#include "features/documents/pdfmergesplit/PDFMergeSplitView.h"
#include "features/documents/pdfpageorganizer/PDFPageOrganizerModel.h"
#include "features/documents/pdfpassword/PDFPasswordState.h"
#include "features/documents/pdftoimages/PDFToImagesState.h"
#include "core/services/files/DesktopImageImportService.h"
#include "features/conversion/batchrename/BatchRenameState.h"
#include "features/conversion/filesplitter/FileSplitterMergerModel.h"
#include "features/conversion/imagecompression/ImageCompressionState.h"
#include "features/conversion/imageformat/ImageFormatConversionState.h"
#include "features/conversion/qrcode/QRCodeToolState.h"
#include "features/documents/pdfsignature/PDFSignatureWatermarkState.h"
#include "features/documents/scancorrect/MacDocumentScanCorrectionView.h"
#include "features/documents/scan/ScanAndOCRState.h"
#include "features/enhancement/annotation/ImageAnnotationState.h"
#include "features/enhancement/appicon/AppIconGeneratorState.h"
#include "features/enhancement/backgroundreplacement/BackgroundReplacementState.h"
#include "features/enhancement/collage/CollageState.h"
#include "features/enhancement/gridslice/GridSliceState.h"
#include "features/enhancement/imageenhance/ImageEnhancementViewModel.h"
#include "features/enhancement/imageresize/ImageResizeState.h"
#include "features/enhancement/imagewatermark/ImageWatermarkViewModel.h"
#include "features/enhancement/livephoto/LivePhotoToolState.h"
#include "features/enhancement/longimage/LongImageState.h"
#include "features/enhancement/privacyredaction/PrivacyRedactionState.h"
#include "features/enhancement/smarterase/SmartEraseState.h"
#include "features/enhancement/videotogif/VideoToGIFState.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PhotoLibraryAuthorization.h"
#include "platform/settings/Settings.h"
#include "shared/components/ResultNotice.h"
#include "shared/mactasks/MacCorrectionTaskModel.h"
#include "shared/mactasks/MacPortraitTaskModel.h"
#include "core/PdfTestSupport.h"
#include "support/RaisedErrors.h"
#include "support/RefusedHistory.h"
#include "support/ScreenFixture.h"
#include "support/TestClips.h"

namespace {

// Drives a set of tools through complete runs against a history store that refuses inserts, and
// checks what becomes of each finished result. A table row pairs a tool's name and expected policy
// with a lambda that imports inputs, starts the work, waits for its end and copies result paths,
// error texts and notices into a shared record. The parameterised test makes the history refuse
// writes and lists the export folder before it calls that lambda, then judges the record by the
// row's policy. A lambda has to collect only after the tool has stopped, because the state it
// reads dies when the lambda returns.
constexpr int refusedRecordTimeoutMs = 60000;

// What the user meets after the run: the result the screen shows, the texts it says as the
// screen's error and the notices beside the result.
struct RefusedRecordMet
{
    // Paths the tool still offers after the run. The two keep-and-show policies need at least one,
    // while keepUnshownAndSay needs none, so a row must add nothing here when the tool has no
    // result.
    QStringList shownResults;
    // Compared as a whole list, so the right message raised twice fails the test just as a wrong
    // one does.
    QStringList texts;
    // Only keepAndSay expects an entry here. Rows that read no notice leave the list empty, which
    // is what the other two policies compare against.
    QStringList notices;
};

// Rows are copied into the parameter generator, so they hold plain values: a pointer to a string
// literal, which lives for the whole program, an enum and a callable.
struct RefusedRecordRow
{
    // Doubles as the test's name once its hyphens are replaced, so it must be unique among the
    // rows.
    const char *tool;
    // Picks the branch of the final switch. A tool that changes how it treats a refused record
    // needs this value changed with it.
    RefusedRecordPolicy policy;
    // Runs the tool once over inputs written into `inputs`; fails the test when the run never ends.
    std::function<void(ProcessingHistoryStore &, const QString &inputs, RefusedRecordMet &)> run;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the row type.
// Without it a failing test would print the row as raw bytes instead of the tool's name.
void PrintTo(const RefusedRecordRow &row, std::ostream *out)
{
    *out << row.tool;
}

// The path is simply folder plus name, so a row that needs two documents must pass two different
// names.
QString refusedRecordPdf(const QString &folder, const QString &name, int pages)
{
    const QString path = QDir(folder).filePath(name);
    PdfTestSupport::writeFile(path, PdfTestSupport::markedPagesPdf(pages));
    return path;
}

// Listens for errors as they are raised, so it must be called before the action under test. The
// handler keeps a reference to `met`, which therefore has to outlive the state; here it belongs to
// the test body, while the states are locals of the lambdas.
template <typename State> void collectFailures(State &state, RefusedRecordMet &met)
{
    onRaisedError(state.errors(), [&met](const ProcessingError &error) { met.texts << error.errorDescription(); });
}

// Runs the event loop while it waits, so queued signals and finished background work reach the
// tool. The condition is tested first, so a wait for "not busy" returns at once if the preceding
// call has not already set its busy flag. The 60,000 ms limit applies to each wait, not to the
// whole row, and running out gives false.
bool waitUntil(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, refusedRecordTimeoutMs);
}

// A picture with some detail, written into `folder`.
QString refusedRecordPicture(const QString &folder, const QString &name, QSize size = {240, 180})
{
    // The pixels of a new QImage are uninitialised, and the loops below set each of them.
    QImage image(size, QImage::Format_RGB32);
    // Red grows with x, green with y, and blue follows the diagonal and wraps at 256. In the
    // default 240 by 180 picture, pixel (120, 90) gets red 127, green 127 and blue 210, and the
    // last pixel (239, 179) gets 253, 253 and 418 % 256 = 162.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 255) / size.width(), (y * 255) / size.height(), (x + y) % 256));
    // The suffix in `name` decides the format, since save is given none: "a.png" is written as PNG
    // and "a.jpg" as JPEG.
    const QString path = QDir(folder).filePath(name);
    // An ASSERT needs a function that returns void, so helpers that return a path can only record
    // the failure and go on.
    EXPECT_TRUE(image.save(path));
    return path;
}

// A cut-out with transparency, as the background tool is handed one.
QString refusedRecordCutout(const QString &folder)
{
    // ARGB32 carries the alpha channel; RGB32, used for the ordinary pictures, could not hold
    // transparency.
    QImage cut(40, 30, QImage::Format_ARGB32);
    cut.fill(Qt::transparent);
    const QString path = QDir(folder).filePath(QStringLiteral("cut.png"));
    EXPECT_TRUE(cut.save(path, "PNG"));
    return path;
}

// One picture staged as the image tools' import card stages it.
std::shared_ptr<DesktopImageImportSession> refusedRecordStaged(const QString &folder)
{
    // The limit matches the single picture staged below.
    DesktopImageImportService::Limits limits;
    limits.maxImageCount = 1;
    return DesktopImageImportService::stage({refusedRecordPicture(folder, QStringLiteral("a.png"))}, limits, folder);
}

// Takes anything that tests as true when set and dereferences to a string, such as an optional or
// a pointer. A missing path and an empty one both add nothing, so either counts as "not shown" in
// the final check.
template <typename Optional> void collectResult(const Optional &path, RefusedRecordMet &met)
{
    if (path && !path->isEmpty())
        met.shownResults << *path;
}

// Reads the error the state still holds at the end of the run, so it adds one text at most and
// must be called after the last wait. Rows use either this or collectFailures; both together could
// list one failure twice and break the exact comparison of texts.
template <typename State> void collectError(const State &state, RefusedRecordMet &met)
{
    if (state.error())
        met.texts << state.error()->errorDescription();
}

// The notices the shown screen says beside its result, once its new widgets show.
void collectNotices(const QWidget &screen, RefusedRecordMet &met)
{
    QCoreApplication::processEvents();
    // A notice that exists but is hidden is not counted. isVisible is also false while a parent is
    // hidden, so the rows that use this call show() on their screen before the run.
    for (const ResultNotice *notice : screen.findChildren<ResultNotice *>())
        if (notice->isVisible())
            met.notices << notice->textLabel()->text();
}

// Building the list runs no tool; it only stores names, policies and lambdas, because GoogleTest
// asks for the rows while registering tests, before a fixture exists. A new row should wait for
// its import, wait for its run, and then collect.
QList<RefusedRecordRow> refusedRecordRows()
{
    return {
        {"pdf-compress", RefusedRecordPolicy::keepUnshownAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                PDFCompressionState state(history);
                collectFailures(state, met);
                state.importPDF(refusedRecordPdf(inputs, QStringLiteral("a.pdf"), 2));
                // Compression may start only once the import has produced an input path. An import
                // that fails never sets it, so the row ends here with a timeout instead of a
                // misleading empty result.
                ASSERT_TRUE(waitUntil([&] { return state.inputPath().has_value(); }));
                state.startCompression();
                ASSERT_TRUE(waitUntil([&] { return !state.isProcessing(); }));
                // Under this policy no result is expected, so its absence is a normal outcome and
                // must not be dereferenced.
                if (state.result())
                    met.shownResults << state.result()->outputPath;
            }},
        {"pdf-to-images", RefusedRecordPolicy::keepUnshownAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                PDFToImagesState state(history);
                collectFailures(state, met);
                state.importPDF(refusedRecordPdf(inputs, QStringLiteral("a.pdf"), 1));
                // The end of the import alone is not enough, because a failed import ends too.
                // Asking for the selected path as well keeps the run from starting without a
                // document.
                ASSERT_TRUE(waitUntil([&] { return !state.isImporting() && state.selectedPath(); }));
                state.start();
                ASSERT_TRUE(waitUntil([&] { return !state.isProcessing(); }));
                if (state.resultPath())
                    met.shownResults << *state.resultPath();
            }},
        {"image-to-pdf", RefusedRecordPolicy::keepUnshownAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                const QString picture = QDir(inputs).filePath(QStringLiteral("page.png"));
                QImage image(64, 48, QImage::Format_RGB32);
                // Filled because a QImage made from a size holds undefined pixels.
                image.fill(Qt::darkCyan);
                ASSERT_TRUE(image.save(picture));
                ImageToPDFState state(history);
                collectFailures(state, met);
                // The pages are in place as soon as this returns, as far as this row is concerned:
                // generation is started without a wait between.
                state.replacePages({picture});
                state.generatePDF();
                ASSERT_TRUE(waitUntil([&] { return !state.isProcessing(); }));
                if (state.resultPath())
                    met.shownResults << *state.resultPath();
            }},
        {"pdf-password", RefusedRecordPolicy::keepUnshownAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                PDFPasswordState state(history);
                collectFailures(state, met);
                state.importPDF(refusedRecordPdf(inputs, QStringLiteral("a.pdf"), 1));
                // The summary shows that the document has been read, which has to come before the
                // mode is set and the run starts.
                ASSERT_TRUE(waitUntil([&] { return state.inputSummary().has_value(); }));
                state.setMode(PDFPasswordMode::protect);
                state.process(QStringLiteral("secret"), QStringLiteral("secret"));
                ASSERT_TRUE(waitUntil([&] { return !state.isProcessing(); }));
                if (state.resultPath())
                    met.shownResults << *state.resultPath();
                // A validation message is counted as a text too. If the run were turned down for
                // its input, this would add a second or different text and the exact comparison
                // would fail.
                if (state.validationMessage())
                    met.texts << *state.validationMessage();
            }},
        {"pdf-merge-split", RefusedRecordPolicy::keepAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                // The notice lives in a widget, so this row needs the whole screen and not just a
                // model. The model is the screen's own, reached through it.
                PDFMergeSplitView screen(history);
                screen.show();
                PDFMergeSplitModel &model = screen.model();
                // The spy is connected before the import starts so that it watches the signal from
                // the beginning.
                QSignalSpy imported(&model, &PDFMergeSplitModel::imported);
                ASSERT_TRUE(model.importPDFs({refusedRecordPdf(inputs, QStringLiteral("a.pdf"), 1),
                    refusedRecordPdf(inputs, QStringLiteral("b.pdf"), 2)}));
                // QSignalSpy::wait returns true only for a signal that arrives during the wait.
                // The import therefore has to report back through the event loop; a signal emitted
                // inside importPDFs itself would not satisfy this line.
                ASSERT_TRUE(imported.wait(refusedRecordTimeoutMs));
                QSignalSpy processed(&model, &PDFMergeSplitModel::processed);
                ASSERT_TRUE(model.processAsync());
                ASSERT_TRUE(processed.wait(refusedRecordTimeoutMs));
                // Assigned rather than appended, which is fine because `met` starts empty for each
                // test.
                met.shownResults = model.resultPaths();
                collectError(model, met);
                // Read while the screen is still alive and shown, since the notices are its
                // children.
                collectNotices(screen, met);
            }},
        {"scan-correction", RefusedRecordPolicy::keepAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                // Declared before the screen that refers to it, so it is destroyed after it.
                MacCorrectionTaskModel model;
                model.selectOutputDirectory(QDir(inputs).filePath(QStringLiteral("out")));
                // Replaces the correction itself with a call that just writes an output for the
                // input, so the row exercises what happens after processing. The captured
                // reference to the model lets the output directory be looked up when the call is
                // made.
                model.setProcessOverride(
                    [&model](const QString &input, const MacDocumentScanBatchEngine::ProgressSink &) {
                        return MacDocumentScanBatchEngine::ProcessOutcome {
                            MacDocumentScanBatchEngine::writeOutput("png", input, model.outputDirectory(), {}), true};
                    });
                // The history is handed to the view and not to the model, so the view has to exist
                // before the run starts for a record to be attempted.
                MacDocumentScanCorrectionView screen(model, &history);
                screen.show();
                model.enqueue({refusedRecordPicture(inputs, QStringLiteral("a.png"))});
                model.startRun();
                ASSERT_TRUE(waitUntil([&] { return !model.isRunning(); }));
                // Taken from the model, while the notice about the same run is taken from the
                // screen.
                met.shownResults = model.outputs();
                collectError(model, met);
                collectNotices(screen, met);
            }},
        {"portrait-batch", RefusedRecordPolicy::keepAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                // The staged photo goes with its session; the output stays.
                const QString staged = QDir(inputs).filePath(QStringLiteral("staged"));
                ASSERT_TRUE(QDir().mkpath(staged));
                // The portrait work is supplied as a function that writes a file and returns its
                // path. It captures `inputs` by value, since the model keeps the function and
                // calls it later.
                MacPortraitTaskModel model([inputs](const QString &path, const MacPortraitTaskModel::Recipe &,
                                               const CancellationToken &, const MacPortraitTaskModel::Progress &) {
                    // The base name loses its last suffix: "a.jpg" in the staged folder becomes
                    // "a-portrait.jpg" directly under the inputs folder, outside the folder the
                    // session is given.
                    const QString output
                        = QDir(inputs).filePath(QFileInfo(path).completeBaseName() + QStringLiteral("-portrait.jpg"));
                    // The bytes are not a real picture; the final check asks only whether the
                    // output path exists.
                    PdfTestSupport::writeFile(output, "photo");
                    return output;
                });
                // The history arrives here and not through the constructor, so this call has to
                // come before startRun.
                model.setModelContext(&history);
                const QString photo = refusedRecordPicture(staged, QStringLiteral("a.jpg"));
                // The session is built by hand around the one photo, with its real size on disk,
                // and is handed to the model as a shared pointer.
                model.enqueue(std::make_shared<DesktopImageImportSession>(
                                  staged, QStringList {photo}, 0, 0, false, QFileInfo(photo).size()),
                    true);
                model.startRun({{QStringLiteral("name"), QStringLiteral("Soft")}});
                ASSERT_TRUE(waitUntil([&] { return !model.isRunning(); }));
                met.shownResults = model.outputs();
                collectError(model, met);
                // This model holds the notice itself, so it can be read without building a screen.
                if (model.resultNotice())
                    met.notices << model.resultNotice()->errorDescription();
            }},
        {"pdf-page-organizer", RefusedRecordPolicy::keepUnshownAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                // Given the same directory that the test lists before and after the run, so the
                // exported file appears there as an added name.
                PDFPageOrganizerModel model(history, FileExportService::liveDirectoryPath());
                QSignalSpy imported(&model, &PDFPageOrganizerModel::imported);
                ASSERT_TRUE(model.importPDF(refusedRecordPdf(inputs, QStringLiteral("a.pdf"), 2)));
                ASSERT_TRUE(imported.wait(refusedRecordTimeoutMs));
                QSignalSpy exported(&model, &PDFPageOrganizerModel::exported);
                ASSERT_TRUE(model.exportAsync());
                ASSERT_TRUE(exported.wait(refusedRecordTimeoutMs));
                // The path is a plain string here and not an optional, so an empty one means there
                // is no result.
                if (!model.resultPath().isEmpty())
                    met.shownResults << model.resultPath();
                if (model.error())
                    met.texts << model.error()->errorDescription();
            }},
        {"video-to-audio", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                // The clip keeps the helper's default settings, where the GIF and live-photo rows
                // turn `tone` off. An empty path means that no clip was made, and the row stops
                // there.
                const QString clip = TestClips::clip(inputs, QStringLiteral("voice.mov"));
                ASSERT_FALSE(clip.isEmpty());
                VideoToAudioState state(history);
                state.useFile(clip);
                // Both conditions are needed: the tool may be idle because it turned the file
                // down, and then no video path is set.
                ASSERT_TRUE(waitUntil([&] { return !state.isBusy() && state.videoPath(); }));
                state.extract();
                ASSERT_TRUE(waitUntil([&] { return !state.isProcessing(); }));
                if (state.resultPath())
                    met.shownResults << *state.resultPath();
                if (state.error())
                    met.texts << state.error()->errorDescription();
            }},
        {"long-image", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                LongImageState state(history);
                state.load({refusedRecordPicture(inputs, QStringLiteral("a.png")),
                    refusedRecordPicture(inputs, QStringLiteral("b.png"))});
                // One busy flag covers loading and stitching, so each phase gets its own wait;
                // stitching before the first one ends would start without the loaded pictures.
                ASSERT_TRUE(waitUntil([&] { return !state.isBusy(); }));
                state.stitch();
                ASSERT_TRUE(waitUntil([&] { return !state.isBusy(); }));
                collectResult(state.resultPath(), met);
                collectError(state, met);
            }},
        {"collage", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                CollageState state(history);
                state.load({refusedRecordPicture(inputs, QStringLiteral("a.png"))});
                // The same flag reports loading here and rendering below, hence the two separate
                // waits.
                ASSERT_TRUE(waitUntil([&] { return !state.isBusy(); }));
                state.render();
                ASSERT_TRUE(waitUntil([&] { return !state.isBusy(); }));
                collectResult(state.resultPath(), met);
                collectError(state, met);
            }},
        {"background-replacement", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                // The cut-out is given at construction, so there is no load step to wait for.
                BackgroundReplacementState state(history, refusedRecordCutout(inputs));
                state.setStyle(BackgroundStyle::white);
                state.exportResult();
                ASSERT_TRUE(waitUntil([&] { return !state.isBusy(); }));
                collectResult(state.resultPath(), met);
                collectError(state, met);
            }},
        {"background-replacement-preloaded", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                BackgroundReplacementState state(history, refusedRecordCutout(inputs));
                state.setStyle(BackgroundStyle::transparent);
                state.exportResult();
                // Nothing is waited for here, unlike in the white-background row. With the
                // transparent style the result has to be ready when exportResult returns, and work
                // moved to the background would leave this list empty and fail the test.
                collectResult(state.resultPath(), met);
                collectError(state, met);
            }},
        {"image-resize", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                ImageResizeState state(history);
                collectFailures(state, met);
                // Loading reports success through its return value, so the resize can start
                // straight away.
                ASSERT_TRUE(state.load(refusedRecordPicture(inputs, QStringLiteral("a.png"))));
                state.startResize();
                ASSERT_TRUE(waitUntil([&] { return !state.isProcessing(); }));
                collectResult(state.resultPath(), met);
            }},
        {"grid-slice", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                GridSliceState state(history);
                state.load(refusedRecordPicture(inputs, QStringLiteral("a.png")));
                // Being idle is not proof of a loaded picture, so the input is asked for as well
                // before slicing.
                ASSERT_TRUE(waitUntil([&] { return !state.isBusy() && state.inputURL(); }));
                state.process();
                ASSERT_TRUE(waitUntil([&] { return !state.isBusy(); }));
                met.shownResults = state.outputs();
                collectError(state, met);
            }},
        {"app-icon-generator", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                // The first path puts the generated packages below the inputs folder, inside the
                // test's own temporary folder.
                AppIconGeneratorState state(history, {QDir(inputs).filePath(QStringLiteral("packages")), {}});
                state.loadImage(refusedRecordPicture(inputs, QStringLiteral("a.png"), {64, 64}));
                // Connected before generation begins, because the wait below depends on this
                // signal and not on a busy flag.
                QSignalSpy done(&state, &AppIconGeneratorState::generationFinished);
                state.generateIcons();
                ASSERT_TRUE(done.wait(refusedRecordTimeoutMs));
                collectResult(state.generatedURL(), met);
                collectError(state, met);
            }},
        {"privacy-redaction", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                PrivacyRedactionState state(history, refusedRecordPicture(inputs, QStringLiteral("a.png")));
                collectFailures(state, met);
                // The picture came in through the constructor, so detection is started explicitly
                // and must finish before areas are changed.
                state.detectPreloadedInputIfNeeded();
                ASSERT_TRUE(waitUntil([&] { return !state.isBusy(); }));
                // Gives the export an area to work on whatever detection finds in a plain colour
                // gradient.
                state.addManualArea();
                state.exportImage();
                // Shows that the export really began. Without this check the wait below would
                // succeed at once for an export that never started.
                ASSERT_TRUE(state.isExporting());
                ASSERT_TRUE(waitUntil([&] { return !state.isExporting(); }));
                collectResult(state.resultPath(), met);
            }},
        {"image-annotation", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                ImageAnnotationState state(history);
                QSignalSpy loaded(&state, &ImageAnnotationState::loadFinished);
                state.select(refusedRecordPicture(inputs, QStringLiteral("a.jpg")));
                ASSERT_TRUE(loaded.wait(refusedRecordTimeoutMs));
                // Placed between load and export: the annotation needs the loaded picture, and the
                // export should have something to draw.
                state.addToCentre();
                QSignalSpy exported(&state, &ImageAnnotationState::exportFinished);
                state.exportImage();
                ASSERT_TRUE(exported.wait(refusedRecordTimeoutMs));
                collectResult(state.resultURL(), met);
                collectError(state, met);
            }},
        {"smart-erase", RefusedRecordPolicy::keepUnshownAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                SmartEraseState state(history);
                collectFailures(state, met);
                QSignalSpy loaded(&state, &SmartEraseState::inputLoaded);
                state.load(refusedRecordPicture(inputs, QStringLiteral("a.jpg"), {320, 240}));
                ASSERT_TRUE(loaded.wait(refusedRecordTimeoutMs));
                // This is a copy, so the stroke added to it reaches the tool only through setMask.
                SmartEraseMask mask = state.mask();
                SmartEraseStroke dot;
                // One point is enough to make the mask non-empty.
                dot.points = {{0.5, 0.5}};
                mask.add(dot);
                state.setMask(mask);
                QSignalSpy finished(&state, &SmartEraseState::processingFinished);
                state.beginProcessing();
                ASSERT_TRUE(finished.wait(refusedRecordTimeoutMs));
                collectResult(state.resultPath(), met);
            }},
        {"qr-code", RefusedRecordPolicy::keepUnshownAndSay,
            [](ProcessingHistoryStore &history, const QString &, RefusedRecordMet &met) {
                // The content is typed in rather than read from a file, so the inputs folder is
                // unused. The same class serves the barcode row in its other mode, with a
                // different policy and a different result accessor.
                QRCodeToolState state(CodeToolMode::qrCode, &history);
                state.setContent(QStringLiteral("https://example.com"));
                state.generateQRCode();
                ASSERT_TRUE(waitUntil([&] { return !state.isBusy(); }));
                collectResult(state.resultURL(), met);
                collectError(state, met);
            }},
        {"barcode", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &, RefusedRecordMet &met) {
                QRCodeToolState state(CodeToolMode::barcode, &history);
                // No content is set first, so the row relies on what the tool starts with in
                // barcode mode; that content must be encodable, because this policy demands a
                // result.
                state.generateBarcode();
                ASSERT_TRUE(waitUntil([&] { return !state.isBusy(); }));
                collectResult(state.barcodeResultURL(), met);
                collectError(state, met);
            }},
        {"file-splitter-merger", RefusedRecordPolicy::keepUnshownAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                const QString big = QDir(inputs).filePath(QStringLiteral("big.bin"));
                // 3 * 1,048,576 gives 3,145,728 bytes, well over the 1 MB part size typed below,
                // so the split produces several parts.
                PdfTestSupport::writeFile(big, QByteArray(3 * 1'048'576, 'z'));
                FileSplitterMergerModel model(history);
                model.setSplitSource(big);
                model.setPreset(FileSplitterMergerModel::PresetSize::custom);
                model.setCustomMBText(QStringLiteral("1"));
                model.executeSplit();
                ASSERT_TRUE(waitUntil([&] { return !model.isProcessing(); }));
                // Holds the path of each part the tool still offers; under this policy the list
                // has to be empty although the parts are on disk.
                met.shownResults = model.splitResults();
                collectError(model, met);
            }},
        {"live-photo", RefusedRecordPolicy::keepUnshownAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                const QString library = QDir(inputs).filePath(QStringLiteral("library"));
                ASSERT_TRUE(QDir().mkpath(library));
                // The library folder and the permission answer are stored in the shared settings,
                // so they are written before the tool is created and given its photo.
                Settings::standard().setValue(PhotoLibrary::folderSettingKey, library);
                PhotoLibraryAuthorization::storeAnswer(true);
                const QString still = refusedRecordPicture(library, QStringLiteral("a.jpg"), {64, 48});
                // The clip has the same folder and base name as the still, "a.mov" beside "a.jpg",
                // while load is given the still alone.
                ASSERT_FALSE(
                    TestClips::clip(library, QStringLiteral("a.mov"), {.frames = 15, .tone = false}).isEmpty());
                LivePhotoToolState state(history);
                state.load({still});
                ASSERT_TRUE(waitUntil([&] { return !state.isBusy(); }));
                // Stops the row if loading did not yield exactly one item. An empty result list is
                // also what this policy expects, so a load that failed should be caught here and
                // not further on.
                ASSERT_EQ(state.components().size(), 1u);
                state.setOutput(LivePhotoOutput::video);
                state.exportAll();
                ASSERT_TRUE(waitUntil([&] { return !state.isBusy(); }));
                met.shownResults = state.resultPaths();
                collectError(state, met);
            }},
        {"pdf-signature-watermark", RefusedRecordPolicy::keepUnshownAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                PDFSignatureWatermarkState state(history);
                state.importPDF(refusedRecordPdf(inputs, QStringLiteral("a.pdf"), 1));
                // The import is complete when the call returns, so the path is checked directly.
                ASSERT_FALSE(state.inputPath().isEmpty());
                QSignalSpy processed(&state, &PDFSignatureWatermarkState::processed);
                // A false return means that the run did not start, and the wait for its signal
                // would only use up the full minute.
                ASSERT_TRUE(state.processAsync());
                ASSERT_TRUE(processed.wait(refusedRecordTimeoutMs));
                if (!state.resultPath().isEmpty())
                    met.shownResults << state.resultPath();
                collectError(state, met);
            }},
        {"scan-ocr", RefusedRecordPolicy::keepUnshownAndSay,
            [](ProcessingHistoryStore &history, const QString &, RefusedRecordMet &met) {
                ScanAndOCRState state(IDScanMode::document, history);
                collectFailures(state, met);
                // The text is set directly, so neither a scan nor recognition is needed to reach
                // the export.
                state.setText(QStringLiteral("scanned words"));
                state.exportText();
                // Read straight after exportText, so that call has to finish its work, including
                // the failed record, before it returns. The error listener was attached earlier
                // for the same reason.
                collectResult(state.resultPath(), met);
            }},
        {"image-compress", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                ImageCompressionState state(history);
                state.importSession(refusedRecordStaged(inputs), false);
                // The return value tells whether a run began; without it, the wait below could
                // succeed on a tool that never worked.
                ASSERT_TRUE(state.compress());
                ASSERT_TRUE(waitUntil([&] { return !state.isProcessing(); }));
                met.shownResults = state.resultURLs();
                collectError(state, met);
            }},
        {"image-format", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                ImageFormatConversionState state(history);
                state.importSession(refusedRecordStaged(inputs), false);
                QSignalSpy finished(&state, &ImageFormatConversionState::runFinished);
                state.convert();
                ASSERT_TRUE(finished.wait(refusedRecordTimeoutMs));
                // An entry without an output path adds nothing, so a failed conversion shows up as
                // an empty result list.
                for (const ImageFormatConversionEntry &entry : state.results())
                    collectResult(entry.outputPath, met);
                collectError(state, met);
            }},
        {"video-to-gif", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                // 160 by 120 pixels and 15 frames keep both the clip and its conversion small.
                const QString clip = TestClips::clip(
                    inputs, QStringLiteral("clip.mp4"), {.width = 160, .height = 120, .frames = 15, .tone = false});
                ASSERT_FALSE(clip.isEmpty());
                VideoToGIFState state(history);
                state.loadVideo(clip);
                ASSERT_TRUE(waitUntil([&] { return !state.isBusy(); }));
                state.generateGIF();
                ASSERT_TRUE(waitUntil([&] { return !state.isBusy(); }));
                // The result is an object with a path inside it, so collectResult does not fit
                // here.
                if (state.exportResult())
                    met.shownResults << state.exportResult()->filePath;
                collectError(state, met);
            }},
        {"batch-rename", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                const QString a = QDir(inputs).filePath(QStringLiteral("a.txt"));
                const QString b = QDir(inputs).filePath(QStringLiteral("b.txt"));
                PdfTestSupport::writeFile(a, "a\n");
                PdfTestSupport::writeFile(b, "b\n");
                BatchRenameState state(history);
                collectFailures(state, met);
                state.setFiles({a, b});
                // The row assumes that renamed files are written as separate outputs. With
                // in-place renaming the results would be the input files themselves, and their
                // existence would say little about a kept result.
                ASSERT_FALSE(state.config().inPlace);
                state.rename();
                ASSERT_TRUE(waitUntil([&] { return !state.isProcessing(); }));
                met.shownResults = state.results();
            }},
        {"image-enhance", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                ImageEnhancementViewModel model(history);
                QSignalSpy loaded(&model, &ImageEnhancementViewModel::loadFinished);
                model.load(refusedRecordPicture(inputs, QStringLiteral("a.jpg")));
                ASSERT_TRUE(loaded.wait(refusedRecordTimeoutMs));
                // Loading is followed by a preview of its own, which is left to finish so that the
                // enhancement is the only work under way.
                ASSERT_TRUE(waitUntil([&] { return !model.isPreviewPending(); }));
                model.enhance();
                ASSERT_TRUE(waitUntil([&] { return !model.isProcessing(); }));
                if (!model.resultURL().isEmpty())
                    met.shownResults << model.resultURL();
                collectError(model, met);
            }},
        {"image-watermark", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                ImageWatermarkViewModel model(history);
                QSignalSpy loaded(&model, &ImageWatermarkViewModel::loadFinished);
                model.load({refusedRecordPicture(inputs, QStringLiteral("a.jpg"))});
                ASSERT_TRUE(loaded.wait(refusedRecordTimeoutMs));
                // Export is followed by its own signal, so the spy must exist before startExport.
                QSignalSpy exported(&model, &ImageWatermarkViewModel::exportFinished);
                model.startExport();
                ASSERT_TRUE(exported.wait(refusedRecordTimeoutMs));
                met.shownResults = model.resultURLs();
                collectError(model, met);
            }},
        {"text-encoding", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                const QString text = QDir(inputs).filePath(QStringLiteral("note.txt"));
                PdfTestSupport::writeFile(text, "plain words\n");
                TextEncodingConverterState state(history);
                collectFailures(state, met);
                state.selectFile(text);
                // Asks for the file as well as the end of loading, so a file that could not be
                // read stops the row here.
                ASSERT_TRUE(waitUntil([&] { return !state.isLoading() && state.fileURL(); }));
                state.convert();
                ASSERT_TRUE(waitUntil([&] { return !state.isProcessing(); }));
                if (state.resultURL())
                    met.shownResults << *state.resultURL();
            }},
        {"zip-tool", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                const QString file = QDir(inputs).filePath(QStringLiteral("note.txt"));
                PdfTestSupport::writeFile(file, "packed words\n");
                ArchiveState state(history);
                collectFailures(state, met);
                state.importFiles({file});
                // An import that ends with no inputs would leave nothing to pack, so both
                // conditions are awaited.
                ASSERT_TRUE(waitUntil([&] { return !state.isImporting() && !state.inputs().isEmpty(); }));
                state.process();
                ASSERT_TRUE(waitUntil([&] { return !state.isProcessing(); }));
                if (state.resultPath())
                    met.shownResults << *state.resultPath();
            }},
    };
}

// Each tool over a fresh history that refuses every insert.
class RefusedRecord : public ScreenFixture, public ::testing::WithParamInterface<RefusedRecordRow>
{
};

// The order matters: inputs folder, refusal, listing of the export folder, run, checks. Refusing
// later would let the record through, and listing later would hide the files the tool has just
// written.
TEST_P(RefusedRecord, KeepsTheResultShownOrNotAsTheToolSaysAndSaysSoTruly)
{
    const RefusedRecordRow &row = GetParam();
    // The other paths are built below this temporary folder, so nothing can be written if it was
    // not created.
    ASSERT_TRUE(m_folder.isValid());
    const QString inputs = m_folder.filePath(QStringLiteral("inputs"));
    ASSERT_TRUE(QDir().mkpath(inputs));
    // Applied to the history file on disk before a tool uses the store. The macro ends the test if
    // the refusal could not be set up, since a working history would make the later checks
    // meaningless.
    ASSERT_NO_FATAL_FAILURE(refuseHistoryWrites(historyPath()));
    const QDir exportFolder(FileExportService::liveDirectoryPath());
    // Folders and hidden entries are listed too, because a tool's output may be a directory. The
    // listing compares names, so something counts as added only when its name is new.
    const auto written
        = [&] { return exportFolder.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot); };
    const QStringList before = written();

    RefusedRecordMet met;
    // An ASSERT inside a lambda leaves just that lambda. The macro carries the failure on to the
    // test body, which would otherwise go on to judge a half-filled record.
    ASSERT_NO_FATAL_FAILURE(row.run(*m_history, inputs, met));

    // Confirms that the record was truly refused; with an entry present, the policies below would
    // describe an ordinary successful run.
    EXPECT_TRUE(m_history->items().isEmpty());
    switch (row.policy) {
    case RefusedRecordPolicy::keepSilently:
    case RefusedRecordPolicy::keepAndSay:
        // Must come before the loop, which would pass without checking anything on an empty list.
        ASSERT_FALSE(met.shownResults.isEmpty());
        for (const QString &path : std::as_const(met.shownResults))
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        // Beside the result, never as the screen's error.
        EXPECT_EQ(met.texts, QStringList());
        // The full English sentence is spelled out here, so a change of its wording or of the
        // language in use shows up as a failure. Silent tools are compared with an empty list
        // instead.
        EXPECT_EQ(met.notices,
            row.policy == RefusedRecordPolicy::keepAndSay
                ? QStringList {QStringLiteral("The result was saved, but it could not be added to Recent Files.")}
                : QStringList());
        break;
    case RefusedRecordPolicy::keepUnshownAndSay: {
        // The written files stay, unrecorded and not shown; the screen says the history missed them.
        EXPECT_TRUE(met.shownResults.isEmpty());
        // Starts from the names present now and takes away those seen before the run: with {x}
        // before and {x, y} after, {y} remains.
        QStringList added = written();
        for (const QString &name : before)
            added.removeOne(name);
        EXPECT_FALSE(added.isEmpty());
        // Exactly one text, built from the same source that the tools can use, so rewording that
        // error needs no change here.
        EXPECT_EQ(met.texts, QStringList {RunCompletion::recordFailed().errorDescription()});
        EXPECT_EQ(met.notices, QStringList());
        break;
    }
    }
}

// The rows become separate tests, so one tool's failure does not hide the others and a single tool
// can be run through a name filter.
INSTANTIATE_TEST_SUITE_P(EveryTool, RefusedRecord, ::testing::ValuesIn(refusedRecordRows()),
    [](const ::testing::TestParamInfo<RefusedRecordRow> &tested) {
        std::string name = tested.param.tool;
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so
        // "pdf-to-images" becomes "pdf_to_images".
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
