// The signature and watermark screen's state over real PDFs, pictures and a real history file.
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "core/PdfTestSupport.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "features/documents/pdfsignature/PDFSignatureWatermarkState.h"
#include "support/RefusedHistory.h"
#include "support/ScreenFixture.h"

using namespace PdfTestSupport;

namespace {

// Drives the state object without any widgets. Each test gets a fresh state that writes to its own
// "out" folder, apart from the inputs and the history file in the same temporary folder.
class SignatureState : public ScreenFixture
{
protected:
    std::unique_ptr<PDFSignatureWatermarkState> state;

    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(QStringLiteral("out"));
        state = std::make_unique<PDFSignatureWatermarkState>(*m_history, outFolder());
    }

    QString outFolder() const { return m_folder.filePath(QStringLiteral("out")); }

    QString pdf(const QString &name, int pages = 1)
    {
        const QString path = m_folder.filePath(name);
        writeFile(path, markedPagesPdf(pages));
        return path;
    }

    // Lists finished outputs by their name prefix, so other files in the folder do not affect the
    // counts.
    QStringList outputs() const
    {
        return QDir(outFolder()).entryList({QStringLiteral("signed-watermarked-pdf-*")}, QDir::Files);
    }

    void run()
    {
        // The spy has to exist before the run starts, or it could miss the signal. processed also
        // arrives when the run ends with an error, so callers check error() or resultPath()
        // themselves.
        QSignalSpy done(state.get(), &PDFSignatureWatermarkState::processed);
        ASSERT_TRUE(state->processAsync());
        ASSERT_TRUE(done.wait(60000));
    }
};

// The defaults come first, then values outside the range on both sides.
TEST_F(SignatureState, StartsAtItsDefaultsAndClampsWhatARunDraws)
{
    EXPECT_TRUE(state->watermark().isEmpty());
    EXPECT_EQ(state->watermarkPosition(), PDFWatermarkPosition::center);
    EXPECT_EQ(state->watermarkColor(), PDFWatermarkColor::red);
    EXPECT_TRUE(state->repeatsOnEveryPage());
    EXPECT_TRUE(state->signature().isNull());
    EXPECT_FALSE(state->signaturePlacement());
    EXPECT_TRUE(state->signatureOnLastPageOnly());
    EXPECT_EQ(state->watermarkPresets().size(), 4);
    const PDFStampOptions defaults = state->stampOptions();
    EXPECT_DOUBLE_EQ(defaults.opacity, 0.25);
    EXPECT_DOUBLE_EQ(defaults.relativeFontSize, 0.09);
    EXPECT_FALSE(defaults.repeatsSignatureOnEveryPage);

    struct Case
    {
        double opacity, size, drawnOpacity, drawnSize;
    };
    // The limits apply to the options a run draws with: opacity stays within 0.05 to 0.8 and size
    // within 0.03 to 0.16. So 0.9 becomes 0.8, and 0.01 becomes 0.05 as opacity but 0.03 as size.
    for (const Case c : {Case {0.9, 0.2, 0.8, 0.16}, Case {0.01, 0.01, 0.05, 0.03}}) {
        state->setWatermarkOpacity(c.opacity);
        state->setWatermarkSize(c.size);
        EXPECT_DOUBLE_EQ(state->stampOptions().opacity, c.drawnOpacity);
        EXPECT_DOUBLE_EQ(state->stampOptions().relativeFontSize, c.drawnSize);
    }
}

