// The camera scanner screen on a camera driven by the test, with detection the test answers.
#include <QAccessible>
#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "QuadCropTestWorkers.h"
#include "QuadTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "shared/scanner/BookPageCropGuide.h"
#include "shared/scanner/CameraPreviewView.h"
#include "shared/scanner/DocumentScannerContainerView.h"
#include "shared/scanner/DocumentScannerState.h"
#include "shared/scanner/QuadCropView.h"
#include "platform/media/FakeCameraBackend.h"
#include "platform/ui/SystemSymbols.h"
#include "support/SyntheticPagePhoto.h"

namespace {

using State = DocumentScannerContainerView::State;

// Each callback adds one entry, so the outer size counts the calls and the inner one the pages or
// images handed over. Tests can tell one call with two pages from two calls with one.
struct Calls
{
    std::vector<std::vector<ScannedDocumentPage>> pages;
    std::vector<std::vector<QImage>> images;
    int cancels = 0;
    int errors = 0;
};

// Builds scanner screens whose camera, clock, live detection and background workers are in the
// test's hands. The callbacks write into members of this fixture, so a screen must not outlive it;
// the tests hold their screens as local variables, which go first.
class DocumentScannerContainerViewTest : public ::testing::Test
{
protected:
    // Everything a screen needs from outside. The options choose whether access is granted,
    // whether the camera can be set up and whether it has a torch.
    DocumentScannerContainerView::Environment environment(FakeCameraBackend::Options options = {})
    {
        m_workers.filters->openAll();
        DocumentScannerContainerView::Environment environment;
        // Runs when the screen asks for its camera, so m_camera is null before that. The screen
        // owns the camera, and the raw pointer is kept for steering it. A second screen in the
        // same test replaces the pointer, after which it no longer refers to the first screen's
        // camera.
        environment.makeCamera = [this, options] {
            auto camera = std::make_unique<FakeCameraBackend>(options);
            SyntheticPagePhoto::Options photo;
            photo.size = QSize(300, 400);
            camera->setPhoto(SyntheticPagePhoto::make(3, photo).image);
            m_camera = camera.get();
            return camera;
        };
        // The answer is read at each call, so a test can change it while the camera runs. The same
        // outline comes back for whatever frame is delivered.
        environment.session.detect = [answer = m_liveAnswer](const QImage &, ScanMode, bool) { return *answer; };
        // Each reading moves the time on by 0.2, from 10.2 to 10.4 and so on. Steps that depend on
        // elapsed time get there without real waiting.
        environment.session.clock = [clock = std::make_shared<double>(10.0)] { return *clock += 0.2; };
        environment.workers = m_workers.workers();
        return environment;
    }

    // The form that hands over whole pages. Its grayscale filter differs from the enhanced one
    // that the images form preselects, so a page shows which setting it was made with.
    std::unique_ptr<DocumentScannerContainerView> pagesScreen(FakeCameraBackend::Options options = {})
    {
        auto screen = std::make_unique<DocumentScannerContainerView>(
            DocumentFilterMode::grayscale,
            [this](const std::vector<ScannedDocumentPage> &pages) { m_calls.pages.push_back(pages); },
            [this] { ++m_calls.cancels; }, [this](const std::exception_ptr &) { ++m_calls.errors; }, nullptr,
            environment(options));
        // High enough for the controls to fit without scrolling, which the test of a short window
        // relies on.
        screen->resize(800, 900);
        return screen;
    }

