/*
 * Converts small made-up PDFs to JPG or PNG and checks the files written, their names and pixel
 * sizes, the errors thrown and what is left on disk. The option, size and stem tests call static
 * functions directly. The fixture tests write a PDF to an input folder, call render() and read the
 * result back with QImage, QImageReader, unzip or zipinfo. Some state is shared by the whole
 * process, such as TMPDIR, the live export folder and the renderer's counters, so tests take a
 * reading before a run and compare it afterwards. The heaviest tests run again in a child process
 * under a limit.
 */
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include "core/PdfTestSupport.h"
#include "core/PdfToolsTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/archive/ArchiveError.h"
#include "core/services/archive/ArchiveService.h"
#include "core/services/files/FileExportService.h"
#include "core/services/pdf/PDFPasswordService.h"
#include "core/services/pdf/PDFToImagesOutputDPI.h"
#include "core/services/pdf/PDFToImagesOutputFormat.h"
#include "core/services/pdf/PDFToImagesService.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/JpegDecoder.h"
#include "platform/pdf/PdfPageRenderer.h"
#include "platform/threading/CancellationToken.h"
#include "support/DeclaredJpeg.h"
#include "support/LimitedRerun.h"
#include "support/TestEnvironment.h"
#include "support/UuidPattern.h"

using namespace PdfTestSupport;
using namespace PdfToolsTestSupport;

namespace {

// Anchors the pattern at both ends, so a name with anything before or after the expected parts
// fails. The pattern is not escaped here: callers write a literal dot as "\\.", and stems put into
// it must hold no regular expression characters.
bool matches(const QString &pattern, const QString &text)
{
    return QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$")).match(text).hasMatch();
}

// The work folders of this process's runs that still exist.
QStringList workFolders()
{
    // Gives bare folder names, not paths, and an empty list when there is no scratch root. An
    // empty list alone therefore proves little, which is why callers compare it with a reading
    // taken before the run.
    const auto root = ScratchSpace::userRoot();
    return root ? QDir(*root).entryList({QStringLiteral("pdf2img-*")}, QDir::Dirs | QDir::Hidden) : QStringList();
}

// The names in an archive, as unzip lists them.
QStringList zipEntries(const QString &path)
{
    // The -Z1 option prints one bare name per line, without header or totals. Skipping empty parts
    // drops the piece after the last line break.
    const ProgramResult listed = run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path});
    QStringList names = listed.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorting makes the comparison independent of the order inside the archive. It also lets
    // last() find the highest page, since page numbers are padded with zeros.
    names.sort();
    return names;
}

// The images of an archive, by name.
QMap<QString, QImage> zipImages(const QString &path)
{
    // Extraction goes to a temporary exporter of its own, so the unpacked pictures never show up
    // in the export folder that the tests list.
    const ArchiveService archives(FileExportService::makeTemporary());
    const QString folder = archives.extract(path);
    QMap<QString, QImage> images;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        images.insert(name, QImage(QDir(folder).filePath(name)));
    // The pictures are already decoded into memory here, so the folder can go. An entry that could
    // not be decoded stays in the map as a null image and then fails the callers' size checks.
    QDir(archives.exporter().directoryPath()).removeRecursively();
    return images;
}

// Gives each test its own inputs, export folder and temporary folder. GoogleTest builds the
// members before SetUp() and destroys them after TearDown(), so the folder that TMPDIR names
// exists for as long as the variable points to it.
class PDFToImagesServiceTest : public ::testing::Test
{
protected:
    // Work folders go under the scratch root of the temporary folder: a
    // temporary folder of this test's own keeps other test programs running
    // at the same time out of the checks on them.
    void SetUp() override
    {
        m_savedTemporaryFolder = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_temporaryFolder.path()));
    }
    void TearDown() override
    {
        // A null array means TMPDIR was not set at all, while an empty one means it was set to
        // nothing. Testing isNull() restores either state exactly.
        if (m_savedTemporaryFolder.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedTemporaryFolder);
    }

    QString input(const QString &name, const QByteArray &data) const
    {
        const QString path = m_inputs.filePath(name);
        writeFile(path, data);
        return path;
    }
    const QString &exportFolder() const { return m_exporter.directoryPath(); }
    PDFToImagesService service() const { return PDFToImagesService(m_exporter); }

    // Checks the kind of error and also that the failed run left no trace. The export folder has
    // to be completely empty afterwards, so a test must remove its earlier results before calling
    // this. An exception of another type is not caught and fails the test through GoogleTest.
    void expectError(ProcessingError::Kind kind, const QString &path, int dpi = 150,
        PDFToImagesOutputFormat format = PDFToImagesOutputFormat::jpg) const
    {
        const QStringList foldersBefore = workFolders();
        try {
            service().render(path, format, dpi);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), kind) << path.toStdString() << ": " << error.what();
        }
        EXPECT_EQ(entriesIn(exportFolder()), QStringList()) << path.toStdString();
        EXPECT_EQ(workFolders(), foldersBefore);
    }

    QTemporaryDir m_temporaryFolder {TestEnvironment::rootPath() + QStringLiteral("/images-temporary-XXXXXX")};
    QByteArray m_savedTemporaryFolder;
    QTemporaryDir m_inputs {TestEnvironment::rootPath() + QStringLiteral("/images-inputs-XXXXXX")};
    // Built before SetUp() changes TMPDIR, so this folder is chosen under the previous setting.
    FileExportService m_exporter = FileExportService::makeTemporary();
};

