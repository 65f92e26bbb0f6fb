/*
 * Runs the image watermark view model through loading, preview, export and teardown, with real
 * pictures in a temporary folder. Work goes to a shared thread pool, so a test starts it, waits
 * for the model's signal, and then lets queued results arrive before looking at any state. An
 * export needs a finished load first, because it works on the inputs that the load left in the
 * model. Results are checked in three places: the model's own getters, the files in the output
 * folder and the processing history.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "platform/threading/BackgroundCall.h"
#include "../../conversion/ImageTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/imagewatermark/ImageWatermarkService.h"
#include "features/enhancement/imagewatermark/ImageWatermarkViewModel.h"
#include "platform/threading/ManualClock.h"
#include "support/RefusedPictures.h"
#include "support/ScreenFixture.h"

namespace {

using Model = ImageWatermarkViewModel;
// An upper limit in milliseconds, not a delay: the waits return as soon as the signal or condition
// arrives.
constexpr int imageWatermarkViewModelWaitMs = 20000;

class ImageWatermarkViewModelTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder or with a null model.
        ASSERT_TRUE(m_folder.isValid());
        QDir().mkpath(outDir());
        m_model = makeModel();
    }

    // Hooks replace the export folder, the time and the preview size. The clock is set before the
    // model exists and stands still afterwards, so dates in the tests are fixed.
    std::unique_ptr<Model> makeModel()
    {
        Model::Hooks hooks;
        // The lambda holds its own copy of the path, so it needs nothing from the fixture when it
        // is called later.
        hooks.exporter = [folder = outDir()] { return FileExportService(folder); };
        m_clock.setCurrentDateTime(QDateTime(QDate(2026, 12, 16), QTime(12, 0)));
        hooks.clock = &m_clock;
        hooks.previewDimension = 200;
        return std::make_unique<Model>(*m_history, hooks);
    }

    QString outDir() const { return m_folder.filePath(QStringLiteral("out")); }

    QString photo(const QString &name, const QSize &size = QSize(300, 200))
    {
        return ImageTestSupport::save(ImageTestSupport::photoLike(size, 4), m_folder.filePath(name), "jpeg");
    }
    // Gives a file with a picture's name but plain text inside. The QFile closes as it goes out of
    // scope, so the bytes are on disk before a caller uses the path.
    QString junk(const QString &name)
    {
        QFile file(m_folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no picture in here");
        return file.fileName();
    }

    // The spy is created before the call, since it records nothing emitted earlier. wait() needs
    // the signal to come while it runs, so loadFinished has to arrive through the event loop and
    // not from inside load(). A failed ASSERT leaves this helper only; the calling test goes on.
    void load(const QStringList &paths)
    {
        QSignalSpy loaded(m_model.get(), &Model::loadFinished);
        m_model->load(paths);
        ASSERT_TRUE(loaded.wait(imageWatermarkViewModelWaitMs));
        settle();
    }
    void exportAndWait()
    {
        QSignalSpy done(m_model.get(), &Model::exportFinished);
        m_model->startExport();
        ASSERT_TRUE(done.wait(imageWatermarkViewModelWaitMs));
    }
    // Waits for the workers first, so that what they post is already queued when delivery starts.
    // The pool is waited for once: work that a delivered event starts there is not covered.
    static void settle()
    {
        BackgroundCall::sharedPool().waitForDone();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents();
    }
    // Hidden files are listed too, so a leftover with a dot name would upset the output counts.
    QStringList outputs() const { return QDir(outDir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

    // Declared before the model, which holds a pointer to it, so that it is destroyed after the
    // model.
    ManualClock m_clock;
    std::unique_ptr<Model> m_model;
};

} // namespace

TEST_F(ImageWatermarkViewModelTest, StartsTiledWhiteWithMetadataRemoved)
{
    const ImageWatermarkStyle style = m_model->currentStyle();
    EXPECT_EQ(style.corner, ImageWatermarkCorner::tiled);
    EXPECT_EQ(style.color, ImageWatermarkColor::white);
    EXPECT_EQ(style.opacity, 0.85);
    EXPECT_EQ(style.density, 1.0);
    EXPECT_TRUE(style.removesMetadata);
    EXPECT_EQ(m_model->source(), Model::ContentSource::presets);
    EXPECT_EQ(style.content, AppLocalization::string(QStringLiteral("image-watermark.preset.identity")));
}

TEST_F(ImageWatermarkViewModelTest, WatermarkTextOfEachSource)
{
    m_model->setSource(Model::ContentSource::custom);
    // The fallback is what a custom source gives before any text is set. Once text is set it is
    // used untrimmed, even three spaces.
    EXPECT_EQ(m_model->watermarkContent(), AppLocalization::string(QStringLiteral("image-watermark.custom.fallback")));
    m_model->setCustomText(QStringLiteral("   "));
    EXPECT_EQ(m_model->watermarkContent(), QStringLiteral("   "));
    m_model->setSource(Model::ContentSource::presets);
    m_model->choosePreset(m_model->antiTheftPresets().at(2));
    EXPECT_EQ(m_model->watermarkContent(), m_model->antiTheftPresets().at(2));

    struct Case
    {
        const char *locale;
        QString text;
    };
    // An unset variable and an empty one both read as empty here, and both end up unset below. The
    // loop uses EXPECT, not ASSERT, so a mismatch still reaches the code that restores the
    // variable.
    const QByteArray saved = qgetenv("LC_ALL");
    m_model->setSource(Model::ContentSource::date);
    for (const Case &c : {Case {"en_US.UTF-8", QStringLiteral("Dec 16, 2026")},
             Case {"zh_CN.UTF-8", QStringLiteral("2026年12月16日")}}) {
        // Nothing in the model changes between the two rounds, so the locale has to be read anew
        // on each call.
        qputenv("LC_ALL", c.locale);
        EXPECT_EQ(m_model->watermarkContent(), c.text) << c.locale;
    }
    if (saved.isEmpty())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", saved);
    EXPECT_EQ(Model::contentSourceFromRawValue(QStringLiteral("date")), Model::ContentSource::date);
    EXPECT_FALSE(Model::contentSourceFromRawValue(QStringLiteral("Date")));
}

TEST_F(ImageWatermarkViewModelTest, LoadingKeepsThePicturesNamesTheRestAndPreviewsTheFirstPicture)
{
    struct Case
    {
        QStringList picked;
        int previewSource; // the picked index the preview shows
        QString skipped;
    };
    const QString a = photo(QStringLiteral("a.jpg"), QSize(300, 200));
    const QString b = photo(QStringLiteral("b.jpg"), QSize(120, 240));
    const QString missing = m_folder.filePath(QStringLiteral("gone.jpg"));
    const QString bad = junk(QStringLiteral("bad.jpg"));
    const Case cases[] = {
        {{a, missing, b}, 0, QStringLiteral("gone.jpg")},
        {{bad, b}, 1, QStringLiteral("bad.jpg")},
    };
    // Both rows use the same model, so the second also shows that a load replaces the earlier
    // inputs.
    for (const Case &c : cases) {
        load(c.picked);
        // Three picks with one missing leave 2 - 0 = 2 inputs; two picks with one unreadable leave
        // 2 - 1 = 1.
        EXPECT_EQ(m_model->inputURLs().size(), 2 - (c.picked.size() == 2));
        // Measured on the picked file: the source size stays 300 x 200 in the first row although
        // the preview itself is limited to 200.
        const QSize expected = QImage(c.picked.at(c.previewSource)).size();
        EXPECT_EQ(m_model->previewSourceSize(), expected);
        EXPECT_FALSE(m_model->renderedPreview().isNull());
        ASSERT_TRUE(m_model->error());
        EXPECT_TRUE(m_model->error()->errorDescription().contains(c.skipped)) << c.skipped.toStdString();
        for (const QString &input : m_model->inputURLs()) {
            EXPECT_TRUE(QFileInfo(input).fileName().startsWith(QStringLiteral("watermark-input-")));
            EXPECT_EQ(QFileInfo(input).absolutePath(), QFileInfo(m_model->scratchFolder()).absoluteFilePath());
        }
    }
    // The mask selects the group and other bits, so nobody but the owner may have access.
    EXPECT_EQ(QFileInfo(m_model->scratchFolder()).permissions() & 0x0077, QFileDevice::Permissions());
}

TEST_F(ImageWatermarkViewModelTest, ABatchExportsTheGoodPhotosAndNamesTheOneSkipped)
{
    const QString a = photo(QStringLiteral("a.jpg"));
    const QString b = photo(QStringLiteral("b.jpg"), QSize(120, 240));
    for (const RefusedPicture &bad : makeRefusedPictures(m_folder.path())) {
        SCOPED_TRACE(bad.kind);
        for (const QString &output : outputs())
            QFile::remove(QDir(outDir()).filePath(output));
        // The folder is made with the first load.
        const qsizetype copies
            = m_model->scratchFolder().isEmpty() ? 0 : QDir(m_model->scratchFolder()).entryList(QDir::Files).size();
        load({a, bad.path, b});
        EXPECT_EQ(m_model->inputURLs().size(), 2);
        // Copies from earlier loads stay in the folder while inputURLs() lists the latest ones: a
        // round that starts with 2 files ends with 4. The refused picture must leave nothing
        // behind.
        EXPECT_EQ(QDir(m_model->scratchFolder()).entryList(QDir::Files).size(), copies + 2);
        ASSERT_TRUE(m_model->error());
        EXPECT_TRUE(m_model->error()->errorDescription().contains(QFileInfo(bad.path).fileName()));
        exportAndWait();
        // The export clears the error that the load reported.
        EXPECT_FALSE(m_model->error());
        EXPECT_EQ(outputs().size(), 2);
    }
}

TEST_F(ImageWatermarkViewModelTest, AnEmptySelectionKeepsEverything)
{
    load({photo(QStringLiteral("a.jpg"))});
    exportAndWait();
    const QStringList inputs = m_model->inputURLs();
    const QStringList results = m_model->resultURLs();
    ASSERT_EQ(results.size(), 1);
    // Called directly, because the fixture's load() would insist on a loadFinished signal.
    m_model->load({});
    settle();
    EXPECT_EQ(m_model->inputURLs(), inputs);
    EXPECT_EQ(m_model->resultURLs(), results);
    EXPECT_FALSE(m_model->previewImage().isNull());
    EXPECT_EQ(m_model->pendingInputLoads(), 0);
}

TEST_F(ImageWatermarkViewModelTest, ExportRecordsEveryOutputInOrderWithOneDate)
{
    // Without inputs an export must not even begin.
    m_model->startExport();
    EXPECT_FALSE(m_model->isProcessing());

    load({photo(QStringLiteral("a.jpg"), QSize(300, 200)), photo(QStringLiteral("b.jpg"), QSize(100, 150))});
    exportAndWait();
    const QStringList results = m_model->resultURLs();
    ASSERT_EQ(results.size(), 2);
    // The two sizes differ so that they reveal the order: the first result has to come from a.jpg.
    EXPECT_EQ(QImage(results.at(0)).size(), QSize(300, 200));
    EXPECT_EQ(QImage(results.at(1)).size(), QSize(100, 150));
    const QList<ProcessedItem> items = m_history->items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).createdAt, items.at(1).createdAt);
    for (const ProcessedItem &item : items) {
        EXPECT_EQ(item.toolID, QStringLiteral("image-watermark-privacy"));
        EXPECT_TRUE(results.contains(item.filePath));
    }
    EXPECT_TRUE(m_model->resultRemovedMetadata());
    // A style change makes the finished results outdated, so the model drops them.
    m_model->setOpacity(0.5);
    EXPECT_TRUE(m_model->resultURLs().isEmpty());
}

TEST_F(ImageWatermarkViewModelTest, ScratchFolderGoesWithTheModelAndItsExport)
{
    load({photo(QStringLiteral("a.jpg"))});
    const QString folder = m_model->scratchFolder();
    ASSERT_TRUE(QFileInfo::exists(folder));
    QSignalSpy done(m_model.get(), &Model::exportFinished);
    m_model->startExport();
    // The model goes away while its export may still be running. The export has to finish by
    // itself, and the scratch folder has to last until then.
    m_model.reset();
    // No signal can come from a destroyed model, so the history is polled instead.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_history->items().size() == 1; }, imageWatermarkViewModelWaitMs));
    settle();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(outputs().size(), 1);
}

TEST_F(ImageWatermarkViewModelTest, PercentagesAndHints)
{
    struct Case
    {
        double value;
        int percent;
        const char *hint;
    };
    // 1.15 * 100 is slightly below 115 in floating point, so cutting off the fraction would give
    // 114; percent() has to round.
    const Case cases[] = {
        {0.5, 50, "image-watermark.density.hint.sparse"},
        {0.75, 75, "image-watermark.density.hint.standard"},
        {1.15, 115, "image-watermark.density.hint.standard"},
        {1.35, 135, "image-watermark.density.hint.standard"},
        {2.0, 200, "image-watermark.density.hint.dense"},
        {0.15, 15, "image-watermark.density.hint.sparse"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Model::percent(c.value), c.percent) << c.value;
        EXPECT_EQ(Model::densityHintKey(c.value), QString::fromLatin1(c.hint)) << c.value;
    }
    // Covers 0.15 to 2.00 in steps of 0.05, where products such as 3 * 0.05 are not exact either.
    for (int k = 3; k <= 40; ++k)
        EXPECT_EQ(Model::percent(k * 0.05), 5 * k);
}

TEST_F(ImageWatermarkViewModelTest, TheLatestPreviewRequestWins)
{
    load({photo(QStringLiteral("a.jpg"), QSize(600, 400))});
    const QImage before = m_model->renderedPreview();
    // Three changes follow each other with no event delivery between them; the preview must end up
    // black and centred, whatever order the renders finish in.
    m_model->setColor(ImageWatermarkColor::red);
    m_model->setColor(ImageWatermarkColor::black);
    m_model->setCorner(ImageWatermarkCorner::center);
    settle();
    ImageWatermarkService::RenderOptions options;
    // The preview is a reduced picture, but the watermark is rendered with the full 600 x 400 as
    // reference. Without the same reference the images could not be expected to match.
    options.referenceSize = m_model->previewSourceSize();
    EXPECT_EQ(m_model->renderedPreview(),
        ImageWatermarkService::render(m_model->previewImage(), m_model->currentStyle(), options));
    EXPECT_NE(m_model->renderedPreview(), before);
    EXPECT_LE(std::max(m_model->previewImage().width(), m_model->previewImage().height()), 200);
}