    // Shown, with the camera running.
    std::unique_ptr<DocumentScannerContainerView> liveScreen(FakeCameraBackend::Options options = {})
    {
        auto screen = pagesScreen(options);
        screen->show();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the screen.
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->session() && screen->session()->isRunning(); }, 5000));
        return screen;
    }

    // Presses the shutter and waits for the photo's detection request.
    void shoot(DocumentScannerContainerView &screen)
    {
        // Read before the press, so a request that arrives while the press is being handled still
        // counts as new. A screen's earlier requests are left out.
        const int before = m_workers.detection->calls;
        screen.captureAndProceed();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_workers.detection->calls > before; }, 5000));
    }

    // Finds the button by object name at any depth, hidden ones too, so the tests can ask whether
    // a button is visible.
    static QAbstractButton *button(const QWidget *screen, const QString &name)
    {
        auto *found = screen->findChild<QAbstractButton *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    QuadCropTestWorkers m_workers;
    // Empty at first: live detection finds no page unless a test stores an outline here.
    std::shared_ptr<std::optional<DocumentQuad>> m_liveAnswer = std::make_shared<std::optional<DocumentQuad>>();
    // Not owned. It is valid as long as the screen that asked for this camera.
    FakeCameraBackend *m_camera = nullptr;
    Calls m_calls;
};

TEST_F(DocumentScannerContainerViewTest, GoesFromCheckingToLiveOrRefused)
{
    auto screen = pagesScreen();
    screen->show();
    // Showing the screen only begins the check for access. The result comes through the event
    // loop, so this state can still be seen here.
    EXPECT_EQ(screen->state(), State::checking);
    EXPECT_TRUE(screen->findChild<QWidget *>(QStringLiteral("scanner.checking"))->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->state() == State::live; }, 5000));
    EXPECT_TRUE(screen->preview()->isVisible());
    EXPECT_EQ(m_camera->starts(), 1);

    // This second screen replaces m_camera, so the count of starts below refers to its camera.
    // Without access that camera must not be started.
    auto refused = pagesScreen({.accessGranted = false, .configured = true, .hasTorch = false});
    refused->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused->state() == State::refused; }, 5000));
    EXPECT_TRUE(refused->findChild<QWidget *>(QStringLiteral("scanner.permission"))->isVisible());
    EXPECT_FALSE(refused->findChild<QWidget *>(QStringLiteral("scanner.import"))->isVisible());
    EXPECT_EQ(m_camera->starts(), 0);
    button(refused.get(), QStringLiteral("scanner.permission.cancel"))->click();
    EXPECT_EQ(m_calls.cancels, 1);

    // Hiding stops the camera; showing again checks and starts it again.
    screen->hide();
    // Asked through the first screen's session, since m_camera now belongs to the refused screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->session()->isRunning(); }, 5000));
    screen->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->session()->isRunning(); }, 5000));
}

TEST_F(DocumentScannerContainerViewTest, APhotoWithoutAPageOpensOnTheModesSuggestedOutline)
{
    // A new screen for each mode, so the count of one heavy haptic belongs to a single press.
    for (const ScanMode mode : {ScanMode::leftPage, ScanMode::rightPage, ScanMode::document, ScanMode::object}) {
        auto screen = liveScreen();
        screen->selectScanMode(mode);
        shoot(*screen);
        EXPECT_EQ(screen->haptics().count(HapticFeedback::Event::heavy), 1);
        // The photo's detection must run in the mode chosen on the screen, as the mode also
        // decides which outline is suggested when nothing is found.
        EXPECT_EQ(m_workers.detection->mode, mode);
        // Answers the photo's detection with no page. The state is read right after it without a
        // wait, so the editor has to open within this call.
        m_workers.detection->release(std::nullopt);
        ASSERT_EQ(screen->state(), State::editing);
        EXPECT_EQ(*screen->pendingInitialQuad(), BookPageCropGuide::suggestedQuad(mode));
        EXPECT_EQ(screen->pendingCropScanMode(), mode);
        // The camera rests while the editor covers the preview.
        EXPECT_FALSE(m_camera->isRunning());
        ASSERT_NE(screen->cropEditor(), nullptr);
        EXPECT_TRUE(screen->cropEditor()->isVisible());
        EXPECT_FALSE(screen->preview()->isVisible());
    }
}

