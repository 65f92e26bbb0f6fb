#include <gtest/gtest.h>

#include <QTimeZone>

#include "platform/format/CalendarSystem.h"
#include "platform/image/DeviceGrayRaster.h"

TEST(DeviceGrayRasterTest, GreyStaysItselfAndAlphaFallsOnBlack)
{
    const struct
    {
        QColor colour;
        QImage::Format format;
        int expected;
    } cases[] = {
        {QColor(0, 0, 0), QImage::Format_RGB32, 0},
        {QColor(6, 6, 6), QImage::Format_RGB32, 6},
        {QColor(249, 249, 249), QImage::Format_RGB32, 249},
        {QColor(255, 255, 255), QImage::Format_RGB32, 255},
        {QColor(255, 0, 0), QImage::Format_RGB32, 77},
        {QColor(0, 255, 0), QImage::Format_RGB32, 149},
        {QColor(0, 0, 255), QImage::Format_RGB32, 29},
        {QColor(255, 255, 255, 0), QImage::Format_ARGB32, 0},
        {QColor(255, 255, 255, 128), QImage::Format_ARGB32, 128},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.colour.name(QColor::HexArgb).toStdString());
        QImage image(7, 3, c.format);
        image.fill(c.colour);
        const auto raster = DeviceGrayRaster::draw(image, QSize(64, 64));
        ASSERT_TRUE(raster.has_value());
        ASSERT_EQ(raster->size(), 4096U);
        EXPECT_EQ(std::count(raster->cbegin(), raster->cend(), std::uint8_t(c.expected)), 4096);
    }
    EXPECT_FALSE(DeviceGrayRaster::draw(QImage(), QSize(64, 64)).has_value());
    EXPECT_FALSE(DeviceGrayRaster::draw(QImage(4, 4, QImage::Format_RGB32), QSize(0, 8)).has_value());
}

TEST(DeviceGrayRasterTest, StretchesWithoutKeepingTheAspect)
{
    // Left half black, right half white: the raster keeps the halves whatever the shape.
    QImage image(40, 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < 10; ++y)
        for (int x = 20; x < 40; ++x)
            image.setPixel(x, y, qRgb(255, 255, 255));
    const auto raster = DeviceGrayRaster::draw(image, QSize(9, 8));
    ASSERT_TRUE(raster.has_value());
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ((*raster)[std::size_t(y * 9)], 0);
        EXPECT_EQ((*raster)[std::size_t(y * 9 + 8)], 255);
    }
}

TEST(CalendarSystemTest, MonthStartsInTheCalendarsTimeZone)
{
    const auto utc
        = [](int y, int m, int d, int h) { return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::utc()); };
    const CalendarSystem utcGregorian {"gregorian", QTimeZone::utc()};
    const CalendarSystem shanghai {"gregorian", QTimeZone("Asia/Shanghai")};
    const struct
    {
        CalendarSystem calendar;
        QDateTime instant;
        QDateTime expected;
    } cases[] = {
        {utcGregorian, utc(2024, 3, 15, 12), utc(2024, 3, 1, 0)},
        {utcGregorian, utc(2024, 2, 29, 20), utc(2024, 2, 1, 0)},
        // 04:00 on 1 March in Shanghai.
        {shanghai, utc(2024, 2, 29, 20), utc(2024, 2, 29, 16)},
        // The earliest instant: 1 January of year 1 in the historical calendar.
        {utcGregorian, QDateTime::fromMSecsSinceEpoch(-62135769600000, QTimeZone::utc()),
            QDateTime::fromMSecsSinceEpoch(-62135769600000, QTimeZone::utc())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.instant.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(c.calendar.startOfMonth(c.instant), c.expected);
    }
    EXPECT_FALSE(utcGregorian.startOfMonth(QDateTime()).has_value());
}

TEST(CalendarSystemTest, FormatsInTheCalendarsSystem)
{
    const QDateTime midMarch(QDate(2024, 3, 15), QTime(12, 0), QTimeZone::utc());
    const QString pattern = QStringLiteral("yyyy年M月");
    EXPECT_EQ(CalendarSystem::current().format(midMarch, "zh_Hans_CN", pattern), QStringLiteral("2024年3月"));
    EXPECT_EQ((CalendarSystem {"buddhist", QTimeZone::utc()}.format(midMarch, "zh_Hans_CN", pattern)),
        QStringLiteral("2567年3月"));
    EXPECT_EQ(CalendarSystem::current().format(QDateTime(), "zh_Hans_CN", pattern), QString());
}
