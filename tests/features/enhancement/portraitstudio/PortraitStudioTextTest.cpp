/*
 * Checks that portrait texts follow the language stored in the settings, and that Simplified
 * Chinese converts correctly to Traditional. The fixture tests write a language code to the shared
 * settings store and then ask for a text, so the choice must come before the lookup. The remaining
 * tests use no stored language: they call the converter directly, also from several threads, or
 * read the tables through explicit locales. The last one ties both halves together by comparing
 * the stored Traditional table with what the converter derives.
 */
#include <gtest/gtest.h>

#include <QtConcurrent>

#include "core/localization/AppLanguage.h"
#include "core/localization/AppLocalization.h"
#include "features/enhancement/portraitstudio/PortraitControl.h"
#include "features/enhancement/portraitstudio/PortraitControlGroup.h"
#include "features/enhancement/portraitstudio/PortraitStudioText.h"
#include "platform/settings/Settings.h"
#include "platform/text/HanScriptTransform.h"

namespace {

class PortraitStudioTextTest : public ::testing::Test
{
protected:
    // The settings store outlives each test, so a language left behind would leak into whichever
    // test runs next. Cleanup here also runs after a failed assertion.
    void TearDown() override { Settings::standard().remove(AppLocalization::languageSettingKey); }
    static void choose(const QString &code)
    {
        Settings::standard().setValue(AppLocalization::languageSettingKey, code);
    }
};

} // namespace

TEST_F(PortraitStudioTextTest, PicksTheTextOfTheCurrentLanguage)
{
    struct Case
    {
        const char *language;
        const char *key;
        QString expected;
    };
    // 磨皮 is written the same in both scripts, so those rows alone cannot tell them apart; 背景虚化
    // against 背景虛化 does.
    const Case cases[] = {
        {"zh-Hans", "portrait.control.smooth", QStringLiteral("磨皮")},
        {"zh-Hant", "portrait.control.smooth", QStringLiteral("磨皮")},
        {"en", "portrait.control.smooth", QStringLiteral("Smooth")},
        {"fr", "portrait.control.smooth", QStringLiteral("Lissage")},
        {"de", "portrait.group.eyes", QStringLiteral("Augen")},
        {"zh-Hans", "portrait.control.backgroundBlur", QStringLiteral("背景虚化")},
        {"zh-Hant", "portrait.control.backgroundBlur", QStringLiteral("背景虛化")},
        {"zh-Hant", "portrait.group.background", QStringLiteral("光影")},
        // No entry of its own anywhere: the key, as every lookup answers.
        {"fr", "portrait.no-such-text", QStringLiteral("portrait.no-such-text")},
    };
    for (const Case &c : cases) {
        choose(QLatin1String(c.language));
        EXPECT_EQ(PortraitStudioText::text(QLatin1String(c.key)), c.expected) << c.language << " " << c.key;
    }
}

TEST_F(PortraitStudioTextTest, OtherLanguagesReadTheirOwnTables)
{
    // Expected values come from AppLocalization under the same choice, so a newly added language
    // is covered without editing this test. The zh prefix leaves out both Chinese codes.
    for (AppLanguage language : AppLanguages::allCases()) {
        const QString code = AppLanguages::rawValue(language);
        if (language == AppLanguage::system || code.startsWith(QLatin1String("zh")))
            continue;
        choose(code);
        EXPECT_EQ(PortraitStudioText::text(QStringLiteral("portrait.control.eyeSize")),
            AppLocalization::string(QStringLiteral("portrait.control.eyeSize")))
            << code.toStdString();
    }
}

