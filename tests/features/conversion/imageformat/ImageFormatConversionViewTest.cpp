// The format conversion screen on the offscreen platform, with a real history file, real
// staged images and the real conversion engine.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "../ImageTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/processing/ProcessingError.h"
#include "shared/components/AdaptiveTileGrid.h"
#include "features/conversion/imageformat/ConversionOutputTile.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "shared/components/TappableImagePreview.h"
#include "features/conversion/imageformat/ImageFormatConversionResults.h"
#include "features/conversion/imageformat/ImageFormatConversionView.h"
#include "features/conversion/imageformat/ImageFormatProcessingControls.h"
#include "features/conversion/imageformat/ImageFormatSelectionSummary.h"
#include "features/conversion/imageformat/ImageToPDFHandoff.h"
#include "platform/image/ImageFormats.h"
#include "platform/settings/NotificationCenter.h"
#include "platform/settings/Settings.h"
#include "shared/components/MacImageImportCard.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolWaitHost.h"
#include "support/RefusedHistory.h"
#include "support/ScreenFixture.h"
#include "support/TestEnvironment.h"

using namespace ImageTestSupport;

namespace {

// Upper bound in milliseconds for waits on imports, conversions and previews: 120000 is two
// minutes. The waits end as soon as their condition holds, so a large value costs time only when a
// test fails.
constexpr int waitLimitMs = 120000;

// Builds a shown screen over the base fixture's history and folder for each test. The helpers
// follow a user's path: images() draws the sources, load() picks them, choose() sets the format,
// run() converts them, and recorded() reads back what reached the history.
class ImageFormatScreen : public ScreenFixture
{
protected:
    // Held by pointer so that a test can destroy the screen in mid-run with view.reset(). After
    // that it is null, and the reset in TearDown does nothing.
    std::unique_ptr<ImageFormatConversionView> view;

    void SetUp() override
    {
        ImageFormats::ensureRegistered();
        // The language is fixed before the view is built, because the tests compare English texts
        // such as "5 images".
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
        ASSERT_TRUE(QDir().mkpath(m_folder.filePath(QStringLiteral("sources"))));
        ASSERT_TRUE(QDir().mkpath(m_folder.filePath(QStringLiteral("staging"))));
        view = std::make_unique<ImageFormatConversionView>(*m_history);
        view->importCard()->setTemporaryRoot(m_folder.filePath(QStringLiteral("staging")));
        view->resize(1000, 900);
        // The window has to be shown, since isVisible() is false for a child of a hidden window
        // and several tests check it.
        view->show();
    }

    void TearDown() override
    {
        // The screen goes before the language setting does, so that removing the setting does not
        // reach a live view.
        view.reset();
        Settings::standard().remove(AppLocalization::languageSettingKey);
    }

    // Photos drawn here: PNGs with a transparent corner at even places, JPEGs at odd ones.
    QStringList images(int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            // The seed follows the index, so one call passes a different seed for each picture,
            // while a later call reuses the names and seeds: images(2) after images(3) writes
            // photo-0.png and photo-1.jpg again. ARGB32 gives the picture the alpha channel that
            // the transparent corner needs.
            QImage picture = photoLike(QSize(160, 120), quint32(i + 1)).convertToFormat(QImage::Format_ARGB32);
            const bool png = i % 2 == 0;
            if (png) {
                QPainter painter(&picture);
                // Source mode replaces the pixels together with their alpha. With the default
                // SourceOver, painting a transparent colour would leave the corner as it was.
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.fillRect(QRect(0, 0, 40, 30), Qt::transparent);
            }
            const QString path = m_folder.filePath(
                QStringLiteral("sources/photo-%1.%2").arg(i).arg(png ? QStringLiteral("png") : QStringLiteral("jpg")));
            paths << save(picture, path, png ? "png" : "jpeg");
        }
        return paths;
    }

