#pragma once

#include <QString>

// "Corrected Documents" in the user's documents folder: where straightened page scans go unless
// the user picks another folder.
QString correctedDocumentsFolder();
