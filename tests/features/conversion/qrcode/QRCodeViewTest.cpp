// The code tool screen on the offscreen platform, with a real history file and images made by
// the test.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/RunCompletion.h"
#include "features/conversion/qrcode/QRCodePalette.h"
#include "features/conversion/qrcode/QRCodeView.h"
#include "app/ToolDestinationRouter.h"
#include "platform/settings/Settings.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/vision/QrCodeImages.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolWaitHost.h"
#include "shared/components/ToolWaitOverlay.h"
#include "support/RefusedHistory.h"
#include "support/ScreenFixture.h"
#include "support/TestTexts.h"

namespace {

// These tests drive a real QRCodeView through its widgets and its state object, then compare the
// state, the visible widgets, the files in the live export directory and the history records. The
// fixture empties that directory and opens a fresh view in QR mode before each test. Dialog
// answers are queued beforehand, so no dialog needs a user. Work finishes through the event loop,
// so a test starts an action, checks what must hold at once, and calls waitIdle before reading
// results. This bound in milliseconds caps those waits; a wait ends as soon as its condition
// holds.
constexpr int qrViewWaitMs = 30'000;

class QRCodeScreen : public ScreenFixture
{
protected:
    std::unique_ptr<QRCodeView> view;

    // A view that is never exposed is a fatal failure here, and since SetUp calls this, googletest
    // then skips the test body instead of running it against a missing window.
    void open(CodeToolMode mode = CodeToolMode::qrCode)
    {
        view = std::make_unique<QRCodeView>(mode, *m_history);
        view->resize(900, 1100);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void SetUp() override
    {
        // The directory outlives a single test, so it is emptied before the view opens; the tests
        // that count files rely on starting from zero.
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
        open();
    }

    // The view was built on *m_history, which belongs to the base fixture, so it is destroyed here
    // while the history still exists.
    void TearDown() override { view.reset(); }

    QRCodeToolState &state() { return view->state(); }

    template <typename T = QWidget> T *child(const QString &name) const { return view->findChild<T *>(name); }

    // Visibility is asked relative to the view, so a hidden parent between the two also counts as
    // hidden. A name that finds no widget gives false as well, which means a false result alone
    // does not prove that the widget exists.
    bool shown(const QString &name) const
    {
        const QWidget *widget = child(name);
        return widget && widget->isVisibleTo(view.get());
    }

    QStringList outputs() const
    {
        // QDir::Hidden adds dot files to the list, so a hidden leftover would also break the
        // expected counts.
        return QDir(FileExportService::liveDirectoryPath()).entryList(QDir::Files | QDir::Hidden);
    }

    // qWaitFor keeps the event loop running, which lets finished work deliver its result. A failed
    // ASSERT leaves just this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop
    // the test too.
    void waitIdle()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state().isBusy(); }, qrViewWaitMs));
    }

    // Saves the image in the test's own folder, in the format given by the name's suffix. EXPECT
    // is used because ASSERT needs a function returning void, and this one returns the path.
    QString picture(const QString &name, const QImage &image)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
};

} // namespace

TEST_F(QRCodeScreen, TheBarcodeIdentifierOpensBarcodeModeAndTheModesSwitch)
{
    // The destination comes back as a plain widget, and the unique_ptr owns it for the length of
    // the test.
    std::unique_ptr<QWidget> screen(ToolDestinationRouter::destination(s("barcode-generator"), m_history.get()));
    // findChild searches descendants and not the widget itself, so the cast below covers a router
    // that returns the view directly rather than inside a wrapper.
    auto *opened = screen->findChild<QRCodeView *>();
    if (!opened)
        opened = qobject_cast<QRCodeView *>(screen.get());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->state().mode(), CodeToolMode::barcode);
    EXPECT_EQ(opened->heroSymbol(), s("barcode"));

    // From here the fixture's own view is used, which SetUp opened in QR mode.
    EXPECT_EQ(view->heroSymbol(), s("qrcode"));
    EXPECT_TRUE(shown(s("qr-generator-card")));
    child<QAbstractButton>(s("code-mode-barcode"))->click();
    EXPECT_EQ(state().mode(), CodeToolMode::barcode);
    EXPECT_EQ(view->heroSymbol(), s("barcode"));
    EXPECT_FALSE(shown(s("qr-generator-card")));
}

