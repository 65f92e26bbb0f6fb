/*
 * Turns one picture into a folder of icon files, family by family. generateIconPackage makes the
 * folder first, then sends each size through resize and pngData and writes the bytes, while
 * icoData packs the small web sizes into one file and contentsJson lists the iOS set. The helpers
 * throw when a folder or file cannot be made, and the single catch in generateIconPackage then
 * removes the whole folder before passing the exception on.
 */
#include "features/enhancement/appicon/AppIconGeneratorService.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QtEndian>

#include <utility>

#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageEncoder.h"
#include "platform/files/FileOperations.h"

namespace {

struct Output
{
    const char *name;
    int pixels;
};

// Each pixel count is the point size times the scale in the name: 83.5 at @2x gives 167. The names
// must match the filename column in contentsJson, since the catalogue finds its pictures by them.
constexpr Output iosFiles[] = {
    {"icon-20@2x.png", 40},
    {"icon-20@3x.png", 60},
    {"icon-29@2x.png", 58},
    {"icon-29@3x.png", 87},
    {"icon-40@2x.png", 80},
    {"icon-40@3x.png", 120},
    {"icon-60@2x.png", 120},
    {"icon-60@3x.png", 180},
    {"icon-76.png", 76},
    {"icon-76@2x.png", 152},
    {"icon-83.5@2x.png", 167},
    {"icon-1024.png", 1024},
};

constexpr Output macFiles[] = {
    {"icon_16x16.png", 16},
    {"icon_16x16@2x.png", 32},
    {"icon_32x32.png", 32},
    {"icon_32x32@2x.png", 64},
    {"icon_128x128.png", 128},
    {"icon_128x128@2x.png", 256},
    {"icon_256x256.png", 256},
    {"icon_256x256@2x.png", 512},
    {"icon_512x512.png", 512},
    {"icon_512x512@2x.png", 1024},
};

// Here `name` is a folder, not a file; each one receives an ic_launcher.png of the given size.
constexpr Output androidFolders[] = {
    {"mipmap-mdpi", 48},
    {"mipmap-hdpi", 72},
    {"mipmap-xhdpi", 96},
    {"mipmap-xxhdpi", 144},
    {"mipmap-xxxhdpi", 192},
};

QString systemError(const QString &what, const QString &reason)
{
    return reason.isEmpty() ? what : what + QStringLiteral(": ") + reason;
}

void makeFolder(const QString &path)
{
    // mkdir makes one level only and fails when the folder already exists, so the parent must be
    // there first.
    if (!QDir().mkdir(path))
        throw AppIconGenerationError(systemError(path, QString::fromLocal8Bit(std::strerror(errno))));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // NewOnly refuses a file that already exists, so no output can overwrite another. flush pushes
    // Qt's buffer out while a full disk can still be reported; left to the destructor, that
    // failure would go unnoticed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw AppIconGenerationError(systemError(path, file.errorString()));
}

// Renders and writes one picture of `pixels`; a picture that cannot be made is skipped.
void writeIcon(const QImage &source, int pixels, const QString &path)
{
    const QByteArray png = AppIconGeneratorService::pngData(AppIconGeneratorService::resize(source, pixels, pixels));
    if (!png.isEmpty())
        writeFile(path, png);
}

} // namespace

AppIconGeneratorService::AppIconGeneratorService(QString root)
    : m_root(std::move(root))
{ }

QImage AppIconGeneratorService::resize(const QImage &image, int width, int height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return {};
    // Premultiplied colour keeps the smooth filter from blending the hidden colour of transparent
    // pixels into the edges. A 1200x600 picture asked for 180x180 is squeezed in width, not
    // cropped.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray AppIconGeneratorService::pngData(const QImage &image)
{
    // PNG stores colour that is not multiplied by alpha, so a picture with an alpha channel is
    // converted back below. Pictures from resize take that path even when the source was opaque.
    if (image.isNull())
        return {};
    // zlib's default level and every row filter: icons are small and kept.
    return ImageEncoder::png(image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32) : image, {6, 0});
}

QByteArray AppIconGeneratorService::icoData(const QList<IcoEntry> &entries)
{
    QByteArray ico;
    const auto put16 = [&ico](quint16 value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        ico.append(bytes, 2);
    };
    const auto put32 = [&ico](quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        ico.append(bytes, 4);
    };
    // The header is a zero word, type 1 for icons and the number of entries, all little-endian.
    put16(0);
    put16(1);
    put16(quint16(entries.size()));
    // Picture data starts after the 6-byte header and one 16-byte record per entry. Three entries
    // put the first picture at 6 + 48 = 54; if it is 700 bytes long, the second starts at 754.
    quint32 offset = quint32(6 + 16 * entries.size());
    for (const IcoEntry &entry : entries) {
        // The size fields are one byte wide, and the format reads 0 as 256.
        ico.append(char(entry.width >= 256 ? 0 : entry.width));
        ico.append(char(entry.height >= 256 ? 0 : entry.height));
        ico.append(char(0));
        ico.append(char(0));
        put16(1);
        put16(32);
        put32(quint32(entry.png.size()));
        put32(offset);
        offset += quint32(entry.png.size());
    }
    // The pictures must follow in the order of their records, or the offsets above would point at
    // the wrong data.
    for (const IcoEntry &entry : entries)
        ico.append(entry.png);
    return ico;
}

