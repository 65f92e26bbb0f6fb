// What each tool does with its result when the history refuses to record it: real runs over
// real files, with a history file that refuses every insert.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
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
#include "features/documents/pdfpageorganizer/PDFPageOrganizerModel.h"
#include "features/documents/pdfpassword/PDFPasswordState.h"
#include "features/documents/pdftoimages/PDFToImagesState.h"
#include "core/PdfTestSupport.h"
#include "support/RefusedHistory.h"
#include "support/TestClips.h"

namespace {

constexpr int refusedRecordTimeoutMs = 60000;

// What the user meets after the run: the result the screen shows and the texts it says.
struct RefusedRecordMet
{
    QStringList shownResults;
    QStringList texts;
};

struct RefusedRecordRow
{
    const char *tool;
    RefusedRecordPolicy policy;
    // Runs the tool once over inputs written into `inputs`; fails the test when the run never ends.
    std::function<void(ProcessingHistoryStore &, const QString &inputs, RefusedRecordMet &)> run;
};

void PrintTo(const RefusedRecordRow &row, std::ostream *out)
{
    *out << row.tool;
}

QString refusedRecordPdf(const QString &folder, const QString &name, int pages)
{
    const QString path = QDir(folder).filePath(name);
    PdfTestSupport::writeFile(path, PdfTestSupport::markedPagesPdf(pages));
    return path;
}

template <typename State> void collectFailures(State &state, RefusedRecordMet &met)
{
    QObject::connect(&state, &State::failed, &state,
        [&met](const ProcessingError &error) { met.texts << error.errorDescription(); });
}

bool waitUntil(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, refusedRecordTimeoutMs);
}

QList<RefusedRecordRow> refusedRecordRows()
{
    return {
        {"pdf-compress", RefusedRecordPolicy::keepAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                PDFCompressionState state(history);
                collectFailures(state, met);
                state.importPDF(refusedRecordPdf(inputs, QStringLiteral("a.pdf"), 2));
                ASSERT_TRUE(waitUntil([&] { return state.inputPath().has_value(); }));
                state.startCompression();
                ASSERT_TRUE(waitUntil([&] { return !state.isProcessing(); }));
                if (state.result())
                    met.shownResults << state.result()->outputPath;
            }},
        {"pdf-to-images", RefusedRecordPolicy::keepAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                PDFToImagesState state(history);
                collectFailures(state, met);
                state.importPDF(refusedRecordPdf(inputs, QStringLiteral("a.pdf"), 1));
                ASSERT_TRUE(waitUntil([&] { return !state.isImporting() && state.selectedPath(); }));
                state.start();
                ASSERT_TRUE(waitUntil([&] { return !state.isProcessing(); }));
                if (state.resultPath())
                    met.shownResults << *state.resultPath();
            }},
        {"image-to-pdf", RefusedRecordPolicy::keepAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                const QString picture = QDir(inputs).filePath(QStringLiteral("page.png"));
                QImage image(64, 48, QImage::Format_RGB32);
                image.fill(Qt::darkCyan);
                ASSERT_TRUE(image.save(picture));
                ImageToPDFState state(history);
                collectFailures(state, met);
                state.replacePages({picture});
                state.generatePDF();
                ASSERT_TRUE(waitUntil([&] { return !state.isProcessing(); }));
                if (state.resultPath())
                    met.shownResults << *state.resultPath();
            }},
        {"pdf-password", RefusedRecordPolicy::keepAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                PDFPasswordState state(history);
                collectFailures(state, met);
                state.importPDF(refusedRecordPdf(inputs, QStringLiteral("a.pdf"), 1));
                ASSERT_TRUE(waitUntil([&] { return state.inputSummary().has_value(); }));
                state.setMode(PDFPasswordMode::protect);
                state.process(QStringLiteral("secret"), QStringLiteral("secret"));
                ASSERT_TRUE(waitUntil([&] { return !state.isProcessing(); }));
                if (state.resultPath())
                    met.shownResults << *state.resultPath();
                if (state.validationMessage())
                    met.texts << *state.validationMessage();
            }},
        {"pdf-merge-split", RefusedRecordPolicy::keepAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                PDFMergeSplitModel model(history, FileExportService::liveDirectoryPath());
                QSignalSpy imported(&model, &PDFMergeSplitModel::imported);
                ASSERT_TRUE(model.importPDFs({refusedRecordPdf(inputs, QStringLiteral("a.pdf"), 1),
                    refusedRecordPdf(inputs, QStringLiteral("b.pdf"), 2)}));
                ASSERT_TRUE(imported.wait(refusedRecordTimeoutMs));
                QSignalSpy processed(&model, &PDFMergeSplitModel::processed);
                ASSERT_TRUE(model.processAsync());
                ASSERT_TRUE(processed.wait(refusedRecordTimeoutMs));
                met.shownResults = model.resultPaths();
                if (model.error())
                    met.texts << model.error()->errorDescription();
            }},
        {"pdf-page-organizer", RefusedRecordPolicy::keepAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                PDFPageOrganizerModel model(history, FileExportService::liveDirectoryPath());
                QSignalSpy imported(&model, &PDFPageOrganizerModel::imported);
                ASSERT_TRUE(model.importPDF(refusedRecordPdf(inputs, QStringLiteral("a.pdf"), 2)));
                ASSERT_TRUE(imported.wait(refusedRecordTimeoutMs));
                QSignalSpy exported(&model, &PDFPageOrganizerModel::exported);
                ASSERT_TRUE(model.exportAsync());
                ASSERT_TRUE(exported.wait(refusedRecordTimeoutMs));
                if (!model.resultPath().isEmpty())
                    met.shownResults << model.resultPath();
                if (model.error())
                    met.texts << model.error()->errorDescription();
            }},
        {"video-to-audio", RefusedRecordPolicy::keepAndSay,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                const QString clip = TestClips::clip(inputs, QStringLiteral("voice.mov"));
                ASSERT_FALSE(clip.isEmpty());
                VideoToAudioState state(history);
                state.useFile(clip);
                ASSERT_TRUE(waitUntil([&] { return !state.isBusy() && state.videoPath(); }));
                state.extract();
                ASSERT_TRUE(waitUntil([&] { return !state.isProcessing(); }));
                if (state.resultPath())
                    met.shownResults << *state.resultPath();
                if (state.error())
                    met.texts << state.error()->errorDescription();
            }},
        {"text-encoding", RefusedRecordPolicy::keepSilently,
            [](ProcessingHistoryStore &history, const QString &inputs, RefusedRecordMet &met) {
                const QString text = QDir(inputs).filePath(QStringLiteral("note.txt"));
                PdfTestSupport::writeFile(text, "plain words\n");
                TextEncodingConverterState state(history);
                collectFailures(state, met);
                state.selectFile(text);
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
                ASSERT_TRUE(waitUntil([&] { return !state.isImporting() && !state.inputs().isEmpty(); }));
                state.process();
                ASSERT_TRUE(waitUntil([&] { return !state.isProcessing(); }));
                if (state.resultPath())
                    met.shownResults << *state.resultPath();
            }},
    };
}

