// List dates in the abbreviated style of each language.
#include <QDateTime>

#include <gtest/gtest.h>

#include "platform/format/DateFormatter.h"

TEST(DateFormatter, WritesTheAbbreviatedDateAndShortTimeOfEachLanguage)
{
    struct Case
    {
        const char *tag;
        const char *date;
        const char *time;
    };
    const Case cases[] = {
        {"en", "Mar 9, 2024", "2:05\u202fPM"},
        {"de", "9. März 2024", "14:05"},
        {"fr", "9 mars 2024", "14:05"},
        {"zh-Hans", "2024年3月9日", "14:05"},
        {"zh-Hant", "2024年3月9日", "下午2:05"},
        {"ja", "2024年3月9日", "14:05"},
        {"ru", "9 мар. 2024", "14:05"},
        {"pt-BR", "9 de mar. de 2024", "14:05"},
    };
    const QDateTime date(QDate(2024, 3, 9), QTime(14, 5), Qt::LocalTime);
    for (const Case &c : cases) {
        const QString text = DateFormatter::abbreviatedDateShortTime(date, QLatin1String(c.tag));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.date))) << c.tag << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.time))) << c.tag << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("/24"))) << c.tag << ": " << text.toStdString();
    }
}

TEST(DateFormatter, WritesTheNumericDateAndTimeWithSecondsOfEachLanguage)
{
    const struct
    {
        const char *tag;
        const char *date;
        const char *time;
    } cases[] = {
        {"en", "3/9/2024", "2:05:07\u202fPM"},
        {"de", "9.3.2024", "14:05:07"},
        {"zh-Hans", "2024/3/9", "14:05:07"},
        {"ja", "2024/3/9", "14:05:07"},
    };
    const QDateTime date(QDate(2024, 3, 9), QTime(14, 5, 7), Qt::LocalTime);
    for (const auto &c : cases) {
        const QString text = DateFormatter::numericDateStandardTime(date, QLatin1String(c.tag));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.date))) << c.tag << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.time))) << c.tag << ": " << text.toStdString();
    }
}

TEST(DateFormatter, NoDateGivesNoText)
{
    EXPECT_TRUE(DateFormatter::abbreviatedDateShortTime(QDateTime(), QStringLiteral("en")).isEmpty());
}

TEST(DateFormatter, WritesMonthDayAndTimeWithoutYearInSystemLocaleNames)
{
    const struct
    {
        const char *locale;
        const char *expected;
    } cases[] = {
        {"en_US", "Mar 9, 2:05\u202fPM"},
        {"de_DE", "9. März, 14:05"},
        {"en-GB", "9 Mar, 14:05"},
    };
    const QDateTime date(QDate(2024, 3, 9), QTime(14, 5), Qt::LocalTime);
    for (const auto &c : cases)
        EXPECT_EQ(DateFormatter::abbreviatedMonthDayTime(date, QLatin1String(c.locale)), QString::fromUtf8(c.expected))
            << c.locale;
}
