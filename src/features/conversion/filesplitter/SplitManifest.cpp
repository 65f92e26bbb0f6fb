/*
 * Turns a manifest into JSON text and back, and holds the naming rules for parts. Writing glues
 * the text together from small helpers, while reading goes through the HealthJson functions, which
 * throw on the first key that is missing or of the wrong type. The name functions keep no state
 * and look only at the text they are given, never at the disk.
 */
#include "features/conversion/filesplitter/SplitManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "core/models/HealthJson.h"

namespace {

// The result keeps its surrounding quotes, so a"b becomes "a\"b" and can be inserted as a complete
// JSON value.
QByteArray jsonString(const QString &text)
{
    // A one-element array gives the standard escaping; non-ASCII stays UTF-8.
    const QByteArray array = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact);
    // Compact output has no spaces or final newline, so dropping one byte at each end removes
    // exactly the brackets.
    return array.mid(1, array.size() - 2);
}

// `value` goes in unescaped, so it must already be JSON: a number, a jsonString result or a
// finished array.
QByteArray field(const char *key, const QByteArray &value)
{
    return QByteArray("\"") + key + "\":" + value;
}

} // namespace

QByteArray SplitManifest::encode() const
{
    // The objects are assembled as text because QJsonObject sorts its keys, which would lose the
    // declaration order.
    QByteArrayList partTexts;
    for (const Part &part : parts) {
        // + binds tighter than <<, so each part is appended as one list element and join puts
        // commas only between whole objects.
        partTexts << "{" + field("PartIndex", QByteArray::number(part.partIndex)) + ","
                + field("TotalParts", QByteArray::number(part.totalParts)) + ","
                + field("PartFilePath", jsonString(part.partFilePath)) + ","
                + field("PartSizeBytes", QByteArray::number(part.partSizeBytes)) + ","
                + field("ChecksumSha256", jsonString(part.checksumSha256)) + "}";
    }
    return "{" + field("OriginalFileName", jsonString(originalFileName)) + ","
        + field("TotalSizeBytes", QByteArray::number(totalSizeBytes)) + ","
        + field("TotalParts", QByteArray::number(totalParts)) + "," + field("MasterSha256", jsonString(masterSha256))
        + "," + field("Parts", "[" + partTexts.join(',') + "]") + "}";
}

// Checks presence and type only. Counts, sizes, digests and names are copied as read, so a
// manifest with TotalParts 3 and two entries still decodes.
SplitManifest SplitManifest::decode(const QByteArray &bytes)
{
    using namespace HealthJson;
    const QString root = QStringLiteral("manifest");
    const QJsonObject object = HealthJson::object(parse(bytes), root);
    SplitManifest manifest;
    manifest.originalFileName = string(required(object, QStringLiteral("OriginalFileName"), root), root);
    manifest.totalSizeBytes = integer(required(object, QStringLiteral("TotalSizeBytes"), root), root);
    manifest.totalParts = integer(required(object, QStringLiteral("TotalParts"), root), root);
    manifest.masterSha256 = string(required(object, QStringLiteral("MasterSha256"), root), root);
    const QJsonArray parts = array(required(object, QStringLiteral("Parts"), root), root);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Entries count from 0 here, so the third one is "manifest.Parts[2]".
        const QString path = root + QStringLiteral(".Parts[%1]").arg(i);
        const QJsonObject entry = HealthJson::object(parts[i], path);
        Part part;
        part.partIndex = integer(required(entry, QStringLiteral("PartIndex"), path), path);
        part.totalParts = integer(required(entry, QStringLiteral("TotalParts"), path), path);
        part.partFilePath = string(required(entry, QStringLiteral("PartFilePath"), path), path);
        part.partSizeBytes = integer(required(entry, QStringLiteral("PartSizeBytes"), path), path);
        part.checksumSha256 = string(required(entry, QStringLiteral("ChecksumSha256"), path), path);
        manifest.parts.append(part);
    }
    return manifest;
}

bool SplitManifest::validName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    // Whole code points are tested because a character beyond U+FFFF is two surrogates in UTF-16,
    // and neither half would show its real category.
    for (const uint scalar : name.toUcs4()) {
        const QChar::Category category = QChar::category(char32_t(scalar));
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return false;
    }
    return true;
}

// "C:\out\a.bin.part001" gives "a.bin.part001". A path ending in a separator gives an empty name,
// which validName refuses.
QString SplitManifest::matchingName(const QString &partFilePath)
{
    QString path = partFilePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.section(QLatin1Char('/'), -1);
}

QString SplitManifest::partFileName(const QString &sourceName, qint64 partNumber)
{
    // Three digits is a minimum width: 7 gives "007" and 1000 stays "1000". The source name is
    // joined outside arg(), so a "%1" inside it survives.
    return sourceName + QStringLiteral(".part") + QStringLiteral("%1").arg(partNumber, 3, 10, QLatin1Char('0'));
}

// The comparison is case-sensitive.
bool SplitManifest::isManifestName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(fileSuffix));
}