// Pins the texts and numbers of the choices and the order in which they are listed. Raw values and
// file extensions differ only in case, and the lookup is case-sensitive: "JPG" is found, "jpg" is
// not.
TEST(PDFToImagesOptionsTest, FormatsAndResolutionsCarryTheirValues)
{
    ASSERT_EQ(PDFToImagesOutputFormats::allCases(),
        (QList<PDFToImagesOutputFormat> {PDFToImagesOutputFormat::jpg, PDFToImagesOutputFormat::png}));
    const struct
    {
        PDFToImagesOutputFormat format;
        const char *raw;
        const char *extension;
    } formats[] = {{PDFToImagesOutputFormat::jpg, "JPG", "jpg"}, {PDFToImagesOutputFormat::png, "PNG", "png"}};
    for (const auto &c : formats) {
        EXPECT_EQ(PDFToImagesOutputFormats::rawValue(c.format), QLatin1String(c.raw));
        EXPECT_EQ(PDFToImagesOutputFormats::fromRawValue(QLatin1String(c.raw)), c.format);
        EXPECT_EQ(PDFToImagesOutputFormats::fileExtension(c.format), QLatin1String(c.extension));
    }
    EXPECT_FALSE(PDFToImagesOutputFormats::fromRawValue(QStringLiteral("jpg")));

    ASSERT_EQ(PDFToImagesOutputDPIs::allCases(),
        (QList<PDFToImagesOutputDPI> {PDFToImagesOutputDPI::standard, PDFToImagesOutputDPI::high}));
    EXPECT_EQ(PDFToImagesOutputDPIs::rawValue(PDFToImagesOutputDPI::standard), 150);
    EXPECT_EQ(PDFToImagesOutputDPIs::rawValue(PDFToImagesOutputDPI::high), 300);
    EXPECT_EQ(PDFToImagesOutputDPIs::fromRawValue(300), PDFToImagesOutputDPI::high);
    // 200 is not one of the offered choices, although render() and pixelSize() take a plain int
    // and also work with other values, such as 72 in the tests below.
    EXPECT_FALSE(PDFToImagesOutputDPIs::fromRawValue(200));
}

// One page size in points, 1/72 inch each, with the pixels expected at both offered resolutions.
// The size test and the rendering test share the table, so the formula and the written pictures
// are held to the same numbers.
struct SizeCase
{
    QSizeF points;
    QSize at150;
    QSize at300;
};

// Pixels are points * dpi / 72, rounded: 595 at 150 gives 1239.6, so 1240. When the longer side
// would pass 4096, it becomes 4096 and the other side shrinks in proportion: 842 x 1191 at 300
// would be 3508 x 4963, so the width becomes 842 * 4096 / 1191 = 2895.7, or 2896. No side drops
// below 1: a width of 0.2 at 150 gives 0.42, which would round to 0.
const SizeCase workedSizes[] = {
    {{595, 842}, {1240, 1754}, {2479, 3508}},
    {{612, 792}, {1275, 1650}, {2550, 3300}},
    {{842, 1191}, {1754, 2481}, {2896, 4096}},
    {{2000, 100}, {4096, 205}, {4096, 205}},
    {{0.2, 500}, {1, 1042}, {1, 2083}},
};