TEST_F(QRCodeScreen, SwitchingModesKeepsInputsResultsAndTheDecodedList)
{
    // The QR result comes from a real run, while the barcode result and the scan are put straight
    // into the state; no file exists at the barcode path.
    child<QPlainTextEdit>(s("qr-content"))->setPlainText(s("example.com"));
    view->generate();
    ASSERT_NO_FATAL_FAILURE(waitIdle());
    ASSERT_TRUE(state().resultURL());
    const auto result = state().resultURL();
    // The text has to be set before the result, because a change of barcode text clears the
    // barcode result.
    state().setBarcodeText(s("X-1"));
    state().setBarcodeResultURL(s("/made/barcode.png"));
    state().receiveScan(s("scanned"));
    // The first pass leaves QR mode and the second returns to it, so all values are checked once
    // in the other mode and once after coming back.
    for (const CodeToolMode mode : {CodeToolMode::barcode, CodeToolMode::qrCode}) {
        child<QAbstractButton>(s("code-mode-") + CodeToolModes::rawValue(mode))->click();
        EXPECT_EQ(state().content(), s("example.com"));
        EXPECT_EQ(state().resultURL(), result);
        EXPECT_EQ(state().barcodeText(), s("X-1"));
        EXPECT_EQ(state().barcodeResultURL(), s("/made/barcode.png"));
        EXPECT_EQ(state().decodedContents(), QStringList {s("scanned")});
        EXPECT_EQ(state().scanMessage(), QRCodeToolState::detectedCountMessage(1));
    }
    // The loop ended in QR mode, so the card for the QR result has to be visible again.
    ASSERT_TRUE(view->resultCard());
    EXPECT_TRUE(view->resultCard()->isVisibleTo(view.get()));
}

TEST_F(QRCodeScreen, EachInputClearsOnlyItsOwnResult)
{
    struct Change
    {
        const char *name;
        std::function<void(QRCodeToolState &)> apply;
        // One flag gives both expectations, because a change clears exactly one of the two
        // results: true means the QR result goes and the barcode result stays, false the reverse.
        bool clearsQR;
    };
    const std::vector<Change> changes = {
        {"content", [](QRCodeToolState &st) { st.setContent(s("a")); }, true},
        {"ssid", [](QRCodeToolState &st) { st.setWifiSSID(s("n")); }, true},
        {"password", [](QRCodeToolState &st) { st.setWifiPassword(s("p")); }, true},
        {"type", [](QRCodeToolState &st) { st.setType(QRCodeContentType::phone); }, true},
        {"palette", [](QRCodeToolState &st) { st.setPalette(QRCodePalette::green); }, true},
        {"logo", [](QRCodeToolState &st) { st.setLogoImage(QImage(4, 4, QImage::Format_RGB32)); }, true},
        {"barcode text", [](QRCodeToolState &st) { st.setBarcodeText(s("B")); }, false},
        {"printed line", [](QRCodeToolState &st) { st.setIncludeBarcodeText(false); }, false},
        {"barcode palette", [](QRCodeToolState &st) { st.setBarcodePalette(BarcodePalette::darkRed); }, false},
    };
    for (const Change &change : changes) {
        // Each row gets its own state with both results filled in, so an earlier row's clearing
        // can't hide a missing one. For "barcode text" the flag is false: the QR path must survive
        // and the barcode path must be gone.
        QRCodeToolState fresh(CodeToolMode::qrCode, m_history.get());
        fresh.setResultURL(s("/qr.png"));
        fresh.setBarcodeResultURL(s("/bar.png"));
        change.apply(fresh);
        EXPECT_EQ(fresh.resultURL().has_value(), !change.clearsQR) << change.name;
        EXPECT_EQ(fresh.barcodeResultURL().has_value(), change.clearsQR) << change.name;
    }
}

