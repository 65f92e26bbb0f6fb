// The asset preview's paging, titles and mark without a screen, over a library made here.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "PreviewTestLibrary.h"
#include "core/localization/AppLocalization.h"
#include "shared/photolibraryviews/PhotoLibraryAssetPreviewState.h"

namespace {

using PhotoLibraryAssetPreviewStateTest = PreviewTestLibraryTest;

} // namespace

// The state is given a pointer to the caller's set and edits it in place, so the set is declared
// first and outlives the state. Titles count from one: index 1 of three assets reads "2 / 3".
TEST_F(PhotoLibraryAssetPreviewStateTest, PagesAndMarksTheAssetOnScreenInTheCallersSet)
{
    QSet<QString> selection {QStringLiteral("a.jpg")};
    const QStringList three {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("clip.mp4")};
    PhotoLibraryAssetPreviewState state(index, {QStringLiteral("b.jpg"), three}, &selection);
    QSignalSpy changed(&state, &PhotoLibraryAssetPreviewState::changed);
    QSignalSpy edited(&state, &PhotoLibraryAssetPreviewState::selectionEdited);
    EXPECT_EQ(state.currentIndex(), 1);
    EXPECT_EQ(state.title(), QStringLiteral("2 / 3"));
    EXPECT_TRUE(state.hasMarkToggle());
    EXPECT_FALSE(state.isCurrentMarked());

    // Neither an index off either end nor the current one may move the preview or announce a
    // change.
    for (const int outside : {-1, 3, 1})
        state.setCurrentIndex(outside);
    EXPECT_EQ(changed.size(), 0) << "out of range or unchanged";
    state.setCurrentIndex(2);
    EXPECT_EQ(state.currentID(), QStringLiteral("clip.mp4"));
    EXPECT_EQ(state.title(), QStringLiteral("3 / 3"));
    EXPECT_EQ(changed.size(), 1);

    state.toggleMark();
    EXPECT_EQ(selection, (QSet<QString> {QStringLiteral("a.jpg"), QStringLiteral("clip.mp4")}));
    EXPECT_TRUE(state.isCurrentMarked());
    // This asset was in the caller's set from the start, so toggling takes it out, while the mark
    // set on the clip stays. Each of the two toggles announces one edit.
    state.setCurrentIndex(0);
    state.toggleMark();
    EXPECT_EQ(selection, QSet<QString> {QStringLiteral("clip.mp4")});
    EXPECT_EQ(edited.size(), 2);
}

// A single asset is titled by what it is and not "1 / 1". The kind comes from the index and not
// from the file name: live.jpg is a live photo although it ends like a still.
TEST_F(PhotoLibraryAssetPreviewStateTest, OneAssetIsTitledByItsKind)
{
    struct Case
    {
        QString identifier;
        PhotoLibraryAssetPreviewState::Kind kind;
        QString title;
    };
    const Case cases[] {
        {QStringLiteral("a.jpg"), PhotoLibraryAssetPreviewState::Kind::photo,
            AppLocalization::string(QStringLiteral("photo.preview.title"))},
        {QStringLiteral("clip.mp4"), PhotoLibraryAssetPreviewState::Kind::video,
            AppLocalization::string(QStringLiteral("photo.video-preview.title"))},
        {QStringLiteral("live.jpg"), PhotoLibraryAssetPreviewState::Kind::livePhoto,
            AppLocalization::string(QStringLiteral("photo.live-photo.title"))},
        // An asset gone from the library has no title and shows as a still.
        {QStringLiteral("gone.jpg"), PhotoLibraryAssetPreviewState::Kind::photo, QString()},
    };
    for (const Case &c : cases) {
        // The third argument is left out, so there is no set to edit and the preview offers no
        // mark.
        PhotoLibraryAssetPreviewState state(index, {c.identifier, {c.identifier}});
        EXPECT_EQ(PhotoLibraryAssetPreviewState::kindOf(index, c.identifier), c.kind) << c.identifier.toStdString();
        EXPECT_EQ(state.title(), c.title) << c.identifier.toStdString();
        EXPECT_FALSE(state.hasMarkToggle()) << "no selection was given";
    }
}

// The requested identifier is not in the empty list, so nothing is current even though a set was
// given.
TEST_F(PhotoLibraryAssetPreviewStateTest, WithoutIdentifiersNothingIsOnScreenOrMarked)
{
    QSet<QString> selection;
    PhotoLibraryAssetPreviewState state(index, {QStringLiteral("a.jpg"), {}}, &selection);
    EXPECT_TRUE(state.currentID().isEmpty());
    EXPECT_FALSE(state.hasMarkToggle());
    // Toggling must do nothing here; otherwise an empty identifier, or the a.jpg that was asked
    // for, would end up in the caller's set.
    state.toggleMark();
    EXPECT_TRUE(selection.isEmpty());
}