TEST(PDFToImagesSizeTest, PixelSizesFollowTheResolutionUnderTheCap)
{
    for (const SizeCase &c : workedSizes) {
        EXPECT_EQ(PDFToImagesService::pixelSize(c.points, 150), c.at150) << c.points.width();
        EXPECT_EQ(PDFToImagesService::pixelSize(c.points, 300), c.at300) << c.points.width();
    }
    // Edges of the same rule. At 72 dpi a point is a pixel, so 4096 fits the cap exactly and
    // stays. An empty page still gives 1 x 1. For 100 x 30000 at 150 the height is capped and the
    // width becomes 100 * 4096 / 30000 = 13.65, so 14.
    const struct
    {
        QSizeF points;
        int dpi;
        QSize pixels;
    } more[] = {
        {{72, 72}, 72, {72, 72}},
        {{0, 0}, 300, {1, 1}},
        {{100, 30000}, 150, {14, 4096}},
        {{4096, 4096}, 72, {4096, 4096}},
        {{0.3, 0.3}, 300, {1, 1}},
    };
    for (const auto &c : more)
        EXPECT_EQ(PDFToImagesService::pixelSize(c.points, c.dpi), c.pixels) << c.points.width();
}

TEST(PDFToImagesSizeTest, NamesComeFromTheInputStem)
{
    // Only the last extension is removed, whatever its case, so "report.final.pdf" keeps its inner
    // dot. A name that is nothing but ".pdf" is kept whole, because cutting it would leave an
    // empty stem.
    const struct
    {
        const char16_t *path;
        const char16_t *stem;
    } cases[] = {
        {u"/tmp/report.pdf", u"report"},
        {u"/tmp/report.final.pdf", u"report.final"},
        {u"/tmp/报告 2024.PDF", u"报告 2024"},
        {u"/tmp/noextension", u"noextension"},
        {u"/tmp/.pdf", u".pdf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PDFToImagesService::stem(QString::fromUtf16(c.path)), QString::fromUtf16(c.stem));
    // The page index counts from 0 and the number in the name from 1, padded to three digits:
    // index 0 gives 001 and index 49 gives 050.
    EXPECT_EQ(PDFToImagesService::pageImageName(QStringLiteral("report"), 0, PDFToImagesOutputFormat::jpg),
        QStringLiteral("report-001.jpg"));
    EXPECT_EQ(PDFToImagesService::pageImageName(QStringLiteral("a.b"), 49, PDFToImagesOutputFormat::png),
        QStringLiteral("a.b-050.png"));
}

// The limit is counted in encoded bytes, not characters. The character used here takes 3 bytes in
// UTF-8, so 80 of them make 240; a dash, a 36-character UUID and ".jpg" add 41 and bring the name
// to 281, above the usual 255 bytes for a file name.
TEST_F(PDFToImagesServiceTest, ALongFileNameIsShortenedToFit)
{
    // 240 bytes of stem: the file itself is allowed, "<stem>-<UUID>.jpg" would not be.
    const QString longStem = QString(80, QChar(0x62A5));
    const QByteArray onePage = sizedPagesPdf({{200, 100}});
    const QByteArray twoPages = sizedPagesPdf({{200, 100}, {100, 200}});
    for (const QString &name : {longStem, QString(100, u'a') + QString::fromUtf16(u"\U0001F4C4").repeated(30)}) {
        const QString stem = PDFToImagesService::stem(name + QStringLiteral(".pdf"));
        EXPECT_LE(QFile::encodeName(stem).size(), PDFToImagesService::maximumStemBytes);
        // The cut falls between characters, and one character takes at most 4 bytes, so at most 3
        // bytes of the allowance may stay unused. A stem cut shorter than needed fails here.
        EXPECT_GT(QFile::encodeName(stem).size(), PDFToImagesService::maximumStemBytes - 4);
        EXPECT_TRUE(name.startsWith(stem));
        // U+1F4C4 is stored as two UTF-16 units. A cut between them would leave half a character
        // at the end, which has no valid UTF-8 form.
        EXPECT_FALSE(stem.back().isHighSurrogate());
    }
    const QString stem = PDFToImagesService::stem(longStem + QStringLiteral(".pdf"));
    const QString single
        = service().render(input(longStem + QStringLiteral(".pdf"), onePage), PDFToImagesOutputFormat::png, 150);
    EXPECT_TRUE(
        matches(stem + QStringLiteral("-") + uuidPattern + QStringLiteral("\\.png"), QFileInfo(single).fileName()));
    // The "-2" lies beyond the cut, so this input gets the same stem as the first one. The UUID
    // keeps the two results apart, and the entries inside the archive use the shortened stem too.
    const QString archive
        = service().render(input(longStem + QStringLiteral("-2.pdf"), twoPages), PDFToImagesOutputFormat::jpg, 150);
    EXPECT_TRUE(
        matches(stem + QStringLiteral("-") + uuidPattern + QStringLiteral("\\.zip"), QFileInfo(archive).fileName()));
    EXPECT_EQ(
        zipEntries(archive), (QStringList {stem + QStringLiteral("-001.jpg"), stem + QStringLiteral("-002.jpg")}));
}

// Draws every row of the table as one document, in both formats and at both resolutions, and finds
// each page in the archive by its expected name. The map is thus checked by name and not by
// position.
TEST_F(PDFToImagesServiceTest, RenderedPagesHaveTheWorkedSizes)
{
    QList<QSizeF> sizes;
    for (const SizeCase &c : workedSizes)
        sizes << c.points;
    const QString path = input(QStringLiteral("sizes.pdf"), sizedPagesPdf(sizes));
    for (const PDFToImagesOutputFormat format : PDFToImagesOutputFormats::allCases()) {
        for (const int dpi : {150, 300}) {
            const QString result = service().render(path, format, dpi);
            EXPECT_TRUE(matches(
                QStringLiteral("sizes-") + uuidPattern + QStringLiteral("\\.zip"), QFileInfo(result).fileName()));
            const QMap<QString, QImage> images = zipImages(result);
            ASSERT_EQ(images.size(), qsizetype(std::size(workedSizes)));
            int index = 0;
            for (const SizeCase &c : workedSizes) {
                const QString name = PDFToImagesService::pageImageName(QStringLiteral("sizes"), index++, format);
                ASSERT_TRUE(images.contains(name)) << name.toStdString();
                const QImage image = images.value(name);
                EXPECT_EQ(image.size(), dpi == 150 ? c.at150 : c.at300) << name.toStdString() << " at " << dpi;
                // The density tag prints the picture at the page's own size.
                const double longestPoints = std::max(c.points.width(), c.points.height());
                const int longestPixels = std::max(image.width(), image.height());
                // Stops the test before a missing density would cause a division by zero below.
                ASSERT_GT(image.dotsPerMeterY(), 0);
                // Dots per metre times 0.0254 gives dots per inch, and pixels divided by that and
                // multiplied by 72 gives points again. A capped page must carry a lower density
                // than was asked for: 1191 points drawn as 4096 pixels need about 248 dpi, not
                // 300. The longer side is used because rounding spoils tiny ones: a width of 0.2
                // points becomes one pixel, which is 0.48 points at 150 dpi.
                EXPECT_NEAR(longestPixels / (image.dotsPerMeterY() * 0.0254) * 72, longestPoints, longestPoints * 0.01)
                    << name.toStdString() << " at " << dpi;
                EXPECT_EQ(image.dotsPerMeterX(), image.dotsPerMeterY());
            }
        }
    }
}

// A single page comes out as a plain picture, not as an archive. The untouched right half has to
// be white in both formats, so the background must be filled in by the renderer and may not stay
// transparent.
TEST_F(PDFToImagesServiceTest, OnePageGivesOneImageOnWhite)
{
    RawPage page;
    page.size = QSizeF(300, 200);
    // Black on the left half, nothing on the right half, a red square annotation bottom right.
    page.content = "0 g 0 0 150 200 re f";
    page.redSquares << QRectF(250, 0, 50, 50);
    const QString path = input(QStringLiteral("report.pdf"), simplePdf({page}));
    const QStringList foldersBefore = workFolders();
    for (const PDFToImagesOutputFormat format : PDFToImagesOutputFormats::allCases()) {
        const QString extension = PDFToImagesOutputFormats::fileExtension(format);
        const QString result = service().render(path, format, 150);
        EXPECT_TRUE(matches(
            QStringLiteral("report-") + uuidPattern + QStringLiteral("\\.") + extension, QFileInfo(result).fileName()))
            << result.toStdString();
        EXPECT_EQ(QDir::cleanPath(QFileInfo(result).absolutePath()), QDir::cleanPath(exportFolder()));
        QImageReader reader(result);
        EXPECT_EQ(reader.format(), format == PDFToImagesOutputFormat::jpg ? QByteArray("jpeg") : QByteArray("png"));
        const QImage image = reader.read();
        // 300 points at 150 dpi are 625 pixels; 200 points are 416.7, rounded to 417.
        ASSERT_EQ(image.size(), QSize(625, 417));
        EXPECT_FALSE(image.hasAlphaChannel());
        EXPECT_TRUE(near(averageColor(image, 0.05, 0.1, 0.3, 0.8), Qt::black, 8));
        EXPECT_TRUE(near(averageColor(image, 0.6, 0.1, 0.2, 0.5), Qt::white, 8));
        // PDF coordinates start at the bottom left. The square from x 250 to 300 and y 0 to 50
        // therefore covers the last sixth of the width and the lowest quarter of the height, and
        // the sample lies inside it. It shows that annotations are drawn along with the page
        // content.
        EXPECT_TRUE(near(averageColor(image, 0.86, 0.8, 0.1, 0.15), Qt::red, 30));
    }
    EXPECT_EQ(entriesIn(exportFolder()).size(), 2);
    EXPECT_EQ(workFolders(), foldersBefore);
}

TEST_F(PDFToImagesServiceTest, SeveralPagesGiveOneStoredArchive)
{
    const QString path = input(QStringLiteral("report.pdf"), sizedPagesPdf({{595, 842}, {842, 595}}));
    const QStringList foldersBefore = workFolders();
    const QString result = service().render(path, PDFToImagesOutputFormat::jpg, 150);
    EXPECT_TRUE(
        matches(QStringLiteral("report-") + uuidPattern + QStringLiteral("\\.zip"), QFileInfo(result).fileName()))
        << result.toStdString();
    // The archive is the only thing in the export folder: the single page pictures may not be left
    // beside it.
    EXPECT_EQ(entriesIn(exportFolder()), QStringList {QFileInfo(result).fileName()});
    EXPECT_EQ(workFolders(), foldersBefore);

    const ProgramResult test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), result});
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
    EXPECT_TRUE(test.output.contains(QStringLiteral("No errors detected"))) << test.output.toStdString();
    EXPECT_EQ(zipEntries(result), (QStringList {QStringLiteral("report-001.jpg"), QStringLiteral("report-002.jpg")}));
    const ProgramResult details = run(QStringLiteral("zipinfo"), {result});
    // In its listing zipinfo writes "stor" for an entry kept without compression, so both pages
    // must be stored as they are.
    EXPECT_EQ(details.output.count(QStringLiteral(" stor ")), 2) << details.output.toStdString();

    const QMap<QString, QImage> images = zipImages(result);
    EXPECT_EQ(images.value(QStringLiteral("report-001.jpg")).size(), QSize(1240, 1754));
    EXPECT_EQ(images.value(QStringLiteral("report-002.jpg")).size(), QSize(1754, 1240));
}

