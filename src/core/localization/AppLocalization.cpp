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
#include "platform/settings/Settings.h"

namespace AppLocalization {

namespace {

Table loadTable(const QString &code)
{
    Table table;
    QFile file(QStringLiteral(":/i18n/%1.json").arg(code));
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    table.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it)
        table.insert(it.key(), it.value().toString());
    return table;
}

// Tables are loaded once per code and kept for the run; the lock is held across
// find-or-load so two threads asking for a new code load it once.
const Table &table(const QString &code)
{
    static QMutex lock;
    static QHash<QString, std::shared_ptr<const Table>> cache;
    QMutexLocker locker(&lock);
    auto it = cache.constFind(code);
    if (it == cache.constEnd())
        it = cache.insert(code, std::make_shared<const Table>(loadTable(code)));
    return **it;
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

constexpr std::array<PrefixRule, 12> prefixRules{{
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
        if (text.contains(QLatin1String(marker), Qt::CaseSensitive))
            return true;
    }
    return false;
}

} // namespace

QString languageCode(const QStringList &preferredLanguages)
{
    for (const QString &tag : preferredLanguages) {
        if (namesTraditionalChinese(tag))
            return QStringLiteral("zh-Hant");
        if (tag.startsWith(QLatin1String("zh")))
            return QStringLiteral("zh-Hans");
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
        if ((!language.isEmpty() && language == prefix) || identifier.startsWith(prefix))
            return QLatin1String(rule.code);
    }
    return QStringLiteral("en");
}

QString languageCode(const QLocale &locale)
{
    const QString language = locale.language() == QLocale::AnyLanguage || locale.language() == QLocale::C
        ? QString()
        : QLocale::languageToCode(locale.language());
    QString script;
    if (locale.script() == QLocale::TraditionalHanScript)
        script = QStringLiteral("Hant");
    else if (locale.script() == QLocale::SimplifiedHanScript)
        script = QStringLiteral("Hans");
    return languageCode(locale.name(), language, script);
}

QString currentLanguageCode()
{
    const auto language = AppLanguages::fromRawValue(storedLanguage());
    if (language && *language != AppLanguage::system)
        return AppLanguages::rawValue(*language);
    return languageCode(QLocale::system().uiLanguages());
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
    return resolve(key, table(code), table(QStringLiteral("en")));
}

QString resolve(const QString &key, const Table &chosen, const Table &english)
{
    if (auto it = chosen.constFind(key); it != chosen.constEnd())
        return *it;
    if (auto it = english.constFind(key); it != english.constEnd())
        return *it;
    return key;
}

QString format(const QString &key, const QVariantList &arguments, const std::optional<QLocale> &locale)
{
    const QLocale effective = locale.value_or(selectedLocale());
    return substitute(string(key, effective), arguments, effective);
}

QStringList tableKeys(const QString &code)
{
    return table(code).keys();
}

namespace {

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
    if (placeholder.width < 0 || text.size() >= placeholder.width)
        return text;
    const qsizetype fill = placeholder.width - text.size();
    if (placeholder.leftAlign)
        return text + QString(fill, QLatin1Char(' '));
    if (placeholder.zeroPad && numeric) {
        qsizetype signEnd = 0;
        if (!text.isEmpty() && (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+') || text[0] == QLatin1Char(' ')))
            signEnd = 1;
        text.insert(signEnd, QString(fill, QLatin1Char('0')));
        return text;
    }
    return QString(fill, QLatin1Char(' ')) + text;
}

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
        if (placeholder.precision >= 0 && conversion == QLatin1Char('s'))
            text.truncate(placeholder.precision);
        return pad(text, placeholder, false);
    }
    case 'd':
    case 'i': {
        const qlonglong value = argument.toLongLong();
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
        QString digits = QString::number(std::abs(value), qtFormat, placeholder.precision < 0 ? 6 : placeholder.precision);
        if (conversion.isUpper())
            digits = digits.toUpper();
        digits.replace(QLatin1Char('.'), locale.decimalPoint());
        return pad(signed_(digits, std::signbit(value) && value != 0.0, placeholder), placeholder, true);
    }
    default:
        return {};
    }
}

} // namespace

QString substitute(const QString &formatText, const QVariantList &arguments, const QLocale &locale)
{
    QString out;
    out.reserve(formatText.size() + 16);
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
            qsizetype k = j;
            int value = 0;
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
            placeholder.precision = 0;
            readNumber(placeholder.precision);
        }
        while (j < n && QStringView(u"hlqLzjt").contains(formatText[j]))
            ++j;
        if (j >= n || !QStringView(u"@sdiuxXocfFeEgG").contains(formatText[j])) {
            // Not a conversion we know: keep the text as written.
            out += formatText.mid(i, j - i);
            i = j;
            continue;
        }
        const qsizetype index = position >= 0 ? position : next++;
        const QVariant argument = index < arguments.size() ? arguments.at(index) : QVariant();
        out += formatOne(formatText[j], placeholder, argument, locale);
        i = j + 1;
    }
    return out;
}

} // namespace AppLocalization
