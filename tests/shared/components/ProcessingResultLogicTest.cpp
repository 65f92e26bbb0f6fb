// The result card's facts and sizes, without widgets: kinds, summaries, preview heights,
// the checkerboard, texts and the background store of file facts and pictures.
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "../ResultTestFiles.h"
#include "core/PdfTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "shared/components/ImageResultSummary.h"
#include "shared/components/PDFResultSummary.h"
#include "shared/components/ProcessingResultKind.h"
#include "shared/components/ProcessingResultLayout.h"
#include "shared/components/ProcessingResultTexts.h"
#include "shared/components/ResultFileFacts.h"
#include "shared/components/ResultFileStore.h"
#include "shared/components/TransparencyCheckerboard.h"

// --- kinds -------------------------------------------------------------------------------

struct KindCase
{
    // Goes into the failure message as well, so a broken row names its file. The paths need not
    // exist, because the kind is judged from the name alone.
    const char *path;
    ProcessingResultKind kind;
    const char *symbol;
};

// An empty fixture whose job is to carry the row type. Each row of the table below runs as its own
// test, so one failing row does not hide the next.
class ResultKinds : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(ResultKinds, ComeFromTheLowerCasedExtension)
{
    // The symbol check on the next line starts from the expected kind, not the computed one. A
    // wrong kind therefore fails here alone and does not drag the symbol check down with it.
    EXPECT_EQ(ProcessingResultKinds::of(QLatin1String(GetParam().path)), GetParam().kind) << GetParam().path;
    EXPECT_EQ(ProcessingResultKinds::tileSymbol(GetParam().kind), QLatin1String(GetParam().symbol));
}

// The last suffix decides: a.pdf.zip is other, not pdf, and README without a suffix is other too.
// WebP and TIFF are pictures but count as other here, so a new image suffix in the kinds changes
// these rows.
INSTANTIATE_TEST_SUITE_P(Table, ResultKinds,
    ::testing::Values(KindCase {"/r/a.jpg", ProcessingResultKind::image, "photo"},
        KindCase {"/r/a.JPEG", ProcessingResultKind::image, "photo"},
        KindCase {"/r/a.png", ProcessingResultKind::image, "photo"},
        KindCase {"/r/a.heic", ProcessingResultKind::image, "photo"},
        KindCase {"/r/IMG_0001.HEIC", ProcessingResultKind::image, "photo"},
        KindCase {"/r/a.gif", ProcessingResultKind::image, "photo"},
        KindCase {"/r/a.pdf", ProcessingResultKind::pdf, "doc.richtext"},
        KindCase {"/r/SCAN.PDF", ProcessingResultKind::pdf, "doc.richtext"},
        KindCase {"/r/a.mp4", ProcessingResultKind::video, "video"},
        KindCase {"/r/a.MOV", ProcessingResultKind::video, "video"},
        KindCase {"/r/a.m4v", ProcessingResultKind::video, "video"},
        KindCase {"/r/a.m4a", ProcessingResultKind::audio, "waveform"},
        KindCase {"/r/a.mp3", ProcessingResultKind::audio, "waveform"},
        KindCase {"/r/a.WAV", ProcessingResultKind::audio, "waveform"},
        KindCase {"/r/a.webp", ProcessingResultKind::other, "doc"},
        KindCase {"/r/a.tiff", ProcessingResultKind::other, "doc"},
        KindCase {"/r/a.zip", ProcessingResultKind::other, "doc"},
        KindCase {"/r/a.txt", ProcessingResultKind::other, "doc"},
        KindCase {"/r/a.pdf.zip", ProcessingResultKind::other, "doc"},
        KindCase {"/r/README", ProcessingResultKind::other, "doc"}));

// --- image summaries ---------------------------------------------------------------------

