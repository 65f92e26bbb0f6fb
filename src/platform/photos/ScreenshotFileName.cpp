#include "platform/photos/ScreenshotFileName.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace ScreenshotFileName {

namespace {

// The words screenshot tools begin their file names with, in the desktops' languages, longest
// first where one begins another: a stored format of the files read, matched and never shown,
// so they are no interface texts and have no table entries.
const QStringList &leadingWords()
{
    static const QStringList words {
        QStringLiteral("Screenshot"),
        QStringLiteral("Screen Shot"),
        QStringLiteral("Bildschirmfoto"),
        QStringLiteral("Capture d’écran"),
        QStringLiteral("Capture d'écran"),
        QStringLiteral("Captura de pantalla"),
        QStringLiteral("Captura de tela"),
        QStringLiteral("Captura"),
        QStringLiteral("Schermata"),
        QStringLiteral("Istantanea"),
        QStringLiteral("Снимок экрана"),
        QStringLiteral("Скриншот"),
        QStringLiteral("スクリーンショット"),
        QStringLiteral("스크린샷"),
        QStringLiteral("屏幕截图"),
        QStringLiteral("螢幕擷圖"),
        QStringLiteral("螢幕截圖"),
        QStringLiteral("截屏"),
        QStringLiteral("截图"),
        QStringLiteral("Ekran görüntüsü"),
        QStringLiteral("Tangkapan layar"),
        QStringLiteral("Ảnh chụp màn hình"),
    };
    return words;
}

// The leading word, then at most one short word such as "from", "vom", "du" or "от", then the
// moment in one of the tools' forms. Each form captures year, month, day, hour, minute and
// second, and the macOS form an AM or PM after them; a digit right after the seconds makes it
// another name.
const std::array<QRegularExpression, 6> &forms()
{
    static const std::array<QRegularExpression, 6> made = [] {
        QStringList escaped;
        for (const QString &word : leadingWords())
            escaped << QRegularExpression::escape(word);
        const QString lead = QStringLiteral(R"(^(?:%1)(?:[ ,]+\p{L}{1,6})?)").arg(escaped.join(u'|'));
        const auto form = [&lead](const char *moment) {
            return QRegularExpression(lead + QString::fromLatin1(moment),
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        };
        return std::array<QRegularExpression, 6> {
            // GNOME
            form(R"([ ,]+(\d{4})-(\d\d)-(\d\d) (\d\d)-(\d\d)-(\d\d)(?!\d))"),
            // KDE Spectacle
            form(R"(_(\d{4})(\d\d)(\d\d)_(\d\d)(\d\d)(\d\d)(?!\d))"),
            // Xfce
            form(R"(_(\d{4})-(\d\d)-(\d\d)_(\d\d)-(\d\d)-(\d\d)(?!\d))"),
            // Android
            form(R"(_(\d{4})(\d\d)(\d\d)-(\d\d)(\d\d)(\d\d)(?!\d))"),
            // Windows' snipping tool
            form(R"( (\d{4})-(\d\d)-(\d\d) (\d\d)(\d\d)(\d\d)(?!\d))"),
            // macOS, "at" or its word between the date and the time ("截屏2024-01-05 10.00.00" has none)
            form(R"( ?(\d{4})-(\d\d)-(\d\d)(?: \p{L}{1,4})? (\d{1,2})\.(\d\d)\.(\d\d)(?!\d)(?: ?([AP]M))?)"),
        };
    }();
    return made;
}

} // namespace

bool isScreenshotName(const QString &fileName)
{
    for (const QRegularExpression &form : forms())
        if (form.match(fileName).hasMatch())
            return true;
    return false;
}

std::optional<QDateTime> creationDate(const QString &fileName)
{
    for (const QRegularExpression &form : forms()) {
        const QRegularExpressionMatch match = form.match(fileName);
        if (!match.hasMatch())
            continue;
        const auto field = [&match](int group) { return match.capturedView(group).toInt(); };
        const QDate date(field(1), field(2), field(3));
        int hour = field(4);
        if (const QStringView half = match.capturedView(7); !half.isEmpty()) {
            if (hour < 1 || hour > 12)
                return std::nullopt;
            hour = hour % 12 + (half.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0 ? 12 : 0);
        }
        const QTime time(hour, field(5), field(6));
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
