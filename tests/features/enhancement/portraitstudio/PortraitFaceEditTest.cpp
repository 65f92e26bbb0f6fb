/*
 * Pins down how portrait control values are stored, read, scaled, merged and gathered into
 * documents. A face edit has one shared map and one map for each side: set limits a number and
 * chooses the map, rawValue looks it up and limits it again, and value scales it by the strength
 * of the control's class. Several tests fill the maps directly to reach states that set would not
 * produce. The merging tests then show how locks hold controls, and with recipes also class
 * strengths, at their current values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "features/enhancement/portraitstudio/PortraitControlGroup.h"
#include "features/enhancement/portraitstudio/PortraitEditDocument.h"

namespace {

using C = PortraitControl;
using S = PortraitSide;
constexpr float portraitFaceEditNotANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float portraitFaceEditInfinity = std::numeric_limits<float>::infinity();

// Tells a missing entry from a stored zero, which rawValue would both report as 0.
std::optional<float> portraitFaceEditEntry(const PortraitFaceEdit::Values &values, C control)
{
    const auto found = values.find(control);
    return found == values.end() ? std::nullopt : std::optional<float>(found->second);
}

} // namespace

TEST(PortraitControlCatalogue, GroupsAndClassesFollowTheCatalogue)
{
    ASSERT_EQ(PortraitControls::allCases().size(), 40);
    int sided = 0;
    QList<PortraitControl> grouped;
    for (PortraitControlGroup group : PortraitControlGroups::allCases())
        grouped += PortraitControlGroups::controls(group);
    // The groups joined in order must equal the full list, so a control added to one but not the
    // other, or placed in a different order, fails here.
    EXPECT_EQ(grouped, PortraitControls::allCases());
    for (C control : PortraitControls::allCases()) {
        EXPECT_EQ(PortraitControls::fromRawValue(PortraitControls::rawValue(control)), control);
        // The Boolean adds 0 or 1, which makes this a count of the controls with separate sides.
        sided += PortraitControls::supportsSides(control);
    }
    EXPECT_EQ(sided, 9);
    EXPECT_EQ(PortraitControls::rawValue(C::eyeBrighten), QStringLiteral("eyeBrighten"));
    EXPECT_EQ(PortraitControls::rawValue(C::backgroundBlur), QStringLiteral("backgroundBlur"));
    EXPECT_EQ(PortraitControlGroups::controls(PortraitControlGroup::background),
        (QList<C> {C::atmosphere, C::backgroundBlur}));
    // Symmetry shares the shape class with eyeSize but cannot go below 0, so the class of a
    // control does not tell its range.
    EXPECT_EQ(PortraitControls::strengthClass(C::symmetry), PortraitStrengthClass::shape);
    EXPECT_EQ(PortraitControls::lowerBound(C::symmetry), 0.0F);
    EXPECT_EQ(PortraitControls::strengthClass(C::rosy), PortraitStrengthClass::makeup);
    // Names are matched with their exact case.
    EXPECT_FALSE(PortraitControls::fromRawValue(QStringLiteral("Smooth")));
}

TEST(PortraitFaceEdit, SetClampsAndPlacesSides)
{
    struct Case
    {
        const char *name;
        C control;
        float value;
        S side;
        float stored;
    };
    // Smooth runs from 0 to 1 while eyeSize also accepts negatives, so -0.5 becomes 0 for the
    // first and stays -0.5 for the second. Numbers that are not finite become 0 and not the
    // nearest bound: infinity does not turn into 1.
    const Case cases[] = {
        {"above one", C::smooth, 2, S::both, 1},
        {"below a one-way bound", C::smooth, -0.5F, S::both, 0},
        {"two-way keeps negative", C::eyeSize, -0.5F, S::both, -0.5F},
        {"NaN", C::eyeSize, portraitFaceEditNotANumber, S::both, 0},
        {"infinity", C::smooth, portraitFaceEditInfinity, S::both, 0},
        {"minus infinity", C::eyeSize, -portraitFaceEditInfinity, S::both, 0},
        {"unsided control on left", C::faceWidth, 0.3F, S::left, 0.3F},
    };
    for (const Case &c : cases) {
        PortraitFaceEdit edit;
        // Plants a left entry that the write has to erase. Even the last case, which asks for the
        // left side, writes to the shared map, because face width has no sides.
        edit.leftValues[c.control] = 0.9F;
        edit.set(c.value, c.control, c.side);
        EXPECT_EQ(portraitFaceEditEntry(edit.values, c.control), c.stored) << c.name;
        EXPECT_FALSE(portraitFaceEditEntry(edit.leftValues, c.control)) << c.name;
    }
}

TEST(PortraitFaceEdit, SideEntriesStayApartUntilBoth)
{
    PortraitFaceEdit edit;
    edit.set(0.3F, C::eyeSize, S::left);
    EXPECT_EQ(portraitFaceEditEntry(edit.leftValues, C::eyeSize), 0.3F);
    EXPECT_TRUE(edit.values.empty());
    EXPECT_TRUE(edit.rightValues.empty());
    edit.set(-0.2F, C::eyeSize, S::right);
    // Setting both sides discards the separate values 0.3 and -0.2, otherwise they would still
    // hide the new 0.1 when a side is read.
    edit.set(0.1F, C::eyeSize, S::both);
    EXPECT_EQ(portraitFaceEditEntry(edit.values, C::eyeSize), 0.1F);
    EXPECT_TRUE(edit.leftValues.empty());
    EXPECT_TRUE(edit.rightValues.empty());
    edit.set(0, C::smooth, S::both);
    EXPECT_EQ(portraitFaceEditEntry(edit.values, C::smooth), 0.0F) << "a neutral value is an explicit entry";
}

TEST(PortraitFaceEdit, RawValueReadsSidesAndClamps)
{
    PortraitFaceEdit edit;
    struct Case
    {
        const char *name;
        PortraitFaceEdit::Values values, left, right;
        C control;
        S side;
        float expected;
    };
    // An entry for the requested side wins over the shared one. Without it the shared value is
    // used and never the opposite side's: the second case reads 0.4 although the right side holds
    // -0.3. Controls without sides ignore side entries even if some are stored.
    const Case cases[] = {
        {"nothing stored", {}, {}, {}, C::eyeSize, S::left, 0},
        {"left without entry", {{C::eyeSize, 0.4F}}, {}, {{C::eyeSize, -0.3F}}, C::eyeSize, S::left, 0.4F},
        {"left entry", {{C::eyeSize, 0.4F}}, {{C::eyeSize, 0.2F}}, {}, C::eyeSize, S::left, 0.2F},
        {"right entry", {{C::eyeSize, 0.4F}}, {}, {{C::eyeSize, -0.3F}}, C::eyeSize, S::right, -0.3F},
        {"both ignores sides", {{C::eyeSize, 0.4F}}, {{C::eyeSize, 0.2F}}, {{C::eyeSize, 0.1F}}, C::eyeSize, S::both,
            0.4F},
        {"unsided ignores sides", {{C::faceWidth, 0.4F}}, {{C::faceWidth, 0.2F}}, {}, C::faceWidth, S::left, 0.4F},
        {"decoded 3", {{C::eyeSize, 3}}, {}, {}, C::eyeSize, S::both, 1},
        {"decoded -0.7 one-way", {{C::smooth, -0.7F}}, {}, {}, C::smooth, S::both, 0},
        {"stored NaN", {}, {{C::eyeSize, portraitFaceEditNotANumber}}, {}, C::eyeSize, S::left, 0},
    };
    // All three maps are replaced for each case, so the reused edit carries nothing over.
    for (const Case &c : cases) {
        edit.values = c.values;
        edit.leftValues = c.left;
        edit.rightValues = c.right;
        EXPECT_EQ(edit.rawValue(c.control, c.side), c.expected) << c.name;
    }
}

TEST(PortraitFaceEdit, ValueAppliesTheStrengthOfTheControlsClass)
{
    struct Case
    {
        const char *name;
        C control;
        float skin, shape, makeup;
        float expected;
    };
    // The stored value is 0.5 throughout, so a strength of 0.5 gives 0.5 * 0.5 = 0.25. Strengths
    // are limited to 0 to 1 before use, which makes 1.5 leave the value at 0.5, and NaN counts as
    // full strength. The rosy case sets the other strengths to 0, so only the makeup strength can
    // produce its 0.25.
    const Case cases[] = {
        {"skin 0", C::smooth, 0, 1, 1, 0},
        {"skin 1.5 counts as 1", C::smooth, 1.5F, 1, 1, 0.5F},
        {"skin NaN counts as 1", C::smooth, portraitFaceEditNotANumber, 1, 1, 0.5F},
        {"skin -1 counts as 0", C::smooth, -1, 1, 1, 0},
        {"shape half", C::eyeSize, 1, 0.5F, 1, 0.25F},
        {"makeup half", C::lipTint, 1, 1, 0.5F, 0.25F},
        {"rosy is makeup", C::rosy, 0, 0, 0.5F, 0.25F},
        {"atmosphere never scaled", C::atmosphere, 0, 0, 0, 0.5F},
        {"background blur never scaled", C::backgroundBlur, 0, 0, 0, 0.5F},
    };
    for (const Case &c : cases) {
        PortraitFaceEdit edit;
        edit.values[c.control] = 0.5F;
        edit.skinStrength = c.skin;
        edit.shapeStrength = c.shape;
        edit.makeupStrength = c.makeup;
        EXPECT_FLOAT_EQ(edit.value(c.control, S::both), c.expected) << c.name;
    }
}

TEST(PortraitFaceEdit, HasEffectAboveTheThreshold)
{
    PortraitFaceEdit edit;
    EXPECT_FALSE(edit.hasEffect());
    // The threshold itself does not count as an effect: 0.0001 is still nothing, while 0.00011 is
    // enough.
    edit.values[C::smooth] = 0.0001F;
    EXPECT_FALSE(edit.hasEffect());
    edit.values[C::smooth] = 0.00011F;
    EXPECT_TRUE(edit.hasEffect());
    // The stored value is unchanged, but scaled by 0 it has no effect, so the test applies to the
    // scaled value.
    edit.skinStrength = 0;
    EXPECT_FALSE(edit.hasEffect());

    PortraitFaceEdit leftOnly;
    leftOnly.set(0.3F, C::eyeSize, S::left);
    // Reading both sides sees only the shared map and returns 0, so hasEffect has to look at the
    // single sides too.
    EXPECT_EQ(leftOnly.value(C::eyeSize, S::both), 0.0F);
    EXPECT_TRUE(leftOnly.hasEffect());
}

TEST(PortraitFaceEdit, MergingUnlockedKeepsLockedEntries)
{
    PortraitFaceEdit self;
    self.values = {{C::smooth, 0.2F}, {C::eyeSize, 0.1F}};
    self.leftValues = {{C::eyeSize, 0.3F}};
    self.lipShade = QStringLiteral("coral");
    self.skinStrength = 0.4F;
    self.shapeStrength = 0.5F;
    self.makeupStrength = 0.6F;
    PortraitFaceEdit other;
    other.values = {{C::whiten, 0.7F}, {C::eyeSize, 2}};
    other.rightValues = {{C::eyeSize, -0.4F}};
    other.lipShade = QStringLiteral("berry");
    other.locks = {C::noseTip};
    other.skinStrength = 0.9F;

    PortraitFaceEdit allLocked = self;
    allLocked.locks = {PortraitControls::allCases().cbegin(), PortraitControls::allCases().cend()};
    // With every control locked nothing is taken over, not even the lip shade or the other edit's
    // strengths.
    EXPECT_EQ(allLocked.mergingUnlocked(other), allLocked);

    self.locks = {};
    const PortraitFaceEdit merged = self.mergingUnlocked(other);
    // Unlocked entries are replaced, not combined: smooth 0.2 and the left eyeSize 0.3 disappear
    // because the other edit lacks them. Its eyeSize of 2 is copied without being limited.
    EXPECT_EQ(merged.values, other.values);
    EXPECT_EQ(merged.leftValues, other.leftValues);
    EXPECT_EQ(merged.rightValues, other.rightValues);
    EXPECT_EQ(merged.lipShade, QStringLiteral("berry"));
    // Merging leaves locks and strengths as they were, so the other edit's lock on noseTip and its
    // skin strength of 0.9 are ignored.
    EXPECT_TRUE(merged.locks.empty());
    EXPECT_EQ(merged.skinStrength, 0.4F);
    EXPECT_EQ(merged.shapeStrength, 0.5F);
    EXPECT_EQ(merged.makeupStrength, 0.6F);
}

TEST(PortraitFaceEdit, ApplyingRecipeTakesStrengthsOfUnlockedClasses)
{
    PortraitFaceEdit self;
    self.values = {{C::eyeSize, 0.1F}};
    self.leftValues = {{C::eyeSize, 0.3F}};
    self.rightValues = {{C::eyeSize, -0.3F}};
    self.skinStrength = 0.1F;
    self.shapeStrength = 0.2F;
    self.makeupStrength = 0.3F;
    PortraitFaceEdit recipe;
    recipe.values = {{C::eyeSize, 0.9F}, {C::smooth, 0.5F}};
    recipe.skinStrength = 0.7F;
    recipe.shapeStrength = 0.8F;
    recipe.makeupStrength = 0.9F;
    recipe.locks = {C::lipTint};

    struct Case
    {
        const char *name;
        std::set<C> locks;
        float skin, shape, makeup;
    };
    // One locked control is enough to hold the strength of its whole class. Locking eyeSize keeps
    // shape at 0.2 while skin and makeup take the recipe's 0.7 and 0.9. Atmosphere is not scaled
    // by any strength, so locking it holds none of them back.
    const Case cases[] = {
        {"eyeSize locked", {C::eyeSize}, 0.7F, 0.2F, 0.9F},
        {"atmosphere locked", {C::atmosphere}, 0.7F, 0.8F, 0.9F},
        {"smooth and rosy locked", {C::smooth, C::rosy}, 0.1F, 0.8F, 0.3F},
    };
    for (const Case &c : cases) {
        PortraitFaceEdit current = self;
        current.locks = c.locks;
        const PortraitFaceEdit applied = current.applyingRecipe(recipe);
        EXPECT_EQ(applied.skinStrength, c.skin) << c.name;
        EXPECT_EQ(applied.shapeStrength, c.shape) << c.name;
        EXPECT_EQ(applied.makeupStrength, c.makeup) << c.name;
        std::set<C> locks = c.locks;
        // The recipe's locks are added to the current ones. They do not protect anything during
        // the same call: with lipTint locked only in the recipe, makeup still changes from 0.3 to
        // 0.9 in the first case.
        locks.insert(C::lipTint);
        EXPECT_EQ(applied.locks, locks) << c.name;
    }
    PortraitFaceEdit eyeLocked = self;
    eyeLocked.locks = {C::eyeSize};
    const PortraitFaceEdit applied = eyeLocked.applyingRecipe(recipe);
    // The recipe has a shared eyeSize and no side entries, so the lock must both refuse its 0.9
    // and keep the two side values from being cleared.
    EXPECT_EQ(portraitFaceEditEntry(applied.values, C::eyeSize), 0.1F);
    EXPECT_EQ(portraitFaceEditEntry(applied.leftValues, C::eyeSize), 0.3F);
    EXPECT_EQ(portraitFaceEditEntry(applied.rightValues, C::eyeSize), -0.3F);
    EXPECT_EQ(portraitFaceEditEntry(applied.values, C::smooth), 0.5F);
}

TEST(PortraitEditDocument, HoldsAtMostFiveFacesAndTellsEffects)
{
    struct Case
    {
        int faceCount;
        qsizetype faces;
    };
    // Seven faces are cut to five, and a negative count gives an empty document instead of
    // failing.
    for (const Case c : {Case {7, 5}, Case {5, 5}, Case {2, 2}, Case {0, 0}, Case {-1, 0}}) {
        const PortraitEditDocument document(c.faceCount);
        EXPECT_EQ(document.faces.size(), c.faces) << c.faceCount;
        EXPECT_TRUE(document.protectBackground);
        EXPECT_TRUE(document.protectionStrokes.isEmpty());
        EXPECT_FALSE(document.hasEffect());
        for (const PortraitFaceEdit &face : document.faces)
            EXPECT_EQ(face, PortraitFaceEdit());
    }
    // Global controls count as an effect even when there is no face to edit.
    PortraitEditDocument none(0);
    none.global.set(0.5F, C::backgroundBlur, S::both);
    EXPECT_TRUE(none.hasEffect());
    PortraitEditDocument two(2);
    // The edit sits on the second face, so checking only the first one would miss it.
    two.faces[1].set(0.5F, C::smooth, S::both);
    EXPECT_TRUE(two.hasEffect());
}
