/*
 * Writes small PDF files byte by byte for tests, makes the pictures that go into them, and checks
 * results through qpdf, Qt's PDF module and pixel averages. RawPdf collects object bodies and
 * hands out their numbers, and bytes() then lays them out with a matching cross-reference table.
 * simplePdf turns RawPage descriptions into such objects, and several builders just prepare pages
 * and pass them to it. Object numbers are reserved before their bodies are known when objects must
 * refer to each other, so each reserved number has to be filled before bytes() runs.
 */
#include "PdfTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPdfDocument>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "support/DeclaredJpeg.h"
#include "support/ImageDifference.h"

namespace PdfTestSupport {

// The number is the list size after appending, so numbering starts at 1 and matches the position
// bytes() writes. The body stays empty until set() fills it.
int RawPdf::reserve()
{
    m_objects.append(QByteArray());
    return int(m_objects.size());
}

// The number must come from reserve() or add(), since it is used as an index without a check. A
// second call for the same number replaces the body.
void RawPdf::set(int number, const QByteArray &body)
{
    m_objects[number - 1] = body;
}

int RawPdf::add(const QByteArray &body)
{
    const int number = reserve();
    set(number, body);
    return number;
}

int RawPdf::addStream(const QByteArray &entries, const QByteArray &data)
{
    // Length counts the data alone. The newline before endstream is outside it, so data of 26
    // bytes gives /Length 26 even though 27 bytes lie between the two keywords.
    return add(
        "<< " + entries + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream");
}

QByteArray RawPdf::bytes(int root) const
{
    // The bytes above 127 in the second line tell tools to treat the file as binary. They also
    // count towards the offsets: the header is 15 bytes long, so object 1 starts at offset 15.
    QByteArray out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < m_objects.size(); ++i) {
        // Taken before the object is appended, because a cross-reference entry must point at the
        // first digit of "N 0 obj".
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + m_objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // The count includes entry 0, the head of the free list, so three objects give "0 4". Readers
    // seek by entry, so each one must be exactly 20 bytes: ten digits, the generation, the type
    // letter, and a space plus newline.
    out += "xref\n0 " + QByteArray::number(m_objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(m_objects.size() + 1) + " /Root " + QByteArray::number(root)
        + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

namespace {

// Fixed notation, because PDF numbers may not use an exponent: 0.00001 becomes 0.0000 and not
// 1e-05.
QByteArray num(double value)
{
    return QByteArray::number(value, 'f', 4);
}

} // namespace

// Catalog, page tree and font take numbers 1, 2 and 3. The first two are filled last, since the
// tree needs the finished list of kids and the catalog needs to know whether there are form
// fields. A single plain page then adds its content as 4 and itself as 5.
QByteArray simplePdf(const QList<RawPage> &pages)
{
    RawPdf pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    QByteArray kids;
    QByteArray fields;
    int fieldCount = 0;
    for (const RawPage &page : pages) {
        QByteArray resources = "<< /Font << /F1 " + QByteArray::number(font) + " 0 R >>";
        if (!page.jpeg.isEmpty()) {
            // From the header alone, so a JPEG is never decoded here.
            QBuffer buffer;
            buffer.setData(page.jpeg);
            buffer.open(QIODevice::ReadOnly);
            QImageReader header(&buffer, "jpeg");
            // Width, Height and ColorSpace must agree with the JPEG, so they come from its header.
            // A format other than 8-bit grey is declared as RGB.
            const QSize pixels = header.size();
            const bool grey = header.imageFormat() == QImage::Format_Grayscale8;
            const int xobject
                = pdf.addStream("/Type /XObject /Subtype /Image /Width " + QByteArray::number(pixels.width())
                        + " /Height " + QByteArray::number(pixels.height()) + " /ColorSpace "
                        + (grey ? "/DeviceGray" : "/DeviceRGB") + " /BitsPerComponent 8 /Filter /DCTDecode",
                    page.jpeg);
            // Page content has to draw the picture under the name Im0, as imagePage does.
            resources += " /XObject << /Im0 " + QByteArray::number(xobject) + " 0 R >>";
        }
        resources += " >>";
        const int content = pdf.addStream({}, page.content);
        QByteArray dict = "<< /Type /Page /Parent " + QByteArray::number(tree) + " 0 R /MediaBox [0 0 "
            + num(page.size.width()) + " " + num(page.size.height()) + "] /Resources " + resources + " /Contents "
            + QByteArray::number(content) + " 0 R";
        if (page.rotate != 0)
            dict += " /Rotate " + QByteArray::number(page.rotate);
        QByteArray annotations;
        for (const QRectF &rect : page.redSquares) {
            // The box starts at the origin because a viewer maps the appearance's BBox onto Rect,
            // which carries the position on the page.
            const int appearance = pdf.addStream(
                "/Type /XObject /Subtype /Form /BBox [0 0 " + num(rect.width()) + " " + num(rect.height()) + "]",
                "1 0 0 rg 0 0 " + num(rect.width()) + " " + num(rect.height()) + " re f");
            // PDF's y axis points up, so QRectF's top, the smaller y, is written as the lower
            // edge.
            annotations += QByteArray::number(pdf.add("<< /Type /Annot /Subtype /Square /F 4 /Rect [" + num(rect.left())
                               + " " + num(rect.top()) + " " + num(rect.right()) + " " + num(rect.bottom())
                               + "] /C [1 0 0] /IC [1 0 0] /AP << /N " + QByteArray::number(appearance) + " 0 R >> >>"))
                + " 0 R ";
        }
        for (const auto &[rect, value] : page.textFields) {
            // One object serves as both field and widget, so its reference goes into the form's
            // Fields and the page's Annots. The counter runs across pages, which keeps field names
            // distinct. The value is copied unescaped into a literal string, so parentheses and
            // backslashes in it act as PDF syntax.
            const QByteArray field
                = QByteArray::number(pdf.add("<< /Type /Annot /Subtype /Widget /FT /Tx /F 4 /T (field"
                      + QByteArray::number(++fieldCount) + ") /V (" + value + ") /DA (/Helv 40 Tf 0 g) /Rect ["
                      + num(rect.left()) + " " + num(rect.top()) + " " + num(rect.right()) + " " + num(rect.bottom())
                      + "] >>"))
                + " 0 R ";
            fields += field;
            annotations += field;
        }
        if (!annotations.isEmpty())
            dict += " /Annots [" + annotations + "]";
        dict += " " + page.extra + " >>";
        kids += QByteArray::number(pdf.add(dict)) + " 0 R ";
    }
    // The widgets have no appearance streams, so NeedAppearances asks the viewer to draw the
    // values, using the font listed here as Helv. Without fields, no form is written.
    const QByteArray form = fields.isEmpty()
        ? QByteArray()
        : " /AcroForm << /Fields [" + fields + "] /NeedAppearances true /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv "
            + QByteArray::number(font) + " 0 R >> >> >>";
    pdf.set(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(tree) + " 0 R" + form + " >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>");
    return pdf.bytes(catalog);
}

QByteArray markedPagesPdf(int count)
{
    QList<RawPage> pages;
    for (int page = 1; page <= count; ++page) {
        RawPage raw;
        raw.content = QByteArray("BT /F1 24 Tf 72 700 Td (page-") + QByteArray::number(page) + ") Tj ET";
        pages.append(raw);
    }
    return simplePdf(pages);
}

QByteArray sizedPagesPdf(const QList<QSizeF> &sizes)
{
    QList<RawPage> pages;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        RawPage page;
        page.size = sizes[i];
        // Each page is filled with its own grey so pages can be told apart: three pages get 0.2,
        // 0.4 and 0.6.
        page.content = num(0.2 + 0.6 * double(i) / std::max<qsizetype>(1, sizes.size())) + " g 0 0 "
            + num(sizes[i].width()) + " " + num(sizes[i].height()) + " re f";
        pages << page;
    }
    return simplePdf(pages);
}

QByteArray zeroPagePdf()
{
    RawPdf pdf;
    const int pages = pdf.add("<< /Type /Pages /Kids [] /Count 0 >>");
    return pdf.bytes(pdf.add("<< /Type /Catalog /Pages " + QByteArray::number(pages) + " 0 R >>"));
}

QByteArray damagedWhenWrittenPdf()
{
    QByteArray bytes = sizedPagesPdf({{595, 842}});
    // Puts a byte that is no hex digit into the file's ID. The literal is split after the escape
    // because C++ would otherwise read the following letters and digits as part of it.
    bytes.replace("trailer\n<<",
        "trailer\n<< /ID [<e174a97bb\xa2"
        "c1b6b><e174a97bbc4c1b6b>]");
    // Only the pointer to the table changes. 99999 lies past the end of this small file, so a
    // reader has to find the objects by some other means.
    bytes.truncate(bytes.lastIndexOf("startxref\n"));
    return bytes + "startxref\n99999\n%%EOF\n";
}

QImage noisyPhoto(const QSize &size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    // A fixed seed gives the same pixels on every run.
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double u = double(x) / size.width();
            const double v = double(y) / size.height();
            // Ranges from -45 to 44. One draw is shared by all three channels, so it changes
            // brightness more than hue, and clamping catches sums such as 220 + 44 in red.
            const int noise = int(random.bounded(90)) - 45;
            const auto channel = [noise](double base) { return std::clamp(int(base) + noise, 0, 255); };
            line[x] = qRgb(channel(120 + 100 * std::sin(6 * u + 2 * v)), channel(110 + 90 * std::cos(5 * v)),
                channel(100 + 80 * u * v));
        }
    }
    return image;
}

QByteArray jpegBytes(const QImage &image, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return data;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entriesIn(const QString &folder)
{
    // Hidden and system entries are included so stray files show up too, and sorting makes the
    // list comparable with a fixed one.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// An empty result means qpdf exited with code 0. Warnings also give a non-zero code, so they are
// reported as problems.
QString qpdfCheckProblems(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    // Waits up to two minutes. This is also the result when qpdf could not be started.
    if (!process.waitForFinished(120000))
        return QStringLiteral("qpdf did not finish");
    const QString said = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("exit %1: %2").arg(process.exitCode()).arg(said);
    return {};
}

QPdfDocument::Error qtPdfLoad(const QString &path, const QString &password, int *pages)
{
    auto document = std::make_unique<QPdfDocument>();
    document->setPassword(password);
    const QPdfDocument::Error error = document->load(path);
    // Written on failure too, so callers must look at the returned error before using the count.
    if (pages)
        *pages = document->pageCount();
    if (error != QPdfDocument::Error::None) {
        // Documents that failed to load are kept until the process ends, so their destructors do
        // not run. The vector is allocated with new so that it is not destroyed at exit either.
        static auto *failedLoads = new std::vector<std::unique_ptr<QPdfDocument>>;
        failedLoads->push_back(std::move(document));
    }
    return error;
}

int qtPdfPageCount(const QString &path)
{
    int pages = -1;
    return qtPdfLoad(path, {}, &pages) == QPdfDocument::Error::None ? pages : -1;
}

// Position and size are fractions of the image, and the area must lie inside it. On an image 200
// pixels wide, x 0.25 and width 0.5 cover columns 50 to 149. The area is at least one pixel each
// way, which keeps the divisor above zero.
QColor averageColor(const QImage &image, double x, double y, double width, double height)
{
    const QRect area(int(x * image.width()), int(y * image.height()), std::max(1, int(width * image.width())),
        std::max(1, int(height * image.height())));
    qint64 r = 0, g = 0, b = 0, n = 0;
    // QRect's bottom() and right() name the last row and column inside the area, hence the
    // inclusive comparisons.
    for (int row = area.top(); row <= area.bottom(); ++row) {
        for (int column = area.left(); column <= area.right(); ++column) {
            const QRgb pixel = image.pixel(column, row);
            r += qRed(pixel);
            g += qGreen(pixel);
            b += qBlue(pixel);
            ++n;
        }
    }
    return QColor(int(r / n), int(g / n), int(b / n));
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Exceptions of other types pass through to the caller. If nothing is thrown, the test is marked
// as failed and the returned kind is just a filler, so a test expecting invalidImage still cannot
// pass by accident.
PdfError::Kind pdfErrorKindOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const PdfError &error) {
        return error.kind();
    }
    ADD_FAILURE() << "no PdfError";
    return PdfError::Kind::invalidImage;
}

} // namespace PdfTestSupport

QImage PdfTestSupport::smoothPicture(const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    const double w = size.width();
    const double h = size.height();
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, QColor(20, 90, 200));
    gradient.setColorAt(1, QColor(240, 200, 60));
    QPainter painter(&picture);
    // A new QImage holds undefined pixels, so the gradient has to cover all of it first.
    painter.fillRect(picture.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 30, 40));
    // The shapes scale with the picture and do not overlap. At 1600 by 1540 the ellipse spans y
    // 220 to 780 and the grey bar y 980 to 1400.
    painter.drawEllipse(QRectF(w / 8, h / 7, w * 5 / 8, h * 4 / 11));
    painter.fillRect(QRectF(w / 16, h * 7 / 11, w * 7 / 8, h * 3 / 11), QColor(128, 128, 128));
    return picture;
}