TEST(ImageResultSummary, ReadsThePixelSizeFromTheHeaderAndTheFileSize)
{
    QTemporaryDir dir;
    for (const auto &[name, size] : {std::pair {"wide.png", QSize(40, 30)}, std::pair {"photo.jpg", QSize(64, 48)},
             std::pair {"SHOUT.PNG", QSize(7, 9)}}) {
        // The files live in the temporary directory and vanish with it at the end of the test, so
        // everything that reads them has to stay inside this scope.
        const QString path = ResultTestFiles::image(dir.filePath(QLatin1String(name)), size);
        const auto summary = ImageResultSummary::read(path);
        // ASSERT rather than EXPECT, because the lines below dereference the optional. It ends the
        // whole test, so the remaining names of the loop are not tried after a failure.
        ASSERT_TRUE(summary.has_value()) << name;
        EXPECT_EQ(summary->pixelWidth, size.width()) << name;
        EXPECT_EQ(summary->pixelHeight, size.height()) << name;
        // The encoder decides how large the file gets, so the expected count is taken from the
        // disk instead of being written down as a number.
        EXPECT_EQ(summary->byteCount, QFile(path).size()) << name;
    }
}

TEST(ImageResultSummary, ReadsGif)
{
    // Qt writes no GIF: a 1 x 1 picture, byte by byte.
    QTemporaryDir dir;
    const QString path = ResultTestFiles::write(dir.filePath(QStringLiteral("dot.gif")),
        QByteArray::fromHex("474946383961010001008000"
                            "00ffffff00000021f90401000000002c00000000010001000002024401003b"));
    const auto summary = ImageResultSummary::read(path);
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->pixelWidth, 1);
    EXPECT_EQ(summary->pixelHeight, 1);
}

TEST(ImageResultSummary, ReadsHeic)
{
    // HEIC writing depends on an installed image plugin. GTEST_SKIP returns from the test, so
    // nothing below runs without the encoder and the run is reported as skipped, not failed.
    if (!QImageWriter::supportedImageFormats().contains("heic"))
        GTEST_SKIP() << "no HEIC encoder on this machine";
    QTemporaryDir dir;
    // The upper-case suffix also covers case handling for the kind and the reader together, the
    // way camera files are often named.
    const QString path = ResultTestFiles::image(dir.filePath(QStringLiteral("IMG_0001.HEIC")), QSize(64, 40));
    EXPECT_EQ(ProcessingResultKinds::of(path), ProcessingResultKind::image);
    const auto summary = ImageResultSummary::read(path);
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->pixelWidth, 64);
    EXPECT_EQ(summary->pixelHeight, 40);
    EXPECT_GT(summary->byteCount, 0);
}

TEST(ImageResultSummary, GivesNothingForFilesThatAreNoReadableImage)
{
    QTemporaryDir dir;
    // Three ways to fail share one answer, an empty optional: no file at all, text behind an image
    // suffix, and a truncated header.
    EXPECT_FALSE(ImageResultSummary::read(dir.filePath(QStringLiteral("missing.png"))).has_value());
    EXPECT_FALSE(
        ImageResultSummary::read(ResultTestFiles::write(dir.filePath(QStringLiteral("text.png")), "no picture"))
            .has_value());
    // A PNG cut off inside its header states no height.
    const QString whole = ResultTestFiles::image(dir.filePath(QStringLiteral("whole.png")), QSize(20, 10));
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Twenty bytes are the 8-byte PNG signature, 4 bytes of chunk length, 4 of chunk type and 4 of
    // width. The cut falls exactly before the height, so the signature still looks like a PNG.
    const QByteArray cut = file.read(20);
    EXPECT_FALSE(
        ImageResultSummary::read(ResultTestFiles::write(dir.filePath(QStringLiteral("cut.png")), cut)).has_value());
}

// --- PDF summaries -----------------------------------------------------------------------

struct PdfCase
{
    const char *name;
    QSizeF size;
    // Raw text added to the page, used here for a crop box entry. Empty means that the page has
    // its plain size and nothing else.
    QByteArray extra;
    int rotate;
    // Height divided by width, so portrait pages lie above 1: a crop box of 300 x 600 gives 2.0, a
    // page of 400 x 200 gives 0.5.
    double ratio;
};

class PdfSummaries : public ::testing::TestWithParam<PdfCase>
{
};

