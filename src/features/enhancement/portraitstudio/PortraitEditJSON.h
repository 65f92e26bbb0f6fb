#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

#include <stdexcept>

#include "features/enhancement/portraitstudio/PortraitEditDocument.h"

// A value that cannot be written or read back: a missing key, a value of the wrong JSON type, an
// odd-length map array, an unknown control, a point that is not two numbers, or (when encoding) a
// number that is not finite.
class PortraitJSONError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The JSON forms of the edit model. Maps keyed by control are arrays that alternate the control's
// raw value and its number; decoding takes the pairs in any order and applies no defaults.
namespace PortraitEditJSON {

QJsonObject encode(const PortraitFaceEdit &edit);
QJsonObject encode(const PortraitEditDocument &document);
QJsonObject encode(const PortraitProtectionStroke &stroke);

PortraitFaceEdit decodeFaceEdit(const QJsonValue &value);
PortraitEditDocument decodeDocument(const QJsonValue &value);
PortraitProtectionStroke decodeStroke(const QJsonValue &value);

// Compact UTF-8 text of a document, and back (malformed text is a PortraitJSONError too).
QByteArray toJson(const PortraitEditDocument &document);
PortraitEditDocument documentFromJson(const QByteArray &json);

} // namespace PortraitEditJSON
