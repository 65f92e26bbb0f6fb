// The scan correction batch engine over real files: lanes, order, names, cancellation, the
// accepted files and the counts.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <mutex>

#include "core/services/processing/ProcessingError.h"
#include "shared/mactasks/MacDocumentScanBatchEngine.h"

namespace {

namespace Engine = MacDocumentScanBatchEngine;

QString scanBatchEngineWriteFile(const QString &path, const QByteArray &data = "page")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
    return path;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A step that writes "png:<input name>" as the output of each input.
Engine::Process writingStep(const QString &folder, const CancellationToken &token)
{
    return [folder, token](const QString &input, const Engine::ProgressSink &sink) {
        sink.emitProgress(0.5);
        const QString output = Engine::writeOutput("png:" + QFileInfo(input).fileName().toUtf8(), input, folder, token);
        return Engine::ProcessOutcome {output, QFileInfo(input).fileName().startsWith(QLatin1Char('d'))};
    };
}

} // namespace

TEST(ScanBatchEngine, LanesFollowTheSharedRule)
{
    const auto sizes = [](int items, int lanes) {
        QList<int> list(items);
        QList<qsizetype> result;
        for (const QList<int> &lane : Engine::splitLanes(list, lanes))
            result << lane.size();
        return result;
    };
    EXPECT_EQ(sizes(3, 0), QList<qsizetype> {3});
    EXPECT_EQ(sizes(3, -1), QList<qsizetype> {3});
    EXPECT_EQ(sizes(3, 20), (QList<qsizetype> {1, 1, 1}));
    EXPECT_EQ(sizes(40, 12), (QList<qsizetype> {5, 5, 5, 5, 5, 5, 5, 5}));
    EXPECT_TRUE(Engine::splitLanes(QList<int> {}, 4).isEmpty());
    EXPECT_EQ(Engine::splitLanes(QList<int> {0, 1, 2, 3, 4}, 2), (QList<QList<int>> {{0, 2, 4}, {1, 3}}));
}

TEST(ScanBatchEngine, ResultsComeInInputOrderWhenALaterLaneEndsFirst)
{
    QTemporaryDir folder;
    const QStringList inputs {scanBatchEngineWriteFile(folder.filePath(QStringLiteral("a.jpg"))),
        scanBatchEngineWriteFile(folder.filePath(QStringLiteral("b.jpg")))};
    std::promise<void> laterDone;
    std::shared_future<void> later = laterDone.get_future().share();
    const CancellationToken token;
    QStringList finished;
    std::mutex mutex;
    const auto step = [&](const QString &input, const Engine::ProgressSink &) {
        if (input.endsWith(QLatin1String("a.jpg")))
            later.wait(); // the first lane waits until the second is done
        Engine::ProcessOutcome outcome {
            Engine::writeOutput("png", input, folder.filePath(QStringLiteral("out")), token), false};
        {
            std::lock_guard lock(mutex);
            finished << QFileInfo(input).fileName();
        }
        if (input.endsWith(QLatin1String("b.jpg")))
            laterDone.set_value();
        return outcome;
    };
    const QList<Engine::ItemResult> results = Engine::run(inputs, 2, token, step, {});
    EXPECT_EQ(finished, (QStringList {QStringLiteral("b.jpg"), QStringLiteral("a.jpg")}));
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].input, inputs[0]);
    EXPECT_EQ(results[1].input, inputs[1]);
    EXPECT_TRUE(results[0].isSucceeded() && results[1].isSucceeded());
}

