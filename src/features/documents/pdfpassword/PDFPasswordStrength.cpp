#include "features/documents/pdfpassword/PDFPasswordStrength.h"

#include <QStringView>
#include <QTextBoundaryFinder>

#include "core/localization/AppLocalization.h"
#include "core/services/pdf/PDFPasswordService.h"

namespace {

bool isLetterOrMark(QChar::Category category)
{
    return (category >= QChar::Mark_NonSpacing && category <= QChar::Mark_Enclosing)
        || (category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other);
}

bool isPunctuationOrSymbol(QChar::Category category)
{
    return (category >= QChar::Punctuation_Connector && category <= QChar::Punctuation_Other)
        || (category >= QChar::Symbol_Math && category <= QChar::Symbol_Other);
}

} // namespace

int PDFPasswordStrength::perceivedLength(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

PDFPasswordStrength PDFPasswordStrength::evaluate(const QString &password)
{
    const QString trimmed = PDFPasswordService::trimmedPassword(password);
    if (trimmed.isEmpty())
        return {Level::none, 0, QColor(142, 142, 147), 0.0};

    bool hasDigit = false;
    bool hasLetter = false;
    bool hasSymbol = false;
    for (const char32_t codePoint : QStringView(trimmed).toUcs4()) {
        const QChar::Category category = QChar::category(codePoint);
        hasDigit = hasDigit || category == QChar::Number_DecimalDigit;
        hasLetter = hasLetter || isLetterOrMark(category);
        hasSymbol = hasSymbol || isPunctuationOrSymbol(category);
    }

    const int length = perceivedLength(trimmed);
    int score = 0;
    score += length >= 6 ? 1 : 0;
    score += length >= 10 ? 1 : 0;
    score += hasDigit && hasLetter ? 1 : 0;
    score += hasSymbol ? 1 : 0;

    switch (score) {
    case 0:
    case 1:
        return {Level::weak, score, QColor(255, 59, 48), 0.25};
    case 2:
        return {Level::fair, score, QColor::fromRgbF(0.82f, 0.45f, 0.05f), 0.5};
    case 3:
        return {Level::good, score, QColor(0, 122, 255), 0.75};
    default:
        return {Level::strong, score, QColor(52, 199, 89), 1.0};
    }
}

QString PDFPasswordStrength::title() const
{
    switch (level) {
    case Level::none:
        break;
    case Level::weak:
        return AppLocalization::string(QStringLiteral("较弱"));
    case Level::fair:
        return AppLocalization::string(QStringLiteral("一般"));
    case Level::good:
        return AppLocalization::string(QStringLiteral("良好"));
    case Level::strong:
        return AppLocalization::string(QStringLiteral("强韧"));
    }
    return AppLocalization::string(QStringLiteral("无"));
}