class RefusedRecord : public ::testing::TestWithParam<RefusedRecordRow>
{
};

TEST_P(RefusedRecord, KeepsOrRemovesTheResultAsTheToolDoesAndSaysSoTruly)
{
    const RefusedRecordRow &row = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString inputs = folder.filePath(QStringLiteral("inputs"));
    ASSERT_TRUE(QDir().mkpath(inputs));
    const QString databasePath = folder.filePath(QStringLiteral("history.sqlite"));
    ProcessingHistoryStore history(databasePath);
    ASSERT_NO_FATAL_FAILURE(refuseHistoryWrites(databasePath));
    const QDir exportFolder(FileExportService::liveDirectoryPath());
    const auto written
        = [&] { return exportFolder.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot); };
    const QStringList before = written();

    RefusedRecordMet met;
    ASSERT_NO_FATAL_FAILURE(row.run(history, inputs, met));

    EXPECT_TRUE(history.items().isEmpty());
    switch (row.policy) {
    case RefusedRecordPolicy::keepSilently:
    case RefusedRecordPolicy::keepAndSay:
        ASSERT_FALSE(met.shownResults.isEmpty());
        for (const QString &path : std::as_const(met.shownResults))
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_EQ(met.texts,
            row.policy == RefusedRecordPolicy::keepAndSay
                ? QStringList {RunCompletion::recordFailed().errorDescription()}
                : QStringList());
        break;
    case RefusedRecordPolicy::keepUnshownAndSay: {
        // The written files stay, unrecorded and not shown; the screen says the history missed them.
        EXPECT_TRUE(met.shownResults.isEmpty());
        QStringList added = written();
        for (const QString &name : before)
            added.removeOne(name);
        EXPECT_FALSE(added.isEmpty());
        EXPECT_EQ(met.texts, QStringList {RunCompletion::recordFailed().errorDescription()});
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTool, RefusedRecord, ::testing::ValuesIn(refusedRecordRows()),
    [](const ::testing::TestParamInfo<RefusedRecordRow> &tested) {
        std::string name = tested.param.tool;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
