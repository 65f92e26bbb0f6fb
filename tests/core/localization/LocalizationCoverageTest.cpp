// Every key the code uses must be in every table (bar the few below that are the
// same in every language), every table may only hold English keys with the same
// placeholders, and counted texts carry each form their language's rules need.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include "core/localization/AppLanguage.h"
#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "core/services/pdf/ImagePDFQuality.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/format/PercentText.h"
#include "shared/AppInterfaceTextSize.h"

namespace {

// Keys that may be missing from a table: they read the same in every language,
// so the English entry serves.
const QSet<QString> &untranslatedKeys()
{
    static const QSet<QString> keys {
        QStringLiteral("Tandrel"), // the product's name
        QStringLiteral("%lld"),    // a bare number (a count badge)
        QStringLiteral("(%lld)"),  // a number in parentheses; without an entry it reads as that
    };
    return keys;
}

struct SourceKeys
{
    QSet<QString> looked;   // literals handed to a lookup (the portrait studio's texts included)
    QSet<QString> counted;  // literals handed to the plural lookup
    QSet<QString> literals; // every string literal, for keys passed on before the lookup
};

const SourceKeys &keysInSources()
{
    static const SourceKeys keys = [] {
        static const QRegularExpression call(QStringLiteral(
            R"re((AppLocalization::string|AppLocalization::format|AppLocalization::plural|PortraitStudioText::text|PortraitStudioText::format|PortraitStudioText::plural)\(\s*QStringLiteral\("((?:[^"\\]|\\.)+)"\))re"));
        static const QRegularExpression literal(QStringLiteral(R"re(QStringLiteral\("((?:[^"\\]|\\.)+)"\))re"));
        static const QRegularExpression plainCall(QStringLiteral(
            R"re(AppLocalization::(string|format|plural)\(\s*(?:"((?:[^"\\]|\\.)+)"(?=\s*[),])|[^"(),;]*\?\s*"((?:[^"\\]|\\.)+)"\s*:\s*"((?:[^"\\]|\\.)+)"))re"));
        SourceKeys found;
        const QString root = qEnvironmentVariable("ORVANTA_SOURCE_DIR");
        EXPECT_FALSE(root.isEmpty()) << "ORVANTA_SOURCE_DIR names the checkout";
        QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (const auto &match : call.globalMatch(text)) {
                found.looked.insert(match.captured(2));
                if (match.captured(1).endsWith(QLatin1String("::plural")))
                    found.counted.insert(match.captured(2));
            }
            for (const auto &match : literal.globalMatch(text))
                found.literals.insert(match.captured(1));
            // The lookup that takes a plain literal, a choice of two included.
            for (const auto &match : plainCall.globalMatch(text)) {
                for (int group : {2, 3, 4}) {
                    if (!match.captured(group).isEmpty())
                        found.looked.insert(match.captured(group));
                }
                if (match.captured(1) == QLatin1String("plural"))
                    found.counted.insert(match.captured(2));
            }
        }
        return found;
    }();
    return keys;
}

QSet<QString> keySet(const QString &code)
{
    const QStringList list = AppLocalization::tableKeys(code);
    return {list.cbegin(), list.cend()};
}

QList<QString> tableCodes()
{
    QList<QString> codes;
    for (AppLanguage language : AppLanguages::allCases()) {
        if (language != AppLanguage::system)
            codes << AppLanguages::rawValue(language);
    }
    return codes;
}

QSet<QString> keysFromData()
{
    QSet<QString> keys;
    for (const auto *list : {&ToolDefinition::macRelease(), &ToolDefinition::firstRelease()}) {
        for (const ToolDefinition &tool : *list)
            keys << tool.titleKey << tool.subtitleKey;
    }
    for (ToolCategory category : ToolCategories::allCases())
        keys << ToolCategories::titleKey(category) << ToolCategories::subtitleKey(category);
    for (AppInterfaceTextSize size : AppInterfaceTextSizes::allCases())
        keys << AppInterfaceTextSizes::titleKey(size);
    for (int kind = int(ProcessingError::Kind::unreadableFile); kind <= int(ProcessingError::Kind::unableToWrite);
         ++kind)
        keys << ProcessingError(ProcessingError::Kind(kind)).localizationKey();
    for (ImagePDFQuality quality : ImagePDFQualities::allCases())
        keys << ImagePDFQualities::titleKey(quality) << ImagePDFQualities::hintKey(quality);
    return keys;
}

QStringList placeholders(const QString &text)
{
    static const QRegularExpression placeholder(
        QStringLiteral(R"re(%%|%(?:\d+\$)?[-+ 0#]*\d*(?:\.\d+)?(?:hh|h|ll|l|q|L|z|j|t)?[@sdiuxXocfFeEgG])re"));
    QStringList found;
    for (const auto &match : placeholder.globalMatch(text)) {
        QString p = match.captured(0);
        // A literal percent sign, never the start of a placeholder.
        if (p == QLatin1String("%%"))
            continue;
        p.remove(QRegularExpression(QStringLiteral(R"(\d+\$)")));
        found << p;
    }
    found.sort();
    return found;
}

} // namespace

TEST(LocalizationCoverage, EnglishAndSimplifiedChineseHoldEveryKeyInUse)
{
    const SourceKeys &sources = keysInSources();
    ASSERT_FALSE(sources.looked.isEmpty()) << "no lookups found: the source scan is broken";
    const QSet<QString> used = sources.looked | keysFromData();
    for (const char *code : {"en", "zh-Hans"}) {
        const QSet<QString> table = keySet(QLatin1String(code));
        for (const QString &key : used)
            EXPECT_TRUE(table.contains(key)) << code << " lacks " << key.toStdString();
    }
}

TEST(LocalizationCoverage, EveryTableHoldsEveryKeyInUse)
{
    const SourceKeys &sources = keysInSources();
    // Keys handed around before their lookup are found as literals that name an English key.
    QSet<QString> used = sources.looked | keysFromData() | (sources.literals & keySet(QStringLiteral("en")));
    used -= untranslatedKeys();
    ASSERT_GT(used.size(), 400) << "the source scan is broken";
    for (const QString &code : tableCodes()) {
        const QSet<QString> table = keySet(code);
        QStringList missing;
        for (const QString &key : used) {
            if (!table.contains(key))
                missing << key;
        }
        missing.sort();
        EXPECT_TRUE(missing.isEmpty()) << code.toStdString() << " lacks "
                                       << missing.join(QStringLiteral(", ")).toStdString();
    }
}

TEST(LocalizationCoverage, CountedTextsHaveEveryPluralFormOfTheirLanguage)
{
    const QSet<QString> &counted = keysInSources().counted;
    ASSERT_FALSE(counted.isEmpty()) << "no plural lookups found: the source scan is broken";
    for (const QString &key : counted) {
        const QHash<QString, QString> english = AppLocalization::pluralForms(QStringLiteral("en"), key);
        ASSERT_TRUE(english.contains(QStringLiteral("one")) && english.contains(QStringLiteral("other")))
            << "English gives " << key.toStdString() << " no singular and plural forms";
        const QStringList expected = placeholders(english.value(QStringLiteral("other")));
        for (const QString &code : tableCodes()) {
            QStringList needed;
            for (AppLocalization::PluralCategory category : AppLocalization::pluralCategories(code))
                needed << AppLocalization::pluralCategoryName(category);
            const QHash<QString, QString> forms = AppLocalization::pluralForms(code, key);
            for (const QString &name : needed)
                EXPECT_TRUE(forms.contains(name))
                    << code.toStdString() << " " << key.toStdString() << " lacks " << name.toStdString();
            for (auto form = forms.cbegin(); form != forms.cend(); ++form) {
                EXPECT_TRUE(needed.contains(form.key()))
                    << code.toStdString() << " " << key.toStdString()
                    << " has a form its language never uses: " << form.key().toStdString();
                EXPECT_EQ(placeholders(form.value()), expected)
                    << code.toStdString() << " " << key.toStdString() << "." << form.key().toStdString();
            }
        }
    }
}

TEST(LocalizationCoverage, TextsThatCountThingsAreCountedTexts)
{
    // A count right before the things it counts ("%lld photos", "%lld new items"): such a text
    // needs the singular of its language, so it is an object of plural forms looked up by count.
    static const QRegularExpression countedNoun(
        QStringLiteral(
            R"re(%(?:\d+\$)?lld[ -](?:\w+ ){0,2}?(?:photos|items|files|screenshots|cores|cycles|frames|pages|lines)\b)re"),
        QRegularExpression::CaseInsensitiveOption);
    const QSet<QString> &counted = keysInSources().counted;
    int checked = 0;
    for (const QString &key : AppLocalization::tableKeys(QStringLiteral("en"))) {
        const QHash<QString, QString> forms = AppLocalization::pluralForms(QStringLiteral("en"), key);
        const QString text = forms.isEmpty() ? AppLocalization::string(key, QLocale(QStringLiteral("en")))
                                             : forms.value(QStringLiteral("other"));
        if (!countedNoun.match(text).hasMatch())
            continue;
        ++checked;
        EXPECT_FALSE(forms.isEmpty()) << key.toStdString() << " counts things but has no plural forms";
        EXPECT_TRUE(!keysInSources().looked.contains(key) || counted.contains(key))
            << key.toStdString() << " is looked up without its count";
    }
    EXPECT_GT(checked, 0) << "no counting texts found: the pattern is broken";
}

TEST(LocalizationCoverage, DesktopTextsSayClickAndWriteRangesAsTheLanguageDoes)
{
    // The words of touching a screen, which a mouse does not do, by language.
    const QHash<QString, QString> touchWords {{QStringLiteral("en"), QStringLiteral(R"(\btap)")},
        {QStringLiteral("de"), QStringLiteral(R"(\btipp|antipp)")},
        {QStringLiteral("fr"), QStringLiteral(R"(\btouch)")}, {QStringLiteral("es"), QStringLiteral(R"(\btoca)")},
        {QStringLiteral("it"), QStringLiteral(R"(\btocca)")}, {QStringLiteral("pt-BR"), QStringLiteral(R"(\btoque)")},
        {QStringLiteral("tr"), QStringLiteral("dokun")}, {QStringLiteral("id"), QStringLiteral(R"(\bketuk)")},
        {QStringLiteral("ja"), QStringLiteral("タップ")}, {QStringLiteral("ko"), QStringLiteral("탭")},
        {QStringLiteral("vi"), QStringLiteral("chạm")}, {QStringLiteral("ru"), QStringLiteral("коснитесь")},
        {QStringLiteral("zh-Hans"), QStringLiteral("轻点")}, {QStringLiteral("zh-Hant"), QStringLiteral("輕點")}};
    // Instructions for the pointer on desktop screens.
    const QStringList instructions {QStringLiteral("点入识别"), QStringLiteral("text-encoding.comparison"),
        QStringLiteral("text-encoding.preview-unreadable"), QStringLiteral("scan.crop.spine.top"),
        QStringLiteral("scan.crop.spine.bottom"), QStringLiteral("image-enhancement.banner.locked-detail")};
    const QString saving = QStringLiteral("推荐标准（约 65% 质量）：兼顾清晰度与文件体积，通常可节省 50%~70% 空间。");
    for (const QString &code : tableCodes()) {
        const QLocale locale(code);
        const QRegularExpression touch(touchWords.value(code), QRegularExpression::CaseInsensitiveOption);
        ASSERT_TRUE(touch.isValid() && !touch.pattern().isEmpty()) << code.toStdString();
        for (const QString &key : instructions) {
            EXPECT_FALSE(touch.match(AppLocalization::string(key, locale)).hasMatch())
                << code.toStdString() << " " << key.toStdString();
        }
        // A range of percentages: "50%~70%" is the Chinese and Korean way only.
        if (!code.startsWith(QLatin1String("zh")) && code != QLatin1String("ko")) {
            EXPECT_FALSE(AppLocalization::string(saving, locale).contains(QStringLiteral("%~"))) << code.toStdString();
        }
    }
    // One spelling per table.
    EXPECT_FALSE(AppLocalization::string(QStringLiteral("similar-photo.start"), QLocale(QStringLiteral("en")))
                     .contains(QStringLiteral("Analyse")));
}

TEST(LocalizationCoverage, EveryTableExistsAndMatchesEnglishKeysAndPlaceholders)
{
    const QSet<QString> english = keySet(QStringLiteral("en"));
    for (const QString &code : tableCodes()) {
        const QLocale locale(code);
        const QStringList keys = AppLocalization::tableKeys(code);
        EXPECT_FALSE(keys.isEmpty()) << "no table for " << code.toStdString();
        for (const QString &key : keys) {
            EXPECT_TRUE(english.contains(key))
                << code.toStdString() << " has a key English lacks: " << key.toStdString();
            const QString text = AppLocalization::string(key, locale);
            const QString englishText = AppLocalization::string(key, QLocale(QStringLiteral("en_US")));
            EXPECT_EQ(placeholders(text), placeholders(englishText)) << code.toStdString() << " " << key.toStdString();
            EXPECT_FALSE(text.trimmed().isEmpty()) << code.toStdString() << " " << key.toStdString();
        }
    }
}

// Japanese sets no space between a placeholder or a Japanese word and the particle after it
// ("%@に展開しました", not "%@ に展開しました"); a Latin word keeps its space ("PDF を結合").
TEST(LocalizationCoverage, JapaneseParticlesFollowPlaceholdersAndWordsWithoutASpace)
{
    static const QRegularExpression straySpace(QStringLiteral(
        R"re((?:%(?:\d+\$)?(?:hh|h|ll|l|q|z)?\d*(?:\.\d+)?[@sdiuxXocfFeEgGCM]|[\x{3040}-\x{30ff}\x{3400}-\x{9fff}])[ \x{3000}]+(?:から|まで|より|を|に|が|で|の|は|へ|と|も|や))re"));
    const QString code = QStringLiteral("ja");
    const QLocale locale(code);
    for (const QString &key : AppLocalization::tableKeys(code)) {
        QStringList texts = AppLocalization::pluralForms(code, key).values();
        texts << AppLocalization::string(key, locale);
        for (const QString &text : texts)
            EXPECT_FALSE(straySpace.match(text).hasMatch()) << key.toStdString() << ": " << text.toStdString();
    }
}

// A percentage a table writes around a number reads as the language writes one (PercentText):
// "45%", "45 %" with a no-break space, or "%45", the same as the numbers the code writes beside it;
// and a unit of bytes after a number is the language's own symbol (ByteCountFormatter).
TEST(LocalizationCoverage, PercentagesAndByteUnitsAreWrittenAsTheLanguageWritesThem)
{
    static const QRegularExpression percent(QStringLiteral(R"re(%%%(lld|d)|%(lld|d)[ \x{00A0}\x{202F}]?%%)re"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression unit(
        QStringLiteral(R"re(%(?:\.\d)?(?:lld|d|f|@)[ \x{00A0}](KB|MB|GB|TB|Ko|Mo|Go|To|КБ|МБ|ГБ|ТБ)(?!\w))re"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QStringList international {
        QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB"), QStringLiteral("TB")};
    static const QStringList others {QStringLiteral("Ko"), QStringLiteral("Mo"), QStringLiteral("Go"),
        QStringLiteral("To"), QStringLiteral("КБ"), QStringLiteral("МБ"), QStringLiteral("ГБ"), QStringLiteral("ТБ")};
    for (const QString &code : tableCodes()) {
        const QLocale locale(code);
        QString sign = PercentText::withSign(QStringLiteral("N"), locale);
        sign.replace(locale.percent(), QStringLiteral("%%"));
        for (const QString &key : AppLocalization::tableKeys(code)) {
            QStringList texts = AppLocalization::pluralForms(code, key).values();
            if (texts.isEmpty())
                texts << AppLocalization::string(key, locale);
            for (const QString &text : std::as_const(texts)) {
                for (const auto &match : percent.globalMatch(text)) {
                    QString expected = sign;
                    expected.replace(QLatin1Char('N'), QLatin1Char('%') + match.captured(1) + match.captured(2));
                    EXPECT_EQ(match.captured(0), expected) << code.toStdString() << " " << key.toStdString();
                }
                for (const auto &match : unit.globalMatch(text)) {
                    const QString written = match.captured(1);
                    const qsizetype power = international.contains(written) ? international.indexOf(written)
                                                                            : others.indexOf(written) % 4;
                    EXPECT_EQ(written, ByteCountFormatter::unitSymbol(int(power), locale))
                        << code.toStdString() << " " << key.toStdString();
                }
            }
        }
    }
}

// The desktop's file manager is the file manager: no Chinese text sends the user to another
// system's (the system tweaks name that one's settings, and only those).
TEST(LocalizationCoverage, TheFileManagerIsCalledTheFileManager)
{
    for (const QString &code : QStringList {QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")}) {
        const QLocale locale(code);
        for (const QString &key : AppLocalization::tableKeys(code)) {
            if (key == QStringLiteral("访达 (Finder)"))
                continue;
            const QString text = AppLocalization::string(key, locale);
            EXPECT_FALSE(text.contains(QStringLiteral("访达")) || text.contains(QStringLiteral("Finder")))
                << code.toStdString() << " " << key.toStdString() << ": " << text.toStdString();
        }
    }
}

// A percentage the code writes goes through PercentText, as the tables' do: no percent sign is
// appended by hand ("52%" beside the German "81 %").
TEST(LocalizationCoverage, TheCodeWritesNoPercentSignByHand)
{
    static const QRegularExpression byHand(QStringLiteral(R"re(QLatin1Char\('%'\)|u'%'|"%1%"|"%1 %")re"));
    // The format reader and the desktop entries' field codes read percent signs; they write none.
    const QStringList readers {QStringLiteral("core/localization/AppLocalization.cpp"),
        QStringLiteral("platform/desktop/DesktopEntry.cpp"), QStringLiteral("platform/format/PercentText.cpp")};
    const QString root = qEnvironmentVariable("ORVANTA_SOURCE_DIR") + QStringLiteral("/src/");
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (readers.contains(path.mid(root.size())))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(byHand.match(QString::fromUtf8(file.readAll())).hasMatch()) << path.mid(root.size()).toStdString();
    }
}
