#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The EXIF, XMP and IPTC metadata of an image file, with entries named by exiv2 keys
// ("Exif.Image.Make", "Xmp.dc.title", "Iptc.Application2.City"). A plain value: the
// three blocks are kept encoded, so copies share nothing and values keep their types.
class ImageMetadata final
{
public:
    // The metadata of a JPEG, PNG, TIFF, WebP or HEIF file (and other kinds exiv2 reads);
    // nothing when the file is missing or not an image. An image without metadata gives an
    // empty value.
    static std::optional<ImageMetadata> read(const QString &path);

    // Replaces the EXIF, XMP and IPTC metadata of an existing JPEG, PNG, TIFF or WebP file
    // in place; the pixels and the rest of the file (colour profile, comment) stay. False
    // when the file cannot be opened or its kind cannot hold the metadata.
    bool writeTo(const QString &path) const;

    bool isEmpty() const;

    // Every entry's key, EXIF first, then XMP, then IPTC.
    QStringList keys() const;

    // The entry's value as text; nothing when absent.
    std::optional<QString> value(const QString &key) const;

    // Sets an entry from text, with the type the key calls for (a new EXIF entry takes its
    // tag's standard type). False for an unknown key or a text the type cannot hold.
    bool setValue(const QString &key, const QString &value);

    void remove(const QString &key);

    // Removes every orientation entry: the orientation tag of any EXIF directory (main
    // image, thumbnail, sub-images) and of any XMP schema (tiff, exif).
    void removeOrientation();

    // The JPEG thumbnail embedded in the EXIF block; empty when there is none.
    QByteArray exifThumbnail() const;
    // Embeds `jpeg` as the EXIF thumbnail; an empty array removes it.
    void setExifThumbnail(const QByteArray &jpeg);

    bool operator==(const ImageMetadata &other) const = default;

private:
    QByteArray m_exif; // TIFF-structured EXIF, as after an APP1 "Exif\0\0" header
    QByteArray m_xmp;  // XMP packet
    QByteArray m_iptc; // IPTC IIM data sets
};
