/*
 * Checks how photos are gathered into burst groups and which members of a group would be deleted.
 * The grouping tests build photos with shot(), pass them to burstGroups() and flatten the result
 * with described(), so that a whole outcome compares as plain strings. Further tests look at the
 * recommended photo, derived identifiers and the JSON round trip. The deletion rule is tested
 * separately on bare identifiers and needs no photos. The table tests name the running case
 * through SCOPED_TRACE, so a failure tells which row broke.
 */
#include <gtest/gtest.h>

#include <QJsonObject>

#include "features/organization/photolibrary/PhotoGroupSelectionPolicy.h"
#include "features/organization/photolibrary/PhotoQualityAnalysisService.h"
#include "features/photolibrary/PhotoLibraryTestValues.h"

using namespace PhotoLibraryTestValues;

namespace {

using Names = std::vector<std::string>;

// Without seconds the photo stays undated, without a burst it has no burst identifier, and an
// unreadable one gets a null image as its thumbnail.
PhotoQualityInput shot(const char *id, std::optional<double> seconds, const char *burst = nullptr, bool readable = true)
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
    for (const BurstPhotoGroup &group : groups) {
        // The identifier leads the list, so one comparison covers the name, the members and their
        // order: native-B, c, a, b.
        Names names { group.identifier.toStdString() };
        for (const PhotoQualityCandidate &candidate : group.candidates)
            names.push_back(candidate.assetID.toStdString());
        result.push_back(names);
    }
    return result;
}

// For results in which order doesn't count.
QSet<QString> set(std::initializer_list<const char *> names)
{
    QSet<QString> result;
    for (const char *name : names)
        result.insert(QString::fromUtf8(name));
    return result;
}

// Keeps the order as written, which matters because the first member is the one kept when none is
// retained.
std::vector<QString> group(std::initializer_list<const char *> names)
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
    const struct
    {
        const char *name;
        std::vector<PhotoQualityInput> inputs;
        BurstDiscoveryMode mode;
        // Order is part of the expectation. Native members stay in input order, as with c, a, b at
        // 5, 1 and 3 seconds, while rapid shots are sorted by time. Equal times keep input order,
        // yet the derived identifier still lists its members sorted: rapidShots-a-b for b, a.
        std::vector<Names> expected;
    } cases[] = {
        { "empty, native", {}, nativeOnly, {} },
        { "empty, rapid", {}, rapid, {} },
        { "three of one burst in page order", { shot("c", 5, "B"), shot("a", 1, "B"), shot("x", 2), shot("b", 3, "B") },
            nativeOnly, { { "native-B", "c", "a", "b" } } },
        { "a lone burst identifier", { shot("a", 0, "B"), shot("b", 0, "C") }, nativeOnly, {} },
        { "a pair with one unreadable thumbnail", { shot("a", 0, "B"), shot("b", 0, "B", false) }, rapid, {} },
        { "a trio keeps its readable pair", { shot("a", 0, "B"), shot("b", 0, "B", false), shot("c", 0, "B") },
            nativeOnly, { { "native-B", "a", "c" } } },
        { "native only ignores rapid shots", { shot("a", 0), shot("b", 1) }, nativeOnly, {} },
        { "a chain within the interval", { shot("c", 4), shot("a", 0), shot("b", 2) }, rapid,
            { { "rapidShots-a-b-c", "a", "b", "c" } } },
        { "past the interval", { shot("a", 0), shot("b", 2.5) }, rapid, {} },
        { "equal times", { shot("b", 7), shot("a", 7) }, rapid, { { "rapidShots-a-b", "b", "a" } } },
        { "undated", { shot("a", std::nullopt), shot("b", std::nullopt) }, rapid, {} },
        { "a rapid pair with one unreadable thumbnail", { shot("a", 0), shot("b", 1, nullptr, false) }, rapid, {} },
        { "burst photos never join rapid shots", { shot("a", 0, "B"), shot("b", 1) }, rapid, {} },
        { "native by identifier, then rapid oldest first",
            { shot("r3", 100), shot("n2", 0, "B2"), shot("r1", 0), shot("n1", 0, "B1"), shot("r4", 101),
                shot("m2", 0, "B2"), shot("r2", 1), shot("m1", 0, "B1") },
            rapid,
            { { "native-B1", "n1", "m1" }, { "native-B2", "n2", "m2" }, { "rapidShots-r1-r2", "r1", "r2" },
                { "rapidShots-r3-r4", "r3", "r4" } } },
    };
    const PhotoQualityAnalysisService service;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The interval of 2.0 applies between neighbours and includes its limit. Shots at 0, 2 and
        // 4 form one chain although the ends are 4 apart, while 0 and 2.5 stay separate.
        EXPECT_EQ(described(service.burstGroups(c.inputs, c.mode, 2.0)), c.expected);
    }
}

