/*
 * Moves metadata between image files and three encoded blocks, with exiv2 doing the parsing. The
 * blocks are the value's whole state: an accessor decodes the block it needs, works on the decoded
 * copy and, for an edit, encodes the result back into the member. A key's prefix picks the block.
 * Files are told apart by content: HEIF goes through a function looked up in a separate module and
 * is read-only here, other kinds go through exiv2's own image classes. prepareExiv2() has to run
 * before the first use of exiv2, so the methods that decode, encode or open files begin with it.
 */
#include "platform/image/ImageMetadata.h"

#include <memory>
#include <mutex>
#include <string>

#include <exiv2/exiv2.hpp>

#include <QFile>

#include "platform/image/HeifModuleInterface.h"
#include "platform/image/HeifSignature.h"
#include "platform/modules/ModuleLibrary.h"

namespace {

// exiv2 calls this with `lock` true to enter its XMP toolkit and false to leave it; `data` is the
// pointer handed to XmpParser::initialize() below.
void lockXmpToolkit(void *data, bool lock)
{
    auto *mutex = static_cast<std::recursive_mutex *>(data);
    if (lock)
        mutex->lock();
    else
        mutex->unlock();
}

// exiv2 wants its XMP toolkit set up once, with a lock, before any thread uses it.
void prepareExiv2()
{
    static std::once_flag once;
    // Threads that arrive while the first one is still setting up wait here, so none goes on with
    // a half-initialised toolkit.
    std::call_once(once, [] {
        // Applies to the whole process: exiv2's warnings about odd tags no longer reach stderr,
        // and failures show up as return codes and exceptions.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        // Static because exiv2 keeps the pointer and locks through it long after this lambda has
        // returned.
        static std::recursive_mutex xmpMutex;
        Exiv2::XmpParser::initialize(&lockXmpToolkit, &xmpMutex);
    });
}

std::string localPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

const Exiv2::byte *bytes(const QByteArray &data)
{
    return reinterpret_cast<const Exiv2::byte *>(data.constData());
}

QByteArray toByteArray(const Exiv2::byte *data, size_t size)
{
    // Copies the bytes, so the result outlives the exiv2 buffer it was made from.
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

bool sameName(const std::string &name, const char *wanted)
{
    return QString::fromStdString(name).compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

// --- the three blocks, decoded and encoded again ---

struct Exif
{
    // ExifData does not record its byte order, so the order found while decoding travels with it
    // and an edited block is encoded in the order it came in.
    Exiv2::ExifData data;
    Exiv2::ByteOrder byteOrder = Exiv2::littleEndian;
};

// An empty block gives no entries and little-endian order, which lets a first entry be added to a
// value that had no EXIF.
Exif decodeExif(const QByteArray &block)
{
    Exif exif;
    if (!block.isEmpty()) {
        exif.byteOrder = Exiv2::ExifParser::decode(exif.data, bytes(block), static_cast<uint32_t>(block.size()));
        if (exif.byteOrder == Exiv2::invalidByteOrder)
            exif.byteOrder = Exiv2::littleEndian;
    }
    return exif;
}

QByteArray encodeExif(const Exiv2::ExifData &data, Exiv2::ByteOrder byteOrder)
{
    // No entries become an empty array rather than a bare TIFF header, so isEmpty() can go by the
    // size of the blocks.
    if (data.empty())
        return {};
    Exiv2::Blob blob;
    // read() passes on the order the image reports, which may be invalid when the file states
    // none; little-endian stands in for it.
    Exiv2::ExifParser::encode(blob, byteOrder == Exiv2::invalidByteOrder ? Exiv2::littleEndian : byteOrder, data);
    return toByteArray(blob.data(), blob.size());
}

// Turns the parser's non-zero return code into an exception, so callers handle every decoding
// failure in one catch. An empty packet is valid and gives no entries.
Exiv2::XmpData decodeXmp(const QByteArray &packet)
{
    Exiv2::XmpData data;
    if (!packet.isEmpty() && Exiv2::XmpParser::decode(data, packet.toStdString()) != 0)
        throw Exiv2::Error(Exiv2::kerFailedToReadImageData);
    return data;
}

QByteArray encodeXmp(const Exiv2::XmpData &data)
{
    if (data.empty())
        return {};
    std::string packet;
    if (Exiv2::XmpParser::encode(packet, data) != 0)
        throw Exiv2::Error(Exiv2::kerImageWriteFailed);
    return QByteArray::fromStdString(packet);
}

// Reports failure as decodeXmp() does; an empty block gives no entries.
Exiv2::IptcData decodeIptc(const QByteArray &block)
{
    Exiv2::IptcData data;
    if (!block.isEmpty() && Exiv2::IptcParser::decode(data, bytes(block), static_cast<uint32_t>(block.size())) != 0)
        throw Exiv2::Error(Exiv2::kerFailedToReadImageData);
    return data;
}

QByteArray encodeIptc(const Exiv2::IptcData &data)
{
    if (data.empty())
        return {};
    // The buffer owns its memory and frees it on return, hence the copy in the next step.
    const Exiv2::DataBuf buffer = Exiv2::IptcParser::encode(data);
    return toByteArray(buffer.pData_, static_cast<size_t>(buffer.size_));
}

enum class Family { exif, xmp, iptc, unknown };

// The comparison is case-sensitive and includes the dot: "Exif.Image.Make" is EXIF, while
// "exif.Image.Make" and "ExifImage" are unknown.
Family familyOf(const QString &key)
{
    if (key.startsWith(QLatin1String("Exif.")))
        return Family::exif;
    if (key.startsWith(QLatin1String("Xmp.")))
        return Family::xmp;
    if (key.startsWith(QLatin1String("Iptc.")))
        return Family::iptc;
    return Family::unknown;
}

// Gives the first entry under `key`, although IPTC and EXIF data can hold several with the same
// one.
template <typename Data, typename Key> std::optional<QString> find(const Data &data, const Key &key)
{
    const auto found = data.findKey(key);
    if (found == data.end())
        return std::nullopt;
    return QString::fromStdString(found->toString());
}

// Sets `key` from text on a copy, so a failure leaves the original as it was.
template <typename Data> bool assign(Data &data, const std::string &key, const std::string &text)
{
    Data changed = data;
    // The index operator adds an entry when the key is absent, so a refused text would leave an
    // empty entry behind if this worked on `data` itself.
    if (changed[key].setValue(text) != 0)
        return false;
    data = std::move(changed);
    return true;
}

template <typename Data, typename Key> void erase(Data &data, const Key &key)
{
    // Searches again after each removal, because erasing invalidates the iterator and a key may
    // occur more than once, as IPTC keywords do.
    for (auto found = data.findKey(key); found != data.end(); found = data.findKey(key))
        data.erase(found);
}

// --- HEIF: exiv2 0.27 cannot open the container, libheif (in its module) hands over the blocks ---

bool readHeif(const QString &path, QByteArray *exif, QByteArray *xmp)
{
    const auto read
        = ModuleLibrary::function<OrvantaHeifReadMetadata>(heifModuleFileName, orvantaHeifReadMetadataSymbol);
    // A null function pointer means the lookup gave nothing; that counts as a failed read.
    return read && read(localPath(path).c_str(), exif, xmp);
}

// Decides by the first bytes, not the file name. A file that cannot be opened counts as not HEIF
// and goes on to exiv2, whose own failure to open it is then reported.
bool isHeifFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && HeifSignature::matches(file.read(HeifSignature::peekLength));
}

} // namespace

std::optional<ImageMetadata> ImageMetadata::read(const QString &path)
{
    prepareExiv2();
    ImageMetadata metadata;
    try {
        if (isHeifFile(path)) {
            QByteArray exif;
            QByteArray xmp;
            if (!readHeif(path, &exif, &xmp))
                return std::nullopt;
            // Only blocks exiv2 can decode are kept, as for the other kinds.
            try {
                // Decoding and encoding again proves the block readable and stores it in the form
                // later edits produce. The two blocks have separate handlers, so a broken EXIF
                // block does not cost the XMP packet.
                const Exif decoded = decodeExif(exif);
                metadata.m_exif = encodeExif(decoded.data, decoded.byteOrder);
            } catch (const std::exception &) { }
            try {
                // Decoded just as a test; the packet is kept byte for byte.
                decodeXmp(xmp);
                metadata.m_xmp = xmp;
            } catch (const std::exception &) { }
            return metadata;
        }

        const auto image = Exiv2::ImageFactory::open(localPath(path));
        if (!image.get())
            return std::nullopt;
        image->readMetadata();
        metadata.m_exif = encodeExif(image->exifData(), image->byteOrder());
        const std::string &packet = image->xmpPacket();
        // The file's own packet is preferred to a newly encoded one, which could differ in layout;
        // encoding is for images that have entries but no packet.
        metadata.m_xmp = packet.empty() ? encodeXmp(image->xmpData()) : QByteArray::fromStdString(packet);
        metadata.m_iptc = encodeIptc(image->iptcData());
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return metadata;
}

bool ImageMetadata::writeTo(const QString &path) const
{
    prepareExiv2();
    // Refused up front, since exiv2 cannot write this container.
    if (isHeifFile(path))
        return false;
    try {
        const auto image = Exiv2::ImageFactory::open(localPath(path));
        if (!image.get())
            return false;
        // Read first, so what this value does not carry (colour profile, comment) is written back.
        image->readMetadata();
        // All three blocks are decoded before writeMetadata(), so one that does not parse ends in
        // false with the file untouched.
        const Exif exif = decodeExif(m_exif);
        image->setExifData(exif.data);
        // Without EXIF of our own, decodeExif() reports its little-endian default, which must not
        // replace the order read from the file.
        if (!m_exif.isEmpty())
            image->setByteOrder(exif.byteOrder);
        image->setIptcData(decodeIptc(m_iptc));
        decodeXmp(m_xmp);
        // readMetadata() has loaded the file's old packet, which would be written back unless it
        // is cleared or replaced.
        if (m_xmp.isEmpty())
            image->clearXmpPacket();
        else
            image->setXmpPacket(m_xmp.toStdString());
        image->writeMetadata();
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

bool ImageMetadata::isEmpty() const
{
    return m_exif.isEmpty() && m_xmp.isEmpty() && m_iptc.isEmpty();
}

QStringList ImageMetadata::keys() const
{
    prepareExiv2();
    QStringList keys;
    try {
        // The loop's range binds to a member of the returned temporary, which keeps the whole Exif
        // alive until the loop ends. A block that fails to decode ends the listing with the keys
        // gathered so far.
        for (const auto &datum : decodeExif(m_exif).data)
            keys.append(QString::fromStdString(datum.key()));
        for (const auto &datum : decodeXmp(m_xmp))
            keys.append(QString::fromStdString(datum.key()));
        for (const auto &datum : decodeIptc(m_iptc))
            keys.append(QString::fromStdString(datum.key()));
    } catch (const std::exception &) { }
    return keys;
}

std::optional<QString> ImageMetadata::value(const QString &key) const
{
    prepareExiv2();
    const std::string name = key.toStdString();
    try {
        switch (familyOf(key)) {
        case Family::exif:
            // The key constructor throws on a malformed or unknown name; the handler below turns
            // that into "nothing".
            return find(decodeExif(m_exif).data, Exiv2::ExifKey(name));
        case Family::xmp:
            return find(decodeXmp(m_xmp), Exiv2::XmpKey(name));
        case Family::iptc:
            return find(decodeIptc(m_iptc), Exiv2::IptcKey(name));
        case Family::unknown:
            break;
        }
    } catch (const std::exception &) { }
    return std::nullopt;
}

bool ImageMetadata::setValue(const QString &key, const QString &value)
{
    prepareExiv2();
    const std::string name = key.toStdString();
    const std::string text = value.toStdString();
    try {
        switch (familyOf(key)) {
        case Family::exif: {
            Exif exif = decodeExif(m_exif);
            if (!assign(exif.data, name, text))
                return false;
            // The member is replaced after encoding has succeeded, so an exception leaves the old
            // block in place.
            m_exif = encodeExif(exif.data, exif.byteOrder);
            return true;
        }
        case Family::xmp: {
            Exiv2::XmpData xmp = decodeXmp(m_xmp);
            if (!assign(xmp, name, text))
                return false;
            m_xmp = encodeXmp(xmp);
            return true;
        }
        case Family::iptc: {
            Exiv2::IptcData iptc = decodeIptc(m_iptc);
            if (!assign(iptc, name, text))
                return false;
            m_iptc = encodeIptc(iptc);
            return true;
        }
        case Family::unknown:
            break;
        }
    } catch (const std::exception &) { }
    return false;
}

// An unknown family or a malformed key changes nothing; an absent key leaves the entries as they
// are but still encodes the block again.
void ImageMetadata::remove(const QString &key)
{
    prepareExiv2();
    const std::string name = key.toStdString();
    try {
        switch (familyOf(key)) {
        case Family::exif: {
            Exif exif = decodeExif(m_exif);
            erase(exif.data, Exiv2::ExifKey(name));
            m_exif = encodeExif(exif.data, exif.byteOrder);
            break;
        }
        case Family::xmp: {
            Exiv2::XmpData xmp = decodeXmp(m_xmp);
            erase(xmp, Exiv2::XmpKey(name));
            m_xmp = encodeXmp(xmp);
            break;
        }
        case Family::iptc: {
            Exiv2::IptcData iptc = decodeIptc(m_iptc);
            erase(iptc, Exiv2::IptcKey(name));
            m_iptc = encodeIptc(iptc);
            break;
        }
        case Family::unknown:
            break;
        }
    } catch (const std::exception &) { }
}

void ImageMetadata::removeOrientation()
{
    prepareExiv2();
    try {
        Exif exif = decodeExif(m_exif);
        bool changed = false;
        for (auto it = exif.data.begin(); it != exif.data.end();) {
            // Compares the last part of the key alone, so Exif.Image.Orientation and
            // Exif.Thumbnail.Orientation both match.
            if (sameName(it->tagName(), "Orientation")) {
                it = exif.data.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
        // A block without the tag keeps its exact bytes.
        if (changed)
            m_exif = encodeExif(exif.data, exif.byteOrder);
    } catch (const std::exception &) {
        // An EXIF block exiv2 cannot decode cannot be vouched for: drop it.
        m_exif.clear();
    }
    try {
        Exiv2::XmpData xmp = decodeXmp(m_xmp);
        bool changed = false;
        for (auto it = xmp.begin(); it != xmp.end();) {
            // Matches whatever the schema prefix, Xmp.tiff.Orientation for one.
            if (sameName(it->tagName(), "Orientation")) {
                it = xmp.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
        if (changed)
            m_xmp = encodeXmp(xmp);
    } catch (const std::exception &) {
        // Dropped for the same reason as the EXIF block: it might still hold an orientation.
        m_xmp.clear();
    }
}

QByteArray ImageMetadata::exifThumbnail() const
{
    prepareExiv2();
    try {
        const Exif exif = decodeExif(m_exif);
        const Exiv2::ExifThumbC thumbnail(exif.data);
        // Excludes thumbnails stored as uncompressed TIFF data as well as a block with no
        // thumbnail at all.
        if (std::string(thumbnail.mimeType()) != "image/jpeg")
            return {};
        const Exiv2::DataBuf buffer = thumbnail.copy();
        return toByteArray(buffer.pData_, buffer.size_);
    } catch (const Exiv2::Error &) {
        return {};
    }
}

void ImageMetadata::setExifThumbnail(const QByteArray &jpeg)
{
    prepareExiv2();
    Exif exif = decodeExif(m_exif);
    // Works on exif.data by reference, so the block must be encoded after the thumbnail has been
    // set or erased.
    Exiv2::ExifThumb thumbnail(exif.data);
    if (jpeg.isEmpty())
        thumbnail.erase();
    else
        thumbnail.setJpegThumbnail(bytes(jpeg), static_cast<long>(jpeg.size()));
    m_exif = encodeExif(exif.data, exif.byteOrder);
}