    // Picks `paths` on the import card and waits until the screen holds the staged copies.
    void load(const QStringList &paths)
    {
        // The ASSERT macros return from the function they stand in, which is why the helpers that
        // use them return void.
        view->importCard()->importPaths(paths);
        // Both flags must be clear: the card may have finished copying while the state is still
        // taking the images in, or the other way round. A pick replaces the earlier images, so the
        // count must equal this pick's size even on a second load().
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return bool(!view->state().isLoading() && !view->importCard()->isImporting()); }, waitLimitMs));
        ASSERT_EQ(view->state().inputURLs().size(), paths.size());
    }

    void run()
    {
        // The spy is connected before the click so that it cannot miss the signal. The click must
        // leave the state processing at once, and the end must come through the event loop,
        // because wait() counts only a signal emitted while it waits.
        QSignalSpy finished(&view->state(), &ImageFormatConversionState::runFinished);
        view->processingControls()->runButton()->click();
        ASSERT_TRUE(view->state().isProcessing());
        ASSERT_TRUE(finished.wait(waitLimitMs));
        ASSERT_FALSE(view->state().isProcessing());
    }

    // Clicks the format's segment as a user would, then checks that the state followed. Choosing
    // another format also empties the results, so a test that needs them must read them first.
    void choose(ImageOutputFormat format)
    {
        QAbstractButton *segment = view->processingControls()->segment(format);
        ASSERT_NE(segment, nullptr);
        segment->click();
        ASSERT_EQ(view->state().format(), format);
    }

    // Reads the history from the fixture, not from the view, so it still works after the screen
    // has been destroyed.
    QList<ProcessedItem> recorded() const { return m_history->items(); }
};

} // namespace

TEST_F(ImageFormatScreen, EachFormatHasItsLabelDescriptionAndRunTitle)
{
    struct Case
    {
        ImageOutputFormat format;
        const char *runTitle;
        const char *english;
        const char *chinese;
    };
    // JPG comes last because it is the format at the start. In this order each choose() is a real
    // change: JPG to PNG, HEIC, PDF and back to JPG.
    const Case cases[] = {
        {ImageOutputFormat::png, "Convert to PNG", "Suits transparent backgrounds and crisp graphics",
            "适合透明背景和清晰图形"},
        {ImageOutputFormat::heic, "Convert to HEIC", "An efficient format that saves storage space",
            "适合节省存储空间的高效格式"},
        {ImageOutputFormat::pdf, "Convert to PDF", "Each image becomes a PDF file of its own",
            "每张图片将转换为独立 PDF 文件"},
        {ImageOutputFormat::jpeg, "Convert to JPG", "A common format that is good for sharing",
            "通用且适合分享的图片格式"},
    };
    load(images(1));
    ImageFormatProcessingControls *controls = view->processingControls();
    EXPECT_EQ(view->state().format(), ImageOutputFormat::jpeg) << "JPG is chosen at first";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.runTitle);
        choose(c.format);
        EXPECT_TRUE(controls->segment(c.format)->isChecked());
        EXPECT_EQ(controls->descriptionText(), QString::fromUtf8(c.english));
        EXPECT_EQ(controls->runButton()->titleText(), QString::fromUtf8(c.runTitle));
        EXPECT_FALSE(controls->runButton()->isActionDisabled());
    }

    // A second set of controls is built after the language changes, with no screen around it, so
    // setFormat() alone must bring the right text. TearDown removes the language setting again.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    ImageFormatProcessingControls chinese(ImageOutputFormat::jpeg);
    for (const Case &c : cases) {
        chinese.setFormat(c.format);
        EXPECT_EQ(chinese.descriptionText(), QString::fromUtf8(c.chinese));
    }
    EXPECT_EQ(ImageFormatProcessingControls::runTitle(ImageOutputFormat::heic), QStringLiteral("转换为 HEIC"));
}