double PdfTestSupport::meanDifference(const QImage &a, const QImage &b)
{
    return meanImageDifference(a, b);
}

QByteArray PdfTestSupport::bluePagesWithHugePicture(int count, int huge)
{
    const QSizeF a4(595, 842);
    RawPage blue;
    blue.size = a4;
    blue.content = "0 0 1 rg 0 0 595 842 re f";
    QList<RawPage> pages(count, blue);
    // huge is a zero-based page index and must be below count. The page there is replaced, so the
    // total stays the same.
    pages[huge] = imagePage(a4, declaredJpeg({40000, 40000}, true));
    return simplePdf(pages);
}

// Returns five pages: two of the first size, differing in the flag passed to declaredJpeg, then
// three of the second size.
QList<PdfTestSupport::RawPage> PdfTestSupport::progressiveJpegPages(const QSize &first, const QSize &then)
{
    const QSizeF a4(595, 842);
    QList<RawPage> pages {imagePage(a4, declaredJpeg(first, true)), imagePage(a4, declaredJpeg(first, false))};
    for (int page = 0; page < 3; ++page)
        pages << imagePage(a4, declaredJpeg(then, true));
    return pages;
}

PdfTestSupport::RawPage PdfTestSupport::imagePage(const QSizeF &size, const QByteArray &jpeg)
{
    RawPage page;
    page.size = size;
    page.jpeg = jpeg;
    // An image is drawn into a unit square, so the matrix stretches it to the full page, and q and
    // Q keep that scaling from leaking out.
    page.content
        = "q " + QByteArray::number(size.width()) + " 0 0 " + QByteArray::number(size.height()) + " 0 0 cm /Im0 Do Q";
    return page;
}