// The picture has the size a viewer shows, with crop box and rotation applied. The crop box from
// 50 to 350 and 50 to 250 is 300 x 200 points, hence 625 x 417. A box without width is ignored in
// favour of the full 300 x 600 page. A quarter turn swaps the sides, so 200 x 400 gives 833 x 417,
// while a half turn keeps them.
TEST_F(PDFToImagesServiceTest, PagesAreSizedAsDisplayed)
{
    const auto pageWith = [](QSizeF size, int rotate, QByteArray extra) {
        RawPage page;
        page.size = size;
        page.rotate = rotate;
        page.extra = std::move(extra);
        page.content
            = "0.5 g 0 0 " + QByteArray::number(size.width()) + " " + QByteArray::number(size.height()) + " re f";
        return page;
    };
    const struct
    {
        const char *label;
        RawPage page;
        QSize pixels;
    } cases[] = {
        {"crop box", pageWith({595, 842}, 0, "/CropBox [50 50 350 250]"), {625, 417}},
        {"crop box without width", pageWith({300, 600}, 0, "/CropBox [50 50 50 250]"), {625, 1250}},
        {"turned a quarter", pageWith({200, 400}, 90, {}), {833, 417}},
        {"turned half", pageWith({200, 400}, 180, {}), {417, 833}},
    };
    for (const auto &c : cases) {
        const QString path = input(QStringLiteral("page.pdf"), simplePdf({c.page}));
        const QString result = service().render(path, PDFToImagesOutputFormat::png, 150);
        EXPECT_EQ(QImage(result).size(), c.pixels) << c.label;
        QFile::remove(result);
    }
}