TEST_F(ImageFormatScreen, ARunRecordsEveryOutputAndShowsTheResults)
{
    struct Case
    {
        ImageOutputFormat format;
        const char *badge;
        ConversionOutputTile::PreviewKind kind;
    };
    const Case cases[] = {
        {ImageOutputFormat::png, "PNG", ConversionOutputTile::PreviewKind::image},
        {ImageOutputFormat::pdf, "PDF", ConversionOutputTile::PreviewKind::pdf},
    };
    load(images(3));
    // The second staged copy stops being a picture: that input fails, the others go on.
    const QString broken = view->state().inputURLs()[1];
    {
        // The file stays in place but now holds 15 bytes of text, so the failure comes from
        // reading the picture and not from a missing path. The inner scope closes the file, which
        // writes the text out before the run starts.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("no picture here");
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.badge);
        choose(c.format);
        EXPECT_EQ(view->conversionResults(), nullptr) << "a format change empties the results";
        // Counted anew in each round, because the second round finds the two records of the first
        // already in the history.
        const qsizetype before = recorded().size();
        // The registry is shared by the whole process, so the test compares with the count before
        // the run and does not expect a fixed number.
        const int activities = DesktopActivityRegistry::shared().count();

        QSignalSpy finished(&view->state(), &ImageFormatConversionState::runFinished);
        // The run starts through the state and not through the button: the button is disabled
        // during a run, and the second convert() below has to get past it.
        view->state().convert();
        ASSERT_TRUE(view->state().isProcessing());
        EXPECT_TRUE(view->waitHost()->isWaiting());
        EXPECT_TRUE(view->processingControls()->runButton()->isActionDisabled());
        EXPECT_EQ(DesktopActivityRegistry::shared().count(), activities + 1) << "the run is listed while it goes";
        view->state().convert();
        EXPECT_EQ(DesktopActivityRegistry::shared().count(), activities + 1) << "a second start does nothing";
        ASSERT_TRUE(finished.wait(waitLimitMs));
        // One signal for two calls of convert() shows that the second call neither ran beside the
        // first nor replaced it.
        EXPECT_EQ(finished.count(), 1);
        EXPECT_FALSE(view->state().isProcessing());
        EXPECT_FALSE(view->waitHost()->isWaiting());
        EXPECT_EQ(DesktopActivityRegistry::shared().count(), activities);

        const QList<ImageFormatConversionEntry> &results = view->state().results();
        ASSERT_EQ(results.size(), 3);
        QStringList outputs;
        // The results keep the order of the inputs, and a failed input keeps its place. Here
        // entries 0 and 2 have an output and entry 1 has only a message, so outputs ends up with
        // two paths.
        for (qsizetype i = 0; i < 3; ++i) {
            EXPECT_EQ(results[i].inputPath, view->state().inputURLs()[i]);
            if (i == 1) {
                EXPECT_FALSE(results[i].outputPath);
                EXPECT_EQ(results[i].errorMessage, ProcessingError::unreadableFile(broken).errorDescription());
                continue;
            }
            ASSERT_TRUE(results[i].outputPath);
            EXPECT_TRUE(QFileInfo::exists(*results[i].outputPath));
            EXPECT_EQ(QFileInfo(*results[i].outputPath).dir().dirName(), QStringLiteral("Processed Files"));
            outputs << *results[i].outputPath;
        }

        const QList<ProcessedItem> items = recorded();
        ASSERT_EQ(items.size(), before + 2);
        QStringList recordedPaths;
        // New records come first in the history: in the PDF round items 0 and 1 must be the two
        // PDFs, with the PNG records after them. The two lists are sorted before they are
        // compared, since the order within one run is not part of the check.
        for (qsizetype i = 0; i < 2; ++i) {
            EXPECT_EQ(items[i].toolID, QStringLiteral("image-format"));
            recordedPaths << items[i].filePath;
        }
        recordedPaths.sort();
        QStringList sortedOutputs = outputs;
        sortedOutputs.sort();
        EXPECT_EQ(recordedPaths, sortedOutputs);

        ImageFormatConversionResults *section = view->conversionResults();
        ASSERT_NE(section, nullptr);
        EXPECT_TRUE(section->isVisible());
        ASSERT_NE(section->resultCard(), nullptr);
        EXPECT_EQ(section->resultCard()->paths(), outputs);
        const QList<QWidget *> &tiles = section->tileGrid()->tiles();
        ASSERT_EQ(tiles.size(), 2);
        for (qsizetype i = 0; i < 2; ++i) {
            const auto *tile = qobject_cast<ConversionOutputTile *>(tiles[i]);
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->path(), outputs[i]);
            EXPECT_EQ(tile->badgeText(), QString::fromUtf8(c.badge));
            EXPECT_EQ(tile->previewKind(), c.kind);
            EXPECT_TRUE(tile->isVisible());
            // The picture arrives through the event loop after the tile has been built, so the
            // test waits for it before it compares heights.
            if (c.kind == ConversionOutputTile::PreviewKind::image) {
                const auto *preview = tile->findChild<TappableImagePreview *>();
                ASSERT_NE(preview, nullptr);
                EXPECT_TRUE(QTest::qWaitFor([&] { return preview->hasPicture(); }, waitLimitMs))
                    << "the tile shows its picture";
                EXPECT_EQ(preview->height(), preview->parentWidget()->height()) << "the picture fills its backdrop";
            }
        }
        ASSERT_EQ(section->failureLines().size(), 1);
        EXPECT_EQ(section->failureLines().first()->text(),
            QFileInfo(broken).fileName() + QStringLiteral(": ") + *results[1].errorMessage);
        EXPECT_FALSE(view->state().error()) << "nothing to report beyond the failed input";
    }
    EXPECT_EQ(view->state().inputURLs().size(), 3) << "the images stay through runs and format changes";
}

