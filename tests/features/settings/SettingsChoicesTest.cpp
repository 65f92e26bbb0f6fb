/*
 * Checks the lookups behind the settings choices: stored text size to preview points, two values
 * to one identity, metric to label, and programs present to a privacy command. The text lookup and
 * the file check are passed in as lambdas, so the label and command cases depend neither on loaded
 * translations nor on the desktop in use. Most cases are table rows, and a failing row prints its
 * input.
 */
#include <gtest/gtest.h>

#include "features/settings/SettingsChoices.h"

TEST(SettingsChoices, PreviewSizeFollowsTheStoredTextSize)
{
    // The sizes are 13 points times 0.9, 1, 1.15 and 1.3, so "large" gives 14.95. Empty and
    // unknown values give the standard 13, and so does "Large", because the match is
    // case-sensitive.
    const struct
    {
        const char *stored;
        qreal points;
    } cases[] = {{"compact", 11.7}, {"standard", 13}, {"large", 14.95}, {"extraLarge", 16.9}, {"", 13}, {"huge", 13},
        {"Large", 13}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(SettingsChoices::previewPointSize(QLatin1String(c.stored)), c.points) << c.stored;
}

TEST(SettingsChoices, IdentityJoinsBothValues)
{
    EXPECT_EQ(SettingsChoices::contentIdentity(QStringLiteral("system"), QStringLiteral("standard")),
        QStringLiteral("system_standard"));
    // An unknown size is joined as it stands, not replaced by a default.
    EXPECT_EQ(SettingsChoices::contentIdentity(QStringLiteral("de"), QStringLiteral("odd")), QStringLiteral("de_odd"));
}

TEST(SettingsChoices, AMetricWithoutAnyTextFallsBackToTheFixedLabel)
{
    // Returning the key unchanged is how a lookup reports that it has no text.
    const auto missing = [](const QString &key) { return key; };
    const struct
    {
        const char *metric;
        const char *label;
    } cases[] = {
        {"disk", "磁盘可用空间"},
        {"memory", "内存占用率"},
        {"cpu", "CPU 负荷"},
        {"network", "实时网速 (↓/↑)"},
        {"cpuMemory", "CPU + 内存组合"},
        {"networkCPU", "网速 + CPU 组合"},
        {"thermal", "散热状态"},
        {"icon", "仅显示图标"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SettingsChoices::metricLabel(QLatin1String(c.metric), missing), QString::fromUtf8(c.label))
            << c.metric;
        // Any result other than the key counts as a text and wins over the fixed label.
        EXPECT_EQ(
            SettingsChoices::metricLabel(QLatin1String(c.metric), [](const QString &) { return QStringLiteral("x"); }),
            QStringLiteral("x"));
    }
}

TEST(SettingsChoices, PrivacySettingsComeFromTheDesktopFoundByAbsolutePath)
{
    using Command = SettingsChoices::Command;
    // With both programs present gnome-control-center wins, and it alone gets an argument. The
    // last row holds a bare name, which does not match because the lookup asks for full paths.
    const struct
    {
        QStringList present;
        std::optional<Command> expected;
    } cases[] = {
        {{}, std::nullopt},
        {{QStringLiteral("/usr/bin/systemsettings")}, Command {QStringLiteral("/usr/bin/systemsettings"), {}}},
        {{QStringLiteral("/usr/bin/systemsettings"), QStringLiteral("/usr/bin/gnome-control-center")},
            Command {QStringLiteral("/usr/bin/gnome-control-center"), {QStringLiteral("privacy")}}},
        {{QStringLiteral("gnome-control-center")}, std::nullopt},
    };
    for (const auto &c : cases) {
        // The predicate replaces the file system, so a path exists exactly when the row lists it.
        const auto found
            = SettingsChoices::privacySettingsCommand([&](const QString &path) { return c.present.contains(path); });
        EXPECT_EQ(found, c.expected) << c.present.join(QLatin1Char(',')).toStdString();
    }
}
