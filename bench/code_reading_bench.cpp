// The code tool's reader over image files, for code_reading.sh: one line per file, the path
// and then each text read, separated by tabs (tabs and line breaks in a text become spaces).
//
//   code_reading_bench FILE...
#include <QGuiApplication>
#include <QImageReader>

#include <cstdio>

#include "features/conversion/qrcode/QRCodeService.h"

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList files = QGuiApplication::arguments().mid(1);
    for (const QString &file : files) {
        QImageReader reader(file);
        reader.setAutoTransform(true);
        QString line = file;
        for (QString text : QRCodeService::decode(reader.read())) {
            text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            line += QLatin1Char('\t') + text;
        }
        std::printf("%s\n", line.toUtf8().constData());
    }
    return 0;
}