// The state works on its own copy of the first delivered file. A later import replaces the copy
// and clears the result, while watermark and placement stay.
TEST_F(SignatureState, ImportsCopyTheFirstFileAndKeepTheOptions)
{
    const QString upper = pdf(QStringLiteral("X.PDF"));
    const QByteArray before = readFile(upper);
    state->deliverFiles({upper, pdf(QStringLiteral("b.pdf")), pdf(QStringLiteral("c.pdf"))});
    const QString copy = state->inputPath();
    EXPECT_TRUE(QFileInfo(copy).fileName().startsWith(QStringLiteral("stamp-source-")));
    // The source is named X.PDF, so the copy gets a lower-case ending whatever the original had.
    EXPECT_TRUE(copy.endsWith(QStringLiteral(".pdf")));
    EXPECT_EQ(readFile(copy), before);
    EXPECT_EQ(readFile(upper), before);
    // Masks out the read bits for group and others; neither may be set on the copy.
    EXPECT_EQ(QFileInfo(copy).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    state->setWatermark(QStringLiteral("DRAFT"));
    state->setSignaturePlacement(SignatureRelativePlacement {0.5, 0.5, 0.3});
    run();
    ASSERT_FALSE(state->resultPath().isEmpty());
    state->importPDF(pdf(QStringLiteral("second.pdf"), 2));
    EXPECT_NE(state->inputPath(), copy);
    EXPECT_TRUE(state->resultPath().isEmpty());
    EXPECT_EQ(state->watermark(), QStringLiteral("DRAFT"));
    EXPECT_TRUE(state->signaturePlacement());

    state->importPDF(m_folder.filePath(QStringLiteral("missing.pdf")));
    ASSERT_TRUE(state->error());
    EXPECT_EQ(state->error()->kind(), ProcessingError::Kind::unreadableFile);
    // The failed import reports its error but leaves the earlier input in place. Cancelling the
    // importer then clears the error.
    EXPECT_FALSE(state->inputPath().isEmpty());
    state->importerCancelled();
    EXPECT_FALSE(state->error());
}

TEST_F(SignatureState, RunsRecordEachOutputAndARefusedRecordLeavesItsFileUnshown)
{
    EXPECT_FALSE(state->processAsync());
    state->importPDF(pdf(QStringLiteral("a.pdf")));
    QSignalSpy done(state.get(), &PDFSignatureWatermarkState::processed);
    ASSERT_TRUE(state->processAsync());
    // The first run is still going, because no events have been handled since it started, so a
    // second start is refused.
    EXPECT_FALSE(state->processAsync());
    ASSERT_TRUE(done.wait(60000));
    const QString first = state->resultPath();
    run();
    // The same input run twice gives two files; the later run does not overwrite the earlier one.
    EXPECT_NE(state->resultPath(), first);
    EXPECT_EQ(outputs().size(), 2);
    const QList<ProcessedItem> items = m_history->items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.first().toolID, PDFSignatureWatermarkState::toolID());

    const QString shown = state->resultPath();
    // From here on the history file refuses new records, while writing the output still works.
    refuseHistoryWrites(m_folder.filePath(QStringLiteral("history.sqlite")));
    run();
    ASSERT_TRUE(state->error());
    EXPECT_EQ(state->error()->errorDescription(), RunCompletion::recordFailed().errorDescription());
    EXPECT_EQ(state->resultPath(), shown);
    // The third file stays on disk, but the shown result is still the second one, since a result
    // is shown only once it has been recorded.
    EXPECT_EQ(outputs().size(), 3);
}

TEST_F(SignatureState, PicturesBecomeTheSignatureOnlyWhenTheyDecode)
{
    // The name ends in .png but the content is text, so the decoding has to decide and not the
    // ending.
    const QString notPicture = m_folder.filePath(QStringLiteral("note.png"));
    writeFile(notPicture, "not a picture");
    state->loadStampPicture(notPicture);
    EXPECT_TRUE(state->signature().isNull());
    EXPECT_FALSE(state->stampPickerItem());
    EXPECT_EQ(state->haptics().total(), 0);

    const QString picture = m_folder.filePath(QStringLiteral("stamp.png"));
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));
    state->loadStampPicture(picture);
    EXPECT_EQ(state->signature().size(), QSize(40, 20));
    // The picked item is cleared after a success just as after the failure above.
    EXPECT_FALSE(state->stampPickerItem());
    EXPECT_EQ(state->haptics().count(HapticFeedback::Event::medium), 1);
    state->applyLastSignature(image);
    // Reusing a signature gives a light tap and loading a picture a medium one; the unreadable
    // picture gave none.
    EXPECT_EQ(state->haptics().count(HapticFeedback::Event::light), 1);
}

} // namespace