TEST(ScanBatchEngine, OutputsNeverReplaceAndFitAFileName)
{
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("deep/er/out"));
    const CancellationToken token;
    const QRegularExpression withUuid(
        QStringLiteral("^page_corrected_[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png$"));
    // A missing folder is made; "page.jpg" and "page.png" give one plain name and one with a UUID.
    const QStringList inputs {scanBatchEngineWriteFile(folder.filePath(QStringLiteral("page.jpg"))),
        scanBatchEngineWriteFile(folder.filePath(QStringLiteral("page.png")))};
    const QList<Engine::ItemResult> results = Engine::run(inputs, 2, token, writingStep(out, token), {});
    ASSERT_TRUE(results[0].isSucceeded() && results[1].isSucceeded());
    const QStringList names = entries(out);
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names.count(QStringLiteral("page_corrected.png")), 1);
    EXPECT_EQ(std::count_if(
                  names.cbegin(), names.cend(), [&](const QString &name) { return withUuid.match(name).hasMatch(); }),
        1);

    // An existing output is kept as it is; the new one gets a UUID.
    const QString other = folder.filePath(QStringLiteral("other"));
    scanBatchEngineWriteFile(other + QStringLiteral("/page_corrected.png"), "old");
    const QString written = Engine::writeOutput("new", inputs[0], other, token);
    EXPECT_TRUE(withUuid.match(QFileInfo(written).fileName()).hasMatch()) << written.toStdString();
    QFile old(other + QStringLiteral("/page_corrected.png"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");

    // A 240-byte Chinese stem still fits, also with a UUID after it.
    const QString longStem = QString(80, QChar(0x9875)); // 页, three bytes each
    const QString input = scanBatchEngineWriteFile(folder.filePath(longStem + QStringLiteral(".jpg")));
    const QString first = Engine::writeOutput("a", input, out, token);
    const QString second = Engine::writeOutput("b", input, out, token);
    EXPECT_NE(first, second);
    for (const QString &path : {first, second})
        EXPECT_LE(QFileInfo(path).fileName().toUtf8().size(), 255);
    EXPECT_TRUE(Engine::defaultOutputDirectory().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    EXPECT_TRUE(Engine::defaultOutputDirectory().endsWith(QLatin1String("/Corrected Documents")));
}

TEST(ScanBatchEngine, ACancelledRunKeepsFinishedOutputsAndLeavesNoTemporaryFile)
{
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("out"));
    QStringList inputs;
    for (const char *name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"})
        inputs << scanBatchEngineWriteFile(folder.filePath(QLatin1String(name)), "12345");
    const CancellationToken token;
    // One lane: the second file cancels the run after writing; the rest never start.
    const auto step = [&](const QString &input, const Engine::ProgressSink &sink) {
        Engine::ProcessOutcome outcome = writingStep(out, token)(input, sink);
        if (input.endsWith(QLatin1String("2.jpg")))
            token.cancel();
        return outcome;
    };
    const QList<Engine::ItemResult> results = Engine::run(inputs, 1, token, step, {});
    ASSERT_EQ(results.size(), 4);
    EXPECT_TRUE(results[0].isSucceeded());
    for (qsizetype i = 1; i < 4; ++i) {
        EXPECT_EQ(results[i].errorMessage, Engine::cancelledMessage) << i;
        EXPECT_FALSE(results[i].output) << i;
        EXPECT_EQ(results[i].inputSize, 5) << i;
        EXPECT_EQ(results[i].outputSize, 0) << i;
    }
    EXPECT_EQ(entries(out), QStringList {QStringLiteral("1_corrected.png")});
    EXPECT_EQ(Engine::cancelledMessage, QStringLiteral("已取消"));
}

TEST(ScanBatchEngine, AcceptedFilesAStepErrorAndTheCounts)
{
    QTemporaryDir folder;
    const QString a = scanBatchEngineWriteFile(folder.filePath(QStringLiteral("A.PNG")));
    const QString b = scanBatchEngineWriteFile(folder.filePath(QStringLiteral("b.Tiff")));
    const QString c = scanBatchEngineWriteFile(folder.filePath(QStringLiteral("c.heic")));
    const QString d = scanBatchEngineWriteFile(folder.filePath(QStringLiteral("d.pdf")));
    const QString queued = scanBatchEngineWriteFile(folder.filePath(QStringLiteral("q.jpg")));
    const QString spelled = folder.path() + QStringLiteral("/./sub/../q.jpg");
    EXPECT_EQ(Engine::filteredURLs({a, b, c, d, folder.filePath(QStringLiteral("missing.jpg")), spelled, a}, {queued}),
        (QStringList {a, b}));

    const CancellationToken token;
    const QString out = folder.filePath(QStringLiteral("out"));
    const QStringList inputs {scanBatchEngineWriteFile(folder.filePath(QStringLiteral("d1.jpg"))),
        scanBatchEngineWriteFile(folder.filePath(QStringLiteral("bad.jpg"))),
        scanBatchEngineWriteFile(folder.filePath(QStringLiteral("e.jpg")))};
    const auto step = [&](const QString &input, const Engine::ProgressSink &sink) {
        if (input.endsWith(QLatin1String("bad.jpg")))
            throw ProcessingError(ProcessingError::Kind::unreadableFile);
        return writingStep(out, token)(input, sink);
    };
    QList<Engine::ItemResult> results = Engine::run(inputs, 1, token, step, {});
    EXPECT_TRUE(results[0].isSucceeded() && results[0].detected);
    EXPECT_EQ(results[1].errorMessage, ProcessingError(ProcessingError::Kind::unreadableFile).errorDescription());
    EXPECT_TRUE(results[2].isSucceeded() && !results[2].detected);
    results << Engine::ItemResult {
        QStringLiteral("x"), std::nullopt, Engine::cancelledMessage, false, 0, 0, std::nullopt};
    EXPECT_EQ(Engine::summary(results), (Engine::Summary {2, 2, 1}));
}
