#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

#include "core/models/HealthJsonError.h"
#include "core/models/RawValueEnum.h"

// The JSON form of the health files: a strict reader over QJsonDocument (integers are
// read as integers, never through a double; required keys must be present and not null;
// dates are internet date-times with whole seconds) and a writer of sorted, indented text.
// Reading failures throw HealthJsonError.
namespace HealthJson {

// The document's top-level object or array.
QJsonValue parse(const QByteArray &bytes);
// Keys sorted, one member per line.
QByteArray write(const QJsonValue &value);

// "2024-05-01T07:20:00Z": UTC, whole seconds.
QString dateText(const QDateTime &dateTime);
// "YYYY-MM-DDThh:mm:ss" with "Z" or "±hh:mm"; no fractions of a second.
std::optional<QDateTime> parseDate(const QString &text);

// Upper-case 8-4-4-4-12 form.
QString uuidText(const QUuid &uuid);
// The 36-character form in either letter case.
std::optional<QUuid> parseUUID(const QString &text);

QJsonObject object(const QJsonValue &value, const QString &path);
QJsonArray array(const QJsonValue &value, const QString &path);

// The value at `key`, which must be present and not null.
QJsonValue required(const QJsonObject &object, const QString &key, const QString &path);
// Nothing when `key` is missing or null.
std::optional<QJsonValue> optional(const QJsonObject &object, const QString &key);

qint64 integer(const QJsonValue &value, const QString &path);
double number(const QJsonValue &value, const QString &path);
QString string(const QJsonValue &value, const QString &path);
bool boolean(const QJsonValue &value, const QString &path);
QDateTime date(const QJsonValue &value, const QString &path);
QUuid uuid(const QJsonValue &value, const QString &path);

template <typename Enum, std::size_t Count>
Enum enumeration(const QJsonValue &value, const QString &path, const RawValueEnum<Enum, Count> &cases)
{
    const std::optional<Enum> found = cases.fromRawValue(string(value, path));
    if (!found)
        throw HealthJsonError(HealthJsonError::Kind::dataCorrupted,
            QStringLiteral("Cannot initialize from invalid value at %1").arg(path));
    return *found;
}

// Reads an optional key with `read` (one of the readers above).
template <typename Read>
auto optionalValue(const QJsonObject &object, const QString &key, const QString &path, Read read)
    -> std::optional<decltype(read(QJsonValue(), path))>
{
    const std::optional<QJsonValue> value = optional(object, key);
    if (!value)
        return std::nullopt;
    return read(*value, path + u'.' + key);
}

} // namespace HealthJson