TEST_F(DocumentScannerContainerViewTest, APhotoKeepsTheModeOfThePressAndItsDetectedOutline)
{
    auto screen = liveScreen();
    screen->selectScanMode(ScanMode::leftPage);
    // Holds the photo back, which opens a gap between the press and the photo. The mode is changed
    // within that gap.
    m_camera->setSilent(true);
    screen->captureAndProceed();
    ASSERT_TRUE(screen->isBusy());
    // Set on the session directly, because the screen's own selectScanMode is refused while a
    // photo is awaited.
    screen->session()->setScanMode(ScanMode::rightPage);
    m_camera->answerPendingPhoto();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_workers.detection->calls > 0; }, 5000));
    // The mode of the press counts, not the one at the time the photo arrives.
    EXPECT_EQ(m_workers.detection->mode, ScanMode::leftPage);
    const DocumentQuad found = rectangle(0.1, 0.2, 0.7, 0.8);
    m_workers.detection->release(found);
    EXPECT_EQ(screen->pendingCropScanMode(), ScanMode::leftPage);
    EXPECT_EQ(*screen->pendingInitialQuad(), found);
    // The editor starts from the outline given and does not look again.
    EXPECT_EQ(m_workers.detection->calls, 1);
}

TEST_F(DocumentScannerContainerViewTest, BusyRefusesTheShutterThePickerAndTheModes)
{
    auto screen = liveScreen();
    m_camera->setSilent(true);
    screen->captureAndProceed();
    ASSERT_TRUE(screen->isBusy());
    // A second press during the wait must neither ask the camera for another photo nor give
    // another haptic.
    screen->captureAndProceed();
    EXPECT_EQ(m_camera->captures(), 1);
    EXPECT_EQ(screen->haptics().count(HapticFeedback::Event::heavy), 1);
    EXPECT_FALSE(screen->findChild<QWidget *>(QStringLiteral("scanner.shutterbar"))->isEnabled());
    EXPECT_FALSE(screen->findChild<QWidget *>(QStringLiteral("scanner.mode.toggle"))->isEnabled());
    screen->selectScanMode(ScanMode::screen);
    EXPECT_EQ(screen->session()->scanMode(), ScanMode::document);
    // The refused choice must leave no trace in the frame group either, which would otherwise open
    // on the screen mode next time.
    EXPECT_EQ(screen->frameScanMode(), ScanMode::object);

    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("page.png"));
    // A readable picture, so that the import below can fail just because the screen is busy. Its
    // pixels are not looked at.
    ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(photo));
    screen->importPhoto(photo);
    // Gives an import that was wrongly started time to show itself.
    QTest::qWait(50);
    EXPECT_FALSE(screen->pendingCropImage());

    // A failed capture ends the wait and leaves the camera running.
    m_camera->setPhoto(std::nullopt);
    // Without a photo set, this answers the pending press with a failure. The wait must end at
    // once and the shutter be free again.
    m_camera->answerPendingPhoto();
    EXPECT_FALSE(screen->isBusy());
    EXPECT_EQ(screen->state(), State::live);
    EXPECT_TRUE(m_camera->isRunning());
}

