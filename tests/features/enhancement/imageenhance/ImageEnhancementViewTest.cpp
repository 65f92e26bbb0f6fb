/*
 * Exercises the whole enhancement screen with clicks, slider moves, mouse events and accessibility
 * actions on a shown view with its real model behind it. A change goes from a widget to the model
 * and back into labels, marks, banners and the result card. Widgets are found by object name, so
 * these names must stay in step with the view. Loading, rendering and exporting finish through the
 * event loop, which is why tests call settle() before they look. Two one-shot holds stop a render
 * or the thumbnails midway, and setup fixes language and locale because many checks compare
 * visible text.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <QThreadPool>
#include <QToolButton>

#include "platform/threading/BackgroundCall.h"
#include "../../conversion/ImageTestSupport.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/imageenhance/EnhancementControlPanels.h"
#include "features/enhancement/imageenhance/EnhancementPreviewSection.h"
#include "features/enhancement/imageenhance/ImageEnhancementView.h"
#include "features/enhancement/imageenhance/ImageEnhancementViewModel.h"
#include "platform/settings/Settings.h"
#include "shared/AppTheme.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolWaitHost.h"
#include "shared/components/ToolWaitOverlay.h"
#include "support/ScreenFixture.h"

namespace {

using Model = ImageEnhancementViewModel;
using Slider = Model::Slider;
using Preset = ImageEnhancementPreset;
constexpr int enhancementViewWaitMs = 20000;

class ImageEnhancementViewTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Expected titles are Chinese while numbers are grouped the English way, as in 6,500.
        // Language and locale are therefore set separately, and both before the view is built.
        Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("zh-Hans"));
        m_savedLocale = qgetenv("LC_ALL");
        qputenv("LC_ALL", "en_US.UTF-8");
        Model::Hooks hooks;
        // Removes the pause before a preview render, so that a slider move leads to a render
        // without extra waiting.
        hooks.previewDelay = std::chrono::milliseconds(0);
        hooks.exporter = [folder = m_folder.filePath(QStringLiteral("out"))] { return FileExportService(folder); };
        hooks.thumbnailsStarted = [this] {
            if (m_holdThumbnails.exchange(false))
                m_thumbnailRelease.acquire();
        };
        hooks.previewRenderStarted = [this](const ImageEnhancementSettings &) {
            // Holds only the first render after the flag is set. Once released, it finishes
            // normally, so a test can look at a good result that comes too late.
            if (m_holdRender.exchange(false)) {
                m_held.release();
                m_release.acquire();
            }
        };
        // The view takes over the model, while the history store stays with the fixture and has to
        // outlive both.
        m_view = std::make_unique<ImageEnhancementView>(*m_history, std::make_unique<Model>(*m_history, hooks));
        // A fixed size, because the preview height and the visibility checks depend on the layout.
        m_view->resize(900, 800);
        m_view->show();
    }

    void TearDown() override
    {
        // A test that stops at a failed assertion can leave a render blocked, and waitForDone()
        // below would then not return. This gives one permit for each arrival not yet taken from
        // m_held, plus one for a render already taken or still to come.
        m_release.release(m_held.available() + 1);
        m_thumbnailRelease.release();
        // The view and its model go before the pool is emptied, and the language and locale are
        // put back only after that, so that no work runs under changed settings.
        m_view.reset();
        BackgroundCall::sharedPool().waitForDone();
        qputenv("LC_ALL", m_savedLocale);
        Settings::standard().remove(QStringLiteral("app.language"));
    }

    Model &model() { return m_view->model(); }

    // Searches the whole tree below the view by name and type. It gives null when nothing matches,
    // for example a row that the selected tab does not show.
    template <typename T = QWidget> T *find(const QString &name) { return m_view->findChild<T *>(name); }

    // A row of the current panel by its setting's name.
    EnhancementAdjustmentRow *row(const char *name)
    {
        return find<EnhancementAdjustmentRow>(QStringLiteral("enhancement-row-") + QString::fromUtf8(name));
    }

    // Each call writes a file with a new number, so a second photo does not overwrite the first.
    // Returns when the preview has been rendered as well.
    void load(QSize size = QSize(400, 300))
    {
        const QString path = ImageTestSupport::save(ImageTestSupport::photoLike(size, 3),
            m_folder.filePath(QStringLiteral("pick-%1.jpg").arg(++m_photos)), "jpeg");
        QSignalSpy loaded(&model(), &Model::loadFinished);
        model().load(path);
        ASSERT_TRUE(loaded.wait(enhancementViewWaitMs));
        settle();
    }

    void settle()
    {
        // Flags first, then the pool, then two rounds of events for results and for what they
        // trigger in turn. Thumbnails have no part in the condition:
        // WithoutThumbnailsEveryLookShowsThePicture needs this to return while they are held.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return !model().isPreviewPending() && !model().isProcessing(); }, enhancementViewWaitMs));
        BackgroundCall::sharedPool().waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    QByteArray m_savedLocale;
    // Reset by hand in TearDown(). It is declared before the flags and semaphores its hooks use,
    // so left to the destructor it would go after them.
    std::unique_ptr<ImageEnhancementView> m_view;
    std::atomic<bool> m_holdRender {false};
    // A permit here means that a render has arrived and waits for m_release.
    QSemaphore m_held;
    QSemaphore m_release;
    std::atomic<bool> m_holdThumbnails {false};
    QSemaphore m_thumbnailRelease;
    int m_photos = 0;
};

} // namespace

TEST_F(ImageEnhancementViewTest, RowsShowChangeAboveTheThresholdInTheLocalesFormat)
{
    // The tab with the rows of both contrast and temperature, so the cases need no tab change.
    m_view->selectTab(EnhancementControlTab::all);
    struct Case
    {
        Slider slider;
        const char *row;
        float value;
        const char *text;
        bool changed;
    };
    // Both 1.0005 and 1.002 read as 1.00, but only the second marks the row: the mark follows the
    // value and not the rounded text. The limit lies somewhere between 0.0005 and 0.002 away from
    // 1.
    for (const Case &c : {Case {Slider::contrast, "contrast", 1.0005F, "1.00", false},
             Case {Slider::contrast, "contrast", 1.002F, "1.00", true},
             Case {Slider::brightness, "brightness", -0.02F, "-0.02", true},
             Case {Slider::temperature, "temperature", 6500, "6,500", false}}) {
        model().setValue(c.slider, c.value);
        EnhancementAdjustmentRow *adjustment = row(c.row);
        ASSERT_TRUE(adjustment) << c.row;
        EXPECT_EQ(adjustment->valueLabel()->text(), QString::fromUtf8(c.text)) << c.row << c.value;
        EXPECT_EQ(adjustment->isChanged(), c.changed) << c.row << c.value;
        EXPECT_EQ(adjustment->valueLabel()->palette().color(QPalette::WindowText),
            c.changed ? AppTheme::teal() : AppTheme::mutedInk());
        // The title carries an icon only while the row is changed.
        EXPECT_EQ(adjustment->titleButton()->icon().isNull(), !c.changed) << c.row << c.value;
    }
    // A look marks rows the same way a slider does, and its temperature of 5200 is shown with the
    // group separator.
    model().apply(Preset::warm);
    EXPECT_EQ(row("temperature")->valueLabel()->text(), QStringLiteral("5,200"));
    EXPECT_TRUE(row("temperature")->isChanged());
}

TEST_F(ImageEnhancementViewTest, ATitleTapResetsTicksOnceAndClearsTheLookMarkChangedOrNot)
{
    m_view->selectTab(EnhancementControlTab::light);
    // A look marks itself; the title tap resets whether the row was changed (a look's own
    // brightness) or not (the neutral look).
    for (const Preset preset : {Preset::film, Preset::original}) {
        model().apply(preset);
        // Read after the look is applied, so that only the title tap is counted.
        const int before = m_view->haptics().count(HapticFeedback::Event::light);
        row("brightness")->titleButton()->click();
        EXPECT_EQ(model().value(Slider::brightness), 0.0F);
        EXPECT_EQ(m_view->haptics().count(HapticFeedback::Event::light), before + 1);
        // Under the original look brightness is already 0, yet the tap still counts as a manual
        // choice and takes the mark off the look.
        EXPECT_FALSE(model().selectedPreset());
        EXPECT_FALSE(row("brightness")->isChanged());
    }
}

TEST_F(ImageEnhancementViewTest, HintsOnlyUnderHighlightsShadowsAndSharpness)
{
    m_view->selectTab(EnhancementControlTab::all);
    for (const char *name : {"brightness", "contrast", "saturation", "temperature"})
        EXPECT_FALSE(row(name)->hintLabel()) << name;
    for (const char *name : {"highlights", "shadows", "sharpness"})
        EXPECT_TRUE(row(name)->hintLabel()) << name;
    // Nothing was set before, so these are the neutral positions: highlights start at the right
    // end of the slider and shadows at the left.
    EXPECT_EQ(row("highlights")->slider()->value(), EnhancementAdjustmentRow::sliderSteps);
    EXPECT_EQ(row("shadows")->slider()->value(), 0);
}

TEST_F(ImageEnhancementViewTest, TheFirstSliderMoveAfterALookUnmarksItAndKeepsAutomaticFilters)
{
    load();
    auto *film = find<EnhancementLookCard>(
        QStringLiteral("enhancement-preset-") + ImageEnhancementPresets::rawValue(Preset::film));
    ASSERT_TRUE(film);
    film->click();
    EXPECT_TRUE(film->isSelected());
    EXPECT_TRUE(film->isChecked());
    // Changing the tab builds new cards, so the card is looked up again and the old pointer is not
    // used after this.
    m_view->selectTab(EnhancementControlTab::all);
    film = find<EnhancementLookCard>(
        QStringLiteral("enhancement-preset-") + ImageEnhancementPresets::rawValue(Preset::film));
    // A single slider step is enough to take the mark off the look.
    row("saturation")->slider()->setValue(row("saturation")->slider()->value() + 1);
    EXPECT_FALSE(film->isSelected());
    EXPECT_FALSE(film->isChecked());

    find<QAbstractButton>(QStringLiteral("enhancement-auto"))->click();
    settle();
    ASSERT_FALSE(model().automaticFilters().empty());
    EXPECT_TRUE(find(QStringLiteral("enhancement-auto-hint"))->isVisible());
    // Sliders work on top of the automatic filters; moving one must not drop them.
    row("brightness")->slider()->setValue(row("brightness")->slider()->value() + 100);
    EXPECT_FALSE(model().automaticFilters().empty());
    m_view->toggleControlsPanel();
    EXPECT_FALSE(find(QStringLiteral("enhancement-auto-hint"))->isVisible());
    // Opened again so that the last check can tell a hint removed by the look from one hidden with
    // the panel.
    m_view->toggleControlsPanel();
    // Looks carry no automatic filters, so applying one ends the automatic adjustment and its
    // hint.
    model().apply(Preset::cool);
    EXPECT_FALSE(find(QStringLiteral("enhancement-auto-hint"))->isVisible());
}

TEST_F(ImageEnhancementViewTest, AScreenReadersPressAppliesALookAsAClickDoes)
{
    load();
    auto *film = find<EnhancementLookCard>(
        QStringLiteral("enhancement-preset-") + ImageEnhancementPresets::rawValue(Preset::film));
    ASSERT_TRUE(film);
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(film);
    ASSERT_TRUE(spoken && spoken->actionInterface());
    // A screen reader gets the title of the look and not its raw value.
    EXPECT_EQ(spoken->text(QAccessible::Name), ImageEnhancementPresets::title(Preset::film));
    EXPECT_TRUE(spoken->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    spoken->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(model().selectedPreset() == Preset::film);
    EXPECT_TRUE(film->isChecked());
    // The spoken state has to follow the press, or a screen reader would go on announcing the old
    // choice.
    EXPECT_TRUE(spoken->state().checked);
}

TEST_F(ImageEnhancementViewTest, TheAllTabShowsTheFourCardsOfTheSingleTabs)
{
    // Lists the cards directly under the active controls in child order. children() does not go
    // deeper, so widgets inside a card are left out.
    auto namesIn = [this] {
        QStringList names;
        for (QObject *child : find(QStringLiteral("enhancement-active-controls"))->children()) {
            if (child->objectName().startsWith(QStringLiteral("enhancement-card-")))
                names << child->objectName();
        }
        return names;
    };
    QStringList singles;
    for (const EnhancementControlTab tab : {EnhancementControlTab::presets, EnhancementControlTab::light,
             EnhancementControlTab::color, EnhancementControlTab::texture}) {
        m_view->selectTab(tab);
        // Cards of the tab just left may still wait for their deferred deletion and would be
        // listed with the new ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        singles << namesIn();
        // The button that resets everything belongs to the texture card, and is looked for both
        // here and on the tab with all cards.
        if (tab == EnhancementControlTab::texture) {
            EXPECT_TRUE(find(QStringLiteral("enhancement-card-texture"))
                            ->findChild<QWidget *>(QStringLiteral("enhancement-reset-all")));
        }
    }
    // A screen reader's toggle on a tab shows its controls as a click does.
    QAccessibleInterface *all = QAccessible::queryAccessibleInterface(
        find(QStringLiteral("enhancement-tab-%1").arg(int(EnhancementControlTab::all))));
    ASSERT_TRUE(all && all->actionInterface());
    // Tabs offer a toggle action where the looks offer a press.
    all->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(m_view->selectedControlTab(), EnhancementControlTab::all);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Compares names and order, so the combined tab must show the cards in the order of the single
    // tabs.
    EXPECT_EQ(namesIn(), singles);
    EXPECT_TRUE(find(QStringLiteral("enhancement-card-texture"))
                    ->findChild<QWidget *>(QStringLiteral("enhancement-reset-all")));
    // Seven settings, one row each. A row left over from an earlier tab would raise the count.
    EXPECT_EQ(m_view->findChildren<EnhancementAdjustmentRow *>().size(), 7);
}

TEST_F(ImageEnhancementViewTest, WithoutThumbnailsEveryLookShowsThePicture)
{
    // Without a photo there is nothing to show on a card.
    for (const auto *card : m_view->findChildren<EnhancementLookCard *>())
        EXPECT_TRUE(card->shownImage().isNull());
    // Set before the load, so the thumbnails cannot arrive ahead of the checks.
    m_holdThumbnails = true;
    load();
    ASSERT_TRUE(model().presetThumbnails().isEmpty());
    const QList<EnhancementLookCard *> cards = m_view->findChildren<EnhancementLookCard *>();
    ASSERT_EQ(cards.size(), 11);
    // The plain preview stands in on every card until the thumbnails are there.
    for (const auto *card : cards)
        EXPECT_EQ(card->shownImage(), model().previewImage()) << card->objectName().toStdString();
    // If an assertion above ends the test early, TearDown() gives this permit instead.
    m_thumbnailRelease.release();
}

TEST_F(ImageEnhancementViewTest, TitleWelcomeAndWorkbenchFollowThePhoto)
{
    EXPECT_EQ(m_view->titleDisplayMode(), QStringLiteral("large"));
    EXPECT_TRUE(find(QStringLiteral("media-picker-action"))->isVisible());
    EXPECT_FALSE(find(QStringLiteral("enhancement-workbench-scroll"))->isVisible());
    // Taller than wide, which brings up the portrait label; the square photo in
    // PreviewSectionFollowsThePictureAndTheCompareState does not.
    load(QSize(300, 400));
    EXPECT_EQ(m_view->titleDisplayMode(), QStringLiteral("inline"));
    EXPECT_TRUE(find(QStringLiteral("enhancement-workbench-scroll"))->isVisible());
    EXPECT_TRUE(find(QStringLiteral("enhancement-portrait-label"))->isVisible());
    // Tab titles follow the language; Chinese shows the raw values.
    Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
    // Built after the setting has changed, so that it starts in English; the fixture's own view is
    // left as it is.
    ImageEnhancementView english(*m_history);
    // Object names end in the number of the tab, and 4 is the one with all cards.
    EXPECT_EQ(english.findChild<QToolButton *>(QStringLiteral("enhancement-tab-4"))->text(), QStringLiteral("All"));
    Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("zh-Hans"));
    ImageEnhancementView chinese(*m_history);
    for (const EnhancementControlTab tab : EnhancementControlTabs::allCases()) {
        const auto *chip = chinese.findChild<QToolButton *>(QStringLiteral("enhancement-tab-%1").arg(int(tab)));
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->text(), EnhancementControlTabs::rawValue(tab));
    }
}

TEST_F(ImageEnhancementViewTest, TheScreenWaitsWhileAPhotoLoadsAndWhileExporting)
{
    const QString path = ImageTestSupport::save(
        ImageTestSupport::photoLike(QSize(300, 200), 1), m_folder.filePath(QStringLiteral("a.jpg")), "jpeg");
    QSignalSpy loaded(&model(), &Model::loadFinished);
    model().load(path);
    // Checked before the event loop runs: the load may end in the first round of events.
    ToolWaitHost *host = m_view->waitHost();
    EXPECT_TRUE(host->isWaiting());
    // The content is locked while the photo loads, and the overlay offers neither a progress value
    // nor a way to cancel.
    EXPECT_FALSE(host->content()->isEnabled());
    EXPECT_FALSE(host->overlay()->request().progress);
    EXPECT_FALSE(host->overlay()->request().showsCancelButton());
    // QSignalSpy::wait() waits for a new emission, so a signal that is already recorded has to be
    // accepted first or the wait would time out.
    ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(enhancementViewWaitMs));
    settle();
    EXPECT_FALSE(host->isWaiting());

    auto *generate = find<PrimaryToolActionButton>(QStringLiteral("enhancement-generate"));
    EXPECT_FALSE(generate->isActionDisabled());
    generate->click();
    // The wait starts within the click itself, which closes the gap in which a second click could
    // start another export.
    EXPECT_TRUE(host->isWaiting());
    EXPECT_EQ(generate->titleText(), QStringLiteral("正在生成..."));
    EXPECT_TRUE(generate->isActionDisabled());
    settle();
    EXPECT_EQ(generate->titleText(), QStringLiteral("生成增强图片"));
    ASSERT_TRUE(m_view->resultCard());
    EXPECT_TRUE(QFileInfo::exists(model().resultURL()));

    // The result survives leaving and returning, and goes with the next change.
    m_view->hide();
    m_view->show();
    settle();
    ASSERT_TRUE(m_view->resultCard());
    // The exported file no longer matches the settings after a change, so its card has to go.
    model().setValue(Slider::contrast, 1.3F);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_view->resultCard());
}

TEST_F(ImageEnhancementViewTest, ARenderArrivingAfterLeavingIsDropped)
{
    load();
    // Set after load(), so that the first render of the photo passes and only the one for the
    // slider is held.
    m_holdRender = true;
    model().setValue(Slider::brightness, 0.4F);
    // The render must be on its way before the view is hidden. Otherwise leaving could stop it
    // before it began, and no late result would exist.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_held.available() == 1; }, enhancementViewWaitMs));
    m_held.acquire();
    const QImage before = model().adjustedPreview();
    m_view->hide();
    m_release.release();
    // Gives a late result every chance to land; without this, the comparison below could pass
    // merely because nothing had arrived yet.
    BackgroundCall::sharedPool().waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(model().adjustedPreview(), before);
}

TEST_F(ImageEnhancementViewTest, PreviewSectionFollowsThePictureAndTheCompareState)
{
    // The fixture's view has no photo yet.
    EXPECT_FALSE(m_view->previewSection()->isVisibleTo(m_view.get()));
    load(QSize(400, 400));
    EnhancementPreviewSection *section = m_view->previewSection();
    EXPECT_TRUE(section->isVisible());
    EXPECT_FALSE(find(QStringLiteral("enhancement-portrait-label"))->isVisible());
    EXPECT_FALSE(find(QStringLiteral("enhancement-compare-banner"))->isVisible());
    auto *badge = find<EnhancementCompareBadge>(QStringLiteral("enhancement-compare-badge"));
    EXPECT_EQ(badge->text(), QStringLiteral("按住对比原图"));
    // The times are passed in, so the gesture needs no real waiting. Ended 100 ms after the touch,
    // it counts as a tap and locks the original instead of showing it only while held.
    const auto touched = EnhancementPreviewControl::Clock::now();
    section->control().badgeChanged(touched);
    section->control().badgeEnded(touched + std::chrono::milliseconds(100));
    EXPECT_TRUE(model().isCompareLocked());
    EXPECT_EQ(badge->text(), QStringLiteral("锁定原图"));
    EXPECT_TRUE(find(QStringLiteral("enhancement-compare-banner"))->isVisible());
    EXPECT_EQ(
        find<QLabel>(QStringLiteral("enhancement-compare-banner-title"))->text(), QStringLiteral("当前画面即为原图"));

    QWidget *picture = section->picture();
    // A double click zooms to 2.2, which the reset button shows as 220%.
    QTest::mouseDClick(picture, Qt::LeftButton, {}, picture->rect().center());
    EXPECT_DOUBLE_EQ(model().zoomScale(), 2.2);
    auto *reset = find<QAbstractButton>(QStringLiteral("enhancement-zoom-reset"));
    EXPECT_TRUE(reset->isVisible());
    EXPECT_EQ(reset->text(), QStringLiteral("复位 220%"));
    // Holding while zoomed never shows the original by the press; the lock stays.
    QTest::mousePress(picture, Qt::LeftButton, {}, picture->rect().center());
    EXPECT_FALSE(model().isPressingToCompare());
    QTest::mouseRelease(picture, Qt::LeftButton, {}, picture->rect().center());
    // The button brings the scale back to 1 and then hides, as there is nothing left to reset.
    reset->click();
    EXPECT_DOUBLE_EQ(model().zoomScale(), 1.0);
    EXPECT_FALSE(reset->isVisible());
}

TEST_F(ImageEnhancementViewTest, PreviewHeightFollowsTheViewport)
{
    load(QSize(300, 400));
    auto *scroll = find<QScrollArea>(QStringLiteral("enhancement-workbench-scroll"));
    // Lets the layout finish, so that the viewport height read next is the final one.
    QCoreApplication::processEvents();
    const int viewport = scroll->viewport()->height();
    // The expected height comes from the same function, so this checks that the view feeds it the
    // real viewport and picture size, not the formula itself.
    EXPECT_EQ(m_view->previewSection()->picture()->height(),
        static_cast<int>(EnhancementPreviewControl::previewHeight(viewport, false, QSize(300, 400))));
    find<QAbstractButton>(QStringLiteral("enhancement-preview-size"))->click();
    EXPECT_TRUE(m_view->isControlsPanelCollapsed());
    EXPECT_FALSE(find(QStringLiteral("enhancement-tab-row"))->isVisible());
    // With the controls collapsed the picture takes 70% of the viewport, cut to whole pixels: 655
    // would give 458.5 and so 458. The height was read before the click, so collapsing must not
    // change the viewport.
    EXPECT_EQ(m_view->previewSection()->picture()->height(), static_cast<int>(viewport * 0.7));
}

TEST_F(ImageEnhancementViewTest, APressOnThePictureComparesUntilReleasedOrMovedTooFar)
{
    load(QSize(400, 300));
    QWidget *picture = m_view->previewSection()->picture();
    const QPoint centre = picture->rect().center();
    struct Case
    {
        QPoint move;
        bool pressingAfterMove;
    };
    // The limit is 30 pixels and includes 30 itself; at 31 the comparison ends while the button is
    // still down.
    for (const Case &c : {Case {QPoint(20, 0), true}, Case {QPoint(30, 0), true}, Case {QPoint(31, 0), false}}) {
        QTest::mousePress(picture, Qt::LeftButton, {}, centre);
        EXPECT_TRUE(model().isPressingToCompare());
        // Built by hand so that it carries the left button as held, as a real drag does, while no
        // button changes with the move.
        QMouseEvent move(QEvent::MouseMove, QPointF(centre + c.move), picture->mapToGlobal(QPointF(centre + c.move)),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picture, &move);
        EXPECT_EQ(model().isPressingToCompare(), c.pressingAfterMove) << c.move.x();
        // A drag at 1× moves nothing.
        EXPECT_EQ(model().panOffset(), QPointF());
        // In the third case the comparison is already over, and the release must not start or end
        // it again.
        QTest::mouseRelease(picture, Qt::LeftButton, {}, centre + c.move);
        EXPECT_FALSE(model().isPressingToCompare());
    }
    // Three presses give three medium ticks, and three ends give three light ones. The press that
    // ended by moving too far is thus not ticked again on release.
    EXPECT_EQ(m_view->haptics().count(HapticFeedback::Event::medium), 3);
    EXPECT_EQ(m_view->haptics().count(HapticFeedback::Event::light), 3);
}