TEST_P(PdfSummaries, TakeTheUnrotatedCropBoxElseTheMediaBox)
{
    QTemporaryDir dir;
    PdfTestSupport::RawPage page;
    page.size = GetParam().size;
    page.extra = GetParam().extra;
    page.rotate = GetParam().rotate;
    // The same page goes in twice, which is where the page count of 2 below comes from.
    const QString path
        = ResultTestFiles::write(dir.filePath(QStringLiteral("doc.pdf")), PdfTestSupport::simplePdf({page, page}));
    const auto summary = PDFResultSummary::read(path);
    ASSERT_TRUE(summary.has_value()) << GetParam().name;
    EXPECT_EQ(summary->pageCount, 2);
    EXPECT_EQ(summary->byteCount, QFile(path).size());
    // The tolerance is tight on purpose of the table: A4 portrait is about 1.4151 and the fallback
    // for empty boxes 1.414. They differ by a little more than 0.001, so one cannot pass for the
    // other.
    EXPECT_NEAR(summary->aspectRatio, GetParam().ratio, 0.001) << GetParam().name;
}

// A page turned by 90 degrees keeps the ratio of its unturned box. An empty crop box falls through
// to the media box (200 / 400 = 0.5), and with both empty the fixed 1.414 remains.
INSTANTIATE_TEST_SUITE_P(Table, PdfSummaries,
    ::testing::Values(PdfCase {"A4 portrait", {595, 842}, {}, 0, 842.0 / 595.0},
        PdfCase {"A4 landscape", {842, 595}, {}, 0, 595.0 / 842.0},
        PdfCase {"rotated page", {595, 842}, {}, 90, 842.0 / 595.0},
        PdfCase {"own crop box", {595, 842}, "/CropBox [0 0 300 600]", 0, 2.0},
        PdfCase {"empty crop box", {400, 200}, "/CropBox [0 0 0 0]", 0, 0.5},
        PdfCase {"both boxes empty", {0, 0}, "/CropBox [0 0 0 0]", 0, 1.414}));

TEST(PDFResultSummary, GivesNothingWithoutPagesOrForADamagedFile)
{
    QTemporaryDir dir;
    // A well-formed document with zero pages counts as unreadable too, so callers with a summary
    // can rely on at least one page.
    EXPECT_FALSE(PDFResultSummary::read(
        ResultTestFiles::write(dir.filePath(QStringLiteral("empty.pdf")), PdfTestSupport::simplePdf({})))
                     .has_value());
    EXPECT_FALSE(
        PDFResultSummary::read(ResultTestFiles::write(dir.filePath(QStringLiteral("bad.pdf")), "%PDF-1.4\ngarbage"))
            .has_value());
    EXPECT_FALSE(PDFResultSummary::read(dir.filePath(QStringLiteral("missing.pdf"))).has_value());
}

// --- heights and choices -----------------------------------------------------------------

struct ImageHeightCase
{
    int width;
    int height;
    double expected;
};

class ImagePreviewHeights : public ::testing::TestWithParam<ImageHeightCase>
{
};

TEST_P(ImagePreviewHeights, FollowTheShapeWithinTheirBounds)
{
    // The third value is the byte count. It stays the same in all rows, since the expected height
    // follows from the two pixel sizes.
    const ImageResultSummary summary {GetParam().width, GetParam().height, 1000};
    EXPECT_NEAR(ProcessingResultLayout::imagePreviewHeight(summary), GetParam().expected, 0.05)
        << GetParam().width << "x" << GetParam().height;
}

// The rows fit 340 times height / width, held to 420..500 for square or tall images and to
// 200..300 for wide ones. So 4000 x 3000 gives 255, while 1000 x 999 would give 339.66 and is cut
// to 300. The jump from there to 420 at an exact square is intended by the table. A width of 0 has
// no ratio and takes 280.
INSTANTIATE_TEST_SUITE_P(Table, ImagePreviewHeights,
    ::testing::Values(ImageHeightCase {1000, 1000, 420}, ImageHeightCase {1000, 3000, 500},
        ImageHeightCase {3000, 1000, 200}, ImageHeightCase {4000, 3000, 255}, ImageHeightCase {1000, 1400, 476},
        ImageHeightCase {1000, 800, 272}, ImageHeightCase {1000, 999, 300}, ImageHeightCase {0, 500, 280}));

