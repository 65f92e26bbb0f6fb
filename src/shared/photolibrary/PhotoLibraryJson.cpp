/*
 * Converts single values between C++ types and JSON for the saved scan records. The private value
 * readers check the type of one QJsonValue and answer nothing on a mismatch; the public readers
 * fetch a key and pass its value to them, or, for optional fields, go through optionalField, which
 * sorts absent from unreadable. Arrays are read through elements, so one bad entry spoils the
 * whole field. Nothing is kept between calls.
 */
#include "shared/photolibrary/PhotoLibraryJson.h"

#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "shared/photolibrary/PlainStringOrder.h"

namespace PhotoLibraryJson {

namespace {

constexpr qint64 referenceDateMSecs = 978307200000; // 2001-01-01 00:00:00 UTC
// Two days before 0001-01-01 of the proleptic Gregorian calendar (-62135596800000), the calendar
// QDateTime counts in by default, so this instant shows there as 30 December of the year before.
constexpr qint64 distantPastMSecs = -62135769600000;
// Far beyond every real date, yet well inside what a date can hold.
constexpr double largestDateSeconds = 1e14;

std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Both defaults come back only when the value is no whole 64-bit number.
    const qint64 first = value.toInteger(0);
    // For 7 both calls give 7; for 2.5 they give 0 and 1, so it is refused. With one default
    // alone, 2.5 could not be told from a stored 0.
    if (first != value.toInteger(1))
        return std::nullopt;
    return first;
}

std::optional<QDateTime> dateFromValue(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double seconds = value.toDouble();
    // This must come before the conversion below: at the limit, seconds * 1000 is 1e17, which fits
    // a qint64 even with the reference offset added, while an unchecked value could overflow.
    if (!std::isfinite(seconds) || std::abs(seconds) > largestDateSeconds)
        return std::nullopt;
    // Rounding keeps a product that lands just under a whole number from losing a millisecond. 1.5
    // becomes 1500, and with the offset 978307201500.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000)) + referenceDateMSecs, QTimeZone::utc());
}

std::optional<double> realValue(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<bool> boolValue(const QJsonValue &value)
{
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<QString> stringValue(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// A missing key or null reads as an absent value; anything else must read.
template <typename T, typename Read>
std::optional<std::optional<T>> optionalField(const QJsonObject &object, const QString &key, Read read)
{
    const auto it = object.constFind(key);
    // This answer is a filled outer optional around an empty inner one, so callers that test the
    // outer layer accept the field. The nullopt further down is the empty outer one and makes them
    // reject the record.
    if (it == object.constEnd() || it->isNull() || it->isUndefined())
        return std::optional<T>();
    std::optional<T> value = read(*it);
    if (!value)
        return std::nullopt;
    return std::optional<std::optional<T>>(std::move(value));
}

} // namespace

QDateTime distantPast()
{
    return QDateTime::fromMSecsSinceEpoch(distantPastMSecs, QTimeZone::utc());
}

qint64 instantOrDistantPast(const std::optional<QDateTime> &date)
{
    // A missing date gets a fixed number, so callers can compare instants without a separate case
    // for none.
    return date ? date->toMSecsSinceEpoch() : distantPastMSecs;
}

QJsonValue number(double value)
{
    // Qt would write infinity or NaN as null, which real() does not accept, so the record could
    // not be read back.
    if (!std::isfinite(value))
        throw std::domain_error("JSON cannot hold a number that is not finite");
    return value;
}

QJsonValue date(const QDateTime &value)
{
    if (!value.isValid())
        throw std::domain_error("JSON cannot hold an invalid date");
    // The inverse of dateFromValue: 978307201500 gives 1.5, and a date before the reference gives
    // a negative number. Dividing by 1000.0 instead of 1000 keeps the milliseconds.
    return double(value.toMSecsSinceEpoch() - referenceDateMSecs) / 1000.0;
}

QJsonArray bytes(const std::vector<std::uint8_t> &values)
{
    QJsonArray array;
    for (const std::uint8_t value : values)
        array.append(int(value));
    return array;
}

QJsonArray stringSet(const QSet<QString> &values)
{
    // A QSet iterates in hash order, which can differ between equal sets, so the strings are
    // copied out and sorted before writing.
    QStringList sorted(values.cbegin(), values.cend());
    std::sort(sorted.begin(), sorted.end(), PlainStringOrder::less);
    return QJsonArray::fromStringList(sorted);
}

std::optional<QString> string(const QJsonObject &object, const QString &key)
{
    // QJsonObject::value answers an undefined value for a missing key. It fails every type test,
    // which is how the required readers refuse a missing key without looking for it separately.
    return stringValue(object.value(key));
}

std::optional<qint64> integer(const QJsonObject &object, const QString &key)
{
    return wholeNumber(object.value(key));
}

std::optional<double> real(const QJsonObject &object, const QString &key)
{
    return realValue(object.value(key));
}

std::optional<bool> boolean(const QJsonObject &object, const QString &key)
{
    return boolValue(object.value(key));
}

std::optional<QJsonObject> object(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<QJsonArray> array(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

std::optional<std::optional<double>> optionalReal(const QJsonObject &object, const QString &key)
{
    return optionalField<double>(object, key, realValue);
}

std::optional<std::optional<bool>> optionalBoolean(const QJsonObject &object, const QString &key)
{
    return optionalField<bool>(object, key, boolValue);
}

std::optional<std::optional<QDateTime>> optionalDate(const QJsonObject &object, const QString &key)
{
    return optionalField<QDateTime>(object, key, dateFromValue);
}

std::optional<std::optional<std::vector<std::uint8_t>>> optionalBytes(const QJsonObject &object, const QString &key)
{
    return optionalField<std::vector<std::uint8_t>>(object, key, [](const QJsonValue &value) {
        return elements<std::uint8_t>(value, [](const QJsonValue &element) -> std::optional<std::uint8_t> {
            const std::optional<qint64> number = wholeNumber(element);
            // The range is tested on the 64-bit number before narrowing; otherwise 256 would wrap
            // to 0 and pass as a valid byte.
            if (!number || *number < 0 || *number > 255)
                return std::nullopt;
            return std::uint8_t(*number);
        });
    });
}

std::optional<std::optional<QString>> optionalString(const QJsonObject &object, const QString &key)
{
    return optionalField<QString>(object, key, stringValue);
}

std::optional<std::optional<QSet<QString>>> optionalStringSet(const QJsonObject &object, const QString &key)
{
    return optionalField<QSet<QString>>(object, key, [](const QJsonValue &value) -> std::optional<QSet<QString>> {
        const std::optional<std::vector<QString>> strings = elements<QString>(value, stringValue);
        if (!strings)
            return std::nullopt;
        // Repeated strings in the array are no error; they collapse into one entry.
        return QSet<QString>(strings->cbegin(), strings->cend());
    });
}

} // namespace PhotoLibraryJson