TEST_F(PDFToImagesServiceTest, FiftyPagesAreRenderedAndFiftyOneRefusedBeforeAnythingIsWritten)
{
    const QString fifty = input(QStringLiteral("fifty.pdf"), sizedPagesPdf(QList<QSizeF>(50, QSizeF(36, 36))));
    const QString result = service().render(fifty, PDFToImagesOutputFormat::png, 72);
    EXPECT_EQ(zipEntries(result).size(), 50);
    EXPECT_EQ(zipEntries(result).last(), QStringLiteral("fifty-050.png"));
    // expectError() requires an empty export folder, so the archive has to go first.
    QFile::remove(result);

    const QString fiftyOne = input(QStringLiteral("fifty-one.pdf"), sizedPagesPdf(QList<QSizeF>(51, QSizeF(36, 36))));
    expectError(ProcessingError::Kind::tooManyPages, fiftyOne);

    // The live export folder is not even looked up.
    const QString live = FileExportService::liveDirectoryPath();
    // The folder is removed first, so if it exists afterwards the refused run must have created
    // it. The path is read once beforehand, so the final check does not have to ask the service
    // for it again.
    QDir(live).removeRecursively();
    try {
        PDFToImagesService().render(fiftyOne, PDFToImagesOutputFormat::jpg, 300);
        ADD_FAILURE() << "no error";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::tooManyPages);
    }
    EXPECT_FALSE(QFileInfo::exists(live));
}