// The two ways in differ: a pick on the card drops the images already loaded together with their
// staged copies, while files from the inbox are added after them. Each starts from a finished run,
// so there are results to empty.
TEST_F(ImageFormatScreen, APickReplacesAHandOverAppendsAndBothEmptyTheResults)
{
    load(images(2));
    const QString firstCopy = view->state().inputURLs().first();
    run();
    ASSERT_FALSE(view->state().results().isEmpty());

    load(images(3));
    EXPECT_FALSE(QFileInfo::exists(firstCopy)) << "the replaced session's folder is gone";
    EXPECT_TRUE(view->state().results().isEmpty());
    EXPECT_EQ(view->conversionResults(), nullptr);
    run();
    ASSERT_FALSE(view->state().results().isEmpty());

    const QStringList loaded = view->state().inputURLs();
    // The inbox sorts waiting files by tool ID, and the screen collects those for "image-format"
    // while the event loop runs. Three images are loaded and two come in, which makes five.
    MacFileImportInbox::shared().enqueue(images(2), QStringLiteral("image-format"));
    (void)QTest::qWaitFor([&] { return view->state().inputURLs().size() == 5; }, waitLimitMs);
    // The outcome of the wait is dropped on purpose: this check then prints the actual count when
    // the wait ran out.
    ASSERT_EQ(view->state().inputURLs().size(), 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!view->state().isLoading()); }, waitLimitMs));
    EXPECT_EQ(view->state().inputURLs().mid(0, 3), loaded);
    // The pick and the hand-over each keep an import session of their own, so five images belong
    // to two sessions.
    EXPECT_EQ(view->state().desktopImports().size(), 2u);
    EXPECT_TRUE(view->state().results().isEmpty());
    EXPECT_EQ(view->selectionSummary()->countText(), QStringLiteral("5 images"));
    EXPECT_EQ(view->selectionSummary()->thumbnailGrid()->tiles().size(), 5);
}

// Destroys the view during a run. The run must still read its staged copies and write to the
// history, and must let the copies go afterwards.
TEST_F(ImageFormatScreen, ARunOutlivesItsScreenAndKeepsItsImagesUntilItEnds)
{
    load(images(3));
    // The paths are copied here because the state that lists them goes away with the view.
    const QStringList staged = view->state().inputURLs();
    const int activities = DesktopActivityRegistry::shared().count();
    view->state().convert();
    ASSERT_TRUE(view->state().isProcessing());
    view.reset();
    (void)QTest::qWaitFor([&] { return DesktopActivityRegistry::shared().count() == activities; }, waitLimitMs);
    ASSERT_EQ(DesktopActivityRegistry::shared().count(), activities);
    EXPECT_EQ(recorded().size(), 3) << "every image was still there to convert";
    // The staged files may go a little after the run has left the registry, so their removal gets
    // a wait of its own.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return bool(!QFileInfo::exists(staged.first())); }, TestEnvironment::eventWaitMs));
}

