// The helper's metric and the reading of its command URLs.
#include <QUrl>

#include <gtest/gtest.h>

#include "platform/settings/Settings.h"
#include "core/localization/AppLanguage.h"
#include "shared/menubar/MacMenuBarConfiguration.h"

using namespace Qt::StringLiterals;

namespace {

class MacMenuBarPreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings::standard().remove(MacMenuBarPreferences::hostLanguageKey);
        Settings::standard().remove(MacMenuBarPreferences::metricKey);
    }
    QString stored(const QString &key) { return Settings::standard().string(key); }
};

} // namespace

TEST(MacMenuBarMetricTest, RawValuesAndTitleKeysInDeclarationOrder)
{
    QStringList raw;
    for (MacMenuBarMetric metric : MacMenuBarMetrics::allCases())
        raw.append(MacMenuBarMetrics::rawValue(metric));
    EXPECT_EQ(raw,
        (QStringList {
            u"disk"_s, u"memory"_s, u"cpu"_s, u"network"_s, u"cpuMemory"_s, u"networkCPU"_s, u"thermal"_s, u"icon"_s}));
    EXPECT_EQ(MacMenuBarMetrics::titleKey(MacMenuBarMetric::networkCPU), QStringLiteral("menubar.metric.networkCPU"));
    EXPECT_EQ(MacMenuBarMetrics::fromRawValue(QStringLiteral("thermal")), MacMenuBarMetric::thermal);
    EXPECT_FALSE(MacMenuBarMetrics::fromRawValue(QStringLiteral("Thermal")));
    EXPECT_FALSE(MacMenuBarMetrics::fromRawValue(QStringLiteral("networkcpu")));
}

TEST_F(MacMenuBarPreferencesTest, AppliesCommandsAsTheTableSays)
{
    struct Case
    {
        const char *url;
        bool accepted;
        const char *language; // stored afterwards, "" for nothing
        const char *metric;
    };
    const Case cases[] = {
        {"PEXILON-MENUBAR://CONFIGURE?language=fr&metric=cpu", true, "fr", "cpu"},
        {"pexilon-menubar://launch", true, "", ""},
        {"pexilon-menubar://restart?metric=cpu", false, "", ""},
        {"quorbex://configure?metric=cpu", false, "", ""},
        {"pexilon-menubar:configure?metric=cpu", false, "", ""},
        {"pexilon-menubar://configure?language=EN&metric=memory", true, "en", "memory"},
        {"pexilon-menubar://configure?language=system&metric=memory", true, "en", "memory"},
        {"pexilon-menubar://configure?language=it&metric=thermal", true, "it", "thermal"},
        {"pexilon-menubar://configure?language=ru", true, "ru", ""},
        {"pexilon-menubar://configure?language=id", true, "id", ""},
        {"pexilon-menubar://configure?language=vi", true, "vi", ""},
        {"pexilon-menubar://configure?language=tr", true, "tr", ""},
        {"pexilon-menubar://configure?language&metric=icon", true, "", "icon"},
        {"pexilon-menubar://configure?language=xx&language=ja", true, "en", ""},
        {"pexilon-menubar://configure?language=pt%2DBR", true, "pt-BR", ""},
        {"pexilon-menubar://quit?metric=cpu", true, "", "cpu"},
        {"pexilon-menubar://configure?Metric=cpu", true, "", ""},
        {"pexilon-menubar://configure?metric=System", true, "", ""},
        {"pexilon-menubar://configure?metric=Thermal", true, "", ""},
    };
    for (const Case &c : cases) {
        SetUp();
        EXPECT_EQ(MacMenuBarPreferences::apply(QUrl(QString::fromUtf8(c.url)), Settings::standard()), c.accepted)
            << c.url;
        EXPECT_EQ(stored(MacMenuBarPreferences::hostLanguageKey), QString::fromUtf8(c.language)) << c.url;
        EXPECT_EQ(stored(MacMenuBarPreferences::metricKey), QString::fromUtf8(c.metric)) << c.url;
    }
}

TEST_F(MacMenuBarPreferencesTest, ARejectedMetricKeepsWhatWasStoredAndAnUnknownLanguageReadsEnglish)
{
    ASSERT_TRUE(MacMenuBarPreferences::apply(
        QUrl(QStringLiteral("pexilon-menubar://configure?language=de&metric=cpu")), Settings::standard()));
    ASSERT_TRUE(MacMenuBarPreferences::apply(
        QUrl(QStringLiteral("pexilon-menubar://configure?language=klingon&metric=nope")), Settings::standard()));
    EXPECT_EQ(stored(MacMenuBarPreferences::hostLanguageKey), QStringLiteral("en"));
    EXPECT_EQ(stored(MacMenuBarPreferences::metricKey), QStringLiteral("cpu"));
}

TEST_F(MacMenuBarPreferencesTest, EveryLanguageOfTheAppIsAccepted)
{
    for (const AppLanguage language : AppLanguages::allCases()) {
        if (language == AppLanguage::system)
            continue;
        const QString code = AppLanguages::rawValue(language);
        ASSERT_TRUE(MacMenuBarPreferences::apply(
            QUrl(QStringLiteral("pexilon-menubar://configure?language=") + code), Settings::standard()));
        EXPECT_EQ(stored(MacMenuBarPreferences::hostLanguageKey), code);
    }
}
