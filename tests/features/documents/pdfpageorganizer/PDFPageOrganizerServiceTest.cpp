// The organized-PDF export over real PDFs made here, read back with qpdf.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/PdfTestSupport.h"
#include "core/PdfToolsTestSupport.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/documents/pdfpageorganizer/PDFPageOrganizerService.h"

using namespace PdfTestSupport;

namespace {

// The facts compared for one page. The source file built below gives its pages different widths,
// so a width also tells which source page an exported page came from.
struct PageFacts
{
    int width = 0;
    // /Rotate as written; nothing when the page has none.
    std::optional<int> rotate;

    // The optional takes part in the comparison, so a page without /Rotate is not equal to one
    // that says /Rotate 0.
    bool operator==(const PageFacts &) const = default;
};

// Width and raw /Rotate of every page, in page order, from qpdf's JSON.
QList<PageFacts> pagesOf(const QString &path)
{
    // Both keys are needed: "pages" gives the page order but only references, while "qpdf" holds
    // the objects those references point to.
    const PdfToolsTestSupport::ProgramResult result = PdfToolsTestSupport::run(QStringLiteral("qpdf"),
        {QStringLiteral("--json=2"), QStringLiteral("--json-key=pages"), QStringLiteral("--json-key=qpdf"), path});
    const QJsonObject json = QJsonDocument::fromJson(result.output.toUtf8()).object();
    // In version 2 of the JSON the object table is the second element of the "qpdf" array, after a
    // header. Output that is not JSON ends as an empty page list, because reading past the end of
    // a QJsonArray gives an undefined value.
    const QJsonObject objects = json.value(QStringLiteral("qpdf")).toArray().at(1).toObject();
    QList<PageFacts> pages;
    for (const QJsonValue &page : json.value(QStringLiteral("pages")).toArray()) {
        // A page reference such as "3 0 R" is stored in the table under the key "obj:3 0 R".
        const QJsonObject dict
            = objects.value(QStringLiteral("obj:") + page.toObject().value(QStringLiteral("object")).toString())
                  .toObject()
                  .value(QStringLiteral("value"))
                  .toObject();
        PageFacts facts;
        QJsonValue box = dict.value(QStringLiteral("/MediaBox"));
        // A box given as an indirect reference appears as a string and is looked up once more.
        // Only the page's own dictionary is read, so a box absent there gives width 0.
        if (box.isString())
            box = objects.value(QStringLiteral("obj:") + box.toString()).toObject().value(QStringLiteral("value"));
        // The third number is the right edge, which equals the width only while the left edge is
        // 0: [0 0 250 350] gives 250. A fractional edge would read as 0, since toInt takes whole
        // numbers only.
        facts.width = box.toArray().at(2).toInt();
        if (dict.contains(QStringLiteral("/Rotate")))
            facts.rotate = dict.value(QStringLiteral("/Rotate")).toInt();
        pages += facts;
    }
    return pages;
}

// Inputs go into the temporary folder itself and exports into its "out" subfolder, so a test can
// require "out" to be empty while its source files exist.
class OrganizerExport : public ::testing::Test
{
protected:
    QTemporaryDir folder;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QDir(folder.path()).mkpath(QStringLiteral("out"));
    }

    QString out() const { return folder.filePath(QStringLiteral("out")); }

    // Three pages 300, 400 and 500 wide, turned 0, 90 and 270 by themselves.
    QString source()
    {
        QList<RawPage> pages;
        const int widths[] = {300, 400, 500};
        const int rotations[] = {0, 90, 270};
        for (int index = 0; index < 3; ++index) {
            RawPage page;
            page.size = QSizeF(widths[index], 600);
            page.rotate = rotations[index];
            page.content = "BT /F1 24 Tf 40 300 Td (page) Tj ET";
            pages += page;
        }
        const QString path = folder.filePath(QStringLiteral("source.pdf"));
        writeFile(path, simplePdf(pages));
        return path;
    }

    QString exportOf(const QString &path, const QList<OrganizedPageConfig> &configurations)
    {
        return PDFPageOrganizerService::exportPages(path, configurations, FileExportService(out()));
    }
};

// Each configuration is a zero-based source page and the degrees to add to that page's own
// rotation.
TEST_F(OrganizerExport, PagesFollowTheListEachWithItsAddedRotation)
{
    const QString path = source();
    struct Case
    {
        QList<OrganizedPageConfig> configurations;
        QList<PageFacts> pages;
    };
    // Whole turns drop out: page 1 has 90, and adding 360, -360 or 720 still gives 90. 270 + 90 is
    // written as an explicit 0, while an unrotated page with nothing added keeps no /Rotate at
    // all. A negative turn stays negative, so 0 - 90 is expected as -90.
    const QList<Case> cases {
        {{{2, 0}, {0, 0}}, {{500, 270}, {300, std::nullopt}}},
        {{{0, 90}, {0, 0}}, {{300, 90}, {300, std::nullopt}}},
        {{{2, 90}, {1, 180}}, {{500, 0}, {400, 270}}},
        {{{1, 0}, {1, 360}, {1, -360}, {1, 720}}, {{400, 90}, {400, 90}, {400, 90}, {400, 90}}},
        {{{0, -90}}, {{300, -90}}},
    };
    for (const Case &c : cases) {
        const QString output = exportOf(path, c.configurations);
        EXPECT_TRUE(QFileInfo(output).fileName().startsWith(QStringLiteral("organized-pdf-")));
        EXPECT_EQ(pagesOf(output), c.pages) << output.toStdString();
        EXPECT_EQ(qpdfCheckProblems(output), QString());
    }
}

