/*
 * Calls into six libraries, one parameterized case each, and then looks in the process's memory
 * map for the module that should have carried the call. A case pairs a module's file name with a
 * function that makes the call and checks its result. The call has to come first, since the map is
 * read to see what is loaded after it.
 */
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include "platform/ml/InpaintingModel.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/vision/Barcodes.h"
#include "platform/vision/FaceRectangleDetector.h"
#include "platform/vision/PageImageFilters.h"
#include "platform/vision/QrCodeImages.h"

namespace {

// Linux lists the files mapped into the process in /proc/self/maps. The name is searched for as a
// substring, so the directory before it and a version after it do not matter. A map that cannot be
// opened counts as not mapped.
bool mapped(const QString &fileName)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(fileName.toUtf8());
}

struct ModuleCallCase
{
    const char *module;
    // Calls into the library and checks what comes back.
    std::function<void()> call;
};

// GoogleTest finds this overload through the type's namespace and prints the module name for a
// case instead of its raw bytes.
void PrintTo(const ModuleCallCase &value, std::ostream *out)
{
    *out << value.module;
}

class ModuleCalls : public testing::TestWithParam<ModuleCallCase>
{
};

// The program links these libraries' entry points only: each call runs the library's code in
// its module, and exceptions thrown there are caught here by their own types.
TEST_P(ModuleCalls, RunTheLibraryInItsModule)
{
    // A failed `ASSERT_` in the function returns from that function only, so the module is still
    // looked for afterwards.
    GetParam().call();
    EXPECT_TRUE(mapped(QString::fromLatin1(GetParam().module)));
}

INSTANTIATE_TEST_SUITE_P(Libraries, ModuleCalls,
    testing::Values(ModuleCallCase {"liborvanta-vision.so",
                        [] {
                            QImage image(8, 8, QImage::Format_RGB32);
                            image.fill(QColor(200, 40, 40));
                            const QImage mono = PageImageFilters::photoEffectMono(image);
                            ASSERT_EQ(mono.size(), image.size());
                            // The fill has red 200 against green and blue 40, so equal channels
                            // can only come from the filter.
                            const QColor pixel = mono.pixelColor(3, 3);
                            EXPECT_EQ(pixel.red(), pixel.green());
                            EXPECT_EQ(pixel.green(), pixel.blue());
                        }},
        ModuleCallCase {"liborvanta-qrcode.so",
            [] {
                const auto reading = QrCodeImages::read(QrCodeImages::generate(QStringLiteral("module call")));
                ASSERT_TRUE(reading.has_value());
                EXPECT_EQ(reading->text, QStringLiteral("module call"));
            }},
        ModuleCallCase {"liborvanta-barcodes.so",
            [] {
                // The last digit is the check digit: the first twelve, weighted 1 and 3 in turn,
                // add up to 89, and 1 brings that to 90.
                EXPECT_TRUE(Barcodes::containsCode(
                    Barcodes::draw(QStringLiteral("EAN-13"), QStringLiteral("4006381333931"), QSize(300, 120))));
            }},
        ModuleCallCase {"liborvanta-faces.so",
            [] {
                QImage blank(300, 300, QImage::Format_RGB32);
                blank.fill(Qt::white);
                const auto faces = FaceRectangleDetector::detect(blank);
                // A value holding an empty list means the detector ran and found no face; no value
                // at all fails the case.
                ASSERT_TRUE(faces.has_value());
                EXPECT_TRUE(faces->empty());
            }},
        ModuleCallCase {"liborvanta-ml.so",
            [] { EXPECT_THROW(InpaintingModel::load(QStringLiteral("/nonexistent/model")), InpaintingModelError); }},
        ModuleCallCase {"liborvanta-pdf.so", [] {
                            QTemporaryDir folder;
                            const QString path = folder.filePath(QStringLiteral("two.pdf"));
                            {
                                // The inner block ends the painter and then the writer, so both
                                // pages are on disk before the document is opened.
                                QPdfWriter writer(path);
                                QPainter painter(&writer);
                                painter.drawText(100, 100, QStringLiteral("1"));
                                writer.newPage();
                                painter.drawText(100, 100, QStringLiteral("2"));
                            }
                            EXPECT_EQ(PdfDocument::open(path).pageCount(), 2);
                            EXPECT_THROW(PdfDocument::open(folder.filePath(QStringLiteral("missing.pdf"))), PdfError);
                        }}));

} // namespace