TEST_F(DocumentScannerContainerViewTest, AnAlbumPhotoOpensWithoutAnOutlineAndStopsTheCamera)
{
    auto screen = liveScreen();
    screen->selectScanMode(ScanMode::rightPage);
    QTemporaryDir dir;
    // The ending says image and the content is text, so the failure comes from decoding and not
    // from the file's name.
    const QString notAnImage = dir.filePath(QStringLiteral("notes.png"));
    QFile file(notAnImage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    screen->importPhoto(notAnImage);
    // Decoding counts as busy from the moment of the pick, which keeps other input out meanwhile.
    EXPECT_TRUE(screen->isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isBusy(); }, 5000));
    EXPECT_EQ(screen->state(), State::live);
    // A failed import must not touch the camera: it is stopped once a picture is there to edit,
    // not when one is picked.
    EXPECT_EQ(m_camera->stops(), 0);

    const QString photo = dir.filePath(QStringLiteral("page.png"));
    ASSERT_TRUE(QImage(60, 80, QImage::Format_RGB32).save(photo));
    screen->importPhoto(photo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->state() == State::editing; }, 5000));
    // A camera photo gets an outline before the editor opens, if need be the one suggested by its
    // mode. An album photo comes without one, and that is what makes the editor search.
    EXPECT_FALSE(screen->pendingInitialQuad());
    EXPECT_EQ(screen->pendingCropScanMode(), ScanMode::rightPage);
    EXPECT_EQ(screen->pendingCropImage()->size(), QSize(60, 80));
    EXPECT_FALSE(m_camera->isRunning());
    EXPECT_EQ(m_camera->stops(), 1);
    // The editor looks for the page itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_workers.detection->calls == 1; }, 5000));

    // A second pick while the editor is open is dropped; cancelling returns to the live camera.
    screen->importPhoto(photo);
    // Checked without a wait: the pick is dropped on the spot and does not begin to decode.
    EXPECT_FALSE(screen->isBusy());
    m_workers.detection->release(std::nullopt);
    // Cancels through the editor's state. The camera has to start again, and no page may be kept.
    screen->cropEditor()->state().cancel();
    EXPECT_EQ(screen->state(), State::live);
    EXPECT_TRUE(screen->scannedPages().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_camera->isRunning(); }, 5000));
}

// The same path as on the screen, from the camera by way of the import to a page, but on the state
// object alone. Flow and rules therefore have to live there and not in the widget.
TEST_F(DocumentScannerContainerViewTest, TheStateScansAnAlbumPhotoIntoAPageWithoutAnyWidget)
{
    DocumentScannerState scanner(environment());
    int opened = 0;
    int closed = 0;
    // Counts the signals, so an editor opened or closed twice would be noticed.
    QObject::connect(&scanner, &DocumentScannerState::cropOpened, [&] { ++opened; });
    QObject::connect(&scanner, &DocumentScannerState::cropClosed, [&] { ++closed; });
    // Takes the place of showing the screen: it starts the check for access and then the camera.
    scanner.appear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.session() && scanner.session()->isRunning(); }, 5000));
    scanner.selectScanMode(ScanMode::object);
    EXPECT_EQ(scanner.frameScanMode(), ScanMode::object);

    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("page.png"));
    ASSERT_TRUE(QImage(60, 80, QImage::Format_RGB32).save(photo));
    scanner.importPhoto(photo);
    EXPECT_TRUE(scanner.isLoadingInput()) << "decoded off the GUI thread";
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened == 1; }, 5000));
    EXPECT_EQ(scanner.state(), State::editing);
    EXPECT_EQ(scanner.pendingCropImage()->size(), QSize(60, 80));
    EXPECT_EQ(scanner.pendingCropScanMode(), ScanMode::object);
    EXPECT_FALSE(m_camera->isRunning());

    // Hands in a finished page directly, without cropping or a filter. Accepting it must store the
    // page, close the editor and bring the camera back.
    scanner.acceptPage(ScannedDocumentPage(*scanner.pendingCropImage()));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(scanner.pages().size(), 1u);
    EXPECT_EQ(scanner.state(), State::live);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_camera->isRunning(); }, 5000));
    // Takes the place of hiding the screen, so the camera does not run on at the end of the test.
    scanner.disappear();
}