TEST_F(QRCodeScreen, ALogoLoadHoldsThePageUntilItEndsEvenWhenItFails)
{
    // The picture is larger than the logo bound on purpose, so the size check below proves that it
    // was scaled: 2000 x 1000 becomes 1024 x 512, with the 2:1 ratio kept.
    const QString logo = picture(s("logo.png"), QImage(2000, 1000, QImage::Format_RGB32));
    const QString broken = m_folder.filePath(s("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    // The answer must be queued before chooseLogo asks for a picture.
    PhotoPickerDialog::queueAnswer({logo});
    view->chooseLogo();
    // Waiting for the chosen path shows that the picker's answer has arrived; the idle wait then
    // covers the loading of the picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().logoSelection() == logo; }, qrViewWaitMs));
    ASSERT_NO_FATAL_FAILURE(waitIdle());
    // The good file goes first and the broken one second, so the failing load runs while a logo is
    // already set.
    for (const QString &path : {logo, broken}) {
        view->loadLogo(path);
        // Nothing has run the event loop since loadLogo, so the busy state and the disabled page
        // must be in place by the time it returns.
        EXPECT_TRUE(state().isBusy());
        auto *host = view->findChild<ToolWaitHost *>();
        ASSERT_TRUE(host);
        EXPECT_TRUE(host->isWaiting());
        EXPECT_TRUE(ToolWaitHost::anyWaiting(view.get()));
        EXPECT_FALSE(host->content()->isEnabled());
        // A logo load offers no cancel button, so the page is released by the end of the load
        // alone.
        EXPECT_FALSE(host->overlay()->request().showsCancelButton());
        ASSERT_NO_FATAL_FAILURE(waitIdle());
        EXPECT_FALSE(host->isWaiting());
        EXPECT_TRUE(host->content()->isEnabled());
        // The failed load leaves the first logo, scaled to its bound, in place.
        ASSERT_TRUE(state().logoImage());
        EXPECT_EQ(state().logoImage()->size(), QSize(1024, 512));
    }
    EXPECT_TRUE(shown(s("qr-logo-preview")));
    EXPECT_TRUE(shown(s("qr-logo-remove")));
    EXPECT_TRUE(shown(s("qr-logo-note")));
    EXPECT_EQ(child<QAbstractButton>(s("qr-logo-pick"))->text(), AppLocalization::string(s("qr.logo.change")));
    // Removing the logo must undo the preview and the button text together: the button goes back
    // from "change" to "add".
    child<QAbstractButton>(s("qr-logo-remove"))->click();
    EXPECT_FALSE(state().logoImage());
    EXPECT_FALSE(shown(s("qr-logo-preview")));
    EXPECT_EQ(child<QAbstractButton>(s("qr-logo-pick"))->text(), AppLocalization::string(s("qr.logo.add")));
}

TEST_F(QRCodeScreen, ImportsReadCodesAndUnreadableOrCancelledOnesChangeNothing)
{
    // The small module image is enlarged without smoothing, which keeps the edges between dark and
    // light modules sharp for the reader.
    const QString code = picture(s("code.png"),
        QrCodeImages::modules(s("imported"), QrCodeImages::CorrectionLevel::m, 4)
            .scaled(240, 240, Qt::KeepAspectRatio, Qt::FastTransformation));
    // Runs one complete import with a prepared dialog answer; an empty list stands for a cancelled
    // dialog. The import flag is awaited first and then the general busy state, so the checks that
    // follow see the final state.
    const auto import = [this](const QStringList &answer) {
        FileDialogs::queueFilesAnswer(answer);
        view->chooseImportFile();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state().isImportingQRFile(); }, qrViewWaitMs));
        ASSERT_NO_FATAL_FAILURE(waitIdle());
    };
    ASSERT_NO_FATAL_FAILURE(import({code}));
    EXPECT_EQ(state().decodedContents(), QStringList {s("imported")});
    EXPECT_EQ(state().scanMessage(), QRCodeToolState::detectedCountMessage(1));

    // A sparse file past the bound is never read.
    const QString large = m_folder.filePath(s("large.png"));
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // resize sets the length to 150,000,000 bytes without writing any content, so the test needs
    // no buffer of that size.
    ASSERT_TRUE(file.resize(150'000'000));
    file.close();
    // The reader is called directly for both files, so the refusal is tied to the large file and
    // not to a reader that returns nothing for everything.
    EXPECT_FALSE(QRCodeView::readImportFile(large));
    EXPECT_TRUE(QRCodeView::readImportFile(code));

    // The three answers are a cancelled dialog, a path that does not exist and the oversized file.
    // Each must leave the earlier decoded list and message as they were, without raising an error.
    for (const QStringList &answer :
        {QStringList {}, QStringList {m_folder.filePath(s("missing.png"))}, QStringList {large}}) {
        ASSERT_NO_FATAL_FAILURE(import(answer));
        EXPECT_EQ(state().decodedContents(), QStringList {s("imported")});
        EXPECT_EQ(state().scanMessage(), QRCodeToolState::detectedCountMessage(1));
        EXPECT_FALSE(state().error());
    }

    // A readable file that is no image is said to be unreadable.
    view->decodeData("no image");
    ASSERT_NO_FATAL_FAILURE(waitIdle());
    // Here the bytes could be read, so unlike the three imports above the old list is replaced by
    // an empty one and the message changes.
    EXPECT_TRUE(state().decodedContents().isEmpty());
    EXPECT_EQ(state().scanMessage(), AppLocalization::string(s("qr.decode-failed")));
}

