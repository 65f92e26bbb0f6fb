// The text encoding screen over real files, a real history file and the real engine.
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/conversion/textencoding/TextEncodingConverterView.h"
#include "app/ToolDestinationRouter.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextCodec.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "platform/ui/FileDialogs.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolScreenHero.h"
#include "support/ScreenFixture.h"

namespace {

// Upper bound for each wait on loading, converting or background work. QTest::qWaitFor returns as
// soon as its condition holds, so the full minute is spent only when something hangs.
constexpr int textEncodingViewTimeoutMs = 60000;
using E = SupportedEncoding;
// Four characters: three bytes each in UTF-8, two each once encoded as GB 18030. The byte counts
// in the tests below rest on this.
const QString viewChinese = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95");

// Drives one view through its state object and its widgets, then checks the widgets, the export
// folder and the history that comes from ScreenFixture. Loading and converting end some time after
// the call that starts them, so most tests go through choose() and convertAndWait(), which wait,
// and call the state directly when they want to look at the moment in between.
class TextEncodingScreen : public ScreenFixture
{
protected:
    // Removed when the fixture object is destroyed, which is after TearDown, so the input files
    // outlive the view that reads them.
    QTemporaryDir files;
    QString exportFolder;
    std::unique_ptr<TextEncodingConverterView> view;

    void SetUp() override
    {
        // Set before the view is built, because some tests compare titles with English literals
        // such as "Big5 (Traditional Chinese)".
        Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
        exportFolder = FileExportService::liveDirectoryPath();
        // exported() counts everything in this folder, so a single leftover file would turn an
        // expected 1 into 2. TearDown empties it again for the next test.
        QDir(exportFolder).removeRecursively();
        view = std::make_unique<TextEncodingConverterView>(*m_history);
        view->resize(900, 1400);
        view->show();
    }
    void TearDown() override
    {
        dismissAlert();
        // Background work can outlast the test body. Waiting for the registry to empty has to come
        // before view.reset(), so that the view is not destroyed under running work, and before
        // the folder is removed, so that a late write does not land in it afterwards.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, textEncodingViewTimeoutMs));
        view.reset();
        QDir(exportFolder).removeRecursively();
        Settings::standard().remove(QStringLiteral("app.language"));
    }
    void dismissAlert()
    {
        // findChild gives null when there is no error view, and alert() when no alert is open.
        // Both are checked, so TearDown can call this whether or not the test ended in an error.
        if (auto *errorView = view->findChild<ProcessingErrorView *>(); errorView && errorView->alert())
            errorView->alert()->reject();
    }
    // The QFile closes as it goes out of scope, so the bytes are on disk by the time the caller
    // uses the path. Writing to a name again replaces the old content.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Waits for loading to end, not for it to succeed, so it also serves missing and empty files.
    // An ASSERT in a helper ends the helper alone: after a timeout the test body still goes on.
    void choose(const QString &path)
    {
        view->state().selectFile(path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isLoading(); }, textEncodingViewTimeoutMs));
        // The state has settled here, but the widgets may still have updates queued. One more turn
        // of the event loop delivers them before a test looks.
        QTest::qWait(1);
    }
    // Also used for runs that fail or are refused, so a return says nothing about a result.
    // Callers check resultURL() or error() themselves.
    void convertAndWait()
    {
        view->state().convert();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isProcessing(); }, textEncodingViewTimeoutMs));
        QTest::qWait(1);
    }
    // isVisibleTo(view) asks whether a widget would show if the view did, so one inside a hidden
    // section is left out even when it was not hidden itself. Without a name, widgets of type T
    // are taken whatever their name.
    template <typename T> QList<T *> shown(const QString &name = {}) const
    {
        QList<T *> visible;
        for (T *widget : view->findChildren<T *>(name))
            if (widget->isVisibleTo(view.get()))
                visible.append(widget);
        return visible;
    }
    QList<QPushButton *> cards() const { return shown<QPushButton>(QStringLiteral("text-encoding-sample")); }
    // Matches on the raw value in the card's "encoding" property, not on the translated title.
    // Null means that no card for the encoding is showing, for example because the bytes cannot be
    // read that way.
    QPushButton *card(E encoding) const
    {
        for (QPushButton *card : cards())
            if (card->property("encoding").toString() == SupportedEncodings::rawValue(encoding))
                return card;
        return nullptr;
    }
    // The button in place, shown or about to be (a new section shows from the event loop).
    PrimaryToolActionButton *button(const QString &name) const
    {
        // A button that is not hidden matches at once. A hidden one matches only when its parent
        // is not hidden and neither show() nor hide() was ever called on it, which is how a new
        // child looks before its first show. A button put away with hide() carries the explicit
        // flag and is passed over.
        for (PrimaryToolActionButton *button : view->findChildren<PrimaryToolActionButton *>(name))
            if (!button->isHidden() || !button->parentWidget()->isHidden())
                if (!button->testAttribute(Qt::WA_WState_ExplicitShowHide) || !button->isHidden())
                    return button;
        return nullptr;
    }
    // QDir::Hidden makes names that begin with a dot count too. A folder that does not exist gives
    // an empty list, which is how SetUp leaves it.
    QStringList exported() const { return QDir(exportFolder).entryList(QDir::Files | QDir::Hidden); }
};

} // namespace

