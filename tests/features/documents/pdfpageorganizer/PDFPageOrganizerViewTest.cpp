// The page organizer screen on the offscreen platform, with real PDFs, the real export and a
// real history file.
#include <QAbstractButton>
#include <QApplication>
#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/PdfTestSupport.h"
#include "core/PdfToolsTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "features/documents/pdfpageorganizer/PDFOrganizerPages.h"
#include "features/documents/pdfpageorganizer/PDFPageOrganizerView.h"
#include "platform/settings/Settings.h"
#include "platform/ui/FileDialogs.h"
#include "support/LimitedRerun.h"
#include "support/ShownErrorAlert.h"
#include "support/ScreenFixture.h"

using namespace PdfTestSupport;
using Hit = PDFOrganizerHit;

namespace {

// Drives the whole screen: helpers click named buttons or the controls painted on a page, and the
// tests then read the model and the visible widgets. History and the temporary folder come from
// ScreenFixture.
class PDFPageOrganizerViewTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(QStringLiteral("out"));
        m_view = std::make_unique<PDFPageOrganizerView>(
            *m_history, nullptr, &m_inbox, m_folder.filePath(QStringLiteral("out")));
        m_view->resize(900, 1600);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }

    void TearDown() override
    {
        // The view goes first, then the deletions it posted with deleteLater are run by hand,
        // since no event loop runs between tests. Left in the queue, they would run in the middle
        // of a later test.
        m_view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PDFPageOrganizerModel &model() { return m_view->model(); }

    // The file name depends only on the page count, so loading the same count again rewrites the
    // same file.
    void load(int pages)
    {
        const QString path = m_folder.filePath(QStringLiteral("doc-%1.pdf").arg(pages));
        writeFile(path, markedPagesPdf(pages));
        pick(path);
    }

    // Picks `path` in the file dialog the import button opens, and waits for the copy.
    void pick(const QString &path)
    {
        // The signal is expected for files that fail to open as well; the alert test relies on
        // that when it picks a locked and a damaged file.
        QSignalSpy done(&model(), &PDFPageOrganizerModel::imported);
        // The answer has to be queued before the click, because the click is what asks for the
        // files.
        FileDialogs::queueFilesAnswer({path});
        click(QStringLiteral("pdf-organizer-select"));
        ASSERT_TRUE(done.wait(60000));
        QCoreApplication::processEvents();
    }

    // A failed ASSERT leaves only this helper, not the calling test, so later checks in the test
    // still run and may fail as a consequence.
    void click(const QString &name)
    {
        auto *button = m_view->findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // A widget that does not exist counts as not shown. One inside a hidden parent does too,
    // because isVisible needs every ancestor to be visible.
    bool shown(const QString &name) const
    {
        auto *widget = m_view->findChild<QWidget *>(name);
        return widget && widget->isVisible();
    }

    // Follows the model's current mode, so tap works on whichever view is in use after a mode
    // switch.
    PDFOrganizerPageView *pages() const
    {
        return model().viewMode() == OrganizerViewMode::grid ? m_view->gridView() : m_view->listView();
    }

    // Clicks `hit` on the page at `position` of the shown pages.
    void tap(int position, Hit hit)
    {
        PDFOrganizerPageView *view = pages();
        // The click uses viewport coordinates, so the row is scrolled into view before its
        // rectangle is asked for. An empty rectangle means that the control is not offered on that
        // page.
        view->scrollTo(view->model()->index(position, 0));
        const QRect rect = view->hitRect(position, hit);
        ASSERT_FALSE(rect.isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // The zero-based source pages in their present order. A duplicated page repeats its number, as
    // in {0, 1, 1, 1, 2}.
    QList<qint64> sources()
    {
        QList<qint64> list;
        for (const PDFPageItem &item : model().items())
            list += item.originalPageIndex;
        return list;
    }

    // The const overload lets the const helper pages() reach the model; a const unique_ptr still
    // gives access to a view that can be changed.
    PDFPageOrganizerModel &model() const { return m_view->model(); }

    // Declared before the view, which holds its address, so it is destroyed after the view even if
    // TearDown did not run.
    MacFileImportInbox m_inbox;
    std::unique_ptr<PDFPageOrganizerView> m_view;
};

} // namespace

TEST_F(PDFPageOrganizerViewTest, APickThatDoesNotOpenIsNamedInTheAlert)
{
    const QString plain = m_folder.filePath(QStringLiteral("plain.pdf"));
    writeFile(plain, markedPagesPdf(2));
    const QString locked = PdfToolsTestSupport::lockedCopy(plain, QStringLiteral("Locked report.pdf"));
    ASSERT_FALSE(locked.isEmpty());
    const QString damaged = m_folder.filePath(QStringLiteral("damaged.pdf"));
    writeFile(damaged, "%PDF-1.7 nothing");
    // Expected texts are built from the same localized strings as the screen, so the test does not
    // depend on the language in use.
    const QString tool = AppLocalization::string(QStringLiteral("tool.pdf-password.title"));
    const QList<std::pair<QString, QString>> cases {
        {locked,
            AppLocalization::format(QStringLiteral("error.pdf-password-protected-named.format"),
                {QStringLiteral("Locked report.pdf"), tool})},
        {damaged,
            AppLocalization::format(QStringLiteral("error.invalid-pdf-named.format"), {QStringLiteral("damaged.pdf")})},
    };
    const QString alert = QStringLiteral("pdf-organizer-error");
    for (const auto &[path, expected] : cases) {
        pick(path);
        EXPECT_EQ(shownErrorAlertText(*m_view, alert), expected) << path.toStdString();
        EXPECT_TRUE(model().items().isEmpty());
        // The first alert is closed before the next pick, so the second pass reads its own
        // message.
        dismissShownErrorAlert(*m_view, alert);
    }
}

TEST_F(PDFPageOrganizerViewTest, MoveButtonsOnlyWhereANeighbourIs)
{
    // Each load replaces the earlier document, so the second pass starts again from {0, 1, 2}
    // after the one-page file.
    for (const OrganizerViewMode mode : {OrganizerViewMode::grid, OrganizerViewMode::list}) {
        load(3);
        click(mode == OrganizerViewMode::grid ? QStringLiteral("pdf-organizer-mode-grid")
                                              : QStringLiteral("pdf-organizer-mode-list"));
        // The first page has nothing before it and the last nothing after it. An empty rectangle
        // is how a view says that a control is absent.
        EXPECT_TRUE(pages()->hitRect(0, Hit::moveBack).isEmpty());
        EXPECT_FALSE(pages()->hitRect(0, Hit::moveForward).isEmpty());
        EXPECT_FALSE(pages()->hitRect(2, Hit::moveBack).isEmpty());
        EXPECT_TRUE(pages()->hitRect(2, Hit::moveForward).isEmpty());
        // Moving row 0 forward gives {1, 0, 2}; moving row 1 back then restores the order for the
        // checks that follow.
        tap(0, Hit::moveForward);
        EXPECT_EQ(sources(), QList<qint64>({1, 0, 2}));
        tap(1, Hit::moveBack);
        EXPECT_EQ(sources(), QList<qint64>({0, 1, 2}));

        load(1);
        EXPECT_TRUE(pages()->hitRect(0, Hit::moveBack).isEmpty());
        EXPECT_TRUE(pages()->hitRect(0, Hit::moveForward).isEmpty());
    }
    // The list's delete on the only page changes nothing.
    m_view->setEditing(true);
    // The loop ended in list mode with the one-page file. The delete control is still there to be
    // clicked, since tap needs a rectangle that is not empty, but the page stays and no undo is
    // offered.
    tap(0, Hit::remove);
    EXPECT_EQ(model().items().size(), 1);
    EXPECT_FALSE(shown(QStringLiteral("pdf-organizer-undo")));
}

TEST_F(PDFPageOrganizerViewTest, CardControlsSelectRotateAndPreview)
{
    load(3);
    tap(1, Hit::select);
    EXPECT_TRUE(model().isSelected(model().items().at(1).id));
    // A selection swaps the toolbar's actions: those for selected pages appear and the one for all
    // pages goes away.
    EXPECT_TRUE(shown(QStringLiteral("pdf-organizer-duplicate")));
    EXPECT_FALSE(shown(QStringLiteral("pdf-organizer-rotate-all")));
    click(QStringLiteral("pdf-organizer-duplicate"));
    // The second click adds one copy again, not two, so the first copy must not have joined the
    // selection beside its original.
    click(QStringLiteral("pdf-organizer-duplicate"));
    EXPECT_EQ(sources(), QList<qint64>({0, 1, 1, 1, 2}));
    tap(4, Hit::rotate);
    EXPECT_EQ(model().items().at(4).rotationAngle, 90);

    // The copy of page 2 standing fifth previews as page 2.
    model().movePages({1}, 5);
    // Target 5 lies behind the last row, so {0, 1, 1, 1, 2} became {0, 1, 1, 2, 1}.
    ASSERT_EQ(sources().at(4), 1);
    tap(4, Hit::preview);
    ASSERT_NE(m_view->preview(), nullptr);
    // The title counts source pages from 1, so source index 1 reads as 2 although the card stands
    // fifth.
    EXPECT_EQ(
        m_view->preview()->titleText(), AppLocalization::format(QStringLiteral("pdf-merge.page-detail.format"), {2}));
    QSignalSpy drawn(&model(), &PDFPageOrganizerModel::previewRendered);
    // The picture is delivered while the event loop runs, so the preview's state is read only
    // after this wait.
    ASSERT_TRUE(drawn.wait(60000));
    EXPECT_FALSE(m_view->preview()->isUnavailable());
    QTest::mouseClick(
        m_view->preview()->findChild<QAbstractButton *>(QStringLiteral("pdf-merge-page-preview-done")), Qt::LeftButton);
    // Closing the preview must also clear the model's item, not only hide the widget.
    EXPECT_FALSE(model().previewItem().has_value());
}

TEST_F(PDFPageOrganizerViewTest, ToolbarKeepsOnePageAndOffersTheUndo)
{
    load(2);
    click(QStringLiteral("pdf-organizer-select-all"));
    // With both pages selected a deletion would leave none, so the hint appears and the button is
    // disabled.
    EXPECT_TRUE(shown(QStringLiteral("pdf-organizer-keep-hint")));
    EXPECT_FALSE(m_view->findChild<QAbstractButton *>(QStringLiteral("pdf-organizer-delete"))->isEnabled());
    // Inverting a full selection leaves nothing selected, which hides the clear button and the
    // hint together.
    click(QStringLiteral("pdf-organizer-invert"));
    EXPECT_FALSE(shown(QStringLiteral("pdf-organizer-clear-selection")));
    EXPECT_FALSE(shown(QStringLiteral("pdf-organizer-keep-hint")));
    // Even is meant in page numbers counted from 1: page 2 is source index 1, so deleting it
    // leaves {0}.
    click(QStringLiteral("pdf-organizer-select-even"));
    click(QStringLiteral("pdf-organizer-delete"));
    EXPECT_EQ(sources(), QList<qint64>({0}));
    click(QStringLiteral("pdf-organizer-undo"));
    EXPECT_EQ(sources(), QList<qint64>({0, 1}));
    // The offer is used up by one undo.
    EXPECT_FALSE(shown(QStringLiteral("pdf-organizer-undo")));
}

TEST_F(PDFPageOrganizerViewTest, OnlyTheEditedListDragsAndADragClearsTheResult)
{
    load(3);
    // The export has to finish first, so that there is a shown result for the later move to clear.
    QSignalSpy done(&model(), &PDFPageOrganizerModel::exported);
    click(QStringLiteral("pdf-organizer-export"));
    ASSERT_TRUE(done.wait(60000));
    EXPECT_TRUE(shown(QStringLiteral("pdf-organizer-result")));

    EXPECT_EQ(m_view->gridView()->dragDropMode(), QAbstractItemView::NoDragDrop);
    // Dragging is switched off in two places, the view's drag mode and the item flags of the
    // shared page model, and both must change when editing starts.
    EXPECT_FALSE(m_view->pages()->flags(m_view->pages()->index(0)).testFlag(Qt::ItemIsDragEnabled));
    click(QStringLiteral("pdf-organizer-mode-list"));
    click(QStringLiteral("pdf-organizer-edit"));
    EXPECT_EQ(m_view->listView()->dragDropMode(), QAbstractItemView::InternalMove);
    EXPECT_TRUE(m_view->pages()->flags(m_view->pages()->index(0)).testFlag(Qt::ItemIsDragEnabled));
    // What the list does when a row is dropped below the last one.
    EXPECT_TRUE(m_view->pages()->moveRow({}, 0, {}, 3));
    // Qt counts the target row before the moved row is taken out, so 3 means below the last of
    // three rows and {0, 1, 2} becomes {1, 2, 0}.
    EXPECT_EQ(sources(), QList<qint64>({1, 2, 0}));
    // The exported file no longer matches the new order, so its result is withdrawn.
    EXPECT_FALSE(shown(QStringLiteral("pdf-organizer-result")));
    click(QStringLiteral("pdf-organizer-mode-grid"));
    // Editing belongs to the list; switching to the grid ends it.
    EXPECT_FALSE(m_view->isEditing());
}

// Tab reaches the shown pages; the keys select, rotate, move and delete the current page.
TEST_F(PDFPageOrganizerViewTest, TheKeyboardReachesThePagesAndWorksTheCurrentOne)
{
    for (const OrganizerViewMode mode : {OrganizerViewMode::grid, OrganizerViewMode::list}) {
        SCOPED_TRACE(int(mode));
        load(3);
        const bool grid = mode == OrganizerViewMode::grid;
        click(grid ? QStringLiteral("pdf-organizer-mode-grid") : QStringLiteral("pdf-organizer-mode-list"));
        m_view->setEditing(!grid);
        m_view->activateWindow();
        // Key presses and focusWidget depend on the window being active, so the Tab walk cannot
        // start earlier.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
        PDFOrganizerPageView *view = pages();
        // The number of presses is limited, so a focus chain that never reaches the pages ends in
        // the assertion below instead of looping forever.
        for (int presses = 0; presses < 80 && QApplication::focusWidget() != view; ++presses) {
            QWidget *focused = QApplication::focusWidget();
            // With no focused widget yet, the key goes to the screen itself, which starts the
            // chain.
            QTest::keyClick(focused ? focused : m_view.get(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), view);
        ASSERT_EQ(view->currentIndex().row(), 0);

        // Cards run side by side and rows run downwards, so the same steps use different arrow
        // keys.
        const Qt::Key back = grid ? Qt::Key_Left : Qt::Key_Up;
        const Qt::Key forward = grid ? Qt::Key_Right : Qt::Key_Down;
        // Each step works on the state left by the one before. Source page 1 becomes current, is
        // selected and turned, moves with Control to the end and then to the front, and is deleted
        // there. The current row follows the moved page: 1, 2, 1, 0.
        const struct
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            QList<qint64> sources;
            int current;
        } steps[] = {
            {forward, Qt::NoModifier, {0, 1, 2}, 1},
            {Qt::Key_Space, Qt::NoModifier, {0, 1, 2}, 1},
            {Qt::Key_R, Qt::NoModifier, {0, 1, 2}, 1},
            {forward, Qt::ControlModifier, {0, 2, 1}, 2},
            {back, Qt::ControlModifier, {0, 1, 2}, 1},
            {back, Qt::ControlModifier, {1, 0, 2}, 0},
            // Delete removes the current page in the grid too, where no card shows a delete control.
            {Qt::Key_Delete, Qt::NoModifier, {0, 2}, 0},
        };
        for (const auto &step : steps) {
            QTest::keyClick(view, step.key, step.modifiers);
            EXPECT_EQ(sources(), step.sources) << int(step.key);
            EXPECT_EQ(view->currentIndex().row(), step.current) << int(step.key);
        }
        if (grid) {
            // One step of undo brings the deleted page back: the page rotated by keys, the
            // original second page, first again.
            model().undoDeletion();
            EXPECT_EQ(sources(), (QList<qint64> {1, 0, 2}));
            // The rotation given with R must survive the deletion and its undo.
            EXPECT_EQ(model().items().at(0).rotationAngle, 90);
            // Return previews the current page, so the restored page is made current first.
            view->setCurrentIndex(view->model()->index(0, 0));
            QTest::keyClick(view, Qt::Key_Return);
            ASSERT_NE(m_view->preview(), nullptr);
            QTest::mouseClick(
                m_view->preview()->findChild<QAbstractButton *>(QStringLiteral("pdf-merge-page-preview-done")),
                Qt::LeftButton);
        }
        // The list pass turned editing on, so it is switched off again at the end of the pass.
        m_view->setEditing(false);
    }
}

// Only the shown view offers its pages to a screen reader, named as the screen shows them.
TEST_F(PDFPageOrganizerViewTest, OnlyTheShownViewOffersItsPagesNamedWithTheirSource)
{
    // The names below are written out in English, so the language is fixed for this test and the
    // setting is removed at the end.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    load(3);
    // The order becomes {1, 0, 2}. The second page now names its source, while the third, still in
    // its own place, is plainly "Page 3".
    model().moveDown(0);
    for (const auto &[mode, source] : {std::pair {"pdf-organizer-mode-grid", "Page 2, Orig. 1"},
             std::pair {"pdf-organizer-mode-list", "Page 2, Originally page 1"}}) {
        click(QString::fromLatin1(mode));
        QCoreApplication::processEvents();
        const bool grid = model().viewMode() == OrganizerViewMode::grid;
        QAccessibleInterface *shownPages
            = QAccessible::queryAccessibleInterface(grid ? m_view->gridView() : m_view->listView());
        QAccessibleInterface *hiddenPages
            = QAccessible::queryAccessibleInterface(grid ? m_view->listView() : m_view->gridView());
        ASSERT_EQ(shownPages->childCount(), 3) << mode;
        // The hidden view works on the same pages but must offer none of them, or a screen reader
        // would find every page twice.
        EXPECT_EQ(hiddenPages->childCount(), 0) << mode;
        EXPECT_EQ(shownPages->child(1)->text(QAccessible::Name), QString::fromLatin1(source));
        EXPECT_EQ(shownPages->child(2)->text(QAccessible::Name), QStringLiteral("Page 3"));
    }
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

TEST_F(PDFPageOrganizerViewTest, ListRowControlsAreNamedAndPressableThroughAccessibility)
{
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    // Thumbnail runs wait until the gate opens.
    QSemaphore gate;
    PDFPageOrganizerModel::Hooks hooks;
    // Each thumbnail run stops here until a permit is released, which holds the screen in its
    // state without pictures.
    hooks.beforeThumbnails = [&gate] { gate.acquire(); };
    // Hooks are passed to the constructor, so this test builds a view of its own beside the
    // fixture's and cannot use helpers such as pick, which work on m_view.
    PDFPageOrganizerView english(*m_history, nullptr, &m_inbox, m_folder.filePath(QStringLiteral("out")), hooks);
    // Opens the gate however the test ends, including through a failed assertion. It is declared
    // after the view and so destroyed before it, which frees any blocked run before the view is
    // torn down; the gate itself, declared first, outlives both.
    struct GateOpener
    {
        QSemaphore &gate;
        ~GateOpener() { gate.release(100); }
    } opener {gate};
    english.resize(900, 1600);
    english.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&english));

    // The view-mode buttons are named in English.
    const QRegularExpression han(QStringLiteral("\\p{Han}"));
    const QString modeLabel = AppLocalization::string(QStringLiteral("pdf-organizer.view-mode.label"));
    for (const auto &[name, title] :
        {std::pair {"pdf-organizer-mode-grid", "Grid"}, std::pair {"pdf-organizer-mode-list", "List"}}) {
        auto *button = english.findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        // The accessible name joins the group's label and the mode's title, so each button makes
        // sense when read alone.
        EXPECT_EQ(button->accessibleName(), modeLabel + QStringLiteral(": ") + QString::fromLatin1(title));
        EXPECT_FALSE(button->accessibleName().contains(han)) << name;
    }

    const QString path = m_folder.filePath(QStringLiteral("three.pdf"));
    writeFile(path, markedPagesPdf(3));
    QSignalSpy imported(&english.model(), &PDFPageOrganizerModel::imported);
    FileDialogs::queueFilesAnswer({path});
    QTest::mouseClick(english.findChild<QAbstractButton *>(QStringLiteral("pdf-organizer-select")), Qt::LeftButton);
    ASSERT_TRUE(imported.wait(60000));
    QTest::mouseClick(english.findChild<QAbstractButton *>(QStringLiteral("pdf-organizer-mode-list")), Qt::LeftButton);
    PDFOrganizerPageView *list = english.listView();
    ASSERT_TRUE(list->isVisible());
    // No picture yet, and no empty room kept for one.
    EXPECT_TRUE(list->hitRect(1, Hit::preview).isEmpty());

    QAccessibleInterface *pages = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->childCount(), 3);
    QAccessibleInterface *row = pages->child(1);
    ASSERT_NE(row, nullptr);
    // An unmoved page is named by its number alone, with no source added.
    EXPECT_EQ(
        row->text(QAccessible::Name), AppLocalization::format(QStringLiteral("image-to-pdf.page-number.format"), {2}));
    // Gathers the row's controls by name, but only those that offer a press action. Children
    // without an action interface are passed over, which is why the pointer is tested first.
    QHash<QString, QAccessibleInterface *> pressable;
    for (int index = 0; index < row->childCount(); ++index) {
        QAccessibleInterface *control = row->child(index);
        ASSERT_NE(control, nullptr);
        if (control->actionInterface()
            && control->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            pressable.insert(control->text(QAccessible::Name), control);
    }
    // Each control names the page it acts on, and the list is named.
    EXPECT_EQ(pages->text(QAccessible::Name), QStringLiteral("Pages"));
    for (const QString &name : {QStringLiteral("Rotate 90 degrees: Page 2"), QStringLiteral("Move Up: Page 2"),
             QStringLiteral("Move Down: Page 2")})
        EXPECT_TRUE(pressable.contains(name)) << name.toStdString();
    // A missing key would give a null pointer from value(), so the test has to stop here before
    // pressing.
    ASSERT_TRUE(pressable.contains(QStringLiteral("Move Up: Page 2")));
    pressable.value(QStringLiteral("Move Up: Page 2"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QList<qint64> order;
    for (const PDFPageItem &item : english.model().items())
        order += item.originalPageIndex;
    // Pressing through accessibility must have the same effect as a click: the second page changes
    // places with the first.
    EXPECT_EQ(order, QList<qint64>({1, 0, 2}));

    // Once the pictures arrive, the row shows one.
    QSignalSpy drawn(&english.model(), &PDFPageOrganizerModel::thumbnailsFinished);
    // The spy already exists when the gate opens, so the signal cannot pass unseen. The many
    // permits let further runs through without waiting.
    gate.release(100);
    ASSERT_TRUE(drawn.wait(60000));
    EXPECT_FALSE(list->hitRect(1, Hit::preview).isEmpty());
}

// A small file of 20,000 pages at two pixels per point, in a process of at most 1 GB: every page
// is listed, pictures are drawn for the pages in view and around them within the budget, and a
// page scrolled to gets its picture.
TEST_F(PDFPageOrganizerViewTest, AFileOfManyPagesDrawsThePagesInViewWithinABudget)
{
    // The first process only starts this test again in a limited child process and checks that it
    // passes. 1 << 30 is 1,073,741,824 bytes, the limit that child works under.
    if (!LimitedRerun::inChild()) {
        LimitedRerun::expectPassing(rlim_t(1) << 30, 240);
        return;
    }
    constexpr int pageCount = 20000;
    // Set before the file is loaded, so the pictures are drawn at this ratio from the start.
    model().setDevicePixelRatio(2);
    load(pageCount);
    ASSERT_EQ(model().items().size(), pageCount);
    PDFOrganizerPageView *grid = pages();
    ASSERT_TRUE(grid->isVisible());
    QScrollBar *scroll = grid->verticalScrollBar();
    // The page in the middle of the view, at the top, half way and at the end.
    for (const double at : {0.0, 0.5, 1.0}) {
        scroll->setValue(int(scroll->maximum() * at));
        // A gap between cards is passed over.
        int row = -1;
        // Walks from the centre down and to the right until a card is hit or the bottom is
        // reached. indexAt gives row -1 in a gap.
        for (QPoint point = grid->viewport()->rect().center(); row < 0 && point.y() < grid->viewport()->height();
             point += QPoint(3, 5))
            row = grid->indexAt(point).row();
        ASSERT_GE(row, 0) << at;
        // Pictures are cached by source page, not by row, so the row is translated first.
        const qint64 page = model().items().at(row).originalPageIndex;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model().cachedThumbnail(page).isNull(); }, 120000)) << at;
        EXPECT_EQ(model().cachedThumbnail(page).devicePixelRatio(), 2) << at;
        // Checked at each stop, because every scroll has more pictures drawn and old ones must
        // make room.
        EXPECT_LE(model().thumbnailBytes(), model().thumbnailBudgetBytes()) << at;
    }
    // 20000 / 20 is 1000, so fewer than a thousand pictures may be held after all three stops.
    EXPECT_LT(model().thumbnailCount(), pageCount / 20);
}
