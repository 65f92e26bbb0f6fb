#include "platform/photos/ScreenshotFileName.h"

#include <QRegularExpression>

#include <array>

namespace ScreenshotFileName {

std::optional<QDateTime> creationDate(const QString &fileName)
{
    // Each form captures year, month, day, hour, minute and second; a digit right after the
    // seconds makes it another name.
    static const std::array<QRegularExpression, 4> forms {
        QRegularExpression(QStringLiteral(R"(^Screenshot(?: from)? (\d{4})-(\d\d)-(\d\d) (\d\d)-(\d\d)-(\d\d)(?!\d))"),
            QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(^Screenshot_(\d{4})(\d\d)(\d\d)_(\d\d)(\d\d)(\d\d)(?!\d))"),
            QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(^Screenshot_(\d{4})-(\d\d)-(\d\d)_(\d\d)-(\d\d)-(\d\d)(?!\d))"),
            QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(^Screenshot_(\d{4})(\d\d)(\d\d)-(\d\d)(\d\d)(\d\d)(?!\d))"),
            QRegularExpression::CaseInsensitiveOption),
    };
    for (const QRegularExpression &form : forms) {
        const QRegularExpressionMatch match = form.match(fileName);
        if (!match.hasMatch())
            continue;
        const auto field = [&match](int group) { return match.capturedView(group).toInt(); };
        const QDate date(field(1), field(2), field(3));
        const QTime time(field(4), field(5), field(6));
        if (!date.isValid() || !time.isValid())
            return std::nullopt;
        const QDateTime local(date, time, Qt::LocalTime);
        if (!local.isValid())
            return std::nullopt;
        return local.toUTC();
    }
    return std::nullopt;
}

} // namespace ScreenshotFileName