TEST_F(TextEncodingScreen, NewToolShowsTheHeroAndTheChooseButtonOnly)
{
    // Checks that the tool's string id leads to this view class. The routed widget is a second
    // instance; the checks after the cast look at the fixture's own view.
    const std::unique_ptr<QWidget> routed(
        ToolDestinationRouter::destination(QStringLiteral("text-encoding"), m_history.get(), nullptr));
    EXPECT_NE(qobject_cast<TextEncodingConverterView *>(routed.get()), nullptr);
    EXPECT_EQ(shown<ToolScreenHero>().size(), 1);
    EXPECT_EQ(button(QStringLiteral("text-encoding-choose"))->titleText(),
        AppLocalization::string(QStringLiteral("text-encoding.choose-file")));
    EXPECT_EQ(button(QStringLiteral("text-encoding-convert")), nullptr);
    // Cancelling the importer shows nothing; another failure shows the unreadable-file alert.
    FileDialogs::queueFilesAnswer({});
    // The answer must be queued before this click, because the click is what asks for files.
    button(QStringLiteral("text-encoding-choose"))->click();
    QTest::qWait(10);
    EXPECT_FALSE(view->error().has_value());
    // No file has been selected in this test, so the unreadable-file error below comes from this
    // call and not from a failed load.
    view->importerFailed(false);
    ASSERT_TRUE(view->error().has_value());
    EXPECT_EQ(view->error()->kind(), ProcessingError::Kind::unreadableFile);
}

TEST_F(TextEncodingScreen, SamplesBadgesAndTheChosenSource)
{
    // UTF-8 Chinese reads as Chinese in GB 18030 too: both are badged, UTF-8 is chosen.
    choose(write(QStringLiteral("utf8.txt"), (viewChinese + QStringLiteral(" line\n") + viewChinese).toUtf8()));
    EXPECT_EQ(button(QStringLiteral("text-encoding-choose"))->titleText(),
        AppLocalization::string(QStringLiteral("file-tools.choose-another")));
    ASSERT_FALSE(cards().isEmpty());
    EXPECT_NE(card(E::gb18030)->findChild<QLabel *>(QStringLiteral("text-encoding-badge")), nullptr);
    EXPECT_NE(card(E::utf8)->findChild<QLabel *>(QStringLiteral("text-encoding-badge")), nullptr);
    EXPECT_EQ(view->state().sourceEncoding(), E::utf8);
    // A prefix check, since the preview goes on with " line" and the second row of text.
    EXPECT_TRUE(view->state().previewText().startsWith(viewChinese));

    // GBK bytes: only GB 18030 reads as Chinese.
    choose(write(QStringLiteral("gbk.txt"), *TextCodec::encode(viewChinese, "gb18030")));
    // The source was UTF-8 from the previous file, so the move to GB 18030 shows that each file
    // gets a fresh choice.
    EXPECT_EQ(view->state().sourceEncoding(), E::gb18030);
    EXPECT_EQ(view->state().previewText(), viewChinese);

    // No sample reads as Chinese: detection over the whole file decides.
    choose(write(QStringLiteral("latin.txt"), "caf\xE9 cr\xE8me"));
    // In Windows-1252 the bytes E9 and E8 are é and è. In UTF-8 each would have to be followed by
    // continuation bytes, but a space and an "m" follow, so the file is not valid UTF-8.
    EXPECT_EQ(view->state().sourceEncoding(), E::windows1252);
    choose(write(QStringLiteral("ascii.txt"), "plain"));
    // Plain ASCII has the same bytes in UTF-8 and Windows-1252. UTF-8 is expected, although the
    // file before left the source at Windows-1252.
    EXPECT_EQ(view->state().sourceEncoding(), E::utf8);
    // An unreadable file keeps the source; an empty one has no comparison section.
    choose(files.filePath(QStringLiteral("missing.txt")));
    EXPECT_EQ(view->state().sourceEncoding(), E::utf8);
    choose(write(QStringLiteral("empty.txt"), {}));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("text-encoding-comparison")).isEmpty());
    EXPECT_EQ(view->state().samples().size(), 0);
}