// A plain TEST can share the name with the parameterised suite, because those tests are registered
// under the prefix Table/. It takes the same 280 as an image without width.
TEST(ImagePreviewHeights, WithoutASummaryTake280)
{
    EXPECT_EQ(ProcessingResultLayout::imagePreviewHeight(std::nullopt), 280);
}

struct PdfHeightCase
{
    const char *name;
    // Empty stands for a document without a summary, which is different from any ratio a page
    // could have.
    std::optional<double> ratio;
    double expected;
};

class PdfPreviewHeights : public ::testing::TestWithParam<PdfHeightCase>
{
};

TEST_P(PdfPreviewHeights, FollowThePageShape)
{
    std::optional<PDFResultSummary> summary;
    // The summary stays empty unless the row has a ratio, so the first row passes std::nullopt on
    // to the layout.
    if (GetParam().ratio)
        summary = PDFResultSummary {1, 100, *GetParam().ratio};
    EXPECT_NEAR(ProcessingResultLayout::pdfPreviewHeight(summary), GetParam().expected, 0.05) << GetParam().name;
}

// The rows fit 340 times the ratio. No summary counts as 1.414 and gives 480.76; A4 portrait gives
// 481.14, just far enough away for the 0.05 tolerance to tell them apart. Square and tall pages
// are held to 460..520, so a ratio of 3.0 stops at 520. Wide pages do not go below 240: 0.5 would
// give 170.
INSTANTIATE_TEST_SUITE_P(Table, PdfPreviewHeights,
    ::testing::Values(PdfHeightCase {"none", std::nullopt, 480.76}, PdfHeightCase {"A4 portrait", 842.0 / 595.0, 481.1},
        PdfHeightCase {"A4 landscape", 595.0 / 842.0, 240.3}, PdfHeightCase {"twice as wide", 0.5, 240},
        PdfHeightCase {"square", 1.0, 460}, PdfHeightCase {"tall strip", 3.0, 520},
        PdfHeightCase {"slightly wide", 0.9, 306}));

TEST(ResultCardChoices, DocumentsTilesShareAndCompare)
{
    using namespace ProcessingResultLayout;
    const QString png = QStringLiteral("/r/a.png");
    const QString pdf = QStringLiteral("/r/b.PDF");
    const QString zip = QStringLiteral("/r/c.zip");
    const QString mov = QStringLiteral("/r/d.mov");
    const QString wav = QStringLiteral("/r/e.wav");

    // An empty list has no document. One PDF or one file of kind other is enough to make the list
    // a document result, whatever stands beside it; images, video and audio do not count.
    EXPECT_FALSE(hasDocumentResult({}));
    EXPECT_FALSE(hasDocumentResult({png, mov, wav}));
    EXPECT_TRUE(hasDocumentResult({png, pdf}));
    EXPECT_TRUE(hasDocumentResult({zip}));
    EXPECT_TRUE(hasDocumentResult({QStringLiteral("/r/notes.txt")}));

    // The wider tile goes with lists that hold a document, so this choice has to agree with
    // hasDocumentResult.
    EXPECT_EQ(gridTileWidth({png, mov}), 84);
    EXPECT_EQ(gridTileWidth({png, pdf}), 96);

    // The singular title needs exactly one file. An empty list falls on the same side as several
    // files.
    EXPECT_EQ(shareTitleKey({}), QStringLiteral("result.share-all"));
    EXPECT_EQ(shareTitleKey({png}), QStringLiteral("result.share"));
    EXPECT_EQ(shareTitleKey({png, pdf}), QStringLiteral("result.share-all"));

    const std::optional<QString> input = QStringLiteral("/in/original.jpg");
    // Comparing needs one result and one input to set against it. If either is missing, or there
    // are several results, no switch is shown.
    EXPECT_TRUE(showsCompareSwitch({png}, input));
    EXPECT_FALSE(showsCompareSwitch({png}, std::nullopt));
    EXPECT_FALSE(showsCompareSwitch({png, pdf}, input));
    EXPECT_FALSE(showsCompareSwitch({}, input));

    // The flag picks between the result and the input. With the flag set but no input the answer
    // is empty and does not fall back to the result. Lists that do not hold exactly one file have
    // no single preview.
    EXPECT_EQ(singlePreviewPath({png}, input, false), png);
    EXPECT_EQ(singlePreviewPath({png}, input, true), input);
    EXPECT_EQ(singlePreviewPath({png}, std::nullopt, true), std::nullopt);
    EXPECT_EQ(singlePreviewPath({png, pdf}, input, false), std::nullopt);
    EXPECT_EQ(singlePreviewPath({}, input, false), std::nullopt);
}

