/*
 * Checks how photos are gathered into burst groups, how a group gets its identifier and its JSON
 * form, and which members of a group are picked for deletion. Shots built by burstGroupsShot go
 * through the analysis service, and described flattens the groups it returns into strings, so one
 * comparison covers group order, identifiers and member order. Groups come from a shared burst
 * identifier or, in the rapid mode, from shots taken close together in time. The deletion cases
 * need no photos, only lists of identifiers and a set of those to retain.
 */
#include <gtest/gtest.h>

#include <QJsonObject>

#include "shared/photolibrary/PhotoGroupSelectionPolicy.h"
#include "shared/photolibrary/PhotoQualityAnalysisService.h"
#include "shared/photolibrary/PhotoLibraryTestValues.h"

using namespace PhotoLibraryTestValues;

namespace {

using Names = std::vector<std::string>;

// Leaves the date or the burst identifier as input made it when the argument is missing, which
// gives the undated and the non-burst cases. An unreadable shot carries a null QImage as its
// thumbnail.
PhotoQualityInput burstGroupsShot(
    const char *id, std::optional<double> seconds, const char *burst = nullptr, bool readable = true)
{
    PhotoQualityInput value = input(id, readable ? uniform(128) : QImage());
    if (seconds)
        value.creationDate = at(*seconds);
    if (burst)
        value.burstIdentifier = QString::fromUtf8(burst);
    return value;
}

// Each group as its identifier followed by its members.
std::vector<Names> described(const std::vector<BurstPhotoGroup> &groups)
{
    std::vector<Names> result;
    for (const BurstPhotoGroup &burstGroupsGroup : groups) {
        Names names {burstGroupsGroup.identifier.toStdString()};
        for (const PhotoQualityCandidate &candidate : burstGroupsGroup.candidates)
            names.push_back(candidate.assetID.toStdString());
        result.push_back(names);
    }
    return result;
}

QSet<QString> burstGroupsSet(std::initializer_list<const char *> names)
{
    QSet<QString> result;
    for (const char *name : names)
        result.insert(QString::fromUtf8(name));
    return result;
}

// Keeps the order of the names, unlike burstGroupsSet, because the first member of a group is the
// one kept when nothing else decides.
std::vector<QString> burstGroupsGroup(std::initializer_list<const char *> names)
{
    std::vector<QString> result;
    for (const char *name : names)
        result.push_back(QString::fromUtf8(name));
    return result;
}

} // namespace

