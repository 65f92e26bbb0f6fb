// The text diff screen on the offscreen platform with real files, a real FIFO and the clipboard.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "features/conversion/textdiff/TextDiffView.h"
#include "platform/settings/Settings.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ToolWaitHost.h"

namespace {

// Upper bound for a poll, not a fixed delay: the QTRY macros spin the event loop and move on as
// soon as their condition holds.
constexpr int diffViewWaitMs = 20'000;
using Side = TextDiffView::Side;

// Gives each test its own visible view and temporary folder. The tests drive the screen in two
// ways: through view->state(), which skips the widgets, and through child widgets found by object
// name, which shows that the widgets are wired to that state. Comparisons and file drops finish
// asynchronously, so compare() and drop() wait for them before the caller checks anything.
class TextDiffScreen : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    std::unique_ptr<TextDiffView> view;

    // The language is stored before the view is built because the tests compare literal English
    // text such as "0 added". The window must really be exposed, since isVisible() on a child is
    // true only while its ancestors are shown too. If the wait fails, the fatal assertion keeps
    // the test body from running.
    void SetUp() override
    {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
        view = std::make_unique<TextDiffView>();
        view->resize(1000, 1200);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override
    {
        // Destroying the view comes first, then the wait for its background work to leave the
        // shared registry. The registry outlives the test, and a later test that expects a count
        // of exactly 1 would also count a leftover entry.
        view.reset();
        QTRY_VERIFY_WITH_TIMEOUT(DesktopActivityRegistry::shared().isEmpty(), diffViewWaitMs);
    }

    // Searches the whole widget tree by object name and returns null when the name or the type
    // does not match. The callers use the result directly, so renaming a widget in the view means
    // renaming it here as well.
    template <typename T> T *child(const char *name) const { return view->findChild<T *>(QString::fromLatin1(name)); }

    PrimaryToolActionButton *runButton() const { return child<PrimaryToolActionButton>("text-diff-run"); }

    // Runs a full comparison through the state and returns once it has ended with a result. The
    // ASSERT ends just this helper, not the calling test. It also needs a void return type, which
    // is why the summary is read from the state afterwards instead of being returned.
    void compare(const QString &original, const QString &modified)
    {
        view->state().setText(Side::original, original);
        view->state().setText(Side::modified, modified);
        view->state().runDiff();
        QTRY_VERIFY_WITH_TIMEOUT(!view->state().isProcessing(), diffViewWaitMs);
        ASSERT_TRUE(view->state().diffSummary());
    }

    // Returns the path of a new file in the temporary folder. The local QFile closes when the
    // helper returns, so the bytes are flushed before the caller can open the path. The open is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // Hands the data straight to the state, without drag events, and waits until no import is
    // pending. The default text is a null string, which adds no text format at all, so a drop of
    // URLs alone differs from one that also carries text. The mime object stays alive during the
    // wait.
    void drop(Side side, const QList<QUrl> &urls, const QString &text = {})
    {
        QMimeData mime;
        if (!urls.isEmpty())
            mime.setUrls(urls);
        if (!text.isNull())
            mime.setText(text);
        view->state().dropOn(side, mime);
        QTRY_COMPARE_WITH_TIMEOUT(view->state().pendingImports(), 0, diffViewWaitMs);
    }
};

TEST_F(TextDiffScreen, RunButtonFollowsTheTextsAndAnEditDropsTheResult)
{
    EXPECT_TRUE(runButton()->isActionDisabled());
    // One filled side is enough: the original is still empty here, yet the button becomes active.
    view->state().setText(Side::modified, QStringLiteral("x"));
    EXPECT_FALSE(runButton()->isActionDisabled());
    compare(QStringLiteral("a\nb"), QStringLiteral("a\nc"));
    EXPECT_TRUE(child<QPushButton>("text-diff-copy")->isVisible());
    EXPECT_TRUE(child<QWidget>("text-diff-result")->isVisible());

    auto *editor = child<QPlainTextEdit>("text-diff-original");
    editor->setFocus();
    // Real key events go through the editor's own change handling, which a call to setText on the
    // state would bypass. The check below looks just for the letter, so it does not depend on
    // where the cursor stood.
    QTest::keyClicks(editor, QStringLiteral("z"));
    EXPECT_FALSE(view->state().diffSummary());
    EXPECT_FALSE(child<QPushButton>("text-diff-copy")->isVisible());
    EXPECT_FALSE(child<QWidget>("text-diff-result")->isVisible());
    EXPECT_TRUE(view->state().originalText().contains(QLatin1Char('z')));

    // Too large at run time: an inline error, which the next edit clears.
    view->state().setText(Side::original, QString(20'001, QLatin1Char('\n')));
    // The text holds 20,001 line breaks, so 20,002 lines in only 20,001 characters, far below the
    // 8,000,000 that a dropped file may hold. Setting such a text is accepted; the refusal comes
    // from the run.
    view->state().runDiff();
    QTRY_VERIFY_WITH_TIMEOUT(view->state().error(), diffViewWaitMs);
    EXPECT_EQ(view->state().error()->errorDescription(), TextDiffError().errorDescription());
    EXPECT_TRUE(child<InlineErrorCard>("text-diff-error")->isVisible());
    EXPECT_EQ(child<InlineErrorCard>("text-diff-error")->textLabel()->text(), TextDiffError().errorDescription());
    QTest::keyClicks(editor, QStringLiteral("y"));
    EXPECT_FALSE(view->state().error());
    EXPECT_FALSE(child<InlineErrorCard>("text-diff-error")->isVisible());
}

// Checks four ways to end a running comparison: an edit, the cancel button, hiding the view and
// cancelling through the registry. All must lead to the same idle state, with neither a result nor
// an error, because a cancelled run is not a failure.
TEST_F(TextDiffScreen, EndingARunLeavesNoResultNoMessageAndNoRegistryEntry)
{
    const QString many = QStringLiteral("line\n").repeated(5000);
    // Each lambda looks up its widget when it is called, so the table can be built before any run
    // has started.
    const std::function<void()> ends[] = {
        [&] { QTest::keyClicks(child<QPlainTextEdit>("text-diff-modified"), QStringLiteral("q")); },
        [&] { child<QPushButton>("text-diff-cancel")->click(); },
        [&] { view->hide(); },
        [&] { DesktopActivityRegistry::shared().cancelAll(); },
    };
    for (const auto &end : ends) {
        // The hide case leaves the window hidden, and the progress check of the next round needs
        // it visible again.
        view->show();
        view->state().setText(Side::original, many);
        view->state().setText(Side::modified, many + QStringLiteral("tail"));
        view->state().runDiff();
        EXPECT_TRUE(view->state().isProcessing());
        EXPECT_TRUE(child<QWidget>("text-diff-progress")->isVisible());
        // Exactly one entry per run. This also relies on the previous round having waited for an
        // empty registry.
        EXPECT_EQ(DesktopActivityRegistry::shared().count(), 1);
        end();
        QTRY_VERIFY_WITH_TIMEOUT(DesktopActivityRegistry::shared().isEmpty(), diffViewWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!view->state().isProcessing(), diffViewWaitMs);
        // Delivers whatever is still queued for this thread. A late result of the cancelled run
        // would then show up in the two checks below instead of after them.
        QApplication::processEvents();
        EXPECT_FALSE(view->state().diffSummary());
        EXPECT_FALSE(view->state().error());
    }
}

TEST_F(TextDiffScreen, RowsShowNumbersMarkersAndBlankCells)
{
    compare(QStringLiteral("same\n\nsame"), QStringLiteral("same\n\nsame"));
    EXPECT_EQ(child<QLabel>("text-diff-added")->text(), QStringLiteral("0 added"));
    EXPECT_EQ(child<QLabel>("text-diff-deleted")->text(), QStringLiteral("0 deleted"));
    EXPECT_EQ(child<QLabel>("text-diff-unchanged")->text(), QStringLiteral("3 unchanged"));
    // The pointer is kept across the second comparison and the change of layout, so the view has
    // to reuse this list widget and not build a new one per result.
    TextDiffLineList *list = view->lineList();
    EXPECT_EQ(list->lineModel()->rowCount(), 3);
    // The empty middle line keeps a full row.
    EXPECT_EQ(list->visualRect(list->model()->index(1, 0)).height(), list->rowHeight());
    EXPECT_EQ(list->visualRect(list->model()->index(0, 0)).height(), list->rowHeight());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::NoSelection);

    compare(QStringLiteral("keep\nold"), QStringLiteral("keep\nnew"));
    // A reference into the model, valid while the model keeps this result. It is last read before
    // the layout is switched.
    const QList<DiffLine> &lines = list->lineModel()->lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].type, DiffLineType::deleted);
    EXPECT_EQ(TextDiffLineModel::leftCell(lines[1]), QStringLiteral("2  old"));
    EXPECT_EQ(TextDiffLineModel::rightCell(lines[1]), QStringLiteral(" "));
    EXPECT_EQ(TextDiffLineModel::leftCell(lines[2]), QStringLiteral(" "));
    EXPECT_EQ(TextDiffLineModel::rightCell(lines[2]), QStringLiteral("2  new"));
    EXPECT_EQ(TextDiffLineModel::leftCell(lines[0]), QStringLiteral("1  keep"));

