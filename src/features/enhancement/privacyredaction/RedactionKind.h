/*
 * Names what found an area and gives each kind a string; manual leaves the switch and shares the
 * final return with unlisted values.
 */
#pragma once

#include <QString>

// What found an area to redact.
enum class RedactionKind { face, text, qrCode, manual };

inline QString rawValue(RedactionKind kind)
{
    switch (kind) {
    case RedactionKind::face:
        return QStringLiteral("face");
    case RedactionKind::text:
        return QStringLiteral("text");
    case RedactionKind::qrCode:
        return QStringLiteral("qrCode");
    case RedactionKind::manual:
        break;
    }
    return QStringLiteral("manual");
}
