/*
 * Checks the analysis of a photo library: grouping similar shots by fingerprint and time, summing
 * bytes, grouping by month, filtering by scene, and the JSON form and string order these rest on.
 * Most tests run a table of small candidates through the service and compare the resulting
 * identifiers as plain strings. The month test also changes the language in the shared settings
 * and has to restore it. Times are given in seconds from a fixed point, so the results do not
 * depend on the clock.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <limits>

#include "core/localization/AppLocalization.h"
#include "shared/photolibrary/AlbumSceneFilter.h"
#include "shared/photolibrary/PhotoLibraryAnalysisService.h"
#include "shared/photolibrary/PhotoLibraryScanTask.h"
#include "shared/photolibrary/PlainStringOrder.h"
#include "shared/photolibrary/PhotoLibraryTestValues.h"
#include "platform/settings/Settings.h"

using namespace PhotoLibraryTestValues;

namespace {

// Each is the bitwise complement of the other, so all 64 bits differ, far beyond the distance of 5
// that most cases allow.
const auto same = fingerprint(0x0123456789abcdefULL);
const auto other = fingerprint(0xfedcba9876543210ULL);

using Names = std::vector<std::string>;

Names groupIDs(const std::vector<SimilarPhotoGroup> &groups)
{
    return ids(groups, [](const SimilarPhotoGroup &group) { return group.id(); });
}

Names photoLibraryAnalysisServiceCandidateIds(const std::vector<PhotoLibraryCandidate> &candidates)
{
    return ids(candidates, [](const PhotoLibraryCandidate &candidate) { return candidate.id; });
}

} // namespace

TEST(PhotoLibraryAnalysisServiceTest, SimilarGroups)
{
    constexpr qint64 anyDistance = std::numeric_limits<qint64>::max();
    // Three bits each away from zero, six from each other.
    const auto zero = fingerprint(0);
    const auto lowBits = fingerprint(0x7);
    const auto highBits = fingerprint(0x7ULL << 40);
    // One byte shorter than the eight bytes of the others. Such a pair is not joined at a distance
    // of 64, which any two full fingerprints meet, but is joined at the largest qint64.
    const std::vector<std::uint8_t> shorter(7, 0x01);
    // Similarity passes from member to member. A is 0, B is 0x7 and C is 0x3f: A and C differ in
    // six bits, over the limit of 5, but B is three bits from both and joins them. Time works the
    // same way: shots at 0, 300 and 301 seconds are one group under a limit of 300.
    const struct
    {
        const char *name;
        std::vector<PhotoLibraryCandidate> candidates;
        // Number of differing bits still accepted. With a negative value nothing matches, not even
        // equal fingerprints.
        qint64 maximumDistance;
        // In seconds and inclusive: 300 apart is joined, 300.5 is not. A candidate without a date
        // is not held to it, whichever of the two comes first.
        double maximumInterval;
        // Groups are ordered by the bytes that their members after the first would free. In the
        // last case b frees 50 while a and c free 10 each, so b leads and the other two stay in
        // time order. The 999 bytes of the first members do not count.
        Names expected;
    } cases[] = {
        {"empty", {}, 5, 300, {}},
        {"single", {candidate("a", 0, same)}, 5, 300, {}},
        {"one second apart", {candidate("a", 0, same), candidate("b", 1, same)}, 5, 1, {"a-b"}},
        {"sorted oldest first", {candidate("b", 1, same), candidate("a", 0, same)}, 5, 1, {"a-b"}},
        {"exactly at the interval", {candidate("a", 0, same), candidate("b", 300, same)}, 5, 300, {"a-b"}},
        {"past the interval", {candidate("a", 0, same), candidate("b", 300.5, same)}, 5, 300, {}},
        {"look-alikes each within the interval of the next are one group",
            {candidate("a", 0, same), candidate("b", 300, same), candidate("c", 301, same)}, 5, 300, {"a-b-c"}},
        {"members joined through one another",
            {candidate("A", 0, zero), candidate("B", 1, lowBits), candidate("C", 2, fingerprint(0x3f))}, 5, 300,
            {"A-B-C"}},
        {"undated anchor has no limit", {candidate("u", std::nullopt, same), candidate("d", 1e8, same)}, 5, 1, {"u-d"}},
        {"undated member of a dated anchor", {candidate("d", 1e8, same), candidate("u", std::nullopt, same)}, 5, 1,
            {"u-d"}},
        {"lengths differ", {candidate("a", 0, same), candidate("b", 1, shorter)}, 64, 300, {}},
        {"lengths differ at the largest distance", {candidate("a", 0, same), candidate("b", 1, shorter)}, anyDistance,
            300, {"a-b"}},
        {"negative distance", {candidate("a", 0, same), candidate("b", 1, same)}, -1, 300, {}},
        {"members match the anchor only",
            {candidate("A", 0, zero), candidate("B", 1, lowBits), candidate("C", 2, highBits)}, 5, 300, {"A-B-C"}},
        {"a failed anchor leaves its candidates free",
            {candidate("a", 0, same), candidate("b", 1, other), candidate("c", 2, other)}, 5, 300, {"b-c"}},
        {"without fingerprint never joins",
            {candidate("a", 0, same), candidate("n", 1, std::nullopt), candidate("b", 2, same)}, 5, 300, {"a-b"}},
        {"most reclaimable bytes first, ties in anchor order",
            {candidate("a1", 0, same, 999), candidate("a2", 1, same, 10), candidate("b1", 100, other, 1),
                candidate("b2", 101, other, 50), candidate("c1", 200, same, 999), candidate("c2", 201, same, 10)},
            5, 10, {"b1-b2", "a1-a2", "c1-c2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            groupIDs(PhotoLibraryAnalysisService::similarGroups(c.candidates, c.maximumDistance, c.maximumInterval)),
            c.expected);
    }
}

TEST(PhotoLibraryAnalysisServiceTest, ByteTotalsCountNegativesAsZero)
{
    const SimilarPhotoGroup group {
        {candidate("anchor", 0, same, 1000), candidate("b", 1, same, -5), candidate("c", 2, same, 7)}};
    // The first member is the one that stays, so its 1000 bytes are left out, and -5 counts as 0,
    // which leaves 7. The total below includes the first member: 1000 + 0 + 7.
    EXPECT_EQ(group.reclaimableBytes(), 7);
    EXPECT_EQ(PhotoLibraryAnalysisService::totalBytes(group.candidates), 1007);
    EXPECT_EQ(PhotoLibraryAnalysisService::totalBytes({}), 0);
    // A group without candidates has no first member to leave out and has to give zero.
    EXPECT_EQ(SimilarPhotoGroup {}.reclaimableBytes(), 0);
}

TEST(PhotoLibraryAnalysisServiceTest, MonthGroups)
{
    const CalendarSystem calendar = CalendarSystem::current();
    // Noon in the system's time zone, well away from midnight, so the month does not hinge on a
    // shift of an hour.
    const auto local = [](int year, int month, int day) {
        return QDateTime(QDate(year, month, day), QTime(12, 0), QTimeZone::systemTimeZone());
    };
    const auto dated = [](const char *id, const QDateTime &date) {
        PhotoLibraryCandidate value = candidate(id, std::nullopt, std::nullopt);
        value.creationDate = date;
        return value;
    };
    EXPECT_TRUE(PhotoLibraryAnalysisService::monthGroups({}, calendar).empty());

    const std::vector<PhotoLibraryCandidate> candidates {dated("early-march", local(2024, 3, 2)),
        candidate("undated-1", std::nullopt, std::nullopt), dated("late-march", local(2024, 3, 20)),
        dated("december", local(2023, 12, 31)), candidate("undated-2", std::nullopt, std::nullopt)};
    // Titles are made in the language set at the time of the call, so these groups keep their
    // Chinese titles after the setting changes to German.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    const auto groups = PhotoLibraryAnalysisService::monthGroups(candidates, calendar);
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("de"));
    EXPECT_EQ(PhotoLibraryAnalysisService::monthGroups(candidates, calendar)[0].title, QStringLiteral("März 2024"));
    // Removed before the ASSERT below, because a fatal failure leaves the test at once and the
    // language would remain set for the tests that follow.
    Settings::standard().remove(AppLocalization::languageSettingKey);
    ASSERT_EQ(groups.size(), 3U);
    EXPECT_EQ(groups[0].title, QStringLiteral("2024年3月"));
    // The date of a group is the first of its month at local midnight, not the date of any member.
    EXPECT_EQ(groups[0].date, QDateTime(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::systemTimeZone()));
    // Within a month the newest comes first, whatever the input order. Undated candidates have
    // nothing to sort by and stay in the order given.
    EXPECT_EQ(photoLibraryAnalysisServiceCandidateIds(groups[0].candidates), Names({"late-march", "early-march"}));
    EXPECT_EQ(groups[1].title, QStringLiteral("2023年12月"));
    // Undated candidates fall into the month of the distant past, in year 1, and come last.
    EXPECT_TRUE(groups[2].title.startsWith(QStringLiteral("0001年"))) << groups[2].title.toStdString();
    EXPECT_EQ(photoLibraryAnalysisServiceCandidateIds(groups[2].candidates), Names({"undated-1", "undated-2"}));
}

TEST(PhotoLibraryAnalysisServiceTest, SceneRules)
{
    // A fixed moment passed to the filter as the present, so that the age limit for screenshots
    // can be tested to the second.
    const QDateTime now = at(0);
    const auto asset = [&](const char *id, PhotoMediaKind kind, double duration) {
        AlbumSceneAsset value;
        value.id = QString::fromUtf8(id);
        value.mediaKind = kind;
        value.duration = duration;
        value.creationDate = now;
        return value;
    };
    const auto screenshot = [&](const char *id, std::optional<double> secondsAgo) {
        AlbumSceneAsset value = asset(id, PhotoMediaKind::photo, 0);
        value.isScreenshot = true;
        // Ages are turned into milliseconds before the present. Without an age the date is
        // cleared, which replaces the one that asset has set.
        value.creationDate = secondsAgo ? std::optional(now.addMSecs(qint64(-*secondsAgo * 1000))) : std::nullopt;
        return value;
    };
    // One photo with four flags, so it has to turn up in four scenes. It is neither a video nor
    // marked as a screenshot and must stay out of the other two.
    AlbumSceneAsset flagged = asset("flags", PhotoMediaKind::photo, 0);
    flagged.isScreenRecording = flagged.hasQRCode = flagged.hasDocumentText = flagged.isSelfPortrait = true;
    const std::vector<AlbumSceneAsset> assets {asset("video-5", PhotoMediaKind::video, 5),
        asset("video-0", PhotoMediaKind::video, 0), asset("video-5.1", PhotoMediaKind::video, 5.1),
        asset("photo-3", PhotoMediaKind::photo, 3), screenshot("shot-30-days", 2592000),
        screenshot("shot-older", 2592001), screenshot("shot-undated", std::nullopt), flagged};
    const auto kept = [&](AlbumSceneFilter filter) {
        return ids(
            AlbumSceneFilters::filter(filter, assets, now), [](const AlbumSceneAsset &value) { return value.id; });
    };
    // Five seconds is still short and 5.1 is not. A length of 0 is left out too, and so is the
    // photo despite its 3 seconds.
    EXPECT_EQ(kept(AlbumSceneFilter::shortVideos), Names({"video-5"}));
    // Thirty days are 30 * 86400 = 2592000 seconds, and that age still counts. One second more is
    // too old, and a screenshot without a date is not recent.
    EXPECT_EQ(kept(AlbumSceneFilter::recentScreenshots), Names({"shot-30-days"}));
    for (const AlbumSceneFilter filter : {AlbumSceneFilter::screenRecordings, AlbumSceneFilter::qrCodes,
             AlbumSceneFilter::documents, AlbumSceneFilter::selfies})
        EXPECT_EQ(kept(filter), Names({"flags"}));
    // Each scene is scanned under the task of its own name.
    for (const AlbumSceneFilter filter : AlbumSceneFilters::allCases) {
        EXPECT_EQ(PhotoLibraryScanTasks::rawValue(PhotoLibraryScanTasks::forScene(filter)),
            AlbumSceneFilters::rawValue(filter));
        EXPECT_EQ(AlbumSceneFilters::fromRawValue(AlbumSceneFilters::rawValue(filter)), filter);
    }
}

TEST(PhotoLibraryAnalysisServiceTest, CandidateJson)
{
    PhotoLibraryCandidate full = candidate("full", 0, fingerprint(0x00ff00ff00ff00ffULL), 4096);
    full.creationDate = QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), QTimeZone::utc());
    full.mediaKind = PhotoMediaKind::video;
    full.duration = 2.5;
    const QJsonObject json = full.toJson();
    // Dates are stored as seconds since the start of 2001 in UTC, and this one lies 1.5 seconds
    // after it. The fraction has to survive.
    EXPECT_DOUBLE_EQ(json.value(QStringLiteral("creationDate")).toDouble(), 1.5);
    // The stored value is this Chinese word for video itself, whatever language is set, so
    // changing it would make saved data unreadable.
    EXPECT_EQ(json.value(QStringLiteral("mediaKind")).toString(), QStringLiteral("视频"));
    // The lowest byte of the number comes first: it is 0xff here, while the highest is 0x00.
    EXPECT_EQ(json.value(QStringLiteral("fingerprint")).toArray().at(0).toInt(), 255);
    EXPECT_EQ(PhotoLibraryCandidate::fromJson(json), full);

    const PhotoLibraryCandidate bare = candidate("bare", std::nullopt, std::nullopt, 1);
    const QJsonObject bareJson = bare.toJson();
    // Optional values that are not set are left out and not written as null. QJsonObject returns
    // its keys sorted, which makes the joined text predictable.
    EXPECT_EQ(bareJson.keys().join(u','), QStringLiteral("byteCount,duration,id"));
    EXPECT_EQ(PhotoLibraryCandidate::fromJson(bareJson), bare);

    // Each entry spoils one value of a valid object: a required key missing, a number given as
    // text, a byte count with a fraction, an unknown media kind, a fingerprint entry of 256 that
    // no byte can hold, and a date given as text. Optional keys may be absent, but a bad value in
    // one still refuses the candidate.
    const struct
    {
        const char *key;
        QJsonValue value; // undefined removes the key
    } refused[]
        = {{"id", QJsonValue::Undefined}, {"byteCount", QJsonValue::Undefined}, {"duration", QJsonValue::Undefined},
            {"byteCount", QStringLiteral("12")}, {"byteCount", 1.5}, {"mediaKind", QStringLiteral("音频")},
            {"fingerprint", QJsonArray {1, 256}}, {"creationDate", QStringLiteral("2024-01-01")}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.key);
        QJsonObject broken = json;
        if (c.value.isUndefined())
            broken.remove(QString::fromLatin1(c.key));
        else
            broken.insert(QString::fromLatin1(c.key), c.value);
        EXPECT_FALSE(PhotoLibraryCandidate::fromJson(broken).has_value());
    }

    const SimilarPhotoGroup group {{full, bare}};
    EXPECT_EQ(SimilarPhotoGroup::fromJson(group.toJson()), group);
    // JSON has no way to write NaN, so toJson throws and does not store something that would read
    // back differently. The group above holds its own copy and is not affected.
    full.duration = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(full.toJson(), std::domain_error);
}

TEST(PhotoLibraryAnalysisServiceTest, SceneAssetJson)
{
    AlbumSceneAsset asset;
    asset.id = QStringLiteral("scene");
    asset.mediaKind = PhotoMediaKind::video;
    asset.duration = 4;
    asset.byteCount = 300000;
    asset.hasQRCode = true;
    // Nine keys while the date is unset, the same nine that the loop below removes one at a time.
    EXPECT_EQ(asset.toJson().size(), 9);
    EXPECT_EQ(AlbumSceneAsset::fromJson(asset.toJson()), asset);
    asset.creationDate = at(0);
    EXPECT_EQ(AlbumSceneAsset::fromJson(asset.toJson()), asset);
    for (const char *key : {"id", "mediaKind", "duration", "byteCount", "isScreenRecording", "isScreenshot",
             "isSelfPortrait", "hasQRCode", "hasDocumentText"}) {
        SCOPED_TRACE(key);
        // The asset has a date by now, so its JSON holds a tenth key. That one is not in the list,
        // because an asset without a date is valid.
        QJsonObject broken = asset.toJson();
        broken.remove(QString::fromLatin1(key));
        EXPECT_FALSE(AlbumSceneAsset::fromJson(broken).has_value());
    }
}

TEST(PhotoLibraryAnalysisServiceTest, PlainStringOrderIsCodePointOrder)
{
    // These characters show where code point order and QString's own order part. The emoji is
    // stored as two UTF-16 units, the first being 0xD83D, which is below 0xFF21 and 0xE000.
    // Compared by units it would come before both, but its code point 0x1F600 is higher than
    // either.
    const QString fullwidthA = QString(QChar(0xFF21));
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // The last code point before the range reserved for surrogates; the next string holds the
    // first one after it.
    const QString hangulEnd = QString(QChar(0xD7FF));
    const QString privateUse = QString(QChar(0xE000));
    const struct
    {
        QString left;
        QString right;
        bool less;
    } cases[] = {
        {QStringLiteral("a"), QStringLiteral("b"), true},
        {QStringLiteral("b"), QStringLiteral("a"), false},
        {QStringLiteral("a"), QStringLiteral("a"), false},
        {QStringLiteral("a"), QStringLiteral("ab"), true},
        {QStringLiteral("ab"), QStringLiteral("a"), false},
        {QString(), QStringLiteral("a"), true},
        {QStringLiteral("B"), QStringLiteral("a"), true},
        {fullwidthA, emoji, true},
        {emoji, fullwidthA, false},
        {hangulEnd, privateUse, true},
        {privateUse, emoji, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.left.toStdString() + " < " + c.right.toStdString());
        EXPECT_EQ(PlainStringOrder::less(c.left, c.right), c.less);
        // Comparing UTF-8 byte by byte gives code point order too, so this checks the expected
        // values of the table independently of PlainStringOrder.
        EXPECT_EQ(c.left.toUtf8() < c.right.toUtf8(), c.less);
    }
}
