#pragma once

#include <QString>

#include "platform/archive/ZipError.h"

// libzip's error codes as ZipError kinds and texts (the codes stay ints here
// so this header does not pull in zip.h).
namespace LibzipErrors {

ZipError::Kind kindOf(int zipErrorCode);

// libzip's English text for a code and, for system errors, errno.
QString describe(int zipErrorCode, int systemError = 0);

ZipError error(int zipErrorCode, int systemError, const QString &entryName = {});

} // namespace LibzipErrors
