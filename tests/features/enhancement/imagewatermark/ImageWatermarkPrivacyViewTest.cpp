#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "platform/threading/BackgroundCall.h"
#include "../../conversion/ImageTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/imagewatermark/ImageWatermarkPrivacyView.h"
#include "app/ToolDestinationRouter.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ProcessingResultCardContent.h"
#include "shared/components/ToolWaitHost.h"
#include "support/SpokenNames.h"
#include "support/RefusedPictures.h"
#include "support/ScreenFixture.h"
#include "support/TestTexts.h"

namespace {

constexpr int imageWatermarkPrivacyViewWaitMs = 20000;

QString format(const char *key, qint64 n)
{
    return AppLocalization::format(QString::fromLatin1(key), {n});
}

class ImageWatermarkPrivacyViewTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_view = std::make_unique<ImageWatermarkPrivacyView>(*m_history);
        m_view->resize(900, 1400);
        m_view->show();
    }
    void TearDown() override
    {
        BackgroundCall::sharedPool().waitForDone();
        m_view.reset();
    }

    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *widget = m_view->findChild<T *>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }
    bool shown(const QString &name) const { return find(name)->isVisibleTo(m_view.get()); }

    void pick(int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths.append(ImageTestSupport::save(ImageTestSupport::photoLike(QSize(240, 160), i + 1),
                m_folder.filePath(QStringLiteral("p%1.jpg").arg(i)), "jpeg"));
        PhotoPickerDialog::queueAnswer(paths);
        QSignalSpy loaded(&m_view->model(), &ImageWatermarkViewModel::loadFinished);
        m_view->choosePhotos();
        ASSERT_TRUE(loaded.wait(imageWatermarkPrivacyViewWaitMs));
    }
    void exportAndWait()
    {
        QSignalSpy done(&m_view->model(), &ImageWatermarkViewModel::exportFinished);
        find<QAbstractButton>(QStringLiteral("image-watermark-export"))->click();
        ASSERT_TRUE(done.wait(imageWatermarkPrivacyViewWaitMs));
    }
    QString actionTitle() const
    {
        return find<PrimaryToolActionButton>(QStringLiteral("image-watermark-export"))->titleText();
    }

    std::unique_ptr<ImageWatermarkPrivacyView> m_view;
};

} // namespace

