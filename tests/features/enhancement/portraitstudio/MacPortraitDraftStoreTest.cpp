/*
 * Checks a store that keeps one portrait draft per photo path, together with a selected path and
 * an optional result path for each draft. Saving selects the path it was given, while recording a
 * result and retaining a list of paths act on what earlier saves left behind. Apart from the check
 * on the shared instance, the tests use local stores, so no drafts pass between them.
 */
#include <gtest/gtest.h>

#include "features/enhancement/portraitstudio/MacPortraitDraftStore.h"

namespace {

const QString photoA = QStringLiteral("/photos/a.jpg");
const QString photoB = QStringLiteral("/photos/b.jpg");

MacPortraitDraft draftWithFaces(int faces, float smooth = 0)
{
    MacPortraitDraft draft;
    draft.document = PortraitEditDocument(faces);
    // A document without faces has nowhere to put the smooth value, so it is dropped for zero
    // faces.
    if (faces > 0)
        draft.document.faces[0].set(smooth, PortraitControl::smooth, PortraitSide::both);
    draft.undoStack = {PortraitEditDocument(faces)};
    draft.selectedStyle = PortraitStyle::soft;
    return draft;
}

} // namespace

TEST(MacPortraitDraftStore, DraftOnlyForItsFaceCountAndKeptOtherwise)
{
    MacPortraitDraftStore store;
    store.save(draftWithFaces(2), photoA);
    EXPECT_EQ(store.draft(photoA, 2), draftWithFaces(2));
    for (int faces : {1, 3, 0})
        EXPECT_FALSE(store.draft(photoA, faces)) << faces;
    EXPECT_EQ(store.draft(photoA, 2), draftWithFaces(2));
    EXPECT_FALSE(store.draft(QStringLiteral("/photos/./a.jpg"), 2)) << "paths are compared as given";
}

TEST(MacPortraitDraftStore, RecordResultOnlyForTheExportedDocument)
{
    MacPortraitDraftStore store;
    store.save(draftWithFaces(1, 0.4F), photoA);
    // The draft holds smooth 0.4 and this export was made with 0.5, so the result belongs to
    // another edit and is not attached.
    store.recordResult(QStringLiteral("/out/1.jpg"), photoA, draftWithFaces(1, 0.5F).document);
    EXPECT_FALSE(store.drafts().value(photoA).resultPath);
    store.recordResult(QStringLiteral("/out/2.jpg"), photoA, draftWithFaces(1, 0.4F).document);
    EXPECT_EQ(store.drafts().value(photoA).resultPath, QStringLiteral("/out/2.jpg"));
    store.recordResult(QStringLiteral("/out/3.jpg"), photoA, draftWithFaces(1, 0.4F).document);
    EXPECT_EQ(store.drafts().value(photoA).resultPath, QStringLiteral("/out/3.jpg"));
    EXPECT_EQ(store.selectedPath(), photoA);

    // Recording a result never creates a draft for a photo that was not saved.
    store.recordResult(QStringLiteral("/out/4.jpg"), photoB, draftWithFaces(1, 0.4F).document);
    EXPECT_FALSE(store.drafts().contains(photoB));
}

TEST(MacPortraitDraftStore, RetainDropsOthersAndClearsAGoneSelection)
{
    MacPortraitDraftStore store;
    store.save(draftWithFaces(1), photoA);
    store.save(draftWithFaces(2), photoB);
    EXPECT_EQ(store.selectedPath(), photoB);
    store.retain({photoB, QStringLiteral("/photos/c.jpg")});
    EXPECT_EQ(store.drafts().keys(), QList<QString> {photoB});
    EXPECT_EQ(store.selectedPath(), photoB);
    // The first retain already dropped photoA, so naming it now brings nothing back, and the
    // selection goes together with photoB.
    store.retain({photoA});
    EXPECT_FALSE(store.selectedPath());
    store.save(draftWithFaces(1), photoA);
    store.retain({});
    EXPECT_TRUE(store.drafts().isEmpty());
    EXPECT_FALSE(store.selectedPath());
}

TEST(MacPortraitDraftStore, SavingAgainReplacesAndMovesTheSelection)
{
    MacPortraitDraftStore store;
    store.save(draftWithFaces(1, 0.1F), photoA);
    store.save(draftWithFaces(1, 0.2F), photoA);
    EXPECT_EQ(store.drafts().size(), 1);
    EXPECT_EQ(store.draft(photoA, 1), draftWithFaces(1, 0.2F));
    store.save(draftWithFaces(3), photoB);
    EXPECT_EQ(store.selectedPath(), photoB);
    EXPECT_EQ(&MacPortraitDraftStore::shared(), &MacPortraitDraftStore::shared());
}
