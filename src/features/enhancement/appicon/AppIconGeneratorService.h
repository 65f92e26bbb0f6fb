#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <exception>
#include <functional>

// The icon families a package holds.
struct IconGenerationOptions
{
    bool generateFavicon = true;
    bool generateIOS = true;
    bool generateMacOS = true;
    bool generateAndroid = true;

    bool operator==(const IconGenerationOptions &) const = default;
};

// A folder or file of a package that could not be made; `description` is the system's text.
class AppIconGenerationError final : public std::exception
{
public:
    explicit AppIconGenerationError(QString description)
        : m_description(std::move(description))
    { }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return "app icon package not written"; }

private:
    QString m_description;
};

// Turns one picture into a folder "AppIcons-<UUID>" of web, iOS, macOS and Android icon sets
// (33 pictures when every family is on), each stretched from the whole picture to its square,
// transparency kept. A failed run leaves no folder. Stateless; callable from any thread.
class AppIconGeneratorService final
{
public:
    struct IcoEntry
    {
        int width;
        int height;
        QByteArray png;
    };

    // Packages go into a new folder under `root`; the per-user scratch root when empty.
    explicit AppIconGeneratorService(QString root = {});

    // Test seam: called with the package folder once it exists, before any family is written.
    std::function<void(const QString &folder)> afterFolderCreated;

    // The package folder's path. Throws AppIconGenerationError when a folder or file cannot be
    // made; nothing of the run is left then.
    QString generateIconPackage(const QImage &source, const IconGenerationOptions &options) const;

    // `image` drawn over exactly `width` x `height` pixels (stretched), premultiplied ARGB.
    static QImage resize(const QImage &image, int width, int height);
    // PNG bytes (RGBA when the picture has transparency); empty when encoding fails.
    static QByteArray pngData(const QImage &image);
    // An ICO file whose entries hold the given PNG images, in order.
    static QByteArray icoData(const QList<IcoEntry> &entries);
    // The asset catalogue's "Contents.json", always the same 1,467 bytes.
    static QByteArray contentsJson();

private:
    QString m_root;
};
