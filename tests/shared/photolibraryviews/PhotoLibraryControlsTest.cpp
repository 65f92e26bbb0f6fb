// The selection controls, floating delete bar and safe-delete banner, offscreen.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "shared/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "platform/format/ByteCountFormatter.h"
#include "support/TestEnvironment.h"

namespace {

// Shows each control with hand-made values, finds its buttons and labels by object name, and
// checks what is visible, what the texts say and which callbacks a click fires. The controls hold
// no selection of their own: counts, flags and callbacks come in through the constructor or
// setValues, and presses go back out through the callbacks. Expected texts are looked up through
// the same localization calls, so the tests hold in whichever language is selected. Callbacks
// write to local counters that are declared before the control and so outlive it.
QString tr(const char *key)
{
    return AppLocalization::string(QString::fromUtf8(key));
}

// A missing button is reported by name. EXPECT is used because the fatal ASSERT macros only work
// in functions that return void.
QPushButton *photoLibraryControlsButton(QWidget *view, const char *name)
{
    auto *found = view->findChild<QPushButton *>(QString::fromUtf8(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A label that does not exist reads as an empty string, so a comparison with a real text fails
// without a null check.
QString photoLibraryControlsLabelText(QWidget *view, const char *name)
{
    auto *found = view->findChild<QLabel *>(QString::fromUtf8(name));
    return found ? found->text() : QString();
}

} // namespace

TEST(PhotoLibraryBulkSelectionControls, ShowsOnlyTheButtonsTheSelectionAllows)
{
    struct Case
    {
        bool empty;
        int count;
        bool hasDelete;
        bool clearShown;
        bool deleteShown;
        QString deleteText;
    };
    // The empty flag decides, not the count: in the second row the count is 3, yet clear and
    // delete stay hidden. The third row has a selection but no delete callback, so only clear
    // joins select-all. With a count of 0 the delete button drops the number from its text, and
    // with 4 it includes it.
    const Case cases[] = {
        {true, 0, true, false, false, {}},
        {true, 3, true, false, false, {}},
        {false, 3, false, true, false, {}},
        {false, 0, true, true, true, tr("common.delete")},
        {false, 4, true, true, true, AppLocalization::format(QStringLiteral("common.delete.format"), {4})},
    };
    for (const Case &c : cases) {
        QStringList fired;
        // An empty std::function stands for "no deletion offered" and is what hides the delete
        // button.
        PhotoLibraryBulkSelectionControls view({QStringLiteral("recent.select-all"), c.empty, c.count,
            c.hasDelete ? std::function<void()>([&] { fired << QStringLiteral("delete"); }) : std::function<void()>(),
            [&] { fired << QStringLiteral("all"); }, [&] { fired << QStringLiteral("clear"); }});
        // isVisible() is false for every child until the view itself is shown.
        view.show();
        EXPECT_TRUE(photoLibraryControlsButton(&view, "photo-select-all")->isVisible());
        EXPECT_EQ(photoLibraryControlsButton(&view, "photo-select-all")->text(), tr("recent.select-all"));
        EXPECT_EQ(photoLibraryControlsButton(&view, "photo-clear")->isVisible(), c.clearShown);
        EXPECT_EQ(photoLibraryControlsButton(&view, "photo-delete")->isVisible(), c.deleteShown);
        if (c.deleteShown) {
            EXPECT_EQ(photoLibraryControlsButton(&view, "photo-delete")->text(), c.deleteText);
        }
        // Clicks only what is on screen, in a fixed order, so the list of fired names shows both
        // that each button reaches its own callback and that it fires once. The third row, for
        // instance, gives "all" then "clear".
        for (const char *name : {"photo-select-all", "photo-clear", "photo-delete"}) {
            if (photoLibraryControlsButton(&view, name)->isVisible())
                QTest::mouseClick(photoLibraryControlsButton(&view, name), Qt::LeftButton);
        }
        QStringList expected {QStringLiteral("all")};
        if (c.clearShown)
            expected << QStringLiteral("clear");
        if (c.deleteShown)
            expected << QStringLiteral("delete");
        EXPECT_EQ(fired, expected);
    }
}

TEST(PhotoLibrarySmartSelectionControls, IgnoresEveryPressWhileWorkingAndStacksWhenNarrow)
{
    int presses = 0;
    // All three buttons share one callback, so the counter is the total number of presses that got
    // through.
    const auto press = [&] { ++presses; };
    // The first flag is the working state. The callbacks are set even so, which means a count of 0
    // comes from the control ignoring the clicks and not from missing callbacks.
    PhotoLibrarySmartSelectionControls view({true, false, press, press, press});
    view.resize(800, 120);
    view.show();
    EXPECT_EQ(photoLibraryControlsButton(&view, "photo-smart-select")->text(), tr("正在智能优选…"));
    for (const char *name : {"photo-smart-select", "photo-keep-first", "photo-clear"})
        QTest::mouseClick(photoLibraryControlsButton(&view, name), Qt::LeftButton);
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(view.isStacked());

    // The same view takes new values in place; with the working flag off, one click on each button
    // makes 3.
    view.setValues({false, false, press, press, press});
    EXPECT_EQ(photoLibraryControlsButton(&view, "photo-smart-select")->text(), tr("智能优选"));
    for (const char *name : {"photo-smart-select", "photo-keep-first", "photo-clear"})
        QTest::mouseClick(photoLibraryControlsButton(&view, name), Qt::LeftButton);
    EXPECT_EQ(presses, 3);

    view.resize(120, 200);
    // The stacked state changes with the resize itself, while the buttons' positions follow later,
    // which is why they are waited for below.
    EXPECT_TRUE(view.isStacked());
    // Maps each button's top into the view's coordinates, so the values compare even if the
    // buttons sit in different parents.
    const auto top
        = [&](const char *name) { return photoLibraryControlsButton(&view, name)->mapTo(&view, QPoint()).y(); };
    // Same order, one under the other, once the layout has run.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return top("photo-smart-select") < top("photo-keep-first") && top("photo-keep-first") < top("photo-clear");
        },
        TestEnvironment::eventWaitMs));

