/*
 * Appends a fixed subfolder name to the documents location, without creating the folder.
 */
#include "platform/files/CorrectedDocumentsFolder.h"

#include <QStandardPaths>

QString correctedDocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Corrected Documents");
}