// --- checkerboard and texts --------------------------------------------------------------

TEST(TransparencyCheckerboard, StartsWhiteAndAlternates)
{
    // Partial squares count as whole ones: 40 / 16 = 2.5 gives three columns and 20 / 16 = 1.25
    // gives two rows, so six squares.
    const auto squares = TransparencyCheckerboard::squares(QSizeF(40, 20));
    ASSERT_EQ(squares.size(), 6);
    const bool expectedWhite[6] = {true, false, true, false, true, false};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(squares[i].isWhite, expectedWhite[i]) << i;
        // Squares come row by row: index 4 is column 1, row 1, at (16, 16). They keep their full
        // size even past the edge, as the third column reaches from 32 to 48, so cutting them to
        // the area is left to painting.
        EXPECT_EQ(squares[i].rect, QRectF((i % 3) * 16, (i / 3) * 16, 16, 16)) << i;
    }
    EXPECT_TRUE(TransparencyCheckerboard::squares(QSizeF(40, 0)).isEmpty());
    EXPECT_TRUE(TransparencyCheckerboard::squares(QSizeF(0, 20)).isEmpty());

    // Painted: the third column is cut at 40 points; the top-left square is white.
    QImage canvas(40, 20, QImage::Format_ARGB32);
    // QImage starts with undefined pixels. A transparent ground is also what lets the alpha check
    // below see that a square which is not white does not cover fully.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    TransparencyCheckerboard::paint(painter, QRectF(0, 0, 40, 20));
    // The painter has to let go of the image before its pixels are read.
    painter.end();
    EXPECT_EQ(canvas.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_LT(canvas.pixelColor(18, 2).alpha(), 255);
    EXPECT_EQ(canvas.pixelColor(39, 2), QColor(Qt::white));
}