TEST_F(QRCodeScreen, AnEmptyEditorShowsTheBuildersErrorUntilDismissed)
{
    // The second round shows that dismissing the error really resets it, so the same mistake can
    // be reported again.
    for (int round = 0; round < 2; ++round) {
        child<QAbstractButton>(s("qr-generate"))->click();
        // The error is checked right after the click with no wait, so the empty input has to be
        // refused before the click returns.
        ASSERT_TRUE(state().error());
        EXPECT_EQ(state().error()->kind(), ProcessingError::Kind::noInput);
        ASSERT_TRUE(view->errorView());
        // The alert appears later than the error view, so the event loop must run before it can be
        // rejected.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->errorView() && view->errorView()->alert(); }, qrViewWaitMs));
        view->errorView()->alert()->reject();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state().error(); }, qrViewWaitMs));
    }
    // Neither refused attempt may leave a file behind.
    EXPECT_TRUE(outputs().isEmpty());
}

TEST_F(QRCodeScreen, WifiFieldsSwapWithTheEditorAndBothKeepTheirText)
{
    auto *editor = child<QPlainTextEdit>(s("qr-content"));
    editor->setPlainText(s("kept text"));
    auto *types = child<QComboBox>(s("qr-type"));
    // The entry is looked up by its stored enum value, so the test depends neither on the order of
    // the list nor on its language.
    types->setCurrentIndex(types->findData(int(QRCodeContentType::wifi)));
    EXPECT_FALSE(shown(s("qr-content")));
    EXPECT_TRUE(shown(s("qr-wifi-ssid")));
    EXPECT_TRUE(shown(s("qr-wifi-note")));
    EXPECT_TRUE(child(s("qr-hint"))->isHidden() || !shown(s("qr-hint")));
    EXPECT_TRUE(view->inputHint().isEmpty());
    child<QLineEdit>(s("qr-wifi-ssid"))->setText(s("Home"));
    view->generate();
    ASSERT_NO_FATAL_FAILURE(waitIdle());
    ASSERT_TRUE(state().resultURL());
    // The made picture is read back, so the check covers what a scanner would get and not just the
    // text handed to the encoder.
    const auto texts = QrCodeImages::read(QImage(*state().resultURL()));
    ASSERT_TRUE(texts);
    // No password was entered, which gives the type "nopass" and an empty P field.
    EXPECT_EQ(texts->text, s("WIFI:T:nopass;S:Home;P:;;"));
    types->setCurrentIndex(types->findData(int(QRCodeContentType::text)));
    EXPECT_TRUE(shown(s("qr-content")));
    EXPECT_EQ(editor->toPlainText(), s("kept text"));
    EXPECT_EQ(state().wifiSSID(), s("Home"));
    // Switching the type back is itself a change of QR input, so the Wi-Fi result is dropped while
    // the typed texts stay.
    EXPECT_FALSE(state().resultURL());
}

