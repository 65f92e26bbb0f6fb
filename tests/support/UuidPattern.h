#pragma once

#include <QString>

// An upper-case UUID as a regular expression, as in the names of generated files.
inline const QString uuidPattern = QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