// A service built without an exporter writes to the live folder instead of the fixture's own. That
// folder outlives the test, so the result is removed by hand.
TEST_F(PDFToImagesServiceTest, TheLiveExportFolderIsUsedByDefault)
{
    const QString path = input(QStringLiteral("live.pdf"), sizedPagesPdf({{100, 100}}));
    const QString result = PDFToImagesService().render(path, PDFToImagesOutputFormat::jpg, 150);
    EXPECT_EQ(
        QDir::cleanPath(QFileInfo(result).absolutePath()), QDir::cleanPath(FileExportService::liveDirectoryPath()));
    EXPECT_EQ(QImage(result).size(), QSize(208, 208));
    QFile::remove(result);
}

TEST_F(PDFToImagesServiceTest, UnusableInputsFailWithoutWritingAnything)
{
    // The protected copy is written below the input folder. In the export folder it would break
    // the check that nothing was left there.
    const QString plain = input(QStringLiteral("plain.pdf"), sizedPagesPdf({{100, 100}}));
    const QString locked = PDFPasswordService(FileExportService(m_inputs.filePath(QStringLiteral("locked"))))
                               .protect(plain, QStringLiteral("pw"));
    const QString noPages = input(QStringLiteral("empty.pdf"), simplePdf({}));
    const QString damaged = input(QStringLiteral("damaged.pdf"), QByteArray("%PDF-1.4\nnothing here\n"));
    const QString text = input(QStringLiteral("text.pdf"), QByteArray("just some text"));

    // A missing file, a damaged one, plain text and a document without pages all count as an
    // invalid PDF, whereas a password gives invalidOperation. The last rows use a readable file,
    // so only the resolution can be the cause of the error.
    const struct
    {
        QString path;
        int dpi;
        ProcessingError::Kind kind;
    } cases[] = {
        {damaged, 150, ProcessingError::Kind::invalidPDF},
        {text, 150, ProcessingError::Kind::invalidPDF},
        {m_inputs.filePath(QStringLiteral("missing.pdf")), 150, ProcessingError::Kind::invalidPDF},
        {noPages, 150, ProcessingError::Kind::invalidPDF},
        {locked, 150, ProcessingError::Kind::invalidOperation},
        {plain, 0, ProcessingError::Kind::invalidImageDimensions},
        {plain, -150, ProcessingError::Kind::invalidImageDimensions},
    };
    for (const auto &c : cases)
        expectError(c.kind, c.path, c.dpi);
}