TEST(BurstGroupsTest, Groups)
{
    constexpr auto nativeOnly = BurstDiscoveryMode::nativeOnly;
    constexpr auto rapid = BurstDiscoveryMode::includingRapidShots;
    // Burst members stay in input order: c, a, b were taken at 5, 1 and 3 seconds. Rapid shots are
    // sorted by time and each is compared with the one before: 0, 2 and 4 form one chain although
    // its ends are 4 seconds apart. A group needs two readable members, so a pair with one null
    // thumbnail vanishes while a trio shrinks to two.
    const struct
    {
        const char *name;
        std::vector<PhotoQualityInput> inputs;
        BurstDiscoveryMode mode;
        // One list for each group, the identifier first. With equal times the members stay in
        // input order, b then a, while the identifier still reads a-b.
        std::vector<Names> expected;
    } cases[] = {
        {"empty, native", {}, nativeOnly, {}},
        {"empty, rapid", {}, rapid, {}},
        {"three of one burst in page order",
            {burstGroupsShot("c", 5, "B"), burstGroupsShot("a", 1, "B"), burstGroupsShot("x", 2),
                burstGroupsShot("b", 3, "B")},
            nativeOnly, {{"native-B", "c", "a", "b"}}},
        {"a lone burst identifier", {burstGroupsShot("a", 0, "B"), burstGroupsShot("b", 0, "C")}, nativeOnly, {}},
        {"a pair with one unreadable thumbnail", {burstGroupsShot("a", 0, "B"), burstGroupsShot("b", 0, "B", false)},
            rapid, {}},
        {"a trio keeps its readable pair",
            {burstGroupsShot("a", 0, "B"), burstGroupsShot("b", 0, "B", false), burstGroupsShot("c", 0, "B")},
            nativeOnly, {{"native-B", "a", "c"}}},
        {"native only ignores rapid shots", {burstGroupsShot("a", 0), burstGroupsShot("b", 1)}, nativeOnly, {}},
        {"a chain within the interval", {burstGroupsShot("c", 4), burstGroupsShot("a", 0), burstGroupsShot("b", 2)},
            rapid, {{"rapidShots-a-b-c", "a", "b", "c"}}},
        {"past the interval", {burstGroupsShot("a", 0), burstGroupsShot("b", 2.5)}, rapid, {}},
        {"equal times", {burstGroupsShot("b", 7), burstGroupsShot("a", 7)}, rapid, {{"rapidShots-a-b", "b", "a"}}},
        {"undated", {burstGroupsShot("a", std::nullopt), burstGroupsShot("b", std::nullopt)}, rapid, {}},
        {"a rapid pair with one unreadable thumbnail",
            {burstGroupsShot("a", 0), burstGroupsShot("b", 1, nullptr, false)}, rapid, {}},
        {"burst photos never join rapid shots", {burstGroupsShot("a", 0, "B"), burstGroupsShot("b", 1)}, rapid, {}},
        {"native by identifier, then rapid oldest first",
            {burstGroupsShot("r3", 100), burstGroupsShot("n2", 0, "B2"), burstGroupsShot("r1", 0),
                burstGroupsShot("n1", 0, "B1"), burstGroupsShot("r4", 101), burstGroupsShot("m2", 0, "B2"),
                burstGroupsShot("r2", 1), burstGroupsShot("m1", 0, "B1")},
            rapid,
            {{"native-B1", "n1", "m1"}, {"native-B2", "n2", "m2"}, {"rapidShots-r1-r2", "r1", "r2"},
                {"rapidShots-r3-r4", "r3", "r4"}}},
    };
    const PhotoQualityAnalysisService service;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The limit of 2.0 seconds is inclusive: a gap of exactly 2 joins the chain, one of 2.5
        // breaks it.
        EXPECT_EQ(described(service.burstGroups(c.inputs, c.mode, 2.0)), c.expected);
    }
}

TEST(BurstGroupsTest, GroupsRecommendAPhotoAndKeepTheirSource)
{
    PhotoQualityInput sharp = burstGroupsShot("sharp", 1, "B");
    sharp.thumbnail = uniform(128);
    // Sets every second column to grey 64 over an area of 64 by 64 pixels, which gives this
    // thumbnail stripes that the one of the flat shot lacks.
    for (int x = 0; x < 64; x += 2)
        for (int y = 0; y < 64; ++y)
            sharp.thumbnail.setPixel(x, y, qRgb(64, 64, 64));
    const auto groups = PhotoQualityAnalysisService().burstGroups(
        {burstGroupsShot("flat", 0, "B"), sharp, burstGroupsShot("p", 10), burstGroupsShot("q", 11)},
        BurstDiscoveryMode::includingRapidShots, 2.0);
    ASSERT_EQ(groups.size(), 2U);
    // The striped shot wins although it comes second in both input and time, so the choice rests
    // on the image and not on position.
    EXPECT_EQ(groups[0].recommendedAssetID, QStringLiteral("sharp"));
    EXPECT_EQ(groups[0].source, BurstPhotoGroupSource::nativeBurst);
    // Both shots of this pair have the same uniform thumbnail, and the tie goes to the earlier
    // one.
    EXPECT_EQ(groups[1].recommendedAssetID, QStringLiteral("p"));
    EXPECT_EQ(groups[1].source, BurstPhotoGroupSource::rapidShots);
}

TEST(BurstGroupsTest, DerivedIdentifierIgnoresMemberOrder)
{
    // The same two members in both orders. The derived identifier has to match, or one group would
    // change its identity whenever its photos were listed differently.
    const std::vector<PhotoQualityCandidate> forward {scored("a", 0, 0), scored("b", 0, 0)};
    const std::vector<PhotoQualityCandidate> backward {scored("b", 0, 0), scored("a", 0, 0)};
    EXPECT_EQ(BurstPhotoGroup::make(forward, QStringLiteral("a"), BurstPhotoGroupSource::rapidShots).identifier,
        QStringLiteral("rapidShots-a-b"));
    EXPECT_EQ(BurstPhotoGroup::make(backward, QStringLiteral("a"), BurstPhotoGroupSource::rapidShots).identifier,
        QStringLiteral("rapidShots-a-b"));
    // An identifier passed in is used as it stands, and nothing is derived from the source or the
    // members.
    EXPECT_EQ(BurstPhotoGroup::make(
                  backward, QStringLiteral("a"), BurstPhotoGroupSource::nativeBurst, QStringLiteral("given"))
                  .identifier,
        QStringLiteral("given"));
}

