/*
 * Sorts libzip's numeric codes into the kinds callers act on and pairs each with libzip's own
 * message text.
 */
#include "platform/archive/LibzipErrors.h"

#include <zip.h>

namespace LibzipErrors {

ZipError::Kind kindOf(int zipErrorCode)
{
    switch (zipErrorCode) {
    case ZIP_ER_CRC:
        return ZipError::Kind::checksumMismatch;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_ZLIB:
    case ZIP_ER_MULTIDISK:
        return ZipError::Kind::damaged;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return ZipError::Kind::unsupportedEntry;
    // Codes not listed above, such as failures to open or read the file, count as I/O failures.
    default:
        return ZipError::Kind::ioFailure;
    }
}

QString describe(int zipErrorCode, int systemError)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_error_set(&error, zipErrorCode, systemError);
    // The text belongs to the error object, so it is copied into a QString before zip_error_fini
    // frees it.
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

ZipError error(int zipErrorCode, int systemError, const QString &entryName)
{
    return ZipError(kindOf(zipErrorCode), describe(zipErrorCode, systemError), entryName);
}

} // namespace LibzipErrors
