#include "features/documents/pdfpassword/PDFPasswordMode.h"

#include "core/localization/AppLocalization.h"

namespace PDFPasswordModes {

QList<PDFPasswordMode> allCases()
{
    return {PDFPasswordMode::protect, PDFPasswordMode::unlock};
}

QString rawValue(PDFPasswordMode mode)
{
    return mode == PDFPasswordMode::protect ? QStringLiteral("protect") : QStringLiteral("unlock");
}

QString title(PDFPasswordMode mode)
{
    return mode == PDFPasswordMode::protect ? AppLocalization::string(QStringLiteral("pdf-password.protect"))
                                            : AppLocalization::string(QStringLiteral("pdf-password.unlock"));
}

QString actionTitle(PDFPasswordMode mode)
{
    return mode == PDFPasswordMode::protect ? AppLocalization::string(QStringLiteral("pdf-password.protect-action"))
                                            : AppLocalization::string(QStringLiteral("pdf-password.unlock-action"));
}

QString actionSymbol(PDFPasswordMode mode)
{
    return mode == PDFPasswordMode::protect ? QStringLiteral("lock.fill") : QStringLiteral("lock.open.fill");
}

} // namespace PDFPasswordModes