TEST_F(DocumentScannerContainerViewTest, TheBookGroupRemembersItsLastPageMode)
{
    auto screen = liveScreen();
    // A button is visible here only if the widgets around it are shown too, so the screen must be
    // live when this is asked.
    const auto secondaryShown
        = [&screen](const char *name) { return button(screen.get(), QString::fromLatin1(name))->isVisible(); };
    EXPECT_FALSE(secondaryShown("scanner.mode.leftPage"));
    // The first visit to the book group chooses the left page.
    button(screen.get(), QStringLiteral("scanner.mode.group.book"))->click();
    EXPECT_EQ(screen->session()->scanMode(), ScanMode::leftPage);
    EXPECT_TRUE(secondaryShown("scanner.mode.page"));
    EXPECT_FALSE(secondaryShown("scanner.mode.screen"));
    EXPECT_TRUE(button(screen.get(), QStringLiteral("scanner.mode.leftPage"))->isChecked());
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("scanner.hint.text"))->text(),
        AppLocalization::string(QStringLiteral("scan.shutter.page-hint")));
    button(screen.get(), QStringLiteral("scanner.mode.rightPage"))->click();
    button(screen.get(), QStringLiteral("scanner.mode.group.document"))->click();
    EXPECT_EQ(screen->session()->scanMode(), ScanMode::document);
    EXPECT_FALSE(secondaryShown("scanner.mode.page"));
    // The group was left on the right page, with document mode in between, and must return there
    // and not to its first choice.
    button(screen.get(), QStringLiteral("scanner.mode.group.book"))->click();
    EXPECT_EQ(screen->session()->scanMode(), ScanMode::rightPage);
    EXPECT_EQ(screen->bookScanMode(), ScanMode::rightPage);
    button(screen.get(), QStringLiteral("scanner.mode.group.frame"))->click();
    // The frame group has a starting mode of its own, the object mode, and its own hint.
    EXPECT_EQ(screen->session()->scanMode(), ScanMode::object);
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("scanner.hint.text"))->text(),
        AppLocalization::string(QStringLiteral("scan.shutter.frame-hint")));
    button(screen.get(), QStringLiteral("scanner.mode.group.document"))->click();
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("scanner.hint.text"))->text(),
        AppLocalization::string(QStringLiteral("scan.shutter.hint")));
    // A screen reader's toggle on a group picks it as a click does.
    QAccessibleInterface *book
        = QAccessible::queryAccessibleInterface(button(screen.get(), QStringLiteral("scanner.mode.group.book")));
    ASSERT_TRUE(book && book->actionInterface());
    // Document mode is active at this point, so the right page afterwards shows that the action
    // picked the group and that its last mode was still known.
    book->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(screen->session()->scanMode(), ScanMode::rightPage);
}

TEST_F(DocumentScannerContainerViewTest, HandsOnlyConfirmedPagesThroughItsOwnCallback)
{
    auto screen = liveScreen();
    // With no page scanned there is nothing to hand over, so the button stays hidden.
    EXPECT_FALSE(button(screen.get(), QStringLiteral("scanner.finish"))->isVisible());
    shoot(*screen);
    m_workers.detection->release(rectangle(0.1, 0.1, 0.9, 0.9));
    // Confirms through the editor's state. The page is made in the background, hence the wait for
    // it to appear in the list.
    screen->cropEditor()->state().applyCropAndFinish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->scannedPages().size() == 1; }, 5000));
    EXPECT_EQ(screen->state(), State::live);
    EXPECT_EQ(screen->scannedPages().front().filterMode, DocumentFilterMode::grayscale);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_camera->isRunning(); }, 5000));
    QAbstractButton *finish = button(screen.get(), QStringLiteral("scanner.finish"));
    ASSERT_TRUE(finish->isVisible());
    finish->click();
    // One call with one page. The images list stays empty because this screen was built with the
    // pages callback.
    ASSERT_EQ(m_calls.pages.size(), 1U);
    EXPECT_EQ(m_calls.pages.front().size(), 1U);
    EXPECT_TRUE(m_calls.images.empty());
    EXPECT_EQ(m_calls.cancels + m_calls.errors, 0);

    // The images form: processed images only, the enhanced filter preselected.
    auto images = std::make_unique<DocumentScannerContainerView>(
        [this](const std::vector<QImage> &list) { m_calls.images.push_back(list); }, [this] { ++m_calls.cancels; },
        [this](const std::exception_ptr &) { ++m_calls.errors; }, nullptr, environment());
    // This form takes no filter argument, so the preselected one is its own default.
    EXPECT_EQ(images->initialFilter(), DocumentFilterMode::enhanced);
    images->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return images->session() && images->session()->isRunning(); }, 5000));
    shoot(*images);
    // No page was found, so the crop uses the outline suggested for the mode. Confirming must work
    // with that as well.
    m_workers.detection->release(std::nullopt);
    images->cropEditor()->state().applyCropAndFinish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return images->scannedPages().size() == 1; }, 5000));
    EXPECT_EQ(images->scannedPages().front().filterMode, DocumentFilterMode::enhanced);
    images->finishScanning();
    ASSERT_EQ(m_calls.images.size(), 1U);
    ASSERT_EQ(m_calls.images.front().size(), 1U);
    // Equal cache keys show that the callback gets the processed image itself, not the uncropped
    // photo or a newly made copy.
    EXPECT_EQ(m_calls.images.front().front().cacheKey(), images->scannedPages().front().processedImage.cacheKey());
    button(images.get(), QStringLiteral("scanner.close"))->click();
    // The first cancel in this test: the sum checked above was still 0. Finishing does not count
    // as cancelling, closing does.
    EXPECT_EQ(m_calls.cancels, 1);
    EXPECT_EQ(m_calls.pages.size(), 1U);
}