    // Side by side: rows can be selected and copied; a change of layout keeps the result.
    child<QPushButton>("text-diff-mode-1")->click();
    EXPECT_EQ(view->state().viewMode(), DiffViewMode::sideBySide);
    ASSERT_TRUE(view->state().diffSummary());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    list->selectAll();
    list->setFocus();
    // The copy joins the two cells of a row with a tab and ends each row with a line break, the
    // last one included. The blank cell keeps its space, so the deleted row becomes "2  old", a
    // tab, a space and a line break.
    QTest::keySequence(list, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1  keep\t1  keep\n2  old\t \n \t2  new\n"));
}

TEST_F(TextDiffScreen, AScreenReaderHearsEachLineKindAndNumber)
{
    compare(QStringLiteral("keep\nold"), QStringLiteral("keep\nnew\nmore"));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view->lineList());
    ASSERT_NE(list, nullptr);
    QStringList spoken;
    // The children of the list's accessible interface are its rows, and the Name text of each is
    // what assistive tools read out.
    for (int i = 0; i < list->childCount(); ++i)
        spoken << list->child(i)->text(QAccessible::Name);
    EXPECT_EQ(spoken,
        (QStringList {QStringLiteral("Unchanged, line 1: keep"), QStringLiteral("Deleted, line 2: old"),
            QStringLiteral("Added, line 2: new"), QStringLiteral("Added, line 3: more")}));
}