TEST(BurstGroupsTest, GroupJson)
{
    // One candidate has a date and the other gets none here, so the round trip covers a group that
    // mixes the two.
    PhotoQualityCandidate face = scored("b", 0.2, 0.1, 0.3);
    face.creationDate = at(3);
    const BurstPhotoGroup burstGroupsGroup = BurstPhotoGroup::make({scored("a", 0.1, 0), face}, QStringLiteral("b"),
        BurstPhotoGroupSource::nativeBurst, QStringLiteral("native-X"));
    const QJsonObject json = burstGroupsGroup.toJson();
    EXPECT_EQ(json.value(QStringLiteral("source")).toString(), QStringLiteral("nativeBurst"));
    // fromJson returns an optional, so this holds only if parsing succeeded and the parsed group
    // equals the first one.
    EXPECT_EQ(BurstPhotoGroup::fromJson(json), burstGroupsGroup);
    // Each of these keys is required: with any one of them gone the whole group is refused and no
    // default is filled in.
    for (const char *key : {"candidates", "recommendedAssetID", "source", "identifier"}) {
        SCOPED_TRACE(key);
        QJsonObject broken = json;
        broken.remove(QString::fromLatin1(key));
        EXPECT_FALSE(BurstPhotoGroup::fromJson(broken).has_value());
    }
    // A source name outside the known ones also refuses the group, so it is not read as one of the
    // existing sources.
    QJsonObject unknownSource = json;
    unknownSource.insert(QStringLiteral("source"), QStringLiteral("slowShots"));
    EXPECT_FALSE(BurstPhotoGroup::fromJson(unknownSource).has_value());
    EXPECT_EQ(BurstDiscoveryModes::fromRawValue(QStringLiteral("includingRapidShots")),
        BurstDiscoveryMode::includingRapidShots);
    EXPECT_EQ(BurstDiscoveryModes::rawValue(BurstDiscoveryModes::allCases[0]), QStringLiteral("nativeOnly"));
}

// A group with a retained member loses its other members, and a group without one keeps its first.
// Retained names found in no group have no effect: with z and a2 retained, the second group still
// falls back to b1 and loses b2.
TEST(BurstGroupsTest, DeletionIDs)
{
    const auto groups = std::vector {burstGroupsGroup({"a1", "a2", "a3"}), burstGroupsGroup({"b1", "b2"})};
    const struct
    {
        const char *name;
        std::vector<std::vector<QString>> groups;
        QSet<QString> retaining;
        // In the shared case s is kept as the first of its group, and that counts in the second
        // group too. There b goes although it stands first, and s is not deleted through the back
        // door.
        QSet<QString> expected;
    } cases[] = {
        {"nothing retained keeps each first", groups, {}, burstGroupsSet({"a2", "a3", "b2"})},
        {"one retained per group", groups, burstGroupsSet({"a3", "b2"}), burstGroupsSet({"a1", "a2", "b1"})},
        {"everything retained", groups, burstGroupsSet({"a1", "a2", "a3", "b1", "b2"}), {}},
        {"retained outside every group", groups, burstGroupsSet({"z", "a2"}), burstGroupsSet({"a1", "a3", "b2"})},
        {"a single identifier", {burstGroupsGroup({"solo"})}, {}, {}},
        {"an empty group", {burstGroupsGroup({}), burstGroupsGroup({"c1", "c2"})}, {}, burstGroupsSet({"c2"})},
        {"shared by two groups", {burstGroupsGroup({"s", "a"}), burstGroupsGroup({"b", "s"})}, {},
            burstGroupsSet({"a", "b"})},
        {"no groups", {}, burstGroupsSet({"a"}), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PhotoGroupSelectionPolicy::deletionIDs(c.groups, c.retaining), c.expected);
    }
}
