#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "core/PdfTestSupport.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfPageRenderer.h"
#include "platform/pdf/PdfRendererProcesses.h"
#include "support/DeclaredJpeg.h"
#include "support/LimitedRerun.h"
#include "support/TestEnvironment.h"

namespace {

using PdfTestSupport::hugePicturePdf;

bool isRed(const QImage &page)
{
    return !page.isNull() && PdfTestSupport::near(PdfTestSupport::averageColor(page, 0, 0, 1, 1), QColor(255, 0, 0));
}

class PdfRendererProcessesTest : public ::testing::Test
{
protected:
    QString input(const QByteArray &pdf) const
    {
        const QString file = m_dir.filePath(QStringLiteral("pages.pdf"));
        PdfTestSupport::writeFile(file, pdf);
        return file;
    }

    void TearDown() override { PdfRendererProcesses::setRequestSentHandler({}); }

    QTemporaryDir m_dir {TestEnvironment::rootPath() + QStringLiteral("/pdf-renderer-XXXXXX")};
};

TEST_F(PdfRendererProcessesTest, AHugePictureIsNamedTooLargeAndThisProcessLivesUnderItsCap)
{
    if (!LimitedRerun::inChild()) {
        LimitedRerun::expectPassing(rlim_t(1) << 30, 60);
        return;
    }
    // 1.6 GB of grey pixels when decoded: straight on the page, where a look at the page's
    // resources finds it, and nine forms down, past where such a look went.
    const struct
    {
        const char *name;
        int forms;
    } cases[] = {{"on the page", 0}, {"nine forms down", 9}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PdfPageRenderer renderer(input(hugePicturePdf({40000, 40000}, c.forms)));
        ASSERT_EQ(renderer.pageCount(), 2);
        EXPECT_EQ(PdfTestSupport::pdfErrorKindOf([&] { renderer.render(0, QSize(400, 400)); }),
            PdfError::Kind::pageTooLargeToDraw);
        // The renderer that broke its bound is replaced; the next page draws.
        EXPECT_TRUE(isRed(renderer.render(1, QSize(400, 400))));
    }
}

TEST_F(PdfRendererProcessesTest, ARendererKilledInTheMiddleOfAPageIsReplaced)
{
    const PdfPageRenderer renderer(input(hugePicturePdf({64, 64}, 0)));
    // Every renderer is stopped before the page is asked for, so the one asked cannot answer
    // before it is killed.
    const QList<qint64> stopped = PdfRendererProcesses::processIds();
    ASSERT_FALSE(stopped.isEmpty());
    for (const qint64 processId : stopped)
        ::kill(pid_t(processId), SIGSTOP);
    std::atomic<qint64> killed {0};
    PdfRendererProcesses::setRequestSentHandler([&](qint64 processId) {
        qint64 none = 0;
        if (killed.compare_exchange_strong(none, processId))
            ::kill(pid_t(processId), SIGKILL);
    });
    EXPECT_EQ(PdfTestSupport::pdfErrorKindOf([&] { renderer.render(1, QSize(200, 200)); }),
        PdfError::Kind::pageTooLargeToDraw);
    for (const qint64 processId : stopped)
        ::kill(pid_t(processId), SIGCONT);
    ASSERT_TRUE(stopped.contains(killed.load()));
    EXPECT_FALSE(PdfRendererProcesses::processIds().contains(killed.load()));

    EXPECT_TRUE(isRed(renderer.render(1, QSize(200, 200))));
    EXPECT_FALSE(renderer.render(0, QSize(200, 200)).isNull());
}

TEST_F(PdfRendererProcessesTest, ALentPageIsTheCopiedPageAtEverySize)
{
    const PdfPageRenderer renderer(input(hugePicturePdf({64, 64}, 0)));
    // Larger, then smaller again: the shared memory seen here grows and is read in part.
    for (const QSize size : {QSize(60, 40), QSize(640, 480), QSize(90, 70)}) {
        SCOPED_TRACE(size.width());
        QImage lent;
        renderer.renderUnpapered(1, size, [&](const QImage &drawn) { lent = drawn.copy(); });
        const QImage copied = renderer.renderUnpapered(1, size);
        ASSERT_EQ(lent.size(), size);
        EXPECT_TRUE(isRed(lent));
        EXPECT_EQ(lent, copied);
    }
}

TEST_F(PdfRendererProcessesTest, SeveralThreadsDrawAtOnceInAFewRenderers)
{
    const PdfPageRenderer renderer(input(hugePicturePdf({64, 64}, 2)));
    std::vector<QImage> pages(12);
    std::vector<std::thread> threads;
    std::atomic<int> mostRenderers {0};
    for (size_t index = 0; index < pages.size(); ++index) {
        threads.emplace_back([&, index] {
            pages[index] = renderer.render(1, QSize(120 + int(index), 90));
            const int running = int(PdfRendererProcesses::processIds().size());
            int seen = mostRenderers.load();
            while (running > seen && !mostRenderers.compare_exchange_weak(seen, running)) { }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (size_t index = 0; index < pages.size(); ++index) {
        EXPECT_EQ(pages[index].size(), QSize(120 + int(index), 90));
        EXPECT_TRUE(isRed(pages[index])) << index;
    }
    EXPECT_GE(mostRenderers.load(), 1);
    EXPECT_LE(mostRenderers.load(), PdfRendererProcesses::maximumCount());
}

TEST_F(PdfRendererProcessesTest, APasswordReachesTheRendererOnlyThroughItsSocket)
{
    const QString plain = input(hugePicturePdf({64, 64}, 0));
    const QString encrypted = m_dir.filePath(QStringLiteral("locked.pdf"));
    const QString password = QStringLiteral("renderer-secret");
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"),
        {QStringLiteral("--encrypt"), password, QStringLiteral("owner-secret"), QStringLiteral("256"),
            QStringLiteral("--"), plain, encrypted});
    ASSERT_TRUE(qpdf.waitForFinished(60000));
    ASSERT_EQ(qpdf.exitCode(), 0);

    EXPECT_EQ(
        PdfTestSupport::pdfErrorKindOf([&] { PdfPageRenderer unused(encrypted); }), PdfError::Kind::passwordRequired);
    const PdfPageRenderer renderer(encrypted, password);
    EXPECT_TRUE(isRed(renderer.render(1, QSize(50, 50))));
    const QList<qint64> running = PdfRendererProcesses::processIds();
    ASSERT_FALSE(running.isEmpty());
    for (const qint64 processId : running) {
        for (const QString &part : {QStringLiteral("cmdline"), QStringLiteral("environ")}) {
            QFile file(QStringLiteral("/proc/%1/%2").arg(processId).arg(part));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_FALSE(file.readAll().contains(password.toUtf8())) << part.toStdString();
        }
    }
}

} // namespace