QByteArray AppIconGeneratorService::contentsJson()
{
    struct Entry
    {
        const char *size;
        const char *idiom;
        const char *filename;
        const char *scale;
    };
    // Fifteen entries share the twelve files of iosFiles: iphone and ipad both point at the @2x
    // pictures of sizes 20, 29 and 40.
    static const Entry entries[] = {
        {"20x20", "iphone", "icon-20@2x.png", "2x"},
        {"20x20", "iphone", "icon-20@3x.png", "3x"},
        {"29x29", "iphone", "icon-29@2x.png", "2x"},
        {"29x29", "iphone", "icon-29@3x.png", "3x"},
        {"40x40", "iphone", "icon-40@2x.png", "2x"},
        {"40x40", "iphone", "icon-40@3x.png", "3x"},
        {"60x60", "iphone", "icon-60@2x.png", "2x"},
        {"60x60", "iphone", "icon-60@3x.png", "3x"},
        {"20x20", "ipad", "icon-20@2x.png", "2x"},
        {"29x29", "ipad", "icon-29@2x.png", "2x"},
        {"40x40", "ipad", "icon-40@2x.png", "2x"},
        {"76x76", "ipad", "icon-76.png", "1x"},
        {"76x76", "ipad", "icon-76@2x.png", "2x"},
        {"83.5x83.5", "ipad", "icon-83.5@2x.png", "2x"},
        {"1024x1024", "ios-marketing", "icon-1024.png", "1x"},
    };
    // One fixed text: a JSON writer would space it differently.
    QByteArray text = "{\n  \"images\" : [\n";
    const int count = int(std::size(entries));
    for (int i = 0; i < count; ++i) {
        const Entry &e = entries[i];
        text += QByteArray("    { \"size\" : \"") + e.size + "\", \"idiom\" : \"" + e.idiom + "\", \"filename\" : \""
            + e.filename + "\", \"scale\" : \"" + e.scale + "\" }" + (i + 1 < count ? ",\n" : "\n");
    }
    text += "  ],\n  \"info\" : { \"version\" : 1, \"author\" : \"xcode\" }\n}";
    return text;
}

QString AppIconGeneratorService::generateIconPackage(const QImage &source, const IconGenerationOptions &options) const
{
    const QString prefix = QStringLiteral("AppIcons-");
    const std::optional<QString> folder
        = m_root.isEmpty() ? ScratchSpace::makeFolder(prefix) : ScratchSpace::makeFolderIn(m_root, prefix);
    // A zero errno would read as success in the message, so EACCES stands in for it.
    if (!folder)
        throw AppIconGenerationError(systemError(
            m_root.isEmpty() ? prefix : m_root, QString::fromLocal8Bit(std::strerror(errno ? errno : EACCES))));
    const QDir package(*folder);
    // The try block starts once the folder exists, so a throw from the hook or from a family
    // reaches the clean-up.
    try {
        if (afterFolderCreated)
            afterFolderCreated(*folder);
        if (options.generateFavicon) {
            QList<IcoEntry> favicons;
            for (const int pixels : {16, 32, 48}) {
                const QByteArray png = pngData(resize(source, pixels, pixels));
                if (!png.isEmpty())
                    favicons.append({pixels, pixels, png});
            }
            // Sizes that could not be encoded were left out above, so the file may hold fewer than
            // three pictures and is not written for none.
            if (!favicons.isEmpty())
                writeFile(package.filePath(QStringLiteral("favicon.ico")), icoData(favicons));
            for (const int pixels : {180, 192, 512}) {
                const QString name = pixels == 180 ? QStringLiteral("apple-touch-icon.png")
                                                   : QStringLiteral("icon-%1x%1.png").arg(pixels);
                writeIcon(source, pixels, package.filePath(name));
            }
        }
        if (options.generateIOS) {
            const QString set = package.filePath(QStringLiteral("AppIcon.appiconset"));
            makeFolder(set);
            for (const Output &file : iosFiles)
                writeIcon(source, file.pixels, QDir(set).filePath(QString::fromLatin1(file.name)));
            writeFile(QDir(set).filePath(QStringLiteral("Contents.json")), contentsJson());
        }
        if (options.generateMacOS) {
            const QString set = package.filePath(QStringLiteral("AppIcon.iconset"));
            makeFolder(set);
            for (const Output &file : macFiles)
                writeIcon(source, file.pixels, QDir(set).filePath(QString::fromLatin1(file.name)));
        }
        if (options.generateAndroid) {
            for (const Output &density : androidFolders) {
                const QString dir = package.filePath(QString::fromLatin1(density.name));
                makeFolder(dir);
                writeIcon(source, density.pixels, QDir(dir).filePath(QStringLiteral("ic_launcher.png")));
            }
        }
    } catch (...) {
        // A failed run leaves no partial package.
        FileOperations::removeTreeQuietly(*folder);
        // Rethrown unchanged, so the caller can still tell an AppIconGenerationError from other
        // exceptions.
        throw;
    }
    return *folder;
}
