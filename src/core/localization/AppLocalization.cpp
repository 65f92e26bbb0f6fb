/*
 * Turns a text key into finished interface text. The stored language choice or a given locale is
 * reduced to a table code, and that code's JSON resource is read once and cached behind a mutex.
 * Plural lookups first choose a category from the count and take that form; plain lookups go
 * straight to the text. Formatted texts then pass through a small printf-style parser that
 * converts QVariant arguments. The stored choice is read anew when a lookup needs it, so a changed
 * language takes effect without clearing the cache.
 */
#include "core/localization/AppLocalization.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <cmath>
#include <memory>

#include "core/localization/AppLanguage.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/settings/Settings.h"

namespace AppLocalization {

namespace {

// Sizes below a kilobyte name their unit in the language of the locale they are written in.
const bool byteWordsInstalled = [] {
    // This runs during static initialisation and only registers the callback; no table is loaded
    // until a size is actually written.
    ByteCountFormatter::setByteWords([](qint64 byteCount, const QLocale &locale) {
        return AppLocalization::plural(QStringLiteral("common.byte-count.format"), byteCount, {byteCount}, locale);
    });
    return true;
}();

// One language's table: plain texts, and the forms of the entries that vary by count.
// A plural entry's "other" form also stands in `strings`, so a plain lookup finds it.
struct LanguageTable
{
    Table strings;
    QHash<QString, Table> plurals;
};

LanguageTable loadTable(const QString &code)
{
    LanguageTable table;
    QFile file(QStringLiteral(":/i18n/%1.json").arg(code));
    // A missing resource gives an empty table, as does text that is not a JSON object. Lookups
    // then find no key and move on to English.
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    table.strings.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isObject()) {
            table.strings.insert(it.key(), it.value().toString());
            continue;
        }
        const QJsonObject formsObject = it.value().toObject();
        Table forms;
        for (auto form = formsObject.begin(); form != formsObject.end(); ++form)
            forms.insert(form.key(), form.value().toString());
        table.strings.insert(it.key(), forms.value(QStringLiteral("other")));
        table.plurals.insert(it.key(), forms);
    }
    return table;
}

// Tables are loaded once per code and kept for the run; the lock is held across
// find-or-load so two threads asking for a new code load it once.
const LanguageTable &table(const QString &code)
{
    static QMutex lock;
    static QHash<QString, std::shared_ptr<const LanguageTable>> cache;
    QMutexLocker locker(&lock);
    auto it = cache.constFind(code);
    if (it == cache.constEnd())
        it = cache.insert(code, std::make_shared<const LanguageTable>(loadTable(code)));
    // The reference outlives the lock safely because entries are never removed and the table sits
    // behind a shared pointer, so a growing hash moves the pointer and not the table.
    return **it;
}

// The form of a plural entry for `category`, else its "other" form.
std::optional<QString> pluralForm(const LanguageTable &table, const QString &key, PluralCategory category)
{
    // A plain entry and an absent key both give nothing here; the caller has to tell them apart.
    const auto entry = table.plurals.constFind(key);
    if (entry == table.plurals.constEnd())
        return std::nullopt;
    if (auto form = entry->constFind(pluralCategoryName(category)); form != entry->constEnd())
        return *form;
    if (auto form = entry->constFind(QStringLiteral("other")); form != entry->constEnd())
        return *form;
    return std::nullopt;
}

QString storedLanguage()
{
    return Settings::standard().string(languageSettingKey, QStringLiteral("system"));
}

// Codes matched by prefix, in the order the rules test them.
struct PrefixRule
{
    const char *prefix;
    const char *code;
};

// English has no row: the tag walk tests it separately, and the locale overload returns it when no
// rule matches. The "zh" row means simplified, so traditional Chinese has to be ruled out before
// these rules run.
constexpr std::array<PrefixRule, 12> prefixRules {{
    {"zh", "zh-Hans"},
    {"ja", "ja"},
    {"ko", "ko"},
    {"de", "de"},
    {"fr", "fr"},
    {"es", "es"},
    {"pt", "pt-BR"},
    {"it", "it"},
    {"ru", "ru"},
    {"id", "id"},
    {"vi", "vi"},
    {"tr", "tr"},
}};

bool namesTraditionalChinese(const QString &text)
{
    for (const char *marker : {"Hant", "TW", "HK", "MO"}) {
        // The marker may stand anywhere, which covers "zh-Hant", "zh_TW" and "zh-Hant-HK" alike.
        if (text.contains(QLatin1String(marker), Qt::CaseSensitive))
            return true;
    }
    return false;
}

} // namespace

