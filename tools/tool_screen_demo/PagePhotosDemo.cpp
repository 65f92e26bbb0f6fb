/*
 * Renders text pages, turns them into synthetic photos and saves them as JPEG files for a picker
 * to offer. Texts and photos are made from fixed seeds, so a run can be repeated. A last file is
 * deliberately truncated to exercise the handling of unreadable pictures. The result is 0, or 1 as
 * soon as a folder or file can't be written; files already written stay.
 */
#include "PagePhotosDemo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTransform>

#include <cstdio>

#include "support/RenderedText.h"
#include "support/SyntheticPagePhoto.h"

int writePagePhotos(const QString &folder)
{
    // An existing folder counts as success, and files of the same names are overwritten.
    if (!QDir().mkpath(folder))
        return 1;
    const struct
    {
        const char *name;
        QStringList lines;
        QString family;
        bool sideways;
    } photos[] = {
        {"receipt.jpg", RenderedText::latinLines(21, 6), RenderedText::latinFamily, false},
        {"notice.jpg", RenderedText::chineseLines(22, 6), RenderedText::chineseFamily, false},
        {"letter.jpg", RenderedText::latinLines(23, 6), RenderedText::latinFamily, true},
        {"minutes.jpg", RenderedText::chineseLines(24, 5) + RenderedText::latinLines(25, 2),
            RenderedText::chineseFamily, false},
    };
    // The four pages take seeds 40 to 43, which leaves 44 for the damaged photo.
    quint32 seed = 40;
    for (const auto &p : photos) {
        SyntheticPagePhoto::Options options;
        options.size = QSize(1800, 2400);
        options.page = RenderedText::page(p.lines, p.family, 46, QSize(1700, 2200));
        QImage image = SyntheticPagePhoto::make(seed++, options).image;
        // A negative angle turns the picture counter-clockwise and swaps its width and height.
        if (p.sideways)
            image = image.transformed(QTransform().rotate(-90));
        if (!image.save(QDir(folder).filePath(QString::fromLatin1(p.name)), "JPEG", 90))
            return 1;
    }
    // A photo cut off after its first bytes.
    QByteArray bytes;
    // Encoded in memory first, so that just the leading 600 bytes reach the disk: the file begins
    // like a JPEG but lacks most of its picture data.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SyntheticPagePhoto::make(seed, {}).image.save(&buffer, "JPEG");
    QFile damaged(QDir(folder).filePath(QStringLiteral("damaged.jpg")));
    if (!damaged.open(QIODevice::WriteOnly) || damaged.write(bytes.left(600)) < 0)
        return 1;
    std::fprintf(stderr, "wrote page photos into %s\n", qPrintable(folder));
    return 0;
}
