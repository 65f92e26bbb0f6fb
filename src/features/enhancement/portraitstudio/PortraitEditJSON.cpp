/*
 * Converts the portrait edit model to JSON and back, strictly in both directions. The encoders
 * nest: a document calls the face and stroke encoders, and each number passes through one
 * finiteness check. The decoders mirror them: they fetch a member by key, check its JSON type,
 * then convert it, and the first mismatch throws PortraitJSONError, so a caller gets a whole value
 * or none. A key added to an encoder has to be added to its decoder, and text saved before that
 * then no longer decodes.
 */
#include "features/enhancement/portraitstudio/PortraitEditJSON.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace PortraitEditJSON {

namespace {

// JSON has no form for NaN or infinity, and Qt would write null in their place, which number()
// would later refuse; throwing here stops the loss at write time.
double finite(double number)
{
    if (!std::isfinite(number))
        throw PortraitJSONError("a number that is not finite cannot be written");
    return number;
}

QJsonArray encodeMap(const PortraitFaceEdit::Values &values)
{
    QJsonArray array;
    for (const auto &[control, number] : values) {
        array.append(PortraitControls::rawValue(control));
        array.append(finite(number));
    }
    return array;
}

[[noreturn]] void fail(const char *what)
{
    throw PortraitJSONError(what);
}

QJsonObject object(const QJsonValue &value)
{
    if (!value.isObject())
        fail("an object was expected");
    return value.toObject();
}

// Tells a missing key from a key holding null: the null is returned and then fails the caller's
// type check.
QJsonValue member(const QJsonObject &object, const char *key)
{
    const auto found = object.constFind(QLatin1String(key));
    if (found == object.constEnd())
        fail("a key is missing");
    return *found;
}

QJsonArray array(const QJsonValue &value)
{
    if (!value.isArray())
        fail("an array was expected");
    return value.toArray();
}

double number(const QJsonValue &value)
{
    if (!value.isDouble())
        fail("a number was expected");
    return value.toDouble();
}

bool boolean(const QJsonValue &value)
{
    if (!value.isBool())
        fail("a Boolean was expected");
    return value.toBool();
}

// A name that is not in the catalogue fails the whole decode instead of being skipped.
PortraitControl control(const QJsonValue &value)
{
    if (!value.isString())
        fail("a control name was expected");
    const auto found = PortraitControls::fromRawValue(value.toString());
    if (!found)
        fail("an unknown control");
    return *found;
}

PortraitFaceEdit::Values decodeMap(const QJsonValue &value)
{
    const QJsonArray pairs = array(value);
    // An odd length leaves a name without a number; checking first keeps pairs.at(i + 1) inside
    // the array.
    if (pairs.size() % 2 != 0)
        fail("a map array of odd length");
    PortraitFaceEdit::Values values;
    // Elements 0 and 1 form the first pair, 2 and 3 the second. A repeated control overwrites its
    // earlier number, and the number is stored unclamped because PortraitFaceEdit clamps on read.
    for (qsizetype i = 0; i < pairs.size(); i += 2)
        values[control(pairs.at(i))] = float(number(pairs.at(i + 1)));
    return values;
}

} // namespace

QJsonObject encode(const PortraitFaceEdit &edit)
{
    QJsonArray locks;
    for (PortraitControl locked : edit.locks)
        locks.append(PortraitControls::rawValue(locked));
    // The strengths widen from float to double exactly, so the cast back in decodeFaceEdit
    // restores the same float.
    return QJsonObject {
        {QStringLiteral("values"), encodeMap(edit.values)},
        {QStringLiteral("leftValues"), encodeMap(edit.leftValues)},
        {QStringLiteral("rightValues"), encodeMap(edit.rightValues)},
        {QStringLiteral("locks"), locks},
        {QStringLiteral("lipShade"), edit.lipShade},
        {QStringLiteral("skinStrength"), finite(edit.skinStrength)},
        {QStringLiteral("shapeStrength"), finite(edit.shapeStrength)},
        {QStringLiteral("makeupStrength"), finite(edit.makeupStrength)},
    };
}