TEST_F(ImageWatermarkPrivacyViewTest, ThreeStagesWithTheirTitles)
{
    EXPECT_EQ(find<PhotoPickerCard>(QStringLiteral("image-watermark-picker"))->titleText(),
        text("image-watermark.picker.idle"));
    for (const char *name : {"image-watermark-preview", "image-watermark-controls", "image-watermark-export"})
        EXPECT_FALSE(shown(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(m_view->findChild<ProcessingResultCard *>());

    pick(1);
    EXPECT_TRUE(shown(QStringLiteral("image-watermark-preview")));
    EXPECT_TRUE(shown(QStringLiteral("image-watermark-controls")));
    EXPECT_FALSE(shown(QStringLiteral("image-watermark-preview-count")));
    EXPECT_EQ(actionTitle(), text("image-watermark.export.single"));

    pick(3);
    EXPECT_EQ(actionTitle(), format("image-watermark.export.batch.format", 3));
    EXPECT_EQ(find<PhotoPickerCard>(QStringLiteral("image-watermark-picker"))->titleText(),
        format("image-watermark.picker.reselect.format", 3));
    EXPECT_EQ(find<QLabel>(QStringLiteral("image-watermark-preview-count"))->text(),
        format("image-watermark.preview.count.format", 3));

    // Busy: every control is blocked and the button reads the processing text.
    QSignalSpy done(&m_view->model(), &ImageWatermarkViewModel::exportFinished);
    find<QAbstractButton>(QStringLiteral("image-watermark-export"))->click();
    EXPECT_TRUE(m_view->waitHost()->isWaiting());
    EXPECT_EQ(actionTitle(), text("image-watermark.export.processing"));
    EXPECT_FALSE(find(QStringLiteral("image-watermark-density-slider"))->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("image-watermark-corner-center"))->isEnabled());
    ASSERT_TRUE(done.wait(imageWatermarkPrivacyViewWaitMs));
    EXPECT_FALSE(m_view->waitHost()->isWaiting());
    auto *card = m_view->findChild<ProcessingResultCard *>(QStringLiteral("image-watermark-result"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->paths().size(), 3);
}

TEST_F(ImageWatermarkPrivacyViewTest, ABadPhotoInABatchIsNamedAndTheOthersExport)
{
    const QString good = ImageTestSupport::save(
        ImageTestSupport::photoLike(QSize(240, 160), 1), m_folder.filePath(QStringLiteral("good.jpg")), "jpeg");
    const std::vector<RefusedPicture> refused = makeRefusedPictures(m_folder.path());
    PhotoPickerDialog::queueAnswer({good, refused[1].path, good});
    QSignalSpy loaded(&m_view->model(), &ImageWatermarkViewModel::loadFinished);
    m_view->choosePhotos();
    ASSERT_TRUE(loaded.wait(imageWatermarkPrivacyViewWaitMs));
    auto *error = m_view->findChild<ProcessingErrorView *>();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->error().errorDescription().contains(QStringLiteral("cut-short.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return error->alert() != nullptr; }, imageWatermarkPrivacyViewWaitMs));
    error->alert()->reject();
    EXPECT_EQ(actionTitle(), format("image-watermark.export.batch.format", 2));

    ASSERT_NO_FATAL_FAILURE(exportAndWait());
    auto *card = m_view->findChild<ProcessingResultCard *>(QStringLiteral("image-watermark-result"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->paths().size(), 2);
}

TEST_F(ImageWatermarkPrivacyViewTest, PresetChipHighlightsSetsTheTextAndTiles)
{
    pick(1);
    find<QAbstractButton>(QStringLiteral("image-watermark-corner-center"))->click();
    EXPECT_FALSE(shown(QStringLiteral("image-watermark-density-slider")));
    auto *chip = find<QPushButton>(QStringLiteral("image-watermark-preset-1"));
    EXPECT_FALSE(chip->property("selected").toBool());
    chip->click();
    EXPECT_TRUE(chip->property("selected").toBool());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("image-watermark-preset-0"))->property("selected").toBool());
    EXPECT_EQ(m_view->model().watermarkContent(), text("image-watermark.preset.review"));
    EXPECT_EQ(m_view->model().corner(), ImageWatermarkCorner::tiled);
    EXPECT_TRUE(shown(QStringLiteral("image-watermark-density-slider")));

    find<QAbstractButton>(QStringLiteral("image-watermark-source-date"))->click();
    EXPECT_EQ(find<QLabel>(QStringLiteral("image-watermark-date-line"))->text(),
        AppLocalization::format(QStringLiteral("image-watermark.today.format"), {m_view->model().todayText()}));
}

TEST_F(ImageWatermarkPrivacyViewTest, AScreenReaderHearsTheChosenChipsAndNamedSliders)
{
    pick(1);
    // A click on the chosen chip keeps it checked; another chip of the row takes the check.
    for (const char *name : {"image-watermark-source-presets", "image-watermark-preset-1",
             "image-watermark-corner-center", "image-watermark-corner-center", "image-watermark-color-black"}) {
        auto *chip = find<QPushButton>(QString::fromLatin1(name));
        chip->click();
        const QAccessible::State state = SpokenNames::state(chip);
        EXPECT_TRUE(state.checkable) << name;
        EXPECT_TRUE(state.checked) << name;
    }
    for (const char *name : {"image-watermark-source-date", "image-watermark-preset-0", "image-watermark-corner-tiled",
             "image-watermark-color-white"}) {
        const QAccessible::State state = SpokenNames::state(find<QPushButton>(QString::fromLatin1(name)));
        EXPECT_TRUE(state.checkable) << name;
        EXPECT_FALSE(state.checked) << name;
    }
    // A screen reader's toggle chooses a chip as a click does.
    QAccessibleInterface *tiled
        = QAccessible::queryAccessibleInterface(find<QPushButton>(QStringLiteral("image-watermark-corner-tiled")));
    ASSERT_TRUE(tiled && tiled->actionInterface());
    tiled->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(m_view->model().corner(), ImageWatermarkCorner::tiled);
    EXPECT_TRUE(tiled->state().checked);
    for (const char *name : {"image-watermark-density-slider", "image-watermark-opacity-slider"}) {
        auto *slider = find<QSlider>(QString::fromLatin1(name));
        EXPECT_EQ(SpokenNames::name(slider),
            find<QLabel>(QString::fromLatin1(name).replace(QStringLiteral("slider"), QStringLiteral("value")))->text())
            << name;
        EXPECT_FALSE(SpokenNames::name(slider).isEmpty()) << name;
    }
}

TEST_F(ImageWatermarkPrivacyViewTest, SlidersShowFiveTimesTheirStep)
{
    pick(1);
    auto *density = find<QSlider>(QStringLiteral("image-watermark-density-slider"));
    auto *opacity = find<QSlider>(QStringLiteral("image-watermark-opacity-slider"));
    struct Case
    {
        int k;
        const char *hint;
    };
    for (const Case &c :
        {Case {10, "image-watermark.density.hint.sparse"}, Case {15, "image-watermark.density.hint.standard"},
            Case {23, "image-watermark.density.hint.standard"}, Case {27, "image-watermark.density.hint.standard"},
            Case {28, "image-watermark.density.hint.dense"}, Case {40, "image-watermark.density.hint.dense"}}) {
        density->setValue(c.k);
        EXPECT_EQ(find<QLabel>(QStringLiteral("image-watermark-density-value"))->text(),
            format("image-watermark.density.format", 5 * c.k));
        EXPECT_EQ(find<QLabel>(QStringLiteral("image-watermark-density-hint"))->text(), text(c.hint));
    }
    for (int k = density->minimum(); k <= density->maximum(); ++k) {
        density->setValue(k);
        EXPECT_EQ(find<QLabel>(QStringLiteral("image-watermark-density-value"))->text(),
            format("image-watermark.density.format", 5 * k));
    }
    EXPECT_EQ(density->minimum(), 10);
    EXPECT_EQ(density->maximum(), 40);
    opacity->setValue(opacity->minimum());
    EXPECT_EQ(find<QLabel>(QStringLiteral("image-watermark-opacity-value"))->text(),
        format("image-watermark.opacity.format", 15));
    opacity->setValue(opacity->maximum());
    EXPECT_EQ(find<QLabel>(QStringLiteral("image-watermark-opacity-value"))->text(),
        format("image-watermark.opacity.format", 100));
}

TEST_F(ImageWatermarkPrivacyViewTest, EveryControlChangeRemovesTheResult)
{
    pick(1);
    const std::vector<std::function<void()>> changes {
        [this] { find<QSlider>(QStringLiteral("image-watermark-density-slider"))->setValue(30); },
        [this] { find<QSlider>(QStringLiteral("image-watermark-opacity-slider"))->setValue(10); },
        [this] { find<QAbstractButton>(QStringLiteral("image-watermark-corner-topLeading"))->click(); },
        [this] { find<QAbstractButton>(QStringLiteral("image-watermark-color-red"))->click(); },
        [this] { find<QAbstractButton>(QStringLiteral("image-watermark-preset-2"))->click(); },
        [this] { find<QAbstractButton>(QStringLiteral("image-watermark-source-custom"))->click(); },
        [this] {
            QTest::keyClicks(find<QLineEdit>(QStringLiteral("image-watermark-custom-field")), QStringLiteral("x"));
        },
        [this] { find<QAbstractButton>(QStringLiteral("image-watermark-exif-toggle"))->click(); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        exportAndWait();
        auto *card = m_view->findChild<ProcessingResultCard *>(QStringLiteral("image-watermark-result"));
        ASSERT_TRUE(card && card->isVisibleTo(m_view.get())) << i;
        EXPECT_EQ(card->content()->titleText(),
            text(m_view->model().removesMetadata() ? "image-watermark.result.cleaned"
                                                   : "image-watermark.result.standard"));
        changes[i]();
        EXPECT_TRUE(m_view->model().resultURLs().isEmpty()) << i;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(m_view->findChild<ProcessingResultCard *>(QStringLiteral("image-watermark-result"))) << i;
    }
    // The last run kept the metadata.
    exportAndWait();
    EXPECT_EQ(
        m_view->findChild<ProcessingResultCard *>(QStringLiteral("image-watermark-result"))->content()->titleText(),
        text("image-watermark.result.standard"));
}

TEST_F(ImageWatermarkPrivacyViewTest, TheRouterBuildsTheScreen)
{
    const std::unique_ptr<QWidget> screen(
        ToolDestinationRouter::destination(QStringLiteral("image-watermark-privacy"), m_history.get(), nullptr));
    EXPECT_TRUE(qobject_cast<ImageWatermarkPrivacyView *>(screen.get()));
}