QString languageCode(const QStringList &preferredLanguages)
{
    // The first tag that a rule recognises decides, and unknown ones are passed over: "nl-NL",
    // "de-DE" gives "de".
    for (const QString &tag : preferredLanguages) {
        if (namesTraditionalChinese(tag))
            return QStringLiteral("zh-Hant");
        if (tag.startsWith(QLatin1String("zh")))
            return QStringLiteral("zh-Hans");
        // English must end the walk here. Otherwise the preferences "en-US", "fr-FR" would pass
        // over the first tag and give "fr".
        if (tag.startsWith(QLatin1String("en")))
            return QStringLiteral("en");
        for (const PrefixRule &rule : prefixRules) {
            if (tag.startsWith(QLatin1String(rule.prefix)))
                return QLatin1String(rule.code);
        }
    }
    return QStringLiteral("en");
}

QString languageCode(const QString &identifier, const QString &language, const QString &script)
{
    if (namesTraditionalChinese(identifier) || script == QLatin1String("Hant"))
        return QStringLiteral("zh-Hant");
    for (const PrefixRule &rule : prefixRules) {
        const QLatin1String prefix(rule.prefix);
        // An empty language code is left out of the comparison, and the identifier's prefix can
        // still decide: "pt_PT" gives "pt-BR".
        if ((!language.isEmpty() && language == prefix) || identifier.startsWith(prefix))
            return QLatin1String(rule.code);
    }
    return QStringLiteral("en");
}

QString languageCode(const QLocale &locale)
{
    // These two values name no real language, so the code stays empty; the C locale then matches
    // no rule and ends up as English.
    const QString language = locale.language() == QLocale::AnyLanguage || locale.language() == QLocale::C
        ? QString()
        : QLocale::languageToCode(locale.language());
    QString script;
    // QLocale's name holds language and territory but not the script, so the script is passed on
    // separately.
    if (locale.script() == QLocale::TraditionalHanScript)
        script = QStringLiteral("Hant");
    else if (locale.script() == QLocale::SimplifiedHanScript)
        script = QStringLiteral("Hans");
    return languageCode(locale.name(), language, script);
}

QString currentLanguageCode()
{
    // A stored value that matches no known code is treated like "system".
    const auto language = AppLanguages::fromRawValue(storedLanguage());
    if (language && *language != AppLanguage::system)
        return AppLanguages::rawValue(*language);
    return languageCode(QLocale::system().uiLanguages());
}

void loadInBackground()
{
    // The setting is read here, on the calling thread; the pool task receives only the copied code
    // and touches nothing but the locked table cache.
    const QString code = currentLanguageCode();
    BackgroundCall::detach([code] {
        table(code);
        table(QStringLiteral("en"));
    });
}

QLocale selectedLocale()
{
    const auto language = AppLanguages::fromRawValue(storedLanguage());
    if (language && *language != AppLanguage::system)
        return QLocale(AppLanguages::rawValue(*language));
    return QLocale::system();
}

QString string(const QString &key, const std::optional<QLocale> &locale)
{
    const QString code = locale ? languageCode(*locale) : currentLanguageCode();
    // Both tables are fetched before resolve runs, so English is loaded even when the chosen table
    // has the key.
    return resolve(key, table(code).strings, table(QStringLiteral("en")).strings);
}

QString resolve(const QString &key, const Table &chosen, const Table &english)
{
    // Presence decides, not content: an entry with empty text still wins over English.
    if (auto it = chosen.constFind(key); it != chosen.constEnd())
        return *it;
    if (auto it = english.constFind(key); it != english.constEnd())
        return *it;
    return key;
}

QString format(const QString &key, const QVariantList &arguments, const std::optional<QLocale> &locale)
{
    // One locale picks both the table and the decimal separator, so text and numbers agree. The
    // argument of value_or is evaluated even when a locale was passed, so the setting is read on
    // every call.
    const QLocale effective = locale.value_or(selectedLocale());
    return substitute(string(key, effective), arguments, effective);
}

QString plural(const QString &key, qint64 count, const QVariantList &arguments, const std::optional<QLocale> &locale)
{
    const QLocale effective = locale.value_or(selectedLocale());
    const QString code = languageCode(effective);
    const QString english = QStringLiteral("en");
    std::optional<QString> text = pluralForm(table(code), key, pluralCategory(code, count));
    // English forms are used only when the chosen table lacks the key altogether. A plain entry in
    // the chosen language must win over an English plural, and the string lookup below picks it
    // up. The category is worked out again because English rules differ: 0 is "one" in French but
    // "other" in English.
    if (!text && !table(code).strings.contains(key))
        text = pluralForm(table(english), key, pluralCategory(english, count));
    if (!text)
        text = string(key, effective);
    return substitute(*text, arguments.isEmpty() ? QVariantList {count} : arguments, effective);
}