TEST_F(TextEncodingScreen, CardsAndTheMenuMoveTheSelectionAndThePreview)
{
    // Nine bytes: no UTF-16 reading.
    choose(write(QStringLiteral("gbk.txt"), *TextCodec::encode(viewChinese, "gb18030") + "!"));
    ASSERT_NE(card(E::big5), nullptr);
    card(E::big5)->click();
    QTest::qWait(1);
    EXPECT_EQ(view->state().sourceEncoding(), E::big5);
    // The count covers the load and the click together. Loading also picks a source, yet one event
    // in total is expected.
    EXPECT_EQ(view->state().haptics().count(HapticFeedback::Event::selection), 1);
    EXPECT_EQ(shown<QComboBox>(QStringLiteral("text-encoding-source")).first()->currentText(),
        QStringLiteral("Big5 (Traditional Chinese)"));
    // The menu moves the selection back.
    auto *menu = shown<QComboBox>(QStringLiteral("text-encoding-source")).first();
    menu->setCurrentIndex(1);
    // QComboBox sends activated for a user's choice but not for setCurrentIndex(), so the signal
    // is sent by hand. Entry 1 is GB 18030, as the check below shows.
    emit menu->activated(1);
    QTest::qWait(5);
    EXPECT_EQ(view->state().sourceEncoding(), E::gb18030);
    EXPECT_EQ(view->state().previewText(), viewChinese + QLatin1Char('!'));
    // Four two-byte characters and the one-byte "!" leave half a UTF-16 unit at the end, so there
    // is no preview and the message label takes its place.
    view->state().setSourceEncoding(E::utf16LE);
    QTest::qWait(1);
    EXPECT_TRUE(view->state().previewText().isEmpty());
    const auto message = shown<QLabel>(QStringLiteral("text-encoding-preview-unreadable"));
    ASSERT_EQ(message.size(), 1);
    EXPECT_EQ(message.first()->text(), AppLocalization::string(QStringLiteral("text-encoding.preview-unreadable")));

    // An empty file is said to be empty, in whichever encoding it is read.
    choose(write(QStringLiteral("empty.txt"), QByteArray()));
    // The list is built before the first pass, so its first entry is the source selected at this
    // point. Setting the same value again must leave the message in place.
    for (const E encoding : {view->state().sourceEncoding(), E::utf16LE}) {
        view->state().setSourceEncoding(encoding);
        QCoreApplication::processEvents();
        const auto empty = shown<QLabel>(QStringLiteral("text-encoding-preview-unreadable"));
        ASSERT_EQ(empty.size(), 1);
        // The empty and the unreadable message share one label name, so the text is what tells
        // them apart.
        EXPECT_EQ(empty.first()->text(), AppLocalization::string(QStringLiteral("text-encoding.preview-empty")));
        // Nothing to convert: the button is off, and a run asked for anyway writes nothing.
        PrimaryToolActionButton *convert = button(QStringLiteral("text-encoding-convert"));
        ASSERT_NE(convert, nullptr);
        EXPECT_TRUE(convert->isActionDisabled());
        // Goes to the state directly, past the disabled button, so the refusal has to sit in
        // convert() itself.
        convertAndWait();
        EXPECT_TRUE(exported().isEmpty());
        EXPECT_FALSE(view->state().resultURL().has_value());
    }
}