TEST_F(DocumentScannerContainerViewTest, AClosedScreenDropsItsPhotoAndACameraThatIsMissingIsSaid)
{
    auto screen = liveScreen();
    shoot(*screen);
    // The screen goes while its photo's detection is still open. The answer released next finds no
    // receiver and must have no effect.
    screen.reset();
    m_workers.detection->release(std::nullopt);
    EXPECT_TRUE(m_calls.pages.empty());

    // Access is granted but there is no usable camera. This is not the refused state: the screen
    // goes live, says so in the preview and leaves the session set up but not running.
    auto missing = pagesScreen({.accessGranted = true, .configured = false, .hasTorch = false});
    missing->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return missing->session() && missing->session()->isSetUp(); }, 5000));
    EXPECT_EQ(missing->state(), State::live);
    EXPECT_EQ(missing->preview()->message(), AppLocalization::string(QStringLiteral("scan.camera.unavailable")));
    EXPECT_FALSE(missing->session()->isRunning());
}

TEST_F(DocumentScannerContainerViewTest, ShowsTheTorchOnlyWithOneAndScrollsItsControlsWhenShort)
{
    auto screen = liveScreen();
    EXPECT_FALSE(button(screen.get(), QStringLiteral("scanner.torch"))->isVisible());
    EXPECT_TRUE(button(screen.get(), QStringLiteral("scanner.close"))->isVisible());
    EXPECT_TRUE(button(screen.get(), QStringLiteral("scanner.grid"))->isVisible());
    button(screen.get(), QStringLiteral("scanner.grid"))->click();
    EXPECT_TRUE(screen->preview()->isGridShown());

    auto *scroll = screen->findChild<QScrollArea *>(QStringLiteral("scanner.controls.scroll"));
    // The scroll range is known once the layout has been worked out. A maximum of 0 means that the
    // controls fit.
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    // Far less height than the controls need, so they have to become scrollable and not be cut
    // off.
    screen->resize(800, 200);
    QCoreApplication::processEvents();
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);

    // A second screen whose camera has a torch. The button appears with that, and a click on it
    // must reach the session.
    auto lit = liveScreen({.accessGranted = true, .configured = true, .hasTorch = true});
    QAbstractButton *torch = button(lit.get(), QStringLiteral("scanner.torch"));
    ASSERT_TRUE(torch->isVisible());
    torch->click();
    EXPECT_TRUE(lit->session()->isTorchOn());
}

