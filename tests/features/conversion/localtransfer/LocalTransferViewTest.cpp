/*
 * Drives the real transfer screen with its widgets, server and files on disk, finding controls by
 * object name and comparing labels with the localized texts. Tests act through buttons, window
 * phases or the view's state, then turn the event loop until the asynchronous start, import or
 * upload has finished. File dialogs and message boxes can be answered from queues, which have to
 * be filled before the action that would open them. Source files, exports and scratch files live
 * under a temporary root of the test, so what the screen deletes can be told from what it must
 * leave alone.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/conversion/localtransfer/LocalTransferView.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/vision/QrCodeImages.h"
#include "shared/components/ToolWaitHost.h"
#include "support/TestEnvironment.h"
#include "support/TestTexts.h"

namespace {

// A failed ASSERT leaves only this helper, not the calling test; the test goes on and fails where
// the file is missed.
void localTransferViewWriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Reduces paths to bare file names, keeping their order, so that checks do not depend on where the
// box lies.
QStringList localTransferViewNames(const QStringList &paths)
{
    QStringList result;
    for (const QString &path : paths)
        result.append(QFileInfo(path).fileName());
    return result;
}

// The fixture owns the temporary root, while each test owns its view and can destroy it early to
// check what stays on disk.
class LocalTransferViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(picks()));
    }

    // By default port 0 lets the system pick a free port; a test passes a number to force a clash.
    // The view is shown at once because the screen reacts to being hidden, minimized or shown.
    std::unique_ptr<LocalTransferView> openView(std::optional<quint16> port = quint16(0))
    {
        LocalTransferService::Options options;
        options.port = port;
        options.holdPower = false;
        auto view = std::make_unique<LocalTransferView>(
            FileExportService(m_root.path() + QStringLiteral("/export")), options);
        view->resize(760, 900);
        view->show();
        return view;
    }

    // Goes through the button, as a user would, and returns once the server runs. Calling it on a
    // view without that button would dereference null.
    static void start(LocalTransferView &view)
    {
        view.findChild<QPushButton *>(QStringLiteral("transfer-start"))->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.state().service().isRunning(); }, 10'000));
    }

    // Turns the event loop until no import is under way, and returns false after 20 seconds. It is
    // also true before an import has begun, so call it after the import was started.
    static bool waitIdle(LocalTransferView &view)
    {
        return QTest::qWaitFor([&] { return !view.state().isImportingMedia(); }, 20'000);
    }

    QString picks() const { return m_root.path() + QStringLiteral("/picks"); }
    QString pick(const QString &name, const QByteArray &bytes = "data") const
    {
        const QString path = picks() + QLatin1Char('/') + name;
        localTransferViewWriteFile(path, bytes);
        return path;
    }

    // A missing or hidden label gives an empty string, so a comparison with an expected text fails
    // instead of crashing. `isHidden` looks at the label's own flag, not at whether its window is
    // visible.
    static QString labelText(LocalTransferView &view, const char *name)
    {
        auto *label = view.findChild<QLabel *>(QString::fromLatin1(name));
        return label && !label->isHidden() ? label->text() : QString();
    }

    // Uploads a file through curl, as a browser's form would.
    static void upload(LocalTransferView &view, const QString &path)
    {
        QProcess curl;
        curl.start(QStringLiteral("curl"),
            {QStringLiteral("-sS"), QStringLiteral("-F"), QStringLiteral("file=@") + path,
                QStringLiteral("http://127.0.0.1:%1/upload?session=%2")
                    .arg(view.state().service().listeningPort())
                    .arg(view.state().service().sessionCode())});
        // Waiting through the event loop, and not with the process's own blocking wait, keeps this
        // thread handling events while curl talks to the server in this same process.
        ASSERT_TRUE(QTest::qWaitFor([&] { return curl.state() == QProcess::NotRunning; }, 20'000));
        // Without its fail option curl also exits with 0 on an HTTP error status, so this proves a
        // finished exchange only; the callers then wait for the file to be listed as received.
        ASSERT_EQ(curl.exitCode(), 0) << curl.readAllStandardError().toStdString();
    }

    QTemporaryDir m_root {TestEnvironment::rootPath() + QStringLiteral("/transfer-view-XXXXXX")};
};

TEST_F(LocalTransferViewTest, StartsOnlyOnStartAndFollowsTheWindowPhase)
{
    auto view = openView();
    EXPECT_FALSE(view->state().service().isRunning());
    EXPECT_EQ(labelText(*view, "transfer-status-title"), text("transfer.stopped"));
    EXPECT_EQ(labelText(*view, "transfer-status-hint"), text("transfer.start-hint"));
    // The access card and the share box exist only while the server runs, so before the start the
    // lookup finds no widget at all.
    EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("transfer-access-card")), nullptr);
    EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("transfer-share-box")), nullptr);

    auto *startButton = view->findChild<QPushButton *>(QStringLiteral("transfer-start"));
    ASSERT_TRUE(startButton->isEnabled());
    startButton->click();
    // The click only begins the start: the button is disabled and the wait display is up until the
    // server runs.
    EXPECT_TRUE(view->state().service().isStarting());
    EXPECT_FALSE(startButton->isEnabled());
    EXPECT_TRUE(view->waitHost()->isWaiting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->state().service().isRunning(); }, 10'000));
    EXPECT_FALSE(view->waitHost()->isWaiting());
    EXPECT_EQ(labelText(*view, "transfer-status-title"), text("transfer.running"));
    EXPECT_EQ(labelText(*view, "transfer-status-hint"), text("transfer.same-network"));
    EXPECT_NE(view->findChild<QWidget *>(QStringLiteral("transfer-access-card")), nullptr);
    EXPECT_NE(view->findChild<QWidget *>(QStringLiteral("transfer-share-box")), nullptr);
    const QString code = view->state().service().sessionCode();

    // Another window taking the focus leaves it running.
    QWidget other;
    other.show();
    other.activateWindow();
    // Gives the focus change time to be delivered; without the wait the check could pass before
    // the view had seen it.
    QTest::qWait(50);
    EXPECT_TRUE(view->state().service().isRunning());

    // Background stops it; the return restarts it with the same code.
    view->scenePhase().setPhase(WindowScenePhase::Phase::background);
    // Setting the phase takes effect directly, so the stop is checked without a wait.
    EXPECT_FALSE(view->state().service().isRunning());
    view->scenePhase().setPhase(WindowScenePhase::Phase::active);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->state().service().isRunning(); }, 10'000));
    EXPECT_EQ(view->state().service().sessionCode(), code);

    // Minimizing the window is the background too.
    view->showMinimized();
    // Unlike the direct call above, minimizing reaches the view as a window event, so the stop has
    // to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().service().isRunning(); }, TestEnvironment::eventWaitMs));
    EXPECT_EQ(view->scenePhase().phase(), WindowScenePhase::Phase::background);
    view->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->state().service().isRunning(); }, 10'000));

    // After Stop, leaving and returning starts nothing.
    view->findChild<QPushButton *>(QStringLiteral("transfer-stop"))->click();
    EXPECT_FALSE(view->state().service().isRunning());
    EXPECT_TRUE(view->state().userStoppedService());
    view->scenePhase().setPhase(WindowScenePhase::Phase::background);
    view->scenePhase().setPhase(WindowScenePhase::Phase::active);
    // Nothing is expected to happen, so there is no condition to wait on; the pause gives an
    // unwanted start time to show itself.
    QTest::qWait(100);
    EXPECT_FALSE(view->state().service().isRunning());
    EXPECT_FALSE(view->state().service().isStarting());
    EXPECT_EQ(labelText(*view, "transfer-status-title"), text("transfer.stopped"));
}

TEST_F(LocalTransferViewTest, TheQRCodeTheLabelAndTheClipboardCarryOneAddress)
{
    // An empty address gives a null image, which is also what the view shows before the server has
    // an address.
    EXPECT_TRUE(LocalTransferView::generateQRCode(QString()).isNull());
    auto view = openView();
    EXPECT_TRUE(view->shownQRCode().isNull());
    EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("transfer-scan-hint")), nullptr);
    start(*view);

    const QString address = labelText(*view, "transfer-address");
    EXPECT_EQ(address, view->state().service().serverURLString());
    EXPECT_TRUE(address.contains(QStringLiteral("?session=") + view->state().service().sessionCode()));
    // Decoding the image that is shown proves that a scanner would read the same address as the
    // label, which comparing the inputs could not.
    const auto reading = QrCodeImages::read(view->shownQRCode());
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(reading->text, address);
    EXPECT_EQ(reading->errorCorrectionLevel, QStringLiteral("M"));
    EXPECT_EQ(labelText(*view, "transfer-scan-hint"), text("transfer.scan-hint"));

    view->findChild<QPushButton *>(QStringLiteral("transfer-copy"))->click();
    // The clipboard is shared by the whole application, so the copied address stays there after
    // this test.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
    EXPECT_EQ(view->state().haptics().count(HapticFeedback::Event::medium), 1);
}

TEST_F(LocalTransferViewTest, APortInUseEndsInTheAlertAndTheStoppedCard)
{
    QTcpServer holder;
    // The holder listens on a port the system picked and keeps it until the test ends, so the
    // view's start on that number has to fail.
    ASSERT_TRUE(holder.listen(QHostAddress::Any, 0));
    auto view = openView(holder.serverPort());
    view->findChild<QPushButton *>(QStringLiteral("transfer-start"))->click();
    EXPECT_TRUE(view->state().isBusy());
    // Waits for the end of the attempt, whichever way it goes; the checks after it tell failure
    // from success.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().service().isStarting(); }, 20'000));
    EXPECT_FALSE(view->state().service().isRunning());
    ASSERT_TRUE(view->state().service().error().has_value());
    ASSERT_NE(view->failureAlert(), nullptr);
    EXPECT_EQ(view->failureAlert()->windowTitle(), text("transfer.failure"));
    EXPECT_EQ(view->failureAlert()->text(), view->state().service().error()->errorDescription());
    EXPECT_EQ(labelText(*view, "transfer-status-title"), text("transfer.stopped"));
    EXPECT_TRUE(view->findChild<QPushButton *>(QStringLiteral("transfer-start"))->isEnabled());

    auto *ok = view->failureAlert()->findChild<QPushButton *>(QStringLiteral("transfer-ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), text("transfer.ok"));
    ok->click();
    // Closing the alert completes in the event loop, and dismissing it also clears the service's
    // error.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->failureAlert() == nullptr; }, TestEnvironment::eventWaitMs));
    EXPECT_FALSE(view->state().service().error().has_value());
}

TEST_F(LocalTransferViewTest, TheFailureAlertFollowsTheMessageAndTakesAQueuedAnswer)
{
    auto view = openView();
    LocalTransferService &service = view->state().service();
    service.setError(ProcessingError::invalidOperation(QStringLiteral("first")));
    // The guarded pointer turns null when the box is deleted, which is how the test sees it go
    // without touching freed memory.
    QPointer<QMessageBox> alert = view->failureAlert();
    ASSERT_NE(alert, nullptr);
    service.setError(ProcessingError::invalidOperation(QStringLiteral("second")));
    EXPECT_EQ(view->failureAlert(), alert) << "one alert, its text updated";
    EXPECT_EQ(alert->text(), QStringLiteral("second"));
    // Clearing the error closes the alert without an answer from the user.
    service.setError(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alert == nullptr; }, TestEnvironment::eventWaitMs));

    // The answer has to be queued before the error is set: the box then takes it at once and no
    // alert is left open, so the count drops to 0.
    MessageBoxes::queueAnswer(QMessageBox::Ok);
    service.setError(ProcessingError::invalidOperation(QStringLiteral("third")));
    EXPECT_EQ(view->failureAlert(), nullptr);
    EXPECT_EQ(MessageBoxes::queuedAnswerCount(), 0);
    // The answer is applied later, from the event loop, and clears the error as a click on the
    // button would.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.error().has_value(); }, TestEnvironment::eventWaitMs));
    // Takes the record of the box that was answered unseen, so its title, text and buttons can
    // still be checked.
    const QList<MessageBoxes::Shown> shown = MessageBoxes::takeAnsweredBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, text("transfer.failure"));
    EXPECT_EQ(shown[0].text, QStringLiteral("third"));
    EXPECT_EQ(shown[0].buttonTitles, QStringList {text("transfer.ok")});
}

TEST_F(LocalTransferViewTest, ListingOrderAndIcons)
{
    // A fixed base time makes the order independent of the clock. Newest comes first: +120, the
    // two at +60, then +0, with the undated entry last. The tied pair comes out as tie-a, tie-b,
    // which is both its input order and its name order.
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const QStringList sorted = LocalTransferState::sortedListing({
        {QStringLiteral("old"), base},
        {QStringLiteral("undated"), std::nullopt},
        {QStringLiteral("tie-a"), base.addSecs(60)},
        {QStringLiteral("newest"), base.addSecs(120)},
        {QStringLiteral("tie-b"), base.addSecs(60)},
    });
    EXPECT_EQ(sorted,
        (QStringList {QStringLiteral("newest"), QStringLiteral("tie-a"), QStringLiteral("tie-b"), QStringLiteral("old"),
            QStringLiteral("undated")}));

    // The cases cover upper-case extensions, a name without one, a double extension judged by its
    // last part, and a leading dot, which does not count as a known type. A spreadsheet gets the
    // plain document icon.
    const QList<std::pair<const char *, const char *>> icons = {
        {"PHOTO.JPG", "photo"},
        {"notes", "doc"},
        {"archive.tar.gz", "doc.zipper"},
        {"clip.MOV", "film"},
        {"song.flac", "waveform"},
        {"paper.pdf", "doc.richtext"},
        {"table.xlsx", "doc"},
        {".hidden", "doc"},
    };
    for (const auto &[name, symbol] : icons)
        EXPECT_EQ(LocalTransferView::fileIconName(QStringLiteral("/box/") + QString::fromUtf8(name)),
            QString::fromUtf8(symbol))
            << name;
}

TEST_F(LocalTransferViewTest, AddingFilesCopiesTheGoodPicksAndReportsTheRefusal)
{
    auto view = openView();
    const QString box = view->state().service().directoryPath();
    // A hidden file planted in the box must neither be listed nor be removed when the box is
    // cleared.
    localTransferViewWriteFile(box + QStringLiteral("/.staging"), "hidden");
    const QString folder = picks() + QStringLiteral("/a folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder stands between two good files, so the test shows that a refused pick does not
    // stop the ones after it.
    const QStringList urls {pick(QStringLiteral("one.txt")), folder, pick(QStringLiteral("two.pdf"))};

    view->state().addFilesToShareBox(urls);
    EXPECT_TRUE(view->state().isImportingMedia());
    EXPECT_TRUE(view->state().isBusy());
    // A second batch during an import is dropped, not queued: three.txt is absent from the listing
    // and the message still counts three picks.
    view->state().addFilesToShareBox({pick(QStringLiteral("three.txt"))});
    ASSERT_TRUE(waitIdle(*view));

    QStringList listed = localTransferViewNames(view->state().sharedFiles());
    listed.sort();
    EXPECT_EQ(listed, (QStringList {QStringLiteral("one.txt"), QStringLiteral("two.pdf")}));
    ASSERT_TRUE(view->state().service().error().has_value());
    // One of three picks failed, hence {1, 3}; the reason for the refused folder follows on its
    // own line.
    EXPECT_EQ(view->state().service().error()->errorDescription(),
        AppLocalization::format(QStringLiteral("transfer.batch-failed"), {1, 3}) + QLatin1Char('\n')
            + ProcessingError::unreadableFile(folder).errorDescription());

    // Clearing removes the listed copies and leaves the hidden file.
    view->state().service().setError(std::nullopt);
    view->state().clearShareBox();
    EXPECT_TRUE(view->state().sharedFiles().isEmpty());
    // The hidden filter is needed here, since without it the listing would omit the very file that
    // has to remain.
    EXPECT_EQ(QDir(box).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList {QStringLiteral(".staging")});
    EXPECT_TRUE(QFile::exists(urls.first()));
}

TEST_F(LocalTransferViewTest, DeletingAnUploadTrashesItAndAVanishedFileReportsTheSystemText)
{
    auto view = openView();
    start(*view);
    upload(*view, pick(QStringLiteral("from-phone.jpg"), "uploaded bytes"));
    // The end of curl does not mean that the view's side has recorded the file, so the list is
    // waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->state().service().receivedFiles().size() == 1; }, 10'000));
    const QString uploaded = view->state().service().receivedFiles().first();
    EXPECT_TRUE(view->state().sharedFiles().contains(uploaded));
    ASSERT_NE(view->findChild<QWidget *>(QStringLiteral("transfer-received")), nullptr);

    // Deleting an upload has to take it out of both lists, the received files and the shared
    // files.
    view->state().deleteSharedFile(uploaded);
    EXPECT_TRUE(view->state().service().receivedFiles().isEmpty());
    EXPECT_FALSE(view->state().sharedFiles().contains(uploaded));
    EXPECT_FALSE(view->state().service().error().has_value());
    // Deleted uploads go to the desktop trash, which keeps its files in Trash/files under the
    // user's data directory.
    const QString trashed = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Trash/files/from-phone.jpg");
    EXPECT_TRUE(QFile::exists(trashed));

    view->state().addFilesToShareBox({pick(QStringLiteral("gone.txt"))});
    ASSERT_TRUE(waitIdle(*view));
    ASSERT_EQ(view->state().sharedFiles().size(), 1);
    const QString copy = view->state().sharedFiles().first();
    // Removing the file behind the state's back makes the next delete fail with "no such file".
    ASSERT_TRUE(QFile::remove(copy));
    view->state().deleteSharedFile(copy);
    ASSERT_TRUE(view->state().service().error().has_value());
    // The system's words come below the tool's own text.
    EXPECT_TRUE(view->state().service().error()->detail().contains(QString::fromLocal8Bit(std::strerror(ENOENT))));
    EXPECT_TRUE(view->state().service().error()->descriptionWithDetail().contains(
        QString::fromLocal8Bit(std::strerror(ENOENT))));
    // The entry leaves the list although the delete failed, since the file is gone either way.
    EXPECT_TRUE(view->state().sharedFiles().isEmpty());
}

TEST_F(LocalTransferViewTest, ImportsPhotosOneByOneUnderNewNames)
{
    auto view = openView();
    const QString box = view->state().service().directoryPath();
    const QString scratch = m_root.path() + QStringLiteral("/scratch");
    ASSERT_TRUE(QDir().mkpath(scratch));
    QList<LocalTransferMediaItem> items;
    // Each item is given the scratch folder for its received file; the import has to leave that
    // folder empty at the end.
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
        items.append(LocalTransferMediaItem::fromPickedFile(pick(QString::fromLatin1(name)), scratch));
    QStringList progress;
    // Connected before the import starts, or the first progress line could be missed. The view is
    // the context object, so the connection ends with it.
    QObject::connect(&view->state(), &LocalTransferState::importProgressTextChanged, view.get(),
        [&](const QString &line) { progress.append(line); });
    int refreshes = 0;
    QObject::connect(&view->state(), &LocalTransferState::shareBoxRefreshed, view.get(), [&] { ++refreshes; });

    view->state().setPhotoSelections(items);
    ASSERT_TRUE(waitIdle(*view));
    const auto step = [](int p) { return AppLocalization::format(QStringLiteral("transfer.progress"), {p, 3}); };
    // One line for each item, then an empty string that clears the display.
    EXPECT_EQ(progress, (QStringList {step(1), step(2), step(3), QString()}));
    // The box is refreshed once for the whole batch, not once for each photo.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(view->state().photoSelectionCount(), 0);
    EXPECT_EQ(view->state().haptics().count(HapticFeedback::Event::medium), 1);
    EXPECT_FALSE(view->state().service().error().has_value());
    const QStringList landed = localTransferViewNames(view->state().sharedFiles());
    ASSERT_EQ(landed.size(), 3);
    // Photos land under IMG_, eight upper-case hex digits and the extension, as in
    // IMG_0A1B2C3D.jpg. The digits differ from run to run, so only the pattern is checked.
    for (const QString &name : landed)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^IMG_[0-9A-F]{8}\\.jpg$")).match(name).hasMatch())
            << name.toStdString();
    EXPECT_TRUE(QDir(scratch).isEmpty());

    // A received file without extension, a video giving bytes only, and a name already taken.
    localTransferViewWriteFile(box + QStringLiteral("/holiday.jpg"), "taken");
    LocalTransferMediaItem plain = LocalTransferMediaItem::fromPickedFile(pick(QStringLiteral("rawshot")), scratch);
    // This item has no file loader, only bytes and a type, so there is no file name to take an
    // extension from.
    LocalTransferMediaItem video;
    video.loadData = [] {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData("movie bytes");
        buffer->open(QIODevice::ReadOnly);
        // The buffer is moved into a pointer to its base class, which hands ownership to the
        // importer.
        return std::unique_ptr<QIODevice>(std::move(buffer));
    };
    video.contentTypes = {QStringLiteral("video/x-no-known-extension")};
    LocalTransferMediaItem named;
    const QString holiday = pick(QStringLiteral("holiday.jpg"), "second holiday");
    // This loader puts the received file in scratch under its own name; the item then keeps that
    // name and is not renamed to the IMG_ pattern.
    named.loadFile = [holiday, scratch]() -> std::optional<QString> {
        const QString received = scratch + QStringLiteral("/holiday.jpg");
        QFile::copy(holiday, received);
        return received;
    };
    view->state().setPhotoSelections({plain, video, named});
    ASSERT_TRUE(waitIdle(*view));
    const QStringList all = localTransferViewNames(view->state().sharedFiles());
    // Four are the three photos of the first batch plus rawshot, which had no extension and got
    // .jpg. Neither holiday file matches the pattern.
    EXPECT_EQ(all.filter(QRegularExpression(QStringLiteral("^IMG_[0-9A-F]{8}\\.jpg$"))).size(), 4);
    // The type has no known extension, yet the item still counts as a video and falls back to
    // .mp4.
    EXPECT_EQ(all.filter(QRegularExpression(QStringLiteral("^IMG_[0-9A-F]{8}\\.mp4$"))).size(), 1);
    EXPECT_TRUE(all.contains(QStringLiteral("holiday (1).jpg")));
    QFile placed(box + QStringLiteral("/holiday (1).jpg"));
    ASSERT_TRUE(placed.open(QIODevice::ReadOnly));
    // Reading the content shows that the numbered file is the new one and that it did not
    // overwrite the file already there.
    EXPECT_EQ(placed.readAll(), "second holiday");
}

TEST_F(LocalTransferViewTest, ThePickersHandTheirFilesToTheShareBox)
{
    auto view = openView();
    start(*view);
    const QString photo = pick(QStringLiteral("DSC_0001.jpg"), "jpeg bytes");
    const QString clip = pick(QStringLiteral("clip.MOV"), "movie bytes");
    // Queued before the click, so the picker returns these paths without opening a dialog.
    FileDialogs::queueFilesAnswer({photo, clip});
    auto *photos = view->findChild<QPushButton *>(QStringLiteral("transfer-add-photos"));
    // "&" shows as itself and is read as one "&", not as a doubled mnemonic mark.
    const QString title = AppLocalization::string(QStringLiteral("transfer.photos"));
    ASSERT_TRUE(title.contains(QLatin1Char('&')));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(photos)->text(QAccessible::Name), title);
    // A push button takes a single "&" as a mnemonic mark, so the text needs it doubled to show
    // one.
    EXPECT_EQ(photos->text(), QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    photos->click();
    // The files are waited for before idleness, because waiting for idle alone could end before
    // the import has begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->state().sharedFiles().size() == 2; }, 10'000));
    ASSERT_TRUE(waitIdle(*view));
    QStringList landed = localTransferViewNames(view->state().sharedFiles());
    EXPECT_EQ(landed.filter(QRegularExpression(QStringLiteral("^IMG_[0-9A-F]{8}\\.jpg$"))).size(), 1);
    // The extension keeps its upper case from clip.MOV; only the base name is replaced.
    EXPECT_EQ(landed.filter(QRegularExpression(QStringLiteral("^IMG_[0-9A-F]{8}\\.MOV$"))).size(), 1);
    EXPECT_TRUE(QFile::exists(photo));
    EXPECT_TRUE(QFile::exists(clip));

    FileDialogs::queueFilesAnswer({photo});
    // The file picker, unlike the photo picker, keeps names: the same photo now lands a second
    // time as DSC_0001.jpg, giving three entries.
    view->findChild<QPushButton *>(QStringLiteral("transfer-add-files"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->state().sharedFiles().size() == 3; }, 10'000));
    EXPECT_TRUE(localTransferViewNames(view->state().sharedFiles()).contains(QStringLiteral("DSC_0001.jpg")));
}

TEST_F(LocalTransferViewTest, CancellingFinishesTheItemUnderWayAndStartsNoOther)
{
    auto view = openView();
    // The loaders hold shared copies of both values, so these live as long as any loader does.
    // They are atomic because the loaders run off the test's thread: the second one blocks while
    // this thread goes on.
    auto loads = std::make_shared<std::atomic_int>(0);
    auto release = std::make_shared<std::atomic_bool>(false);
    QList<LocalTransferMediaItem> items;
    for (int i = 0; i < 5; ++i) {
        LocalTransferMediaItem item;
        item.loadData = [loads, release, i] {
            loads->fetch_add(1);
            // The second item waits here until released, which holds the import at a known point
            // while the view is hidden.
            if (i == 1) {
                while (!release->load())
                    QThread::msleep(5);
            }
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(QByteArray("photo ") + QByteArray::number(i));
            buffer->open(QIODevice::ReadOnly);
            return std::unique_ptr<QIODevice>(std::move(buffer));
        };
        items.append(item);
    }
    view->state().setPhotoSelections(items);
    // Two loads mean that item 0 is past its loader and item 1 is held inside its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads->load() == 2; }, 10'000));
    // Hiding the view cancels the import. It has to come before the release, or item 2 could start
    // first.
    view->hide();
    release->store(true);
    ASSERT_TRUE(waitIdle(*view));
    // Item 1 still finishes and is kept, so two files land; items 2 to 4 are never loaded.
    EXPECT_EQ(loads->load(), 2);
    EXPECT_EQ(view->state().sharedFiles().size(), 2);
    EXPECT_EQ(view->state().photoSelectionCount(), 0);
    EXPECT_TRUE(view->state().importProgressText().isEmpty());

    // Every item failing gives one message and the error feedback.
    view->show();
    // Both loaders give nothing, so there is neither a file nor data to fall back on.
    LocalTransferMediaItem broken;
    broken.loadFile = [] { return std::optional<QString>(); };
    broken.loadData = [] { return std::unique_ptr<QIODevice>(); };
    view->state().setPhotoSelections({broken, broken});
    ASSERT_TRUE(waitIdle(*view));
    // Two failed items give a single error, and the two files from the cancelled import stay
    // listed.
    EXPECT_EQ(view->state().service().error(), ProcessingError::invalidOperation(text("transfer.import-failed")));
    EXPECT_EQ(view->state().haptics().count(HapticFeedback::Event::error), 1);
    EXPECT_EQ(view->state().sharedFiles().size(), 2);
}

TEST_F(LocalTransferViewTest, AnUploadIsListedAndOutlivesTheScreenWhileCopiesGo)
{
    auto view = openView();
    start(*view);
    view->state().addFilesToShareBox({pick(QStringLiteral("mine.txt"))});
    ASSERT_TRUE(waitIdle(*view));
    upload(*view, pick(QStringLiteral("theirs.png"), "png bytes"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->state().service().receivedFiles().size() == 1; }, 10'000));
    // The paths are read before the view is destroyed, since its state and service go with it.
    const QString uploaded = view->state().service().receivedFiles().first();
    auto *received = view->findChild<QWidget *>(QStringLiteral("transfer-received"));
    ASSERT_NE(received, nullptr);
    // Only the upload has a row under received, while the shared list holds both it and the user's
    // own copy.
    EXPECT_EQ(received->findChildren<QWidget *>(QStringLiteral("transfer-received-row")).size(), 1);
    const QString box = view->state().service().directoryPath();
    EXPECT_EQ(view->state().sharedFiles().size(), 2);

    view.reset();
    // The upload stays because the copy on disk may be the only one here, whereas mine.txt still
    // exists among the picks.
    EXPECT_TRUE(QFile::exists(uploaded));
    EXPECT_FALSE(QFile::exists(box + QStringLiteral("/mine.txt")));
    EXPECT_TRUE(QFile::exists(picks() + QStringLiteral("/mine.txt")));

    // A box left with copies only goes with the screen.
    auto second = openView();
    second->state().addFilesToShareBox({picks() + QStringLiteral("/mine.txt")});
    ASSERT_TRUE(waitIdle(*second));
    // Taken while the second view still lives; its box holds one copy and no upload, so the whole
    // folder goes.
    const QString secondBox = second->state().service().directoryPath();
    second.reset();
    EXPECT_FALSE(QFileInfo::exists(secondBox));
}

} // namespace