// Both ways of stopping halfway must clean up: a write that fails and a cancel between pages.
// Noisy pictures are used because they compress badly and keep the page images above the file size
// limit.
TEST_F(PDFToImagesServiceTest, AFullDiskOrACancelLeavesNoFileAndNoWorkFolder)
{
    QList<RawPage> pages;
    for (quint32 seed = 1; seed <= 3; ++seed) {
        RawPage page;
        page.jpeg = jpegBytes(noisyPhoto(QSize(400, 400), seed), 90);
        // An image in PDF is drawn on a square of 1 x 1; this matrix stretches it to 595 x 842
        // points.
        page.content = "q 595 0 0 842 0 0 cm /Im0 Do Q";
        pages << page;
    }
    const QString path = input(QStringLiteral("photos.pdf"), simplePdf(pages));
    const QStringList foldersBefore = workFolders();
    {
        // Every page image is far larger than this.
        const FileSizeLimit limit(20000);
        expectError(ProcessingError::Kind::unableToWrite, path, 300, PDFToImagesOutputFormat::png);
    }

    CancellationToken token;
    int pagesDone = 0;
    try {
        service().render(
            path, PDFToImagesOutputFormat::jpg, 150,
            [&](int done, int count) {
                // Cancelling after the second of three pages leaves pagesDone at 2 only if no
                // third page is reported. The token is checked by the run itself, which ends with
                // CancellationError and not with a ProcessingError.
                pagesDone = done;
                EXPECT_EQ(count, 3);
                // The folder the checks look at is the one the run works in.
                EXPECT_EQ(workFolders().size(), foldersBefore.size() + 1);
                if (done == 2)
                    token.cancel();
            },
            token);
        ADD_FAILURE() << "not cancelled";
    } catch (const CancellationError &) { }
    EXPECT_EQ(pagesDone, 2);
    EXPECT_EQ(entriesIn(exportFolder()), QStringList());
    EXPECT_EQ(workFolders(), foldersBefore);
}

