#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The JSON rules of saved photo-library scans: a date is the seconds (with fraction) since
// 2001-01-01 00:00:00 UTC, bytes are numbers 0...255, a set is an array, an absent optional is
// left out. Readers answer nothing for a missing key or a value of the wrong type; optional
// readers also answer an absent value for a missing key or null. Writers throw
// std::domain_error for a number JSON cannot hold (infinity, not a number).
namespace PhotoLibraryJson {

// The earliest date the scans use for a missing one: 0001-01-01 00:00:00 UTC in the
// historical (Julian) calendar.
QDateTime distantPast();
// The date in milliseconds since the epoch; the distant past for none.
qint64 instantOrDistantPast(const std::optional<QDateTime> &date);

QJsonValue number(double value);
QJsonValue date(const QDateTime &value);
QJsonArray bytes(const std::vector<std::uint8_t> &values);
// The strings in code-point order, so equal sets write equal text.
QJsonArray stringSet(const QSet<QString> &values);

std::optional<QString> string(const QJsonObject &object, const QString &key);
std::optional<qint64> integer(const QJsonObject &object, const QString &key);
std::optional<double> real(const QJsonObject &object, const QString &key);
std::optional<bool> boolean(const QJsonObject &object, const QString &key);
std::optional<QJsonObject> object(const QJsonObject &object, const QString &key);
std::optional<QJsonArray> array(const QJsonObject &object, const QString &key);

// An optional field: the outer nothing means unreadable, an inner nothing an absent value.
std::optional<std::optional<double>> optionalReal(const QJsonObject &object, const QString &key);
std::optional<std::optional<bool>> optionalBoolean(const QJsonObject &object, const QString &key);
std::optional<std::optional<QDateTime>> optionalDate(const QJsonObject &object, const QString &key);
std::optional<std::optional<std::vector<std::uint8_t>>> optionalBytes(const QJsonObject &object, const QString &key);
std::optional<std::optional<QString>> optionalString(const QJsonObject &object, const QString &key);
std::optional<std::optional<QSet<QString>>> optionalStringSet(const QJsonObject &object, const QString &key);

// Elements read one by one; nothing when the value is no array or one element is unreadable.
template <typename Element, typename Read>
std::optional<std::vector<Element>> elements(const QJsonValue &value, Read read)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    std::vector<Element> result;
    result.reserve(std::size_t(array.size()));
    for (const QJsonValue &element : array) {
        std::optional<Element> item = read(element);
        if (!item)
            return std::nullopt;
        result.push_back(std::move(*item));
    }
    return result;
}

} // namespace PhotoLibraryJson