TEST_F(TextDiffScreen, ReportIsCopiedAndTheConfirmationClears)
{
    compare(QStringLiteral("b"), QStringLiteral("a"));
    const QString expected
        = QStringLiteral("=== Text Comparison ===\nAdded 1, deleted 1, unchanged 0 lines\n\n- b\n+ a\n");
    EXPECT_EQ(TextDiffState::report(*view->state().diffSummary()), expected);
    // Built by hand with the added line first, an order the comparison above did not give. The
    // report must follow the order of the lines and must not group them by kind. The unchanged
    // count is left at its default and is expected to print as 0.
    DiffSummary addedFirst;
    addedFirst.addedCount = 1;
    addedFirst.deletedCount = 1;
    // The last two values are the line numbers in the original and in the modified text; the side
    // where the line does not exist has none.
    addedFirst.lines = {DiffLine {QUuid::createUuid(), DiffLineType::added, QStringLiteral("a"), std::nullopt, 1},
        DiffLine {QUuid::createUuid(), DiffLineType::deleted, QStringLiteral("b"), 1, std::nullopt}};
    EXPECT_EQ(TextDiffState::report(addedFirst),
        QStringLiteral("=== Text Comparison ===\nAdded 1, deleted 1, unchanged 0 lines\n\n+ a\n- b\n"));

    auto *copy = child<QPushButton>("text-diff-copy");
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    EXPECT_TRUE(view->state().copiedReport());
    EXPECT_EQ(copy->property("symbol").toString(), QStringLiteral("checkmark"));
    EXPECT_EQ(copy->text(), AppLocalization::string(QStringLiteral("text-diff.copied-report")));

    // Any invalidation resets the confirmation at once.
    view->state().invalidate();
    EXPECT_FALSE(view->state().copiedReport());
    // The copy button is hidden while there is no result, so its icon and label are checked on a
    // fresh one, which must start unconfirmed.
    compare(QStringLiteral("b"), QStringLiteral("a"));
    EXPECT_EQ(copy->property("symbol").toString(), QStringLiteral("doc.on.doc"));
    EXPECT_EQ(copy->text(), AppLocalization::string(QStringLiteral("text-diff.copy-report")));
}