// Checks which of two ways a page holding a single JPEG is drawn, and that the result looks like
// the renderer's own picture either way. The 800 x 1100 source is enlarged at 150 dpi, to 833 x
// 1146, and reduced at 72 dpi, to 400 x 550.
TEST_F(PDFToImagesServiceTest, APageOfOneJpegLooksAsQtPdfDrawsIt)
{
    const RawPage whole = imagePage(QSizeF(400, 550), jpegBytes(smoothPicture(QSize(800, 1100)), 95));
    // Placed as image-to-PDF tools place a picture a little narrower than the page.
    RawPage inset = whole;
    // 399.9 points wide and shifted by 0.05, so a strip of 0.05 points stays free on the left and
    // on the right of the 400 point page.
    inset.content = "q 399.9 0 0 550 0.05 0 cm /Im0 Do Q";
    const struct
    {
        const char *name;
        RawPage page;
        int dpi;
        QSize pixels;
        // Enlarging a picture that leaves a sliver of paper is left to Qt Pdf.
        bool byQtPdf;
    } cases[] = {
        {"over the whole page, enlarged", whole, 150, {833, 1146}, false},
        {"a little inside, reduced", inset, 72, {400, 550}, false},
        {"a little inside, enlarged", inset, 150, {833, 1146}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = input(QStringLiteral("one-jpeg.pdf"), simplePdf({c.page}));
        for (const PDFToImagesOutputFormat format : PDFToImagesOutputFormats::allCases()) {
            const qint64 drawnBefore = PdfPageRenderer::pagesDrawnByQtPdf();
            const QImage ours(service().render(path, format, c.dpi));
            // The counter runs for the whole process, so only the difference means anything. It
            // has to be read before the comparison below, which draws the page again.
            EXPECT_EQ(PdfPageRenderer::pagesDrawnByQtPdf() - drawnBefore, c.byQtPdf ? 1 : 0);
            ASSERT_EQ(ours.size(), c.pixels);
            EXPECT_LT(meanDifference(ours, PdfPageRenderer(path).render(0, ours.size())), 3.0);
        }
    }
}

TEST_F(PDFToImagesServiceTest, ProgressiveJpegPagesAreDecodedWithinBounds)
{
    // The parent only starts this same test in a child process and returns; the body below runs in
    // the child. The cast matters, since 2 << 30 does not fit a 32-bit int.
    if (!LimitedRerun::inChild()) {
        LimitedRerun::expectPassing(rlim_t(2) << 30, 120);
        return;
    }
    // libjpeg holds the coefficients of a whole progressive image, whatever the output's size,
    // and Qt Pdf the whole picture: 3.2 GB for these two, which are refused before any renderer
    // sees them; 200 MB for each of the others, of which the queue's budget holds one at a time.
    const QSize atTheLimit(10000, 10000);
    const QList<RawPage> pages = progressiveJpegPages(QSize(40000, 40000), atTheLimit);
    const QString path = input(QStringLiteral("progressive.pdf"), simplePdf(pages));

    const qint64 drawnBefore = PdfPageRenderer::pagesDrawnByQtPdf();
    QStringList refusals;
    // Pages that cannot be drawn are handed to the last callback and the run goes on. The two
    // empty arguments before it are the progress callback and the cancellation token.
    const QString result = service().render(path, PDFToImagesOutputFormat::jpg, 150, {}, {},
        [&](const ProcessingError &refusal) { refusals << refusal.errorDescription(); });
    EXPECT_EQ(PdfPageRenderer::pagesDrawnByQtPdf() - drawnBefore, 0);
    const QStringList refusedPages {
        AppLocalization::format(QStringLiteral("pdf-to-images.error.page-too-large.format"), {qlonglong(1)}),
        AppLocalization::format(QStringLiteral("pdf-to-images.error.page-too-large.format"), {qlonglong(2)})};
    EXPECT_EQ(refusals, refusedPages);
    const QMap<QString, QImage> images = zipImages(result);
    // Written pages keep the numbers they have in the document. With pages 1 and 2 refused, the
    // names start at 003 and are not counted anew.
    EXPECT_EQ(images.keys(),
        (QStringList {QStringLiteral("progressive-003.jpg"), QStringLiteral("progressive-004.jpg"),
            QStringLiteral("progressive-005.jpg")}));
    for (const QImage &image : images)
        EXPECT_EQ(image.size(), QSize(1240, 1754));
    // The peak equals the buffer of one picture at the limit. Two decoded at the same time would
    // have doubled it.
    EXPECT_EQ(
        PdfPageRenderer::largestJpegBufferBytesAtOnce(), JpegDecoder::bufferBytes(declaredJpeg(atTheLimit, true)));

    // With nothing else to draw, the run fails naming the pages it refused, and leaves nothing.
    const QString onlyHuge = input(QStringLiteral("huge.pdf"), simplePdf(pages.mid(0, 2)));
    // The last check expects an empty export folder, so the archive of the first run is removed
    // here.
    QFile::remove(result);
    try {
        service().render(onlyHuge, PDFToImagesOutputFormat::png, 150);
        ADD_FAILURE() << "rendered";
    } catch (const ProcessingError &error) {
        // With no page left to draw, the refusals become one error of kind invalidOperation, with
        // one line for each page.
        EXPECT_EQ(error.errorDescription(), refusedPages.join(QLatin1Char('\n')));
        EXPECT_EQ(error.kind(), ProcessingError::Kind::invalidOperation);
    }
    EXPECT_EQ(PdfPageRenderer::pagesDrawnByQtPdf() - drawnBefore, 0);
    EXPECT_EQ(entriesIn(exportFolder()), QStringList());
}

TEST_F(PDFToImagesServiceTest, APageTooLargeToDrawIsNamedAndTheOthersAreWritten)
{
    // Like the test above, the body runs only in the child, here with a limit of 1 GiB, which is
    // less than the decoded picture on the first page would take.
    if (!LimitedRerun::inChild()) {
        LimitedRerun::expectPassing(rlim_t(1) << 30, 60);
        return;
    }
    // A picture of 1.6 GB decoded on the first page: straight on it, and nine forms down, where
    // no look at the page's resources went; either way the page is named and the other drawn.
    for (const int forms : {0, 9}) {
        SCOPED_TRACE(forms);
        const QString path = input(QStringLiteral("huge-%1.pdf").arg(forms), hugePicturePdf({40000, 40000}, forms));
        QStringList refusals;
        const QString result = service().render(path, PDFToImagesOutputFormat::png, 72, {}, {},
            [&](const ProcessingError &refusal) { refusals << refusal.errorDescription(); });
        EXPECT_EQ(refusals,
            QStringList {
                AppLocalization::format(QStringLiteral("pdf-to-images.error.page-too-large.format"), {qlonglong(1)})});
        // The document has two pages but only one could be drawn, so the result is a plain picture
        // and opens directly with QImage. The choice between picture and archive follows the pages
        // drawn, not the pages in the document.
        const QImage written(result);
        EXPECT_EQ(written.size(), QSize(100, 100));
        EXPECT_TRUE(near(averageColor(written, 0, 0, 1, 1), QColor(255, 0, 0)));
        QFile::remove(result);
    }
}

} // namespace