PluralCategory pluralCategory(const QString &code, qint64 count)
{
    // The negation is done in unsigned arithmetic, because the smallest qint64 has no positive
    // counterpart and would overflow.
    const quint64 n = count < 0 ? 0 - quint64(count) : quint64(count);
    if (code == QLatin1String("ru")) {
        // Russian goes by the last digit, except for the teens: 1 and 21 are "one", 2 and 22 are
        // "few", while 5, 11, 12 and 111 are "many".
        const quint64 last = n % 10;
        const quint64 lastTwo = n % 100;
        if (last == 1 && lastTwo != 11)
            return PluralCategory::one;
        if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
            return PluralCategory::few;
        return PluralCategory::many;
    }
    // French and Brazilian Portuguese count 0 as singular.
    if (code == QLatin1String("fr") || code == QLatin1String("pt-BR"))
        return n <= 1 ? PluralCategory::one : PluralCategory::other;
    for (const char *withSingular : {"en", "de", "es", "it", "tr"}) {
        if (code == QLatin1String(withSingular))
            return n == 1 ? PluralCategory::one : PluralCategory::other;
    }
    // Chinese, Japanese, Korean, Vietnamese and Indonesian have one form.
    return PluralCategory::other;
}

QString pluralCategoryName(PluralCategory category)
{
    switch (category) {
    case PluralCategory::one:
        return QStringLiteral("one");
    case PluralCategory::few:
        return QStringLiteral("few");
    case PluralCategory::many:
        return QStringLiteral("many");
    case PluralCategory::other:
        // Leaves the switch for the shared return, so a value outside the enumeration is also
        // named "other".
        break;
    }
    return QStringLiteral("other");
}

QList<PluralCategory> pluralCategories(const QString &code)
{
    // Whole numbers up to a hundred show every category a rule above can give.
    QList<PluralCategory> categories {PluralCategory::other};
    // The Russian rule looks only at the last two digits, so this range covers it: "ru" gives
    // other, many, one, few, in order of first appearance.
    for (qint64 n = 0; n <= 100; ++n) {
        const PluralCategory category = pluralCategory(code, n);
        if (!categories.contains(category))
            categories.append(category);
    }
    return categories;
}

QStringList tableKeys(const QString &code)
{
    return table(code).strings.keys();
}

QHash<QString, QString> pluralForms(const QString &code, const QString &key)
{
    return table(code).plurals.value(key);
}