// Makes two pages: the first draws the picture through the given number of nested forms, the
// second is plain red and does not use the picture.
QByteArray PdfTestSupport::hugePicturePdf(const QSize &pixels, int forms)
{
    RawPdf pdf;
    const auto ref = [](int number) { return QByteArray::number(number) + " 0 R"; };
    const QByteArray jpeg = declaredJpeg(pixels, true);
    const int image = pdf.addStream("/Type /XObject /Subtype /Image /BitsPerComponent 8 /ColorSpace /DeviceGray "
                                    "/Filter /DCTDecode /Width "
            + QByteArray::number(pixels.width()) + " /Height " + QByteArray::number(pixels.height()),
        jpeg);
    QByteArray xobjects = "/Im0 " + ref(image);
    QByteArray drawing = "q 100 0 0 100 0 0 cm /Im0 Do Q";
    // Each form wraps what was drawn before and becomes the next Im0, a name looked up in the
    // resources of whoever draws it. With two forms, the page draws object 3, which draws object
    // 2, which draws the image, object 1. With none, the page draws the image itself.
    for (int level = 0; level < forms; ++level) {
        const int form = pdf.addStream(
            "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /XObject << " + xobjects + " >> >>",
            drawing);
        xobjects = "/Im0 " + ref(form);
        // The scaling to 100 by 100 stays in the innermost drawing. Repeating it here would
        // multiply it at each level.
        drawing = "/Im0 Do";
    }
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int first = pdf.addStream({}, drawing);
    const int red = pdf.addStream({}, "1 0 0 rg 0 0 100 100 re f");
    const int hugePage = pdf.add("<< /Type /Page /Parent " + ref(tree)
        + " /MediaBox [0 0 100 100] /Resources << /XObject << " + xobjects + " >> >> /Contents " + ref(first) + " >>");
    const int redPage
        = pdf.add("<< /Type /Page /Parent " + ref(tree) + " /MediaBox [0 0 100 100] /Contents " + ref(red) + " >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + ref(hugePage) + " " + ref(redPage) + "] /Count 2 >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + ref(tree) + " >>");
    return pdf.bytes(catalog);
}