    // The second flag hides the clear button, although a callback for it is still passed.
    view.setValues({false, true, press, press, press});
    EXPECT_FALSE(photoLibraryControlsButton(&view, "photo-clear")->isVisible());
}

TEST(PhotoLibraryFloatingDeleteBar, MeasuringHidesTheSize)
{
    int deletes = 0;
    // The size is already given while measuring is on, yet the label shows the waiting text
    // instead of a number that may still change.
    PhotoLibraryFloatingDeleteBar bar({3, 2'400'000, true, [&] { ++deletes; }});
    EXPECT_EQ(photoLibraryControlsLabelText(&bar, "photo-selected-count"),
        AppLocalization::format(QStringLiteral("photo.selected-count.format"), {3}));
    EXPECT_EQ(photoLibraryControlsLabelText(&bar, "photo-selected-size"), tr("wait.measure"));
    // Only the measuring flag differs from the first values, so the change of text can come from
    // nothing else.
    bar.setValues({3, 2'400'000, false, [&] { ++deletes; }});
    EXPECT_EQ(photoLibraryControlsLabelText(&bar, "photo-selected-size"),
        AppLocalization::format(QStringLiteral("photo.estimated-free.format"),
            {ByteCountFormatter::string(2'400'000, AppLocalization::selectedLocale())}));
    bar.show();
    QTest::mouseClick(photoLibraryControlsButton(&bar, "photo-delete-selected"), Qt::LeftButton);
    // setValues replaces the callback rather than adding a second one, so one click counts once.
    EXPECT_EQ(deletes, 1);
}

TEST(PhotoLibrarySafeDeleteBanner, ShowsTheCapsuleFromOneByteAndDismisses)
{
    // The limit lies between 0 and 1 byte, and a negative size counts as nothing freed. The
    // capsule is looked up by existence and not by visibility: below the limit the label must not
    // be there at all.
    for (const auto &[bytes, capsule] : {std::pair<qint64, bool> {-5, false}, {0, false}, {1, true}}) {
        int dismissed = 0;
        PhotoLibrarySafeDeleteBanner banner({2, bytes, QString(), [&] { ++dismissed; }});
        banner.show();
        EXPECT_EQ(banner.findChild<QLabel *>(QStringLiteral("photo-banner-freed")) != nullptr, capsule) << bytes;
        // The title depends on the number of items alone and is the same with or without the
        // capsule.
        EXPECT_EQ(photoLibraryControlsLabelText(&banner, "photo-banner-title"),
            AppLocalization::format(QStringLiteral("photo.safe-delete-banner.format"), {2}));
        QTest::mouseClick(photoLibraryControlsButton(&banner, "photo-banner-close"), Qt::LeftButton);
        EXPECT_EQ(dismissed, 1);
    }
}
