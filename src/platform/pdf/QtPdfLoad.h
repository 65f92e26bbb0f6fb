#pragma once

#include <QPdfDocument>
#include <QString>

// Qt Pdf's loading of a file, only once qpdf has opened it.
namespace QtPdfLoad {

// Loads `path` into `document` with `password`. Qt Pdf keeps the loader of a load that finds no
// document (closing skips it), so a file that qpdf cannot open, damaged or locked, never reaches
// it: IncorrectPassword or InvalidFileFormat instead.
QPdfDocument::Error load(QPdfDocument &document, const QString &path, const QString &password = {});

} // namespace QtPdfLoad
