/*
 * Runs the icon generator on small painted images inside a temporary folder and judges it by the
 * files it leaves there. Each test builds a source picture, lets a service rooted in the fixture's
 * folder write a package, then reads that package back from disk. Pixel checks prove scaling and
 * transparency, byte checks prove the layout of the ICO and the JSON, and the last test provokes
 * failures to see that nothing is left behind. The fixture holds only the folder, so every call of
 * its factory yields a new service over the same root.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <unistd.h>

#include "../../conversion/ImageTestSupport.h"
#include "features/enhancement/appicon/AppIconGeneratorService.h"

namespace {

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened reads as empty, so a missing output fails the caller's size or
    // content comparison.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage decode(const QByteArray &bytes)
{
    QImage image;
    // Naming the format makes the bytes count only as PNG. Anything else leaves a null image of
    // size 0x0, which fails the size checks.
    image.loadFromData(bytes, "PNG");
    return image;
}

// Every file below `folder`, as paths relative to it.
QStringList files(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
    // Directory iteration has no fixed order, so both sides of a comparison must be sorted.
    found.sort();
    return found;
}

// Red left half, blue right half, half-transparent green band at the top.
QImage source(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    // The top quarter is never painted and stays fully transparent. For 300x100 that is rows 0 to
    // 24, with red in columns 0 to 149 and blue in columns 150 to 299 below it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(0, size.height() / 4, size.width() / 2, size.height() * 3 / 4), Qt::red);
    // The blue width is the remainder, not a second half, so an odd width leaves no unpainted
    // column: 5 pixels split into 2 red and 3 blue.
    painter.fillRect(
        QRect(size.width() / 2, size.height() / 4, size.width() - size.width() / 2, size.height() * 3 / 4), Qt::blue);
    return image;
}

class AppIconGeneratorServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    AppIconGeneratorService service() const { return AppIconGeneratorService(m_dir.path()); }
    QTemporaryDir m_dir;
};

TEST_F(AppIconGeneratorServiceTest, EveryFamilyWritesItsNamedSizes)
{
    // Empty braces take the default options, which must turn on every family for the list below to
    // match. The 3:1 source makes stretching distinguishable from cropping.
    const QString folder = service().generateIconPackage(source({300, 100}), {});
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("AppIcons-")));
    const QList<QPair<QString, int>> expected {
        {QStringLiteral("AppIcon.appiconset/icon-1024.png"), 1024},
        {QStringLiteral("AppIcon.appiconset/icon-20@2x.png"), 40},
        {QStringLiteral("AppIcon.appiconset/icon-20@3x.png"), 60},
        {QStringLiteral("AppIcon.appiconset/icon-29@2x.png"), 58},
        {QStringLiteral("AppIcon.appiconset/icon-29@3x.png"), 87},
        {QStringLiteral("AppIcon.appiconset/icon-40@2x.png"), 80},
        {QStringLiteral("AppIcon.appiconset/icon-40@3x.png"), 120},
        {QStringLiteral("AppIcon.appiconset/icon-60@2x.png"), 120},
        {QStringLiteral("AppIcon.appiconset/icon-60@3x.png"), 180},
        {QStringLiteral("AppIcon.appiconset/icon-76.png"), 76},
        {QStringLiteral("AppIcon.appiconset/icon-76@2x.png"), 152},
        {QStringLiteral("AppIcon.appiconset/icon-83.5@2x.png"), 167},
        {QStringLiteral("AppIcon.iconset/icon_128x128.png"), 128},
        {QStringLiteral("AppIcon.iconset/icon_128x128@2x.png"), 256},
        {QStringLiteral("AppIcon.iconset/icon_16x16.png"), 16},
        {QStringLiteral("AppIcon.iconset/icon_16x16@2x.png"), 32},
        {QStringLiteral("AppIcon.iconset/icon_256x256.png"), 256},
        {QStringLiteral("AppIcon.iconset/icon_256x256@2x.png"), 512},
        {QStringLiteral("AppIcon.iconset/icon_32x32.png"), 32},
        {QStringLiteral("AppIcon.iconset/icon_32x32@2x.png"), 64},
        {QStringLiteral("AppIcon.iconset/icon_512x512.png"), 512},
        {QStringLiteral("AppIcon.iconset/icon_512x512@2x.png"), 1024},
        {QStringLiteral("apple-touch-icon.png"), 180},
        {QStringLiteral("icon-192x192.png"), 192},
        {QStringLiteral("icon-512x512.png"), 512},
        {QStringLiteral("mipmap-hdpi/ic_launcher.png"), 72},
        {QStringLiteral("mipmap-mdpi/ic_launcher.png"), 48},
        {QStringLiteral("mipmap-xhdpi/ic_launcher.png"), 96},
        {QStringLiteral("mipmap-xxhdpi/ic_launcher.png"), 144},
        {QStringLiteral("mipmap-xxxhdpi/ic_launcher.png"), 192},
    };
    // Starts with the two files that are not PNG; the loop adds the 30 icons as it checks them.
    QStringList names {QStringLiteral("AppIcon.appiconset/Contents.json"), QStringLiteral("favicon.ico")};
    for (const auto &[name, pixels] : expected) {
        names.append(name);
        const QImage icon(QDir(folder).filePath(name));
        SCOPED_TRACE(name.toStdString());
        // A missing or unreadable icon loads as a null image and stops the test here, before any
        // pixel is read from it.
        ASSERT_EQ(icon.size(), QSize(pixels, pixels));
        // Stretched, not cropped: red at the left edge, blue at the right, transparent at the top.
        EXPECT_GT(icon.pixelColor(0, pixels * 3 / 4).red(), 200);
        // Row pixels * 3 / 4 lies well below the transparent quarter: in a 16 pixel icon it is row
        // 12, while rows 0 to 3 are clear. The threshold of 200 leaves room for blending during
        // scaling.
        EXPECT_GT(icon.pixelColor(pixels - 1, pixels * 3 / 4).blue(), 200);
        EXPECT_EQ(icon.pixelColor(pixels / 2, 0).alpha(), 0);
        EXPECT_TRUE(icon.hasAlphaChannel());
    }
    names.sort();
    // Comparing the whole sorted list also catches an extra file, not just a missing one.
    EXPECT_EQ(files(folder), names);
    EXPECT_EQ(names.size(), 32) << "30 PNG files, the ICO and the contents file";

    // With all four families off the run still creates its folder, and its name must differ from
    // that of the run just before it.
    const QString empty = service().generateIconPackage(source({8, 8}), {false, false, false, false});
    EXPECT_TRUE(QFileInfo(empty).isDir());
    EXPECT_TRUE(files(empty).isEmpty());
    EXPECT_NE(empty, folder);
}

TEST_F(AppIconGeneratorServiceTest, FaviconIsAnIcoOfThreePngEntries)
{
    const QString folder = service().generateIconPackage(source({8, 8}), {true, false, false, false});
    const QByteArray ico = readAll(QDir(folder).filePath(QStringLiteral("favicon.ico")));
    // 54 bytes are the 6 byte header plus three 16 byte directory entries. The two lambdas read
    // through a raw pointer without a bounds check, so this must hold first.
    ASSERT_GE(ico.size(), 54);
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(ico.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(ico.constData() + at); };
    // The header fields are the reserved zero, type 1 for icons, and the number of entries.
    EXPECT_EQ(u16(0), 0);
    EXPECT_EQ(u16(2), 1);
    EXPECT_EQ(u16(4), 3);
    quint32 offset = 54;
    const int sizes[] = {16, 32, 48};
    for (int i = 0; i < 3; ++i) {
        // Entries begin at bytes 6, 22 and 38.
        const int entry = 6 + 16 * i;
        EXPECT_EQ(quint8(ico[entry]), sizes[i]);
        EXPECT_EQ(quint8(ico[entry + 1]), sizes[i]);
        EXPECT_EQ(quint8(ico[entry + 2]), 0);
        EXPECT_EQ(quint8(ico[entry + 3]), 0);
        // One colour plane and 32 bits per pixel.
        EXPECT_EQ(u16(entry + 4), 1);
        EXPECT_EQ(u16(entry + 6), 32);
        // Each image must begin exactly where the previous one ended, so offset grows by the
        // stored length at entry + 8.
        EXPECT_EQ(u32(entry + 12), offset);
        const QByteArray png = ico.mid(offset, u32(entry + 8));
        const QImage image = decode(png);
        EXPECT_EQ(image.size(), QSize(sizes[i], sizes[i]));
        EXPECT_TRUE(image.hasAlphaChannel());
        offset += u32(entry + 8);
    }
    // After the last entry the running offset must equal the file size, which rules out trailing
    // bytes.
    EXPECT_EQ(offset, quint32(ico.size()));
}

TEST_F(AppIconGeneratorServiceTest, ContentsJsonIsTheFixedText)
{
    const QByteArray json = AppIconGeneratorService::contentsJson();
    EXPECT_EQ(json.size(), 1467);
    // 19 line breaks and none at the end make 20 lines.
    EXPECT_EQ(json.count('\n'), 19);
    EXPECT_FALSE(json.endsWith('\n'));
    EXPECT_TRUE(json.startsWith("{\n  \"images\" : [\n    { \"size\" : \"20x20\", \"idiom\" : \"iphone\", "
                                "\"filename\" : \"icon-20@2x.png\", \"scale\" : \"2x\" },\n"));
    EXPECT_TRUE(json.endsWith("  ],\n  \"info\" : { \"version\" : 1, \"author\" : \"xcode\" }\n}"));
    // Two separate runs show that the written text does not vary from package to package.
    const QString first = service().generateIconPackage(source({8, 8}), {false, true, false, false});
    const QString second = service().generateIconPackage(source({8, 8}), {false, true, false, false});
    EXPECT_EQ(readAll(QDir(first).filePath(QStringLiteral("AppIcon.appiconset/Contents.json"))), json);
    EXPECT_EQ(readAll(QDir(second).filePath(QStringLiteral("AppIcon.appiconset/Contents.json"))), json);
}

TEST_F(AppIconGeneratorServiceTest, FailuresLeaveNoPackage)
{
    // A folder name the run needs taken by a file: the error, and nothing of the run.
    AppIconGeneratorService blocked(m_dir.path());
    // The hook runs once the package folder exists and puts a plain file where the generator needs
    // a subfolder, so the run fails partway.
    blocked.afterFolderCreated = [](const QString &folder) {
        QFile file(QDir(folder).filePath(QStringLiteral("AppIcon.iconset")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    EXPECT_THROW(blocked.generateIconPackage(source({8, 8}), {}), AppIconGenerationError);
    // An empty root means that the package folder went too, along with the file planted in it.
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // An unwritable root: the error before any file.
    const QString locked = m_dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    // Without the write bit the folder can be entered and listed, but nothing can be created in
    // it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Permission bits do not hold back the superuser, so the run would succeed there and the
    // expectation would fail.
    if (::geteuid() != 0) {
        EXPECT_THROW(AppIconGeneratorService(locked).generateIconPackage(source({8, 8}), {}), AppIconGenerationError);
    }
    // Root writes anywhere: a root path that is a file stands in for it.
    const QString notFolder = m_dir.filePath(QStringLiteral("plain-file"));
    QFile plain(notFolder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // No folder can be created beneath a plain file, whoever runs the test.
    EXPECT_THROW(AppIconGeneratorService(notFolder).generateIconPackage(source({8, 8}), {}), AppIconGenerationError);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
