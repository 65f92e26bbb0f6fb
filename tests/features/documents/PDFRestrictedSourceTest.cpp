// Every PDF tool that writes a changed copy of a file refuses one whose owner forbids changes.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include "core/PdfTestSupport.h"
#include "core/PdfToolsTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/pdf/PDFService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/documents/pdfpageorganizer/PDFPageOrganizerService.h"
#include "features/documents/pdfsignature/PDFStampService.h"

namespace {

// Builds a two-page PDF, has qpdf make an encrypted twin that allows no modification, and hands
// the twin to merging, splitting, page organizing and stamping in turn. Each tool must throw a
// ProcessingError whose text comes from its own message key and names the file. The output folder
// must still be empty after each attempt, so a refusal has to come before anything is left there.
// The plain file must be written first, since qpdf reads it as input.
TEST(PDFRestrictedSourceTest, EveryToolRefusesAFileWhoseOwnerForbidsChanges)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString out = folder.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("out")));
    const QString plain = folder.filePath(QStringLiteral("plain.pdf"));
    PdfTestSupport::writeFile(plain, PdfTestSupport::markedPagesPdf(2));
    const QString readOnly = folder.filePath(QStringLiteral("read-only.pdf"));
    // The bare -- closes the encryption options; the two paths after it are the input and the
    // output. A non-zero exit stops the test, as there would be no restricted file to refuse.
    ASSERT_EQ(PdfToolsTestSupport::run(QStringLiteral("qpdf"),
                  {QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"), QStringLiteral("256"),
                      QStringLiteral("--modify=none"), QStringLiteral("--"), plain, readOnly})
                  .exitCode,
        0);
    const FileExportService exporter(out);
    const PDFService pdf(exporter);
    // std::function<void()> drops the tools' differing return values, so one loop can run them
    // all. The lambdas capture by reference and must be called while these locals live.
    const struct
    {
        const char *tool;
        const char *formatKey;
        std::function<void()> run;
    } cases[] = {
        {"merge", "pdf-merge.error.modification-forbidden.format",
            [&] {
                // The restricted file comes second, so checking only the first input would not be
                // enough.
                pdf.merge({plain, readOnly});
            }},
        {"split", "pdf-merge.error.split-modification-forbidden.format",
            [&] {
                pdf.split(readOnly, {{1, 1}});
            }},
        {"organize", "pdf-organizer.error.modification-forbidden.format",
            [&] {
                PDFPageOrganizerService::exportPages(readOnly, {{0, 0}, {1, 90}}, exporter);
            }},
        {"stamp", "pdf-stamp.error.modification-forbidden.format",
            [&] { PDFStampService::stamp(readOnly, QStringLiteral("WATERMARK"), QImage(), exporter, std::nullopt); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool);
        try {
            c.run();
            // Reached only when the tool returned without throwing.
            ADD_FAILURE() << "written";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error,
                ProcessingError::invalidOperation(
                    AppLocalization::format(QString::fromLatin1(c.formatKey), {QStringLiteral("read-only.pdf")})));
            EXPECT_TRUE(error.errorDescription().contains(QStringLiteral("read-only.pdf")))
                << error.errorDescription().toStdString();
        }
        // Checked within the loop, so a leftover file is reported under the tool that wrote it.
        EXPECT_EQ(PdfTestSupport::entriesIn(out), QStringList());
    }
}

} // namespace