TEST_F(TextDiffScreen, DroppedFilesAreReadWithinTheLimitAndDecoded)
{
    const QString tooLarge = TextDiffError().errorDescription();
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // Nothing opens the other end of this pipe. An ordinary blocking open for reading would wait
    // for a writer and hang the test, so the reader has to turn the FIFO away before that.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The limit is inclusive: 8,000,000 bytes are read and one more is refused. The binary case
    // passes its length because the bytes contain a zero, at which a plain C string would end.
    const struct
    {
        QString path;
        std::optional<QString> text;
        bool tooLarge;
    } cases[] = {
        {file("limit.txt", QByteArray(8'000'000, 'a')), QString(8'000'000, QLatin1Char('a')), false},
        {file("over.txt", QByteArray(8'000'001, 'a')), std::nullopt, true},
        {file("gb.txt", QByteArray("\xd6\xd0\xce\xc4\n")), QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87\n"), false},
        {file("utf8.txt", QByteArray("\xe4\xb8\xad")), QString::fromUtf8("\xe4\xb8\xad"), false},
        {file("binary.bin", QByteArray("\xff\xff\x00\x80", 4)), std::nullopt, false},
        {fifo, std::nullopt, false},
        {dir.path(), std::nullopt, false},
    };
    for (const auto &c : cases) {
        std::optional<QString> text;
        QString error;
        try {
            text = TextDiffState::readDroppedFile(c.path);
        } catch (const ProcessingError &failure) {
            error = failure.errorDescription();
        }
        EXPECT_EQ(text, c.text) << c.path.toStdString();
        // Exactly one of the two comes back: a text, or an error with a description that is not
        // empty. A silent failure would break this.
        EXPECT_EQ(text.has_value(), error.isEmpty()) << c.path.toStdString();
        // Just the oversized file may give the size message. The binary file, the FIFO and the
        // folder must fail with a different one.
        EXPECT_EQ(error == tooLarge, c.tooLarge) << c.path.toStdString();
    }
}

TEST_F(TextDiffScreen, DropsFillTheCardOrReportWithoutTouchingIt)
{
    const QString gb = file("gb.txt", QByteArray("\xd6\xd0\xce\xc4"));
    const QString second = file("second.txt", QByteArray("second"));
    // Three files are dropped on one card and only the first is taken; the others are neither
    // appended nor put on the other side.
    drop(Side::original, {QUrl::fromLocalFile(gb), QUrl::fromLocalFile(second), QUrl::fromLocalFile(second)});
    EXPECT_EQ(view->state().originalText(), QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87"));
    EXPECT_EQ(child<QPlainTextEdit>("text-diff-original")->toPlainText(), view->state().originalText());

    // A real drop on the right card replaces its text (the editor inserts nothing itself).
    auto *card = child<QWidget>("text-diff-modified-card");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(second)});
    // Real events are sent to the card this time, unlike in drop(). Enter comes before the drop,
    // as in a real drag, and both must be accepted by the card itself.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(card, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(card, &dropped);
    EXPECT_TRUE(dropped.isAccepted());
    // Accepting the drop does not mean that the file has been read, so the text is polled for.
    QTRY_COMPARE_WITH_TIMEOUT(view->state().modifiedText(), QStringLiteral("second"), diffViewWaitMs);
    EXPECT_EQ(child<QPlainTextEdit>("text-diff-modified")->toPlainText(), QStringLiteral("second"));
    // Empties the side so that the refused drop further down can be recognised by the text still
    // being empty.
    view->state().setText(Side::modified, QString());

    // A FIFO is refused at once: the wait ends and the text stays.
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    drop(Side::original, {QUrl::fromLocalFile(fifo)});
    EXPECT_FALSE(view->waitHost()->isWaiting());
    EXPECT_TRUE(view->state().error());
    EXPECT_EQ(view->state().originalText(), QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87"));

    // Text that is too large is refused; a web address is taken as text, never fetched.
    drop(Side::modified, {}, QString(8'000'001, QLatin1Char('b')));
    ASSERT_TRUE(view->state().error());
    // The FIFO drop had already left an error, so the presence of one proves little here. The
    // description shows that this drop replaced it.
    EXPECT_EQ(view->state().error()->errorDescription(), TextDiffError().errorDescription());
    EXPECT_TRUE(view->state().modifiedText().isEmpty());
    drop(
        Side::modified, {QUrl(QStringLiteral("http://127.0.0.1:9/never"))}, QStringLiteral("http://127.0.0.1:9/never"));
    EXPECT_EQ(view->state().modifiedText(), QStringLiteral("http://127.0.0.1:9/never"));

    // A drop equal to the current text keeps the result.
    view->state().runDiff();
    QTRY_VERIFY_WITH_TIMEOUT(view->state().diffSummary(), diffViewWaitMs);
    // The file decodes to what the original side already holds, so nothing changes and the result
    // survives. The next drop brings a different text and the result goes.
    drop(Side::original, {QUrl::fromLocalFile(gb)});
    EXPECT_TRUE(view->state().diffSummary());
    drop(Side::original, {}, QStringLiteral("other"));
    EXPECT_FALSE(view->state().diffSummary());
    EXPECT_EQ(view->state().originalText(), QStringLiteral("other"));
}

} // namespace