QJsonObject encode(const PortraitProtectionStroke &stroke)
{
    QJsonArray points;
    for (const QPointF &point : stroke.points)
        points.append(QJsonArray {finite(point.x()), finite(point.y())});
    return QJsonObject {
        {QStringLiteral("points"), points},
        {QStringLiteral("radius"), finite(stroke.radius)},
        {QStringLiteral("restores"), stroke.restores},
    };
}

QJsonObject encode(const PortraitEditDocument &document)
{
    QJsonArray faces;
    for (const PortraitFaceEdit &face : document.faces)
        faces.append(encode(face));
    QJsonArray strokes;
    for (const PortraitProtectionStroke &stroke : document.protectionStrokes)
        strokes.append(encode(stroke));
    return QJsonObject {
        {QStringLiteral("faces"), faces},
        {QStringLiteral("global"), encode(document.global)},
        {QStringLiteral("protectBackground"), document.protectBackground},
        {QStringLiteral("protectionStrokes"), strokes},
    };
}

PortraitFaceEdit decodeFaceEdit(const QJsonValue &value)
{
    const QJsonObject fields = object(value);
    PortraitFaceEdit edit;
    edit.values = decodeMap(member(fields, "values"));
    edit.leftValues = decodeMap(member(fields, "leftValues"));
    edit.rightValues = decodeMap(member(fields, "rightValues"));
    // Inserting into a set drops repeated names.
    for (const QJsonValue &locked : array(member(fields, "locks")))
        edit.locks.insert(control(locked));
    const QJsonValue shade = member(fields, "lipShade");
    if (!shade.isString())
        fail("the lip shade is not a string");
    edit.lipShade = shade.toString();
    edit.skinStrength = float(number(member(fields, "skinStrength")));
    edit.shapeStrength = float(number(member(fields, "shapeStrength")));
    edit.makeupStrength = float(number(member(fields, "makeupStrength")));
    return edit;
}

PortraitProtectionStroke decodeStroke(const QJsonValue &value)
{
    const QJsonObject fields = object(value);
    PortraitProtectionStroke stroke;
    for (const QJsonValue &point : array(member(fields, "points"))) {
        const QJsonArray xy = array(point);
        // Extra coordinates fail too: [0.1, 0.2, 0.3] is refused rather than cut to two.
        if (xy.size() != 2)
            fail("a point is not two numbers");
        stroke.points.append(QPointF(number(xy.at(0)), number(xy.at(1))));
    }
    stroke.radius = number(member(fields, "radius"));
    stroke.restores = boolean(member(fields, "restores"));
    return stroke;
}

PortraitEditDocument decodeDocument(const QJsonValue &value)
{
    const QJsonObject fields = object(value);
    // The document starts with no faces, so the list ends up with exactly the decoded ones, in the
    // array's order.
    PortraitEditDocument document;
    for (const QJsonValue &face : array(member(fields, "faces")))
        document.faces.append(decodeFaceEdit(face));
    document.global = decodeFaceEdit(member(fields, "global"));
    document.protectBackground = boolean(member(fields, "protectBackground"));
    for (const QJsonValue &stroke : array(member(fields, "protectionStrokes")))
        document.protectionStrokes.append(decodeStroke(stroke));
    return document;
}

QByteArray toJson(const PortraitEditDocument &document)
{
    return QJsonDocument(encode(document)).toJson(QJsonDocument::Compact);
}

PortraitEditDocument documentFromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        fail("malformed JSON");
    // An array at the top level parses without error; it is turned into a null value here so that
    // decodeDocument refuses it as not an object.
    return decodeDocument(parsed.isObject() ? QJsonValue(parsed.object()) : QJsonValue());
}

} // namespace PortraitEditJSON