TEST_F(DocumentScannerContainerViewTest, PublishesTheLiveOutlineAndItsHint)
{
    *m_liveAnswer = rectangle(0.2, 0.2, 0.8, 0.8);
    auto screen = liveScreen();
    // Live detection runs on delivered frames. The picture's content does not matter, as the
    // fixture answers with the stored outline.
    m_camera->deliver(QImage(64, 48, QImage::Format_RGB32));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->preview()->quad().has_value(); }, 5000));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("scanner.hint.text"))->text(),
        AppLocalization::string(QStringLiteral("scan.shutter.edges-found")));
    // The frame is published along with the outline, so the preview has a picture to draw it on.
    EXPECT_FALSE(screen->preview()->frame().isNull());
}

TEST(ScanModeGroupTest, GroupsEveryModeUnderKeysOfTheTables)
{
    // A title missing from a language's table would show up as a bare key on the screen, so the
    // titles are looked up in both tables.
    const QStringList english = AppLocalization::tableKeys(QStringLiteral("en"));
    const QStringList chinese = AppLocalization::tableKeys(QStringLiteral("zh-Hans"));
    for (const ScanModeGroup group : ScanModeGroups::allCases) {
        EXPECT_EQ(ScanModeGroups::fromRawValue(ScanModeGroups::rawValue(group)), group);
        EXPECT_TRUE(
            english.contains(ScanModeGroups::titleKey(group)) && chinese.contains(ScanModeGroups::titleKey(group)));
        EXPECT_FALSE(SystemSymbols::themeName(ScanModeGroups::symbol(group)).isEmpty());
    }
    EXPECT_FALSE(ScanModeGroups::fromRawValue(QStringLiteral("Book")));
    for (const ScanMode mode : ScanModes::allCases) {
        const ScanModeGroup group = ScanModeGroups::groupOf(mode);
        const std::vector<ScanMode> modes = ScanModeGroups::modes(group);
        // The document group has no second row of modes and returns an empty list. In the other
        // groups the mode must be among those listed, or it could not be chosen.
        EXPECT_TRUE(group == ScanModeGroup::document ? modes.empty()
                                                     : std::find(modes.begin(), modes.end(), mode) != modes.end());
        EXPECT_TRUE(english.contains(ScanModeGroups::modeTitleKey(mode))
            && chinese.contains(ScanModeGroups::modeTitleKey(mode)));
    }
}

struct FillCase
{
    double aspect;
    QSizeF area;
    QRectF expected;
};

TEST(CameraPreviewViewTest, FillsTheAreaAndCutsTheOverflowEquallyOnBothSides)
{
    // Wider frame than area: full height, shifted left; taller: full width, shifted up.
    for (const FillCase &c : {FillCase {16.0 / 9.0, {900, 900}, {-350, 0, 1600, 900}},
             FillCase {0.75, {800, 600}, {0, -233.33333333333334, 800, 1066.6666666666667}},
             FillCase {4.0 / 3.0, {800, 600}, {0, 0, 800, 600}}}) {
        // Worked for the first case: at the full height of 900 a 16:9 frame is 1600 wide, which is
        // 700 too much, so 350 are cut on the left and right. The second is 800 wide and about
        // 1066.7 high, with 233.3 cut above and below. The third fits exactly.
        const QRectF rect = CameraPreviewView::filledRect(c.aspect, c.area);
        EXPECT_NEAR(rect.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(rect.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(rect.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(rect.height(), c.expected.height(), 1e-9);
    }
    // With aspect 2 the frame fills 100 x 100 as 200 x 100, starting at x = -50. The corner (0.25,
    // 0.5) lands at (-50 + 50, 50) = (0, 50) and the opposite corner (0.75, 1.0) at (100, 100).
    // Scaling the fractions by the area alone would give 25 and 75 across.
    const QPainterPath path = CameraPreviewView::highlightPath(rectangle(0.25, 0.5, 0.75, 1.0), 2.0, QSizeF(100, 100));
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(0, 50));
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(100, 100));
}

} // namespace
