// The dashboard components: the home screen's and the monitor's texts and the gauge ring's arc.
#include <QHash>
#include <QLocale>
#include <QTime>

#include <gtest/gtest.h>

#include <utility>

#include "core/localization/AppLocalization.h"
#include "core/models/SystemHardwareInfo.h"
#include "platform/settings/Settings.h"
#include "shared/components/DashboardFormat.h"
#include "shared/components/MiniGaugeRing.h"

namespace {

// Fixes the interface language to English through the shared settings, so that the literal texts
// below hold on a machine of any language.
class DashboardTexts : public ::testing::Test
{
protected:
    void SetUp() override { Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en")); }
    void TearDown() override
    {
        // Both the setting and the default locale belong to the whole process, so they are reset
        // here for the tests that run later.
        Settings::standard().remove(AppLocalization::languageSettingKey);
        QLocale::setDefault(QLocale::c());
    }
};

} // namespace

TEST_F(DashboardTexts, GreetingByHour)
{
    const QString morning = AppLocalization::string(QStringLiteral("home.greeting.morning"));
    const QString afternoon = AppLocalization::string(QStringLiteral("home.greeting.afternoon"));
    const QString evening = AppLocalization::string(QStringLiteral("home.greeting.evening"));
    // Neighbouring texts must differ, or the table below would pass even if the greeting changed
    // at the wrong hour.
    ASSERT_NE(morning, afternoon);
    ASSERT_NE(afternoon, evening);
    // Each change is tested from both sides: 11:59 is still morning and 12:00 afternoon, 17:59
    // afternoon and 18:00 evening. Midnight counts as morning.
    const std::pair<QTime, QString> cases[] = {
        {QTime(0, 0), morning},
        {QTime(11, 59), morning},
        {QTime(12, 0), afternoon},
        {QTime(17, 59), afternoon},
        {QTime(18, 0), evening},
        {QTime(23, 59), evening},
    };
    for (const auto &[time, expected] : cases)
        EXPECT_EQ(DashboardFormat::timeGreeting(time), expected) << time.toString().toStdString();
}

TEST_F(DashboardTexts, PercentTexts)
{
    struct Case
    {
        double ratio;
        const char *rounded;
        const char *truncated;
    };
    // The row 0.29 guards against binary fractions: 0.29 * 100 comes out slightly below 29 as a
    // double, and plainly cutting it would give 28%. The rows 0.005 and 0.425 lie on a half and
    // are rounded up, while 0.999 may reach 100% only in the rounded text.
    const Case cases[] = {
        {0.999, "100%", "99%"},
        {0.0, "0%", "0%"},
        {1.0, "100%", "100%"},
        {0.005, "1%", "0%"},
        {0.29, "29%", "29%"},
        {0.424, "42%", "42%"},
        {0.425, "43%", "42%"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DashboardFormat::roundedPercent(c.ratio), QLatin1String(c.rounded)) << c.ratio;
        EXPECT_EQ(DashboardFormat::truncatedPercent(c.ratio), QLatin1String(c.truncated)) << c.ratio;
    }
}

TEST_F(DashboardTexts, SpeedsUseTheSeparatorAndUnitsOfTheInterfaceLanguageWithoutGrouping)
{
    // The unit is chosen before rounding: 1048575 is one byte short of a megabyte, so it stays in
    // KB and rounds to 1024 there. KB have no decimals, MB have one, as in 1572864 / 1048576 =
    // 1.5.
    const std::pair<double, const char *> cases[] = {
        {0, "0 B/s"},
        {1023, "1023 B/s"},
        {1024, "1 KB/s"},
        {1048575, "1024 KB/s"},
        {1048576, "1.0 MB/s"},
        {1572864, "1.5 MB/s"},
    };
    // The units and "per second" of the languages that write their own.
    const QHash<QString, QList<std::pair<QString, QString>>> units {
        {QStringLiteral("fr"),
            {{QStringLiteral(" B/"), QStringLiteral(" o/")}, {QStringLiteral(" KB/"), QStringLiteral(" Ko/")},
                {QStringLiteral(" MB/"), QStringLiteral(" Mo/")}}},
        {QStringLiteral("ru"),
            {{QStringLiteral(" B/s"), QStringLiteral(" Б/с")}, {QStringLiteral(" KB/s"), QStringLiteral(" КБ/с")},
                {QStringLiteral(" MB/s"), QStringLiteral(" МБ/с")}}},
    };
    // A default-constructed QLocale is the current default, kept here because the loop changes it
    // for the whole process.
    const QLocale before;
    for (const char *language : {"en", "de", "fr", "ru"}) {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QLatin1String(language));
        // The system's own locale plays no part.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Only the decimal point is exchanged; the expected texts hold no thousands separator in
        // any language, so 1023 and 1024 stay unbroken.
        const bool comma = QLatin1String(language) != QLatin1String("en");
        for (const auto &[speed, expected] : cases) {
            QString written = comma ? QString::fromLatin1(expected).replace(QLatin1Char('.'), QLatin1Char(','))
                                    : QString::fromLatin1(expected);
            // A language without an entry, here English and German, gets an empty list and keeps
            // the international units. The leading space in each pattern keeps the one for B from
            // matching inside KB or MB.
            for (const auto &[international, own] : units.value(QLatin1String(language)))
                written.replace(international, own);
            EXPECT_EQ(DashboardFormat::formatSpeed(speed), written) << language << " " << speed;
        }
    }
    QLocale::setDefault(before);
}

TEST_F(DashboardTexts, HardwareLineAndByteCounts)
{
    EXPECT_EQ(DashboardFormat::hardwareSummarySubtitle(std::nullopt),
        AppLocalization::string(QStringLiteral("mac.subtitle")));
    SystemHardwareInfo info;
    info.chipName = QStringLiteral("Ryzen 7");
    info.coreCount = 16;
    // The cast comes before the shift because 32 << 30 does not fit an int; the result is 32 *
    // 1024^3 bytes.
    info.physicalMemoryBytes = quint64(32) << 30;
    EXPECT_EQ(
        DashboardFormat::hardwareSummarySubtitle(info), QStringLiteral("Ryzen 7 · 16-core processor · 32 GB memory"));

    EXPECT_EQ(DashboardFormat::memoryCount(quint64(24) << 30), QStringLiteral("24 GB"));
    // Half of 47 GB is 23.5 GB: a decimal is written only where there is one, unlike the whole 24
    // above.
    EXPECT_EQ(DashboardFormat::memoryCount((quint64(47) << 30) / 2), QStringLiteral("23.5 GB"));
}

TEST(MiniGaugeRing, ArcIsHeldBetweenAFiftiethAndTheWholeCircle)
{
    EXPECT_EQ(MiniGaugeRing::arcFraction(0), 0.02);
    EXPECT_EQ(MiniGaugeRing::arcFraction(1.4), 1.0);
}