TEST(ProcessingResultTexts, BuildFromTheirKeys)
{
    // The index counts from 0 and the text from 1, so index 1 of 3 reads as 2 / 3.
    EXPECT_EQ(ProcessingResultTexts::quickLookEntry(1, 3, QStringLiteral("b.png")), QStringLiteral("2 / 3 · b.png"));
    const QString unknown = AppLocalization::string(QStringLiteral("result.audio-duration-unknown"));
    EXPECT_EQ(ProcessingResultTexts::audioSummary(std::nullopt),
        AppLocalization::format(QStringLiteral("result.audio-summary.format"), {unknown}));
    // A duration that is not finite reads like a missing one, so no infinite number reaches the
    // format text.
    EXPECT_EQ(ProcessingResultTexts::audioSummary(std::numeric_limits<double>::infinity()),
        ProcessingResultTexts::audioSummary(std::nullopt));
    const QString known = ProcessingResultTexts::audioSummary(2.5);
    EXPECT_NE(known, ProcessingResultTexts::audioSummary(std::nullopt));
    EXPECT_TRUE(known.contains(AppLocalization::format(QStringLiteral("result.audio-duration.format"), {2.5})));
    EXPECT_TRUE(ProcessingResultTexts::imageSummary({1200, 800, 48'200}).contains(QStringLiteral("1200")));
    // Kilobytes are counted in thousands: 48,200 bytes give 48 KB, where 1024 would give 47.
    EXPECT_TRUE(ProcessingResultTexts::imageSummary({1200, 800, 48'200}).contains(QStringLiteral("48 KB")));
    EXPECT_EQ(
        ProcessingResultTexts::fileSummary(QStringLiteral("/r/bundle.zip"), 0), QStringLiteral("bundle.zip · 0 KB"));
}

// --- facts and the background store ------------------------------------------------------

TEST(ResultFileFacts, ReadWhatTheKindCallsFor)
{
    QTemporaryDir dir;
    const auto image
        = ResultFileFacts::read(ResultTestFiles::image(dir.filePath(QStringLiteral("a.png")), QSize(30, 20)));
    // The kind decides which optional gets filled. For an image the PDF part stays empty, so
    // readers must check the optional before they use it.
    EXPECT_EQ(image.kind, ProcessingResultKind::image);
    ASSERT_TRUE(image.image.has_value());
    EXPECT_EQ(image.image->pixelWidth, 30);
    EXPECT_FALSE(image.pdf.has_value());

    const auto pdf = ResultFileFacts::read(ResultTestFiles::pdf(dir.filePath(QStringLiteral("b.pdf")), {{595, 842}}));
    ASSERT_TRUE(pdf.pdf.has_value());
    EXPECT_EQ(pdf.pdf->pageCount, 1);

    const auto audio = ResultFileFacts::read(ResultTestFiles::wav(dir.filePath(QStringLiteral("c.wav")), 2.0));
    ASSERT_TRUE(audio.audioDuration.has_value());
    EXPECT_NEAR(*audio.audioDuration, 2.0, 0.01);

    const auto silent
        = ResultFileFacts::read(ResultTestFiles::write(dir.filePath(QStringLiteral("d.mp3")), "not audio"));
    // The suffix makes this an audio file, but its content cannot be read as one. The duration is
    // then empty, which the texts show as unknown.
    EXPECT_FALSE(silent.audioDuration.has_value());
}

TEST(ResultFileStore, ReadsEachFileOncePerModificationTime)
{
    ResultFileStore &store = ResultFileStore::shared();
    QTemporaryDir dir;
    const QString path = ResultTestFiles::image(dir.filePath(QStringLiteral("once.png")), QSize(50, 40));
    // The store is shared by the whole process and other tests may have started jobs already, so
    // the test compares against this count and not against 0.
    const int before = store.startedJobCount();
    QObject context;
    QList<ResultFileFacts> answers;
    store.facts(path, &context, [&](const ResultFileFacts &facts) { answers << facts; });
    store.facts(path, &context, [&](const ResultFileFacts &facts) { answers << facts; });
    // Both wait for the one read, which runs in the background.
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(store.startedJobCount(), before + 1);
    (void)QTest::qWaitFor([&] { return answers.size() == 2; }, 20000);
    // The result of the wait is dropped because this check reports more: after a timeout it shows
    // how many answers did arrive. It also guards the indexing below.
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[0].image->pixelWidth, 50);
    // Known now: answered at once, without another read.
    store.facts(path, &context, [&](const ResultFileFacts &facts) { answers << facts; });
    EXPECT_EQ(answers.size(), 3);
    EXPECT_EQ(store.startedJobCount(), before + 1);

    // A changed file is read again.
    ResultTestFiles::image(path, QSize(80, 60));
    QFile file(path);
    // ReadWrite keeps the content, where WriteOnly alone would truncate the picture just written.
    // The file has to be open for its time to be set.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Both writes can fall within the same tick of the file system clock. Five seconds ahead makes
    // the time surely different, so the store cannot take the old facts for current.
    file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    file.close();
    store.facts(path, &context, [&](const ResultFileFacts &facts) { answers << facts; });
    (void)QTest::qWaitFor([&] { return answers.size() == 4; }, 20000);
    ASSERT_EQ(answers.size(), 4);
    EXPECT_EQ(answers[3].image->pixelWidth, 80);
    EXPECT_EQ(store.startedJobCount(), before + 2);
}

TEST(ResultFileStore, NeverAnswersAContextThatIsGone)
{
    ResultFileStore &store = ResultFileStore::shared();
    QTemporaryDir dir;
    const QString path = ResultTestFiles::pdf(dir.filePath(QStringLiteral("gone.pdf")), {{200, 300}});
    int answered = 0;
    // Held by pointer so that it can be destroyed in the middle of the test, while its request is
    // still open.
    auto context = std::make_unique<QObject>();
    QObject survivor;
    store.facts(path, context.get(), [&](const ResultFileFacts &) { ++answered; });
    // Adding 10 instead of 1 makes the total tell who was answered: 10 is the survivor alone, 11
    // both, 1 the destroyed context alone. It also shows that losing one asker does not cancel the
    // read for another.
    store.facts(path, &survivor, [&](const ResultFileFacts &) { answered += 10; });
    // No events have been processed since the requests, so the context goes away before a
    // background answer can be delivered.
    context.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(store.isIdle()); }, 20000));
    // One more turn of the event loop lets an answer that is still queued arrive, so a wrongly
    // delivered one would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(answered, 10);
}

TEST(ResultFileStore, DrawsPicturesWithinTheirBound)
{
    ResultFileStore &store = ResultFileStore::shared();
    QTemporaryDir dir;
    const QString png = ResultTestFiles::image(dir.filePath(QStringLiteral("big.png")), QSize(2000, 1000), Qt::red);
    const QString pdf = ResultTestFiles::pdf(dir.filePath(QStringLiteral("page.pdf")), {{595, 842}}, Qt::blue);
    const QString other = ResultTestFiles::write(dir.filePath(QStringLiteral("notes.txt")), "text");
    // Images the result kinds do not list still have pictures: a small HEIF, a WebP.
    const QString heif = ResultTestFiles::image(dir.filePath(QStringLiteral("small.heif")), QSize(40, 30), Qt::green);
    const QString webp = ResultTestFiles::image(dir.filePath(QStringLiteral("photo.webp")), QSize(60, 30), Qt::green);
    QObject context;
    QImage picture;
    QImage page;
    // Starts as a real picture, so that isNull below proves the callback ran and handed over a
    // null image. A default QImage would pass without any answer.
    QImage none(1, 1, QImage::Format_RGB32);
    QImage heifPicture;
    QImage webpPicture;
    store.picture(png, QSize(256, 256), &context, [&](const QImage &image) { picture = image; });
    store.picture(pdf, QSize(256, 256), &context, [&](const QImage &image) { page = image; });
    store.picture(other, QSize(256, 256), &context, [&](const QImage &image) { none = image; });
    store.picture(heif, QSize(256, 256), &context, [&](const QImage &image) { heifPicture = image; });
    store.picture(webp, QSize(256, 256), &context, [&](const QImage &image) { webpPicture = image; });
    // The callbacks write to locals by reference, so the test waits for all five requests before
    // it reads them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(store.isIdle()); }, 20000));
    // Pictures smaller than the bound keep their size; they are not scaled up to 256.
    EXPECT_EQ(heifPicture.size(), QSize(40, 30));
    EXPECT_EQ(webpPicture.size(), QSize(60, 30));
    // The longer side is brought to the bound and the shape kept: 2000 x 1000 becomes 256 x 128.
    // For the PDF page the height is the longer side, which leaves a width of about 181, give or
    // take one pixel of rounding.
    EXPECT_EQ(picture.size(), QSize(256, 128));
    EXPECT_EQ(page.height(), 256);
    EXPECT_NEAR(page.width(), 256 * 595.0 / 842.0, 1);
    EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() / 2), QColor(Qt::blue));
    EXPECT_TRUE(none.isNull());

    // The bound is square and follows the longer side in device pixels. The values fit the next
    // power of two, with 128 as the least: 84 x 2.0 = 168 gives 256, 10 gives 128 and 600 gives
    // 1024. Tiles of similar size thus ask for the same picture.
    EXPECT_EQ(ResultFileStore::pictureBound(QSizeF(84, 84), 2.0), QSize(256, 256));
    EXPECT_EQ(ResultFileStore::pictureBound(QSizeF(10, 10), 1.0), QSize(128, 128));
    EXPECT_EQ(ResultFileStore::pictureBound(QSizeF(600, 280), 1.0), QSize(1024, 1024));
}