TEST_F(ImageFormatScreen, AFailedHistorySaveSaysNothingAndTheOutputsStay)
{
    load(images(2));
    // The refusal begins after the import and before the run, so that it meets the saving of the
    // results. The conversion itself must go on as usual.
    refuseHistoryWrites(historyPath());
    run();
    EXPECT_TRUE(recorded().isEmpty());
    EXPECT_FALSE(view->state().error().has_value());
    EXPECT_EQ(view->errorView(), nullptr);
    ASSERT_NE(view->conversionResults(), nullptr);
    ASSERT_NE(view->conversionResults()->resultCard(), nullptr);
    EXPECT_EQ(view->conversionResults()->resultCard()->paths().size(), 2);
    for (const QString &output : view->conversionResults()->resultCard()->paths())
        EXPECT_TRUE(QFileInfo::exists(output)) << "the written files are kept";
}

TEST_F(ImageFormatScreen, TheMergeLinkHandsTwoOrMoreImagesToTheImagesToPDFTool)
{
    load(images(1));
    ASSERT_NE(view->selectionSummary(), nullptr);
    EXPECT_EQ(view->selectionSummary()->mergeLink(), nullptr) << "no link for one image";

    load(images(3));
    QPushButton *link = view->selectionSummary()->mergeLink();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isVisible());
    const QStringList handed = view->state().inputURLs();

    MacFileImportInbox &inbox = MacFileImportInbox::shared();
    // Both spies are in place before the click. The notification is checked right after it with no
    // event loop in between, so it has to be posted during the click, with the name first and the
    // tool ID second.
    QSignalSpy posted(&NotificationCenter::defaultCenter(), &NotificationCenter::posted);
    QSignalSpy changed(&inbox, &MacFileImportInbox::changed);
    link->click();
    ASSERT_EQ(posted.count(), 1);
    EXPECT_EQ(posted.first().at(0).toString(), NotificationCenter::openTool);
    EXPECT_EQ(posted.first().at(1).toString(), QStringLiteral("image-to-pdf"));
    EXPECT_TRUE(inbox.isWaiting(QStringLiteral("image-to-pdf")));

    // The window replaces this screen with the tool; the handed files must outlive it.
    view.reset();
    // The files already count as waiting, but the inbox announces them only once the event loop
    // runs. By then the view is gone, as it would be when the tool's own screen takes its place.
    ASSERT_TRUE(changed.wait(TestEnvironment::eventWaitMs));
    const auto lease = inbox.take(QStringLiteral("image-to-pdf"));
    ASSERT_NE(lease, nullptr);
    EXPECT_EQ(lease->urls(), handed);
    for (const QString &path : handed)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    // The hand-off holds the import session past the screen's end, which is what keeps the staged
    // files on disk.
    EXPECT_FALSE(ImageToPDFHandoff::heldSessions().empty());
}

TEST_F(ImageFormatScreen, WideLayoutOnlyAbove850Points)
{
    // The limit itself still counts as narrow: 850 gives the narrow layout and 851 the wide one.
    // The widths also cross the limit both ways, from 850 up to 851 and then down to 700.
    const std::pair<int, bool> widths[] = {{850, false}, {851, true}, {700, false}};
    for (const bool loaded : {false, true}) {
        if (loaded)
            load(images(2));
        for (const auto &[width, wide] : widths) {
            SCOPED_TRACE(width);
            view->resize(width, 900);
            EXPECT_EQ(view->isWideLayout(), wide);
            ImageFormatProcessingControls *controls = view->processingControls();
            EXPECT_EQ(controls->isVisible(), loaded) << "no controls before images are loaded";
            // The controls' width settles through the event loop after the resize, so it is polled
            // first and then asserted, which prints the real width on a failure.
            if (loaded && wide) {
                (void)QTest::qWaitFor(
                    [&] { return controls->width() == ImageFormatConversionView::controlsColumnWidth; },
                    TestEnvironment::eventWaitMs);
                ASSERT_EQ(controls->width(), ImageFormatConversionView::controlsColumnWidth);
            }
        }
    }
    EXPECT_EQ(view->selectionSummary()->countText(), QStringLiteral("2 images"));
    // The byte count covers the staged copies that the state holds, not the source pictures they
    // were made from.
    EXPECT_EQ(view->state().existingBytes(),
        QFileInfo(view->state().inputURLs()[0]).size() + QFileInfo(view->state().inputURLs()[1]).size());
}