TEST_F(OrganizerExport, MatchesQpdfPageSelectionWithRotation)
{
    const QString path = source();
    const QString ours = exportOf(path, {{2, 90}, {0, 0}});
    const QString peer = folder.filePath(QStringLiteral("peer.pdf"));
    // qpdf counts pages from 1, so "3,1" selects the same pages as indexes 2 and 0. The rotation
    // applies to page 1 of the output, which is source page 3, and the plus sign adds to its own
    // 270 instead of replacing it.
    const PdfToolsTestSupport::ProgramResult result = PdfToolsTestSupport::run(QStringLiteral("qpdf"),
        {QStringLiteral("--empty"), QStringLiteral("--pages"), path, QStringLiteral("3,1"), QStringLiteral("--"),
            QStringLiteral("--rotate=+90:1"), peer});
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_EQ(pagesOf(ours), pagesOf(peer));
}

// The page has no /MediaBox or /Rotate itself; both stand on its parent node. The page is exported
// twice, so the added turn must reach the second copy only: 90 + 0 and 90 + 90.
TEST_F(OrganizerExport, InheritedBoxAndRotationStayWithEachPage)
{
    RawPdf pdf;
    // Numbers are reserved first because the page and its parent refer to each other; the parent's
    // text can only be set once the page's number is known.
    const int catalog = pdf.reserve();
    const int pages = pdf.reserve();
    const int content = pdf.addStream({}, "BT /F1 24 Tf 40 100 Td (inherited) Tj ET");
    const int first = pdf.add("<< /Type /Page /Parent " + QByteArray::number(pages) + " 0 R /Contents "
        + QByteArray::number(content) + " 0 R >>");
    pdf.set(pages,
        "<< /Type /Pages /Kids [" + QByteArray::number(first) + " 0 R] /Count 1 /MediaBox [0 0 250 350] /Rotate 90 >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pages) + " 0 R >>");
    const QString path = folder.filePath(QStringLiteral("inherited.pdf"));
    writeFile(path, pdf.bytes(catalog));

    EXPECT_EQ(pagesOf(exportOf(path, {{0, 0}, {0, 90}})), (QList<PageFacts> {{250, 90}, {250, 180}}));
}

TEST_F(OrganizerExport, DuplicatedFormPagesKeepFieldsOfTheirOwn)
{
    RawPage page;
    page.textFields = {{QRectF(50, 700, 300, 60), QByteArray("Alice")}};
    const QString path = folder.filePath(QStringLiteral("form.pdf"));
    writeFile(path, simplePdf({page}));

    const QString output = exportOf(path, {{0, 0}, {0, 90}});
    const PdfToolsTestSupport::ProgramResult result = PdfToolsTestSupport::run(
        QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=acroform"), output});
    const QJsonArray fields = QJsonDocument::fromJson(result.output.toUtf8())
                                  .object()
                                  .value(QStringLiteral("acroform"))
                                  .toObject()
                                  .value(QStringLiteral("fields"))
                                  .toArray();
    ASSERT_EQ(fields.size(), 2);
    // The same reference in both fields would mean that the two pages share one widget.
    EXPECT_NE(fields.at(0).toObject().value(QStringLiteral("annotation")).toObject().value(QStringLiteral("object")),
        fields.at(1).toObject().value(QStringLiteral("annotation")).toObject().value(QStringLiteral("object")));
    // Version 2 of qpdf's JSON puts "u:" before text strings, so the value itself is Alice.
    EXPECT_EQ(fields.at(1).toObject().value(QStringLiteral("value")).toString(), QStringLiteral("u:Alice"));
    EXPECT_EQ(qpdfCheckProblems(output), QString());
}

TEST_F(OrganizerExport, RefusalsWriteNothing)
{
    const QString path = source();
    struct Case
    {
        QString source;
        QList<OrganizedPageConfig> configurations;
        ProcessingError error;
    };
    const QString locked = PdfToolsTestSupport::lockedCopy(path, QStringLiteral("locked.pdf"));
    ASSERT_FALSE(locked.isEmpty());
    // The source has three pages, so index 3 is the first one out of range. A valid entry before
    // -1 does not help, and an empty list is refused with the same error.
    const ProcessingError badRange(ProcessingError::Kind::invalidPageRange);
    const QList<Case> cases {
        {path, {{3, 0}}, badRange},
        {path, {{0, 0}, {-1, 0}}, badRange},
        {path, {}, badRange},
        {folder.filePath(QStringLiteral("gone.pdf")), {{0, 0}},
            ProcessingError::invalidPDF(QStringLiteral("gone.pdf"))},
        {locked, {{0, 0}}, ProcessingError::passwordProtectedPDF(QStringLiteral("locked.pdf"))},
    };
    for (const Case &c : cases) {
        try {
            exportOf(c.source, c.configurations);
            ADD_FAILURE() << "no error";
        } catch (const ProcessingError &error) {
            // The expected errors carry the bare file name although the export was given a full
            // path.
            EXPECT_EQ(error, c.error) << c.source.toStdString();
        }
        // Checked after each case, so a refusal that comes after a valid first entry must not
        // leave a partial file either.
        EXPECT_TRUE(QDir(out()).isEmpty());
    }
}

} // namespace
