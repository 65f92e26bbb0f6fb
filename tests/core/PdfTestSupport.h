#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPdfDocument>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

#include "platform/pdf/PdfError.h"

// Inputs and checks for the PDF tests: PDF files written byte by byte here,
// independently of the code under test, and the qpdf program's own check.
namespace PdfTestSupport {

// A PDF put together object by object; object numbers start at 1.
class RawPdf final
{
public:
    int reserve();
    void set(int number, const QByteArray &body);
    int add(const QByteArray &body);
    // A stream object: `entries` go into its dictionary beside /Length.
    int addStream(const QByteArray &entries, const QByteArray &data);
    // The file with the catalog `root`, a cross-reference table and trailer.
    QByteArray bytes(int root) const;

private:
    QList<QByteArray> m_objects;
};

// One page of a simple PDF: its boxes, rotation and content.
struct RawPage
{
    QSizeF size {595, 842};
    QByteArray content;
    int rotate = 0;
    // Extra entries for the page dictionary, such as "/CropBox [...]".
    QByteArray extra;
    // A JPEG the content can draw as /Im0, of the size and colour space its header states.
    QByteArray jpeg;
    // Square annotations, each drawn solid red by its own appearance stream.
    QList<QRectF> redSquares;
    // Text fields of the form, each holding its value in black 40-point Helvetica but no
    // appearance stream: the form asks viewers to make one (/NeedAppearances).
    QList<std::pair<QRectF, QByteArray>> textFields;
};

// A PDF of `pages`, each with Helvetica as /F1.
QByteArray simplePdf(const QList<RawPage> &pages);
// `count` pages, page n showing the text "page-n".
QByteArray markedPagesPdf(int count);
// One page per size, each filled with a grey tone (no text, no images).
QByteArray sizedPagesPdf(const QList<QSizeF> &sizes);

// A well-formed PDF whose page tree holds no page.
QByteArray zeroPagePdf();

// A damaged one-page PDF that qpdf opens (rebuilding its cross-reference
// table) but fails to write: its trailer's /ID holds a broken string.
QByteArray damagedWhenWrittenPdf();

// A photo-like picture: smooth colour gradients under strong per-pixel noise,
// which JPEG compresses poorly, as in a scanned page.
QImage noisyPhoto(const QSize &size, quint32 seed);
QByteArray jpegBytes(const QImage &image, int quality);
// A page of `size` that draws `jpeg` over its whole box.
RawPage imagePage(const QSizeF &size, const QByteArray &jpeg);
// `count` A4 pages filled with pure blue, but for page `huge` (from 0), which draws over its whole
// box a grey JPEG that declares 40000 x 40000 pixels (declaredJpeg() of support/DeclaredJpeg.h).
QByteArray bluePagesWithHugePicture(int count, int huge);
// A4 pages, each drawing over its whole box a progressive JPEG that declares many pixels but
// holds next to nothing (declaredJpeg() of support/DeclaredJpeg.h): a grey and a colour one of
// `first` pixels, then three grey ones of `then` pixels.
QList<RawPage> progressiveJpegPages(const QSize &first, const QSize &then);
// Two 100 x 100 point pages: the first draws a grey JPEG declaring `pixels` (declaredJpeg()) over
// its whole box, from inside `forms` form XObjects one within the other; the second is filled red.
QByteArray hugePicturePdf(const QSize &pixels, int forms);
// Smooth colour shapes and a grey band, on which two good scalings agree closely.
QImage smoothPicture(const QSize &size);
// The mean difference of two same-sized pictures' colour channels, 0-255.
double meanDifference(const QImage &a, const QImage &b);

void writeFile(const QString &path, const QByteArray &data);
QByteArray readFile(const QString &path);
// Every entry of a folder, hidden ones included, sorted.
QStringList entriesIn(const QString &folder);

// Runs "qpdf --check" on the file; empty when it passes, else what qpdf said.
QString qpdfCheckProblems(const QString &path);

// How Qt Pdf, the application's own viewer, answers for a file and a password, with the page count
// it reads. Qt Pdf keeps the loader of a load that finds no document (closing skips it), so such a
// document is kept for the process, and the loader with it, rather than left to leak.
QPdfDocument::Error qtPdfLoad(const QString &path, const QString &password, int *pages = nullptr);

// Page count as Qt Pdf reads it; -1 when it cannot load the file.
int qtPdfPageCount(const QString &path);

// The average colour of a rectangle given in fractions of the picture.
QColor averageColor(const QImage &image, double x, double y, double width, double height);
// Whether two colours differ by at most `tolerance` on each channel.
bool near(const QColor &a, const QColor &b, int tolerance = 40);

// The kind of PdfError `work` throws; a test failure when it throws none.
PdfError::Kind pdfErrorKindOf(const std::function<void()> &work);

} // namespace PdfTestSupport
