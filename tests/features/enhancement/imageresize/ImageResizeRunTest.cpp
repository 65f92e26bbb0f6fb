/*
 * Runs real crop-and-resize jobs on a 200 by 100 photo and checks what ImageResizeRun reports,
 * writes and records. Sizes go in as text: a text that is no whole number makes start return false
 * at once, while a whole number starts work whose end arrives as a succeeded or failed signal. The
 * tests that start a job wait for the busy state to end before they compare signals, output files
 * and history rows.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "../../conversion/ImageTestSupport.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/imageresize/ImageResizeRun.h"

namespace {

class ImageResizeRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_store = std::make_unique<ProcessingHistoryStore>(m_dir.filePath(QStringLiteral("history.sqlite")));
        m_input = ImageTestSupport::save(
            ImageTestSupport::quadrants(QSize(200, 100)), m_dir.filePath(QStringLiteral("resize-input.png")), "png");
        m_run = std::make_unique<ImageResizeRun>(*m_store, [this] { return FileExportService(outDir()); });
    }

    QString outDir() const { return m_dir.filePath(QStringLiteral("out")); }
    // Hidden files are listed too, so a leftover under a dot name also counts as an output.
    QStringList outputs() const { return QDir(outDir()).entryList(QDir::Files | QDir::Hidden); }
    bool start(const QString &w, const QString &h)
    {
        return m_run->start(m_input, w, h, QRectF(0.05, 0.05, 0.9, 0.9), 0);
    }
    bool waitIdle()
    {
        // The wait keeps the event loop turning, which lets the run deliver its end to this
        // thread.
        return QTest::qWaitFor([this] { return !m_run->isProcessing(); }, 10000);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ProcessingHistoryStore> m_store;
    std::unique_ptr<ImageResizeRun> m_run;
    QString m_input;
};

} // namespace

TEST_F(ImageResizeRunTest, TextsThatAreNotWholeNumbersRunNothing)
{
    QSignalSpy busy(m_run.get(), &ImageResizeRun::processingChanged);
    for (const char *text : {"", "12a", " 5", "1080.5", "inf", "1e300"})
        EXPECT_FALSE(start(QString::fromLatin1(text), QStringLiteral("100"))) << text;
    EXPECT_FALSE(m_run->start(QString(), QStringLiteral("10"), QStringLiteral("10"), QRectF(0, 0, 1, 1), 0));
    EXPECT_EQ(busy.count(), 0);
}

TEST_F(ImageResizeRunTest, SuccessWritesAndRecordsOneFile)
{
    QSignalSpy done(m_run.get(), &ImageResizeRun::succeeded);
    // A leading plus sign is accepted. The box cuts 180 by 90 pixels, so 80 by 60 also stretches
    // the cut.
    ASSERT_TRUE(start(QStringLiteral("+80"), QStringLiteral("60")));
    EXPECT_TRUE(m_run->isProcessing());
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(done.count(), 1);
    const QString path = done.at(0).at(0).toString();
    EXPECT_EQ(QImage(path).size(), QSize(80, 60));
    const QList<ProcessedItem> items = m_store->items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().toolID, QStringLiteral("image-resize"));
}

TEST_F(ImageResizeRunTest, OutOfRangeSizesFailAndEndTheBusyState)
{
    // These are whole numbers, so start accepts them and the refusal comes later, as a signal.
    for (const char *text : {"0", "-5", "5000"}) {
        QList<ProcessingError::Kind> failures;
        const auto connection = QObject::connect(
            m_run.get(), &ImageResizeRun::failed, [&](const ProcessingError &error) { failures.append(error.kind()); });
        ASSERT_TRUE(start(QString::fromLatin1(text), QStringLiteral("100")));
        ASSERT_TRUE(waitIdle());
        // The handler holds a reference to this pass's list, so it must go before the list does.
        QObject::disconnect(connection);
        EXPECT_EQ(failures, QList<ProcessingError::Kind> {ProcessingError::Kind::invalidImageDimensions}) << text;
    }
    EXPECT_TRUE(m_store->items().isEmpty());
}

TEST_F(ImageResizeRunTest, OnlyTheLatestRunReportsAndEarlierOnesLeaveNothing)
{
    QSignalSpy done(m_run.get(), &ImageResizeRun::succeeded);
    ASSERT_TRUE(start(QStringLiteral("50"), QStringLiteral("50")));
    ASSERT_TRUE(start(QStringLiteral("70"), QStringLiteral("40")));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(QTest::qWaitFor([this] { return outputs().size() == 1; }, 10000));
    // The extra turn of the event loop gives a late signal from the first run time to show up in
    // the counts.
    QTest::qWait(50);
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(QImage(done.at(0).at(0).toString()).size(), QSize(70, 40));
    EXPECT_EQ(outputs().size(), 1);
    EXPECT_EQ(m_store->items().size(), 1);
}
