// A PDF page screen's import: copies kept with why they do not open, or refused with it.
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include "core/PdfTestSupport.h"
#include "shared/pdf/PDFPageScreen.h"

namespace {

// The copies an import ends with, or its error.
PDFPageScreen::Imported imported(PDFPageScreen &screen, const QStringList &paths, PDFPageScreen::Unopened unopened)
{
    // Stays empty until the callback runs, so an import that never reports is told apart from one
    // that ends with an error.
    std::optional<PDFPageScreen::Imported> result;
    // Attached before the import starts, because the one signal expected below comes while
    // importCopies is still running.
    QSignalSpy changed(&screen, &PDFPageScreen::changed);
    screen.importCopies(paths, unopened, [&result](const PDFPageScreen::Imported &done) { result = done; });
    EXPECT_TRUE(screen.isImporting());
    EXPECT_EQ(changed.count(), 1);
    // Waiting runs the event loop, which lets the import finish and call back while the captured
    // local still exists.
    EXPECT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 60000));
    EXPECT_FALSE(screen.isImporting());
    return result.value_or(PDFPageScreen::Imported::cancelled());
}

} // namespace

TEST(PDFPageScreen, KeepsAFileThatDoesNotOpenOrRefusesItLeavingNoCopy)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString good = folder.filePath(QStringLiteral("two.pdf"));
    PdfTestSupport::writeFile(good, PdfTestSupport::markedPagesPdf(2));
    const QString damaged = folder.filePath(QStringLiteral("damaged.pdf"));
    PdfTestSupport::writeFile(damaged, "not a pdf");
    const QString missing = folder.filePath(QStringLiteral("missing.pdf"));
    PDFPageScreen screen(QStringLiteral("orvanta-page-screen-test"), {120, 160}, {});

    const PDFPageScreen::Imported kept = imported(screen, {good, damaged, missing}, PDFPageScreen::Unopened::kept);
    ASSERT_TRUE(kept.hasValue());
    // Three paths give two copies: the damaged file is copied and marked with -1 pages and an
    // error, while the missing one has nothing to copy and adds no entry.
    ASSERT_EQ(kept.value().size(), 2);
    EXPECT_EQ(kept.value().at(0).pageCount, 2);
    EXPECT_EQ(kept.value().at(1).name, QStringLiteral("damaged.pdf"));
    EXPECT_EQ(kept.value().at(1).pageCount, -1);
    EXPECT_TRUE(kept.value().at(1).openError);
    for (const PDFWorkingCopy &copy : kept.value())
        PDFWorkingCopies::discard(copy);

    const QList<std::pair<QStringList, ProcessingError>> refusals {
        {{good, damaged}, ProcessingError::invalidPDF(QStringLiteral("damaged.pdf"))},
        {{good, missing}, ProcessingError::invalidPDF(QStringLiteral("missing.pdf"))},
    };
    // Both lists put the good file first, so the empty scratch folder shows that no copy of it
    // outlives the refusal. This relies on the kept copies having been discarded above, as the
    // same screen is used again.
    for (const auto &[paths, expected] : refusals) {
        const PDFPageScreen::Imported refused = imported(screen, paths, PDFPageScreen::Unopened::refused);
        ASSERT_FALSE(refused.hasValue());
        EXPECT_EQ(processingFailure(refused), expected);
        EXPECT_TRUE(QDir(screen.scratchFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
}
