#include "features/conversion/qrcode/BarcodeService.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QTextOption>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/qrcode/CodeImageFile.h"
#include "platform/vision/Code128Symbol.h"

BarcodeService::BarcodeService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

QImage BarcodeService::render(const QString &text, bool includeText, BarcodePalette palette)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw ProcessingError(ProcessingError::Kind::noInput);
    for (const QChar c : trimmed) {
        if (c.unicode() > 0x7f)
            throw ProcessingError(ProcessingError::Kind::invalidQRCodeContent);
    }
    const std::vector<bool> modules = Code128Symbol::modules(trimmed.toLatin1());
    if (modules.empty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);

    const int width = (int(modules.size()) + 2 * quietSpace) * horizontalScale;
    const int height = barHeight * verticalScale;
    const int strip = includeText ? textStrip : 0;
    QImage card(width + 2 * margin, height + 2 * margin + strip, QImage::Format_RGB32);
    card.fill(Qt::white);
    const QColor colour = BarcodePalettes::colour(palette);
    QPainter painter(&card);
    const int left = margin + quietSpace * horizontalScale;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (modules[i])
            painter.fillRect(left + int(i) * horizontalScale, margin, horizontalScale, height, colour);
    }
    if (includeText) {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(18);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(colour);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Drawn as it is: neither shrunk nor shortened to fit the box.
        painter.drawText(
            QRectF(margin, margin + height + 6, width, 26), trimmed, QTextOption(Qt::AlignHCenter | Qt::AlignTop));
    }
    painter.end();
    return card;
}

QString BarcodeService::generate(const QString &text, bool includeText, BarcodePalette palette) const
{
    return CodeImageFile::write(
        render(text, includeText, palette), m_exporter.directoryPath(), QStringLiteral("barcode"));
}