namespace {

// The parsed flags, width and precision of one placeholder. A width or precision of -1 means none
// was written, which keeps an explicit precision of 0 distinct.
struct Placeholder
{
    bool leftAlign = false;
    bool plus = false;
    bool space = false;
    bool zeroPad = false;
    bool alternate = false;
    int width = -1;
    int precision = -1;
};

QString pad(QString text, const Placeholder &placeholder, bool numeric)
{
    // Width is a minimum: longer text is returned whole, never cut.
    if (placeholder.width < 0 || text.size() >= placeholder.width)
        return text;
    const qsizetype fill = placeholder.width - text.size();
    // Left alignment is tested first, so it overrides zero padding; zeros on the right would
    // change the number.
    if (placeholder.leftAlign)
        return text + QString(fill, QLatin1Char(' '));
    if (placeholder.zeroPad && numeric) {
        qsizetype signEnd = 0;
        if (!text.isEmpty()
            && (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+') || text[0] == QLatin1Char(' ')))
            signEnd = 1;
        // Zeros go between sign and digits: "-5" at width 4 becomes "-005", not "00-5".
        text.insert(signEnd, QString(fill, QLatin1Char('0')));
        return text;
    }
    return QString(fill, QLatin1Char(' ')) + text;
}

// Expects digits without a sign. A minus always shows, and the plus flag takes precedence over the
// space flag.
QString signed_(const QString &digits, bool negative, const Placeholder &placeholder)
{
    if (negative)
        return QLatin1Char('-') + digits;
    if (placeholder.plus)
        return QLatin1Char('+') + digits;
    if (placeholder.space)
        return QLatin1Char(' ') + digits;
    return digits;
}

QString formatOne(QChar conversion, const Placeholder &placeholder, const QVariant &argument, const QLocale &locale)
{
    switch (conversion.unicode()) {
    case '@':
    case 's': {
        QString text = argument.toString();
        // Precision shortens only %s; %@ keeps its full text.
        if (placeholder.precision >= 0 && conversion == QLatin1Char('s'))
            text.truncate(placeholder.precision);
        return pad(text, placeholder, false);
    }
    case 'd':
    case 'i': {
        const qlonglong value = argument.toLongLong();
        // The magnitude is taken as unsigned, so the smallest qlonglong also prints correctly. The
        // sign is added afterwards, which lets padding find it at the front.
        const QString digits = QString::number(value < 0 ? -static_cast<qulonglong>(value) : qulonglong(value));
        return pad(signed_(digits, value < 0, placeholder), placeholder, true);
    }
    case 'u':
        return pad(QString::number(argument.toULongLong()), placeholder, true);
    case 'x':
    case 'X':
    case 'o': {
        const int base = conversion == QLatin1Char('o') ? 8 : 16;
        QString digits = QString::number(argument.toULongLong(), base);
        if (conversion == QLatin1Char('X'))
            digits = digits.toUpper();
        return pad(digits, placeholder, true);
    }
    case 'c':
        // A string argument gives its first character; other types are read as the number of a
        // UTF-16 code unit.
        return pad(argument.typeId() == QMetaType::QString ? argument.toString().left(1)
                                                           : QString(QChar(char16_t(argument.toUInt()))),
            placeholder, false);
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G': {
        const double value = argument.toDouble();
        const char qtFormat = char(conversion.toLower().toLatin1());
        // Only the magnitude is formatted, since signed_ adds the sign. Without a written
        // precision, six is used as in printf.
        QString digits
            = QString::number(std::abs(value), qtFormat, placeholder.precision < 0 ? 6 : placeholder.precision);
        if (conversion.isUpper())
            digits = digits.toUpper();
        // Replaced after upper-casing, so the locale's separator is inserted as it is: 3.14159
        // with %.2f under a German locale gives "3,14".
        digits.replace(QLatin1Char('.'), locale.decimalPoint());
        // Excluding zero keeps negative zero from showing a minus.
        return pad(signed_(digits, std::signbit(value) && value != 0.0, placeholder), placeholder, true);
    }
    default:
        // Not reached from substitute, which lets through only letters handled above. A new
        // conversion has to be added both here and to its list.
        return {};
    }
}

} // namespace

// Scans left to right: i marks the first character not yet handled, and j looks ahead through the
// current placeholder. With the arguments 5 and "x", "%2$@ of %1$lld" becomes "x of 5".
QString substitute(const QString &formatText, const QVariantList &arguments, const QLocale &locale)
{
    QString out;
    out.reserve(formatText.size() + 16);
    // Counts only placeholders without a position; positional ones leave it unchanged.
    qsizetype next = 0;
    const qsizetype n = formatText.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = formatText[i];
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        if (j < n && formatText[j] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i = j + 1;
            continue;
        }
        // Optional position "n$".
        qsizetype position = -1;
        {
            // A separate cursor tries the digits, and j moves only once a "$" follows. In "%05d"
            // there is none, so the same digits are read again as zero flag and width 5, and 42
            // prints as "00042".
            qsizetype k = j;
            int value = 0;
            // The bound ends the loop long before value could overflow an int.
            while (k < n && formatText[k].isDigit() && value < 100000)
                value = value * 10 + formatText[k++].digitValue();
            if (k > j && k < n && formatText[k] == QLatin1Char('$') && value > 0) {
                position = value - 1;
                j = k + 1;
            }
        }
        Placeholder placeholder;
        for (; j < n; ++j) {
            const QChar f = formatText[j];
            if (f == QLatin1Char('-'))
                placeholder.leftAlign = true;
            else if (f == QLatin1Char('+'))
                placeholder.plus = true;
            else if (f == QLatin1Char(' '))
                placeholder.space = true;
            else if (f == QLatin1Char('0'))
                placeholder.zeroPad = true;
            else if (f == QLatin1Char('#'))
                placeholder.alternate = true;
            else
                break;
        }
        // Reads a run of digits at j and leaves the target untouched when there is none, so the
        // defaults set beforehand survive.
        auto readNumber = [&](int &target) {
            int value = 0;
            bool any = false;
            while (j < n && formatText[j].isDigit() && value < 10000) {
                value = value * 10 + formatText[j++].digitValue();
                any = true;
            }
            if (any)
                target = value;
        };
        readNumber(placeholder.width);
        if (j < n && formatText[j] == QLatin1Char('.')) {
            ++j;
            // A dot without digits means precision 0, so this is set before the optional number is
            // read.
            placeholder.precision = 0;
            readNumber(placeholder.precision);
        }
        // Length modifiers are skipped because the QVariant carries its own type: %d and %lld
        // convert alike.
        while (j < n && QStringView(u"hlqLzjt").contains(formatText[j]))
            ++j;
        if (j >= n || !QStringView(u"@sdiuxXocfFeEgG").contains(formatText[j])) {
            // Not a conversion we know: keep the text as written.
            out += formatText.mid(i, j - i);
            // The character at j was not copied and is scanned next as ordinary text. Since j is
            // at least i + 1, the loop still advances.
            i = j;
            continue;
        }
        const qsizetype index = position >= 0 ? position : next++;
        // A missing argument becomes an invalid QVariant, so %@ yields nothing and %d yields "0".
        // Surplus arguments are ignored.
        const QVariant argument = index < arguments.size() ? arguments.at(index) : QVariant();
        out += formatOne(formatText[j], placeholder, argument, locale);
        i = j + 1;
    }
    return out;
}

} // namespace AppLocalization