TEST_F(PortraitStudioTextTest, LanguageChangeTakesEffectOnTheNextCall)
{
    choose(QStringLiteral("en"));
    EXPECT_EQ(PortraitControls::title(PortraitControl::eyeSize), QStringLiteral("Eye size"));
    // Asking for the same control again after a switch would expose a title cached from the first
    // call.
    choose(QStringLiteral("zh-Hans"));
    EXPECT_EQ(PortraitControls::title(PortraitControl::eyeSize), QStringLiteral("眼睛大小"));
    choose(QStringLiteral("zh-Hant"));
    EXPECT_EQ(PortraitControls::title(PortraitControl::eyeSize), QStringLiteral("眼睛大小"));
    EXPECT_EQ(PortraitControlGroups::title(PortraitControlGroup::brows), QStringLiteral("眉毛"));
    EXPECT_EQ(PortraitControls::title(PortraitControl::darkCircle), QStringLiteral("淡化黑眼圈"));
    // The one title in this group whose Traditional form differs from the Simplified: 宽 becomes 寬,
    // while 梁 stays as it is.
    EXPECT_EQ(PortraitControls::title(PortraitControl::noseBridge), QStringLiteral("鼻梁寬度"));
}

TEST_F(PortraitStudioTextTest, TraditionalChineseFormatsKeepDigitsAndSigns)
{
    const QVariantList arguments {250, 3};
    choose(QStringLiteral("zh-Hant"));
    EXPECT_EQ(PortraitStudioText::format(QStringLiteral("portrait.canvas.value"), arguments),
        QStringLiteral("縮放 250%，保護筆畫 3"));
    choose(QStringLiteral("en"));
    EXPECT_EQ(PortraitStudioText::format(QStringLiteral("portrait.canvas.value"), arguments),
        QStringLiteral("Zoom 250%, protection strokes 3"));
}

TEST(HanScriptTransform, ConvertsHanAndLeavesLatinDigitsAndPunctuation)
{
    // 发 maps to either 髮 or 發 depending on the word, so this needs more than a
    // character-by-character swap.
    EXPECT_EQ(HanScriptTransform::simplifiedToTraditional(QStringLiteral("头发")), QStringLiteral("頭髮"));
    EXPECT_EQ(HanScriptTransform::simplifiedToTraditional(QStringLiteral("Abc 123, x-y (z)! 100%")),
        QStringLiteral("Abc 123, x-y (z)! 100%"));
    // The result is optional, and an empty optional never equals a string, so null input must
    // still yield a value.
    EXPECT_EQ(HanScriptTransform::simplifiedToTraditional(QString()), QString());
}

TEST(HanScriptTransform, EightThreadsAgreeWithOne)
{
    const QString text = QStringLiteral("头发、眼睛长度与鼻梁宽度：缩放 300%，保护笔画 12");
    const QString alone = HanScriptTransform::simplifiedToTraditional(text).value_or(QString());
    // Failed conversions turn into empty strings through value_or and would all agree with each
    // other, so the reference is pinned to a known text first.
    ASSERT_EQ(alone, QStringLiteral("頭髮、眼睛長度與鼻梁寬度：縮放 300%，保護筆畫 12"));
    QThreadPool pool;
    pool.setMaxThreadCount(8);
    // The elements only set the number of runs: 64 runs of 50 conversions make 3200, at most eight
    // at a time.
    QList<int> runs(64);
    const QList<QString> results = QtConcurrent::blockingMapped(&pool, runs, [&](int) {
        QString last;
        for (int i = 0; i < 50; ++i)
            last = HanScriptTransform::simplifiedToTraditional(text).value_or(QString());
        return last;
    });
    for (const QString &result : results)
        EXPECT_EQ(result, alone);
}

TEST(PortraitStudioTextTables, TraditionalChineseTableHoldsTheDerivedTexts)
{
    // The studio derives Traditional Chinese at run time; the table carries the same texts for
    // every other reader of it.
    int checked = 0;
    const QLocale simplified(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    const QLocale traditional(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
    for (const QString &key : AppLocalization::tableKeys(QStringLiteral("zh-Hans"))) {
        if (!key.startsWith(QLatin1String("portrait.")))
            continue;
        ++checked;
        // A failed conversion fails here too, since an empty optional differs from any table text.
        EXPECT_EQ(AppLocalization::string(key, traditional),
            HanScriptTransform::simplifiedToTraditional(AppLocalization::string(key, simplified)))
            << key.toStdString();
    }
    // Without this floor the test would pass having compared nothing if no key matched the prefix.
    // Adding keys is fine; dropping below 54 fails.
    EXPECT_GE(checked, 54);
}