TEST_F(QRCodeScreen, ColourLabelsFollowTheLanguage)
{
    struct Case
    {
        QString language;
        QStringList qr;
        QStringList barcode;
    };
    const Case cases[] = {
        {s("en"), {s("Classic Black"), s("Ocean Blue"), s("Deep Green"), s("Deep Purple")},
            {s("Classic Black"), s("Tech Blue"), s("Dark Green"), s("Dark Red")}},
        {s("zh-Hans"), {s("经典黑"), s("海蓝"), s("深绿"), s("深紫")},
            {s("经典黑"), s("科技蓝"), s("深绿"), s("深红")}},
    };
    for (const Case &test : cases) {
        // The language must be set before the labels are read and before the view below is built,
        // since that view's buttons are compared in this language.
        Settings::standard().setValue(AppLocalization::languageSettingKey, test.language);
        QStringList qr;
        for (const QRCodePalette palette : QRCodePalettes::allCases)
            qr.append(QRCodePalettes::label(palette));
        EXPECT_EQ(qr, test.qr) << test.language.toStdString();
        QRCodeView screen(CodeToolMode::barcode, *m_history);
        QStringList barcode;
        for (int i = 0; i < 4; ++i)
            barcode.append(screen.findChild<QAbstractButton *>(s("barcode-palette-%1").arg(i))->text());
        EXPECT_EQ(barcode, test.barcode) << test.language.toStdString();
    }
    // The settings object is shared, so the key is removed to keep the last language from reaching
    // later tests. The loop uses EXPECT, so a wrong label does not skip this line.
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

TEST_F(QRCodeScreen, RetryRecordsASecondFileInTheHistory)
{
    child<QPlainTextEdit>(s("qr-content"))->setPlainText(s("https://example.com"));
    child<QAbstractButton>(s("qr-generate"))->click();
    ASSERT_NO_FATAL_FAILURE(waitIdle());
    ASSERT_TRUE(view->resultCard());
    // The retry button is looked up inside the card, so the click takes the same route as a
    // user's.
    auto *retry = view->resultCard()->findChild<QAbstractButton *>(s("result-retry"));
    ASSERT_TRUE(retry);
    retry->click();
    ASSERT_NO_FATAL_FAILURE(waitIdle());
    const QList<ProcessedItem> items = m_history->items();
    ASSERT_EQ(items.size(), 2);
    for (const ProcessedItem &item : items) {
        EXPECT_EQ(item.toolID, s("qr-code"));
        EXPECT_TRUE(QFileInfo::exists(item.filePath));
    }
    // A retry writes a new file instead of overwriting the first, so both records keep a file of
    // their own.
    EXPECT_NE(items[0].filePath, items[1].filePath);
    // The state shows the latest result, and the history lists the newest record first, so the two
    // must agree at index 0.
    EXPECT_EQ(state().resultURL(), items[0].filePath);
}

TEST_F(QRCodeScreen, ARefusedRecordLeavesTheFileWithoutACard)
{
    // Writes are refused before generating, so the code file can be made but its record cannot.
    refuseHistoryWrites(historyPath());
    child<QPlainTextEdit>(s("qr-content"))->setPlainText(s("https://example.com"));
    view->generate();
    ASSERT_NO_FATAL_FAILURE(waitIdle());
    ASSERT_TRUE(state().error());
    EXPECT_EQ(state().error()->errorDescription(), RunCompletion::recordFailed().errorDescription());
    EXPECT_FALSE(state().resultURL());
    EXPECT_FALSE(view->resultCard());
    // The written file stays on disk even though no result and no card refer to it.
    EXPECT_EQ(outputs().size(), 1) << outputs().join(QLatin1Char(' ')).toStdString();
}
