// The text encoding engine from the command line, driven by text_encoding_bench.sh.
//   text_encoding_bench convert FILE FROM TO FOLDER   converts, prints the output path
//   text_encoding_bench detect FILE...                prints the encoding a screen would choose, one per line
// Encodings by codec name: UTF-8, gb18030, Big5, Shift_JIS, EUC-KR, windows-1252, UTF-16LE, UTF-16BE.
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

#include "features/conversion/textencoding/TextEncodingService.h"

namespace {

std::optional<SupportedEncoding> byCodecName(const char *name)
{
    for (const SupportedEncoding encoding : SupportedEncodings::allCases())
        if (std::strcmp(SupportedEncodings::codecName(encoding), name) == 0)
            return encoding;
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc >= 6 && std::strcmp(argv[1], "convert") == 0) {
        const auto from = byCodecName(argv[3]);
        const auto to = byCodecName(argv[4]);
        if (!from || !to)
            return 2;
        try {
            const QString output = TextEncodingService(FileExportService(QString::fromLocal8Bit(argv[5])))
                                       .convert(QString::fromLocal8Bit(argv[2]), *from, *to);
            std::printf("%s\n", output.toLocal8Bit().constData());
        } catch (const std::exception &error) {
            std::fprintf(stderr, "failed: %s\n", error.what());
            return 1;
        }
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "detect") == 0) {
        for (int i = 2; i < argc; ++i) {
            const QString path = QString::fromLocal8Bit(argv[i]);
            const QByteArray head
                = TextEncodingService::readHead(path, TextEncodingService::sampleBytes).value_or(QByteArray());
            const bool cut = head.size() == TextEncodingService::sampleBytes;
            auto chosen
                = TextEncodingService::recommendedEncoding(TextEncodingService::samplesOf(head, cut), head, cut);
            if (!chosen)
                chosen = TextEncodingService::detectFileEncoding(path);
            std::printf("%s\n", chosen ? SupportedEncodings::codecName(*chosen) : "-");
        }
        return 0;
    }
    std::fprintf(stderr, "usage: text_encoding_bench convert FILE FROM TO FOLDER | detect FILE...\n");
    return 2;
}