TEST(BurstGroupsTest, GroupsRecommendAPhotoAndKeepTheirSource)
{
    PhotoQualityInput sharp = shot("sharp", 1, "B");
    sharp.thumbnail = uniform(128);
    // Darkens every second column in a 64 by 64 corner, which gives this thumbnail strong edges
    // where the others are flat. The image must be at least that large for setPixel() to stay
    // inside it.
    for (int x = 0; x < 64; x += 2)
        for (int y = 0; y < 64; ++y)
            sharp.thumbnail.setPixel(x, y, qRgb(64, 64, 64));
    const auto groups = PhotoQualityAnalysisService().burstGroups(
        { shot("flat", 0, "B"), sharp, shot("p", 10), shot("q", 11) }, BurstDiscoveryMode::includingRapidShots, 2.0);
    ASSERT_EQ(groups.size(), 2U);
    // The sharp photo comes second in its group, so this can't pass by simply taking the first.
    EXPECT_EQ(groups[0].recommendedAssetID, QStringLiteral("sharp"));
    EXPECT_EQ(groups[0].source, BurstPhotoGroupSource::nativeBurst);
    // Both thumbnails are identical, so the tie goes to p, the earlier one.
    EXPECT_EQ(groups[1].recommendedAssetID, QStringLiteral("p"));
    EXPECT_EQ(groups[1].source, BurstPhotoGroupSource::rapidShots);
}

TEST(BurstGroupsTest, DerivedIdentifierIgnoresMemberOrder)
{
    const std::vector<PhotoQualityCandidate> forward { scored("a", 0, 0), scored("b", 0, 0) };
    const std::vector<PhotoQualityCandidate> backward { scored("b", 0, 0), scored("a", 0, 0) };
    // No identifier is passed, so it is built from the source and the sorted members. Both orders
    // therefore give the same name.
    EXPECT_EQ(BurstPhotoGroup::make(forward, QStringLiteral("a"), BurstPhotoGroupSource::rapidShots).identifier,
        QStringLiteral("rapidShots-a-b"));
    EXPECT_EQ(BurstPhotoGroup::make(backward, QStringLiteral("a"), BurstPhotoGroupSource::rapidShots).identifier,
        QStringLiteral("rapidShots-a-b"));
    // An identifier passed in wins over the derived one.
    EXPECT_EQ(BurstPhotoGroup::make(
                  backward, QStringLiteral("a"), BurstPhotoGroupSource::nativeBurst, QStringLiteral("given"))
                  .identifier,
        QStringLiteral("given"));
}

TEST(BurstGroupsTest, GroupJson)
{
    // This candidate carries an extra score and a date while the other has neither, so the round
    // trip covers both shapes.
    PhotoQualityCandidate face = scored("b", 0.2, 0.1, 0.3);
    face.creationDate = at(3);
    const BurstPhotoGroup group = BurstPhotoGroup::make({ scored("a", 0.1, 0), face }, QStringLiteral("b"),
        BurstPhotoGroupSource::nativeBurst, QStringLiteral("native-X"));
    const QJsonObject json = group.toJson();
    EXPECT_EQ(json.value(QStringLiteral("source")).toString(), QStringLiteral("nativeBurst"));
    // fromJson() returns an optional, which equals the group only if it holds a value, so a failed
    // parse fails here too.
    EXPECT_EQ(BurstPhotoGroup::fromJson(json), group);
    for (const char *key : { "candidates", "recommendedAssetID", "source", "identifier" }) {
        SCOPED_TRACE(key);
        // A fresh copy each time, so exactly one key is missing and each is shown to be required
        // on its own.
        QJsonObject broken = json;
        broken.remove(QString::fromLatin1(key));
        EXPECT_FALSE(BurstPhotoGroup::fromJson(broken).has_value());
    }
    // An unknown source must fail the whole parse and not fall back to a known one.
    QJsonObject unknownSource = json;
    unknownSource.insert(QStringLiteral("source"), QStringLiteral("slowShots"));
    EXPECT_FALSE(BurstPhotoGroup::fromJson(unknownSource).has_value());
    EXPECT_EQ(BurstDiscoveryModes::fromRawValue(QStringLiteral("includingRapidShots")),
        BurstDiscoveryMode::includingRapidShots);
    EXPECT_EQ(BurstDiscoveryModes::rawValue(BurstDiscoveryModes::allCases[0]), QStringLiteral("nativeOnly"));
}

TEST(BurstGroupsTest, DeletionIDs)
{
    const auto groups = std::vector { group({ "a1", "a2", "a3" }), group({ "b1", "b2" }) };
    const struct
    {
        const char *name;
        std::vector<std::vector<QString>> groups;
        QSet<QString> retaining;
        // Each group keeps its retained members, or its first if it has none. With z and a2
        // retained, z matches nothing, a2 stays and the second group keeps b1, which leaves a1, a3
        // and b2 to delete.
        QSet<QString> expected;
    } cases[] = {
        { "nothing retained keeps each first", groups, {}, set({ "a2", "a3", "b2" }) },
        { "one retained per group", groups, set({ "a3", "b2" }), set({ "a1", "a2", "b1" }) },
        { "everything retained", groups, set({ "a1", "a2", "a3", "b1", "b2" }), {} },
        { "retained outside every group", groups, set({ "z", "a2" }), set({ "a1", "a3", "b2" }) },
        { "a single identifier", { group({ "solo" }) }, {}, {} },
        { "an empty group", { group({}), group({ "c1", "c2" }) }, {}, set({ "c2" }) },
        { "shared by two groups", { group({ "s", "a" }), group({ "b", "s" }) }, {}, set({ "a", "b" }) },
        { "no groups", {}, set({ "a" }), {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A photo kept by one group counts as kept in the next. For s, a and b, s the first group
        // keeps s, so the second gives up b and the result is a and b.
        EXPECT_EQ(PhotoGroupSelectionPolicy::deletionIDs(c.groups, c.retaining), c.expected);
    }
}
