/*
 * Writes small real files for tests and returns the path it was given, so a call can stand where a
 * path is needed. The PDF and WAV makers build their bytes in memory and pass them to the common
 * writer; pictures go through Qt's image writer. A failed open or image write is recorded as a
 * test failure, but the path is still returned.
 */
#include "ResultTestFiles.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QList>

#include <gtest/gtest.h>

#include "core/PdfTestSupport.h"
#include "support/SilentWav.h"

namespace ResultTestFiles {

QString write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

QString image(const QString &path, const QSize &size, const QColor &color)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    QImageWriter writer(path);
    EXPECT_TRUE(writer.write(picture)) << path.toStdString() << " " << writer.errorString().toStdString();
    return path;
}

QString pdf(const QString &path, const QList<QSizeF> &pages, const QColor &color)
{
    QList<PdfTestSupport::RawPage> raw;
    for (const QSizeF &size : pages) {
        PdfTestSupport::RawPage page;
        page.size = size;
        // For the default colour and a 200 by 100 page this gives "0.157 0.471 0.784 rg 0 0 200
        // 100 re f": set the fill colour, then fill a rectangle as large as the page.
        page.content = QByteArray::number(color.redF(), 'f', 3) + " " + QByteArray::number(color.greenF(), 'f', 3) + " "
            + QByteArray::number(color.blueF(), 'f', 3) + " rg 0 0 " + QByteArray::number(size.width()) + " "
            + QByteArray::number(size.height()) + " re f";
        raw << page;
    }
    return write(path, PdfTestSupport::simplePdf(raw));
}

QString wav(const QString &path, double seconds)
{
    return write(path, silentWav(seconds));
}

} // namespace ResultTestFiles