TEST_F(TextEncodingScreen, TargetSegmentsConversionHistoryAndRetry)
{
    // The path is kept because the last step deletes this file to make a run fail.
    const QString source = write(QStringLiteral("notes.txt"), *TextCodec::encode(viewChinese, "gb18030"));
    choose(source);
    const auto segments = shown<QPushButton>(QStringLiteral("text-encoding-target-segment"));
    // The order is relied on below: index 1 is GB 18030 and index 2 is Big5.
    ASSERT_EQ(segments.size(), 3);
    // Named in the interface language, the same names in the menu, the cards and the button.
    EXPECT_EQ(segments[1]->text(), QStringLiteral("GBK / GB18030 (Simplified Chinese)"));
    EXPECT_EQ(segments[1]->text(), SupportedEncodings::title(E::gb18030));
    segments[2]->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->state().targetEncoding() == E::big5; }, textEncodingViewTimeoutMs));
    QTest::qWait(1);
    ASSERT_NE(button(QStringLiteral("text-encoding-convert")), nullptr)
        << view->findChildren<PrimaryToolActionButton *>().size();
    EXPECT_EQ(button(QStringLiteral("text-encoding-convert"))->titleText(),
        AppLocalization::format(QStringLiteral("text-encoding.export"), {SupportedEncodings::title(E::big5)}));
    // A screen reader's toggle on a segment takes its encoding as a click does.
    const auto redrawn = shown<QPushButton>(QStringLiteral("text-encoding-target-segment"));
    // Looked up again after the target changed, so nothing here depends on the earlier buttons
    // still existing.
    ASSERT_EQ(redrawn.size(), 3);
    QAccessibleInterface *gb18030 = QAccessible::queryAccessibleInterface(redrawn[1]);
    ASSERT_TRUE(gb18030 && gb18030->actionInterface());
    // The target is Big5 at this point, so the wait below passes only if the action changed it.
    gb18030->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->state().targetEncoding() == E::gb18030; }, textEncodingViewTimeoutMs));
    view->state().setTargetEncoding(E::utf8);

    // Called without waiting, to see the state during a run. The checks that follow come before
    // the event loop turns again, so convert() itself has to mark the run, retitle the button and
    // disable the content.
    view->state().convert();
    EXPECT_TRUE(view->state().isProcessing());
    EXPECT_EQ(button(QStringLiteral("text-encoding-convert"))->titleText(),
        AppLocalization::string(QStringLiteral("text-encoding.converting")));
    // The content is disabled under the wait overlay.
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("text-encoding-content"))->isEnabled());
    view->state().convert(); // ignored while running
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isProcessing(); }, textEncodingViewTimeoutMs));
    QTest::qWait(1);
    ASSERT_TRUE(view->state().resultURL().has_value());
    EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("text-encoding-content"))->isEnabled());
    // A single file also shows that the second convert() started nothing.
    EXPECT_EQ(exported().size(), 1);
    QFile output(*view->state().resultURL());
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    // Compared byte for byte, so an added byte order mark or line end would fail too.
    EXPECT_EQ(output.readAll(), viewChinese.toUtf8());
    ASSERT_EQ(m_history->items().size(), 1);
    EXPECT_EQ(m_history->items().first().toolID, QStringLiteral("text-encoding"));
    EXPECT_EQ(view->state().haptics().count(HapticFeedback::Event::success), 1);
    EXPECT_EQ(shown<ProcessingResultCard>().size(), 1);

    // An encoding change hides the card, keeping the file and the item.
    view->state().setTargetEncoding(E::gb18030);
    QTest::qWait(1);
    EXPECT_FALSE(view->state().resultURL().has_value());
    EXPECT_TRUE(shown<ProcessingResultCard>().isEmpty());
    EXPECT_EQ(exported().size(), 1);
    view->state().setTargetEncoding(E::utf8);

    // Retry from the card writes a second file and item.
    convertAndWait();
    // Copied, because the next run replaces resultURL().
    const QString first = *view->state().resultURL();
    convertAndWait();
    EXPECT_NE(*view->state().resultURL(), first);
    // One file from the first run and two from these. All three came from the same source with the
    // same target, so a repeat must find a new name and not overwrite.
    EXPECT_EQ(exported().size(), 3);
    EXPECT_EQ(m_history->items().size(), 3);

    // A failure shows the alert and keeps the earlier card.
    QFile::remove(source);
    // The file was loaded long before it was deleted, so the failure shows that a run reads the
    // source from disk again.
    convertAndWait();
    ASSERT_TRUE(view->error().has_value());
    EXPECT_EQ(view->error()->kind(), ProcessingError::Kind::unreadableFile);
    EXPECT_EQ(view->state().resultURL(), std::optional<QString>(*view->state().resultURL()));
    EXPECT_EQ(shown<ProcessingResultCard>().size(), 1);
    // Still three: the failed run left no file behind.
    EXPECT_EQ(exported().size(), 3);
}

TEST_F(TextEncodingScreen, ReadingALargeFileLeavesTheGUIThreadFree)
{
    // No sample reads as Chinese, so the whole file is read for detection, off the GUI thread.
    const QString big = write(QStringLiteral("big.log"), QByteArray(8 * 1024 * 1024, 'x'));
    // selectFile() is called directly, since choose() would return only after loading, and the
    // next two checks need the moment before that.
    view->state().selectFile(big);
    EXPECT_TRUE(view->state().isLoading());
    EXPECT_TRUE(view->state().samples().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isLoading(); }, textEncodingViewTimeoutMs));
    // Eight megabytes of "x" are plain ASCII, for which UTF-8 is the expected answer.
    EXPECT_EQ(view->state().sourceEncoding(), E::utf8);
    EXPECT_FALSE(view->state().samples().isEmpty());
}
