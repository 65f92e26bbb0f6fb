/*
 * Turns JSON into typed values and back, and throws on a wrong value instead of substituting a
 * default. Reading starts at parse(); the typed readers then check one value each, with date() and
 * uuid() going through string() first. The path argument is never used for lookup: it says where
 * the value stands and appears only in error messages. parseDate() and parseUUID() answer bad text
 * with nothing, which date() and uuid() turn into an exception.
 */
#include "core/models/HealthJson.h"

#include <QCborValue>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

namespace HealthJson {

namespace {

// The typed readers share this failure. Both placeholders are filled by one arg() call, so a "%1"
// or "%2" inside a path is left as it is.
[[noreturn]] void mismatch(const QString &expected, const QString &path)
{
    throw HealthJsonError(HealthJsonError::Kind::typeMismatch,
        QStringLiteral("Expected to decode %1 but found another type at %2").arg(expected, path));
}

} // namespace

QJsonValue parse(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw HealthJsonError(HealthJsonError::Kind::dataCorrupted,
            QStringLiteral("The given data was not valid JSON: %1").arg(error.errorString()));
    // A document holds either an object or an array, so after a successful parse what is not an
    // object is an array. Empty input has already failed as a parse error.
    if (document.isObject())
        return document.object();
    return document.array();
}

// Expects an array or an object; any other value becomes an empty object through toObject().
QByteArray write(const QJsonValue &value)
{
    // QJsonObject keeps its keys sorted.
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return document.toJson(QJsonDocument::Indented);
}

QString dateText(const QDateTime &dateTime)
{
    // The conversion to UTC must come first, since the Z is just appended as text: 09:20:30 at
    // +02:00 becomes "07:20:30Z". Milliseconds are cut off, not rounded.
    return dateTime.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'Z';
}

std::optional<QDateTime> parseDate(const QString &text)
{
    // Groups 1 to 6 are the date and time, 7 is a literal Z, and 8 to 10 are the sign, hours and
    // minutes of an offset. The code below uses these numbers, so another capturing group would
    // shift them.
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:(Z)|([+-])(\d{2}):(\d{2}))$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto part = [&match](int index) { return match.captured(index).toInt(); };
    const QDate day(part(1), part(2), part(3));
    const QTime time(part(4), part(5), part(6));
    // The pattern only counts digits; calendar and clock limits are checked here. 2023-02-29,
    // 24:00:00 and a seconds value of 60 are all refused.
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    // Without a Z, an offset was matched. For -05:30 it is (5 * 3600 + 30 * 60) * -1 = -19800
    // seconds, so 10:00 there becomes 15:30 UTC.
    if (!match.hasCaptured(7)) {
        if (part(9) > 23 || part(10) > 59)
            return std::nullopt;
        offset = (part(9) * 3600 + part(10) * 60) * (match.captured(8) == u"-" ? -1 : 1);
    }
    return QDateTime(day, time, QTimeZone(offset)).toUTC();
}

QString uuidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUUID(const QString &text)
{
    // QUuid::fromString() would also take a form in braces, and it answers bad text with a null
    // UUID. Checking the form first narrows what is accepted and lets a failure be told from a
    // value.
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

QJsonObject object(const QJsonValue &value, const QString &path)
{
    if (!value.isObject())
        mismatch(QStringLiteral("an object"), path);
    return value.toObject();
}

QJsonArray array(const QJsonValue &value, const QString &path)
{
    if (!value.isArray())
        mismatch(QStringLiteral("an array"), path);
    return value.toArray();
}

QJsonValue required(const QJsonObject &object, const QString &key, const QString &path)
{
    // A missing key and a null value fail with different kinds, so a caller can tell them apart.
    const auto found = object.constFind(key);
    if (found == object.constEnd())
        throw HealthJsonError(HealthJsonError::Kind::keyNotFound,
            QStringLiteral("No value associated with key \"%1\" at %2").arg(key, path));
    if (found->isNull())
        throw HealthJsonError(HealthJsonError::Kind::valueNotFound,
            QStringLiteral("Expected a value for key \"%1\" but found null at %2").arg(key, path));
    return *found;
}

std::optional<QJsonValue> optional(const QJsonObject &object, const QString &key)
{
    // value() answers a missing key with Undefined, which is not Null, so both have to be tested.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

qint64 integer(const QJsonValue &value, const QString &path)
{
    // The parser keeps digits without fraction or exponent that fit 64 bits as an exact
    // integer, and stores a whole double (1e2, 120.0) as one too; anything else is refused.
    const QCborValue exact = QCborValue::fromJsonValue(value);
    if (!exact.isInteger())
        mismatch(QStringLiteral("a 64-bit integer"), path);
    return exact.toInteger();
}

double number(const QJsonValue &value, const QString &path)
{
    // isDouble() also holds for whole numbers, so 70 and 70.5 both pass; the text "70" does not.
    if (!value.isDouble())
        mismatch(QStringLiteral("a number"), path);
    return value.toDouble();
}

QString string(const QJsonValue &value, const QString &path)
{
    if (!value.isString())
        mismatch(QStringLiteral("a string"), path);
    return value.toString();
}

bool boolean(const QJsonValue &value, const QString &path)
{
    if (!value.isBool())
        mismatch(QStringLiteral("a Boolean"), path);
    return value.toBool();
}

QDateTime date(const QJsonValue &value, const QString &path)
{
    // A value that is no string fails inside string() as a type mismatch; a string in the wrong
    // form fails below as corrupted data.
    const std::optional<QDateTime> parsed = parseDate(string(value, path));
    if (!parsed)
        throw HealthJsonError(HealthJsonError::Kind::dataCorrupted,
            QStringLiteral("Expected date string to be ISO8601-formatted at %1").arg(path));
    return *parsed;
}

QUuid uuid(const QJsonValue &value, const QString &path)
{
    const std::optional<QUuid> parsed = parseUUID(string(value, path));
    if (!parsed)
        throw HealthJsonError(HealthJsonError::Kind::dataCorrupted,
            QStringLiteral("Attempted to decode UUID from invalid UUID string at %1").arg(path));
    return *parsed;
}

} // namespace HealthJson
