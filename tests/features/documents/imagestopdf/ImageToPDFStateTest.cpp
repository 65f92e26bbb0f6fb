// The images-to-PDF screen's state without widgets, over real images, the real PDF engine and a
// real history file.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/documents/imagestopdf/ImageToPDFState.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "support/RaisedErrors.h"
#include "support/ScreenFixture.h"

namespace {

// Drives an ImageToPDFState through its public calls and checks what each run leaves behind: page
// order, result path, raised error and history items. The fixture builds the state on the
// inherited history store, and picture() supplies real PNG files for it. generate() starts a run
// and turns the event loop until the run is over, so the checks after it see a settled state. The
// live output folder is removed before and after each test, which keeps one test's PDFs out of the
// next.
constexpr int imageToPDFStateTimeoutMs = 60000;

class ImageToPDFStateRun : public ScreenFixture
{
protected:
    std::unique_ptr<ImageToPDFState> state;
    // Stays empty until the state raises an error, so an empty value after a run means that
    // nothing was reported.
    std::optional<ProcessingError> failure;

    void SetUp() override
    {
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
        state = std::make_unique<ImageToPDFState>(*m_history);
        onRaisedError(state->errors(), [this](const ProcessingError &error) { failure = error; });
    }
    void TearDown() override
    {
        // Background work must have left the registry before the state goes and the output folder
        // is deleted, because a run still going could write into that folder.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, imageToPDFStateTimeoutMs));
        state.reset();
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
    }
    QString picture(const QString &name, const QSize &size)
    {
        const QString path = m_folder.filePath(name);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    void generate()
    {
        state->generatePDF();
        // Checked before waiting: if the run had not started yet, the wait below would be met at
        // once and the test would look at the state too early.
        ASSERT_TRUE(state->isProcessing());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !state->isProcessing(); }, imageToPDFStateTimeoutMs));
    }
};

} // namespace

TEST_F(ImageToPDFStateRun, BuildsOnePDFInPageOrderAndRecordsIt)
{
    // The names are chosen against the order of insertion: wide goes in first, but "a-tall.png"
    // sorts before "b-wide.png", so sortByName() has to swap them.
    const QString wide = picture(QStringLiteral("b-wide.png"), {60, 30});
    const QString tall = picture(QStringLiteral("a-tall.png"), {30, 60});
    state->replacePages({wide, tall});
    state->sortByName();
    EXPECT_EQ(state->pageList().paths(), (QStringList {tall, wide}));
    // With the original paper and no margin a page takes its size from the image, so 30 by 60
    // pixels must give a page of 30 by 60 points.
    state->setLayout({ImagePDFLayout::Paper::original, 0, ImagePDFQuality::original});

    QSignalSpy ready(state.get(), &ImageToPDFState::resultReady);
    generate();
    ASSERT_FALSE(failure.has_value()) << failure->errorDescription().toStdString();
    ASSERT_TRUE(state->resultPath().has_value());
    EXPECT_EQ(ready.size(), 1);
    const PdfDocument pdf = PdfDocument::open(*state->resultPath());
    ASSERT_EQ(pdf.pageCount(), 2);
    EXPECT_EQ(pdf.page(0).mediaBox.size(), QSizeF(30, 60)) << "one page per image, in page order";
    EXPECT_EQ(pdf.page(1).mediaBox.size(), QSizeF(60, 30));
    ASSERT_EQ(m_history->items().size(), 1);
    EXPECT_EQ(m_history->items().first().filePath, *state->resultPath());
    EXPECT_EQ(m_history->items().first().toolID, ImageToPDFState::toolID());

    // Any change of the pages or the layout drops the result.
    state->reverse();
    EXPECT_FALSE(state->resultPath().has_value());
    EXPECT_EQ(state->pageList().paths(), (QStringList {wide, tall}));
}

TEST_F(ImageToPDFStateRun, AnImageGoneBeforeTheRunFailsItAndRecordsNothing)
{
    const QString kept = picture(QStringLiteral("kept.png"), {20, 20});
    const QString gone = picture(QStringLiteral("gone.png"), {20, 20});
    state->replacePages({kept, gone});
    // The file goes after the list has accepted it, so the failure comes from the run itself and
    // not from adding the page.
    ASSERT_TRUE(QFile::remove(gone));
    generate();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), ProcessingError::Kind::unreadableFile);
    EXPECT_FALSE(state->resultPath().has_value());
    EXPECT_TRUE(m_history->items().isEmpty());

    state->clear();
    EXPECT_TRUE(state->pageList().isEmpty());
    state->generatePDF();
    EXPECT_FALSE(state->isProcessing()) << "nothing to build";
}
