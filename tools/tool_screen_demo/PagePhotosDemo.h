#pragma once

#include <QString>

// Writes generated photos of printed pages into `folder` for the scan screen's picker: pages
// of English and of Chinese text, one photo taken sideways, and a damaged file.
int writePagePhotos(const QString &folder);
