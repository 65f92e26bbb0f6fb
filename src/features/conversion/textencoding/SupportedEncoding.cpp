#include "features/conversion/textencoding/SupportedEncoding.h"

#include <QLocale>

#include "core/localization/AppLocalization.h"
#include "platform/text/TextCodec.h"

namespace SupportedEncodings {

QList<SupportedEncoding> allCases()
{
    return {SupportedEncoding::utf8, SupportedEncoding::gb18030, SupportedEncoding::big5, SupportedEncoding::shiftJIS,
        SupportedEncoding::eucKR, SupportedEncoding::windows1252, SupportedEncoding::utf16LE,
        SupportedEncoding::utf16BE};
}

namespace {

// The identities that carry Chinese are data of the Simplified Chinese table.
QString namedInTable(const char *key)
{
    return AppLocalization::string(
        QString::fromLatin1(key), QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
}

} // namespace

QString rawValue(SupportedEncoding encoding)
{
    switch (encoding) {
    case SupportedEncoding::utf8:
        return QStringLiteral("UTF-8");
    case SupportedEncoding::gb18030:
        return namedInTable("text-encoding.name.gb18030");
    case SupportedEncoding::big5:
        return namedInTable("text-encoding.name.big5");
    case SupportedEncoding::shiftJIS:
        return namedInTable("text-encoding.name.shift-jis");
    case SupportedEncoding::eucKR:
        return namedInTable("text-encoding.name.euc-kr");
    case SupportedEncoding::windows1252:
        return namedInTable("text-encoding.name.windows-1252");
    case SupportedEncoding::utf16LE:
        return QStringLiteral("UTF-16 LE");
    case SupportedEncoding::utf16BE:
        return QStringLiteral("UTF-16 BE");
    }
    return {};
}

QString title(SupportedEncoding encoding)
{
    switch (encoding) {
    case SupportedEncoding::gb18030:
        return AppLocalization::string("text-encoding.name.gb18030");
    case SupportedEncoding::big5:
        return AppLocalization::string("text-encoding.name.big5");
    case SupportedEncoding::shiftJIS:
        return AppLocalization::string("text-encoding.name.shift-jis");
    case SupportedEncoding::eucKR:
        return AppLocalization::string("text-encoding.name.euc-kr");
    case SupportedEncoding::windows1252:
        return AppLocalization::string("text-encoding.name.windows-1252");
    case SupportedEncoding::utf8:
    case SupportedEncoding::utf16LE:
    case SupportedEncoding::utf16BE:
        break;
    }
    return rawValue(encoding);
}

std::optional<SupportedEncoding> fromRawValue(const QString &value)
{
    for (const SupportedEncoding encoding : allCases()) {
        if (rawValue(encoding) == value)
            return encoding;
    }
    return std::nullopt;
}

const char *codecName(SupportedEncoding encoding)
{
    switch (encoding) {
    case SupportedEncoding::utf8:
        return "UTF-8";
    case SupportedEncoding::gb18030:
        return "gb18030";
    case SupportedEncoding::big5:
        return "Big5";
    case SupportedEncoding::shiftJIS:
        return "Shift_JIS";
    case SupportedEncoding::eucKR:
        return "EUC-KR";
    case SupportedEncoding::windows1252:
        return TextCodec::windows1252;
    case SupportedEncoding::utf16LE:
        return "UTF-16LE";
    case SupportedEncoding::utf16BE:
        return "UTF-16BE";
    }
    return "UTF-8";
}

} // namespace SupportedEncodings
