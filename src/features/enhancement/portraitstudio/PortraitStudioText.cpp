#include "features/enhancement/portraitstudio/PortraitStudioText.h"

#include <QLocale>

#include "core/localization/AppLocalization.h"
#include "platform/text/HanScriptTransform.h"

namespace PortraitStudioText {

namespace {

const QLocale &simplifiedChinese()
{
    static const QLocale locale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    return locale;
}

// The template of `key` for `code`, and the locale its numbers are written in.
QString templateFor(const QString &code, const QString &key)
{
    if (code == QLatin1String("zh-Hans"))
        return AppLocalization::string(key, simplifiedChinese());
    if (code == QLatin1String("zh-Hant")) {
        const QString simplified = AppLocalization::string(key, simplifiedChinese());
        return HanScriptTransform::simplifiedToTraditional(simplified).value_or(simplified);
    }
    return AppLocalization::string(key, QLocale(code));
}

} // namespace

QString text(const QString &key)
{
    return templateFor(AppLocalization::currentLanguageCode(), key);
}

QString format(const QString &key, const QVariantList &arguments)
{
    const QString code = AppLocalization::currentLanguageCode();
    return AppLocalization::substitute(templateFor(code, key), arguments, QLocale(code));
}

QString plural(const QString &key, qint64 count)
{
    const QString code = AppLocalization::currentLanguageCode();
    // Chinese has one form, drawn from the Simplified table as every text here.
    if (code.startsWith(QLatin1String("zh")))
        return format(key, {count});
    return AppLocalization::plural(key, count, {count}, QLocale(code));
}

} // namespace PortraitStudioText
