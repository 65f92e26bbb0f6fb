#include "platform/image/HeifSignature.h"

#include <QIODevice>
#include <QtEndian>

namespace HeifSignature {

namespace {

bool isStillImageBrand(QByteArrayView brand)
{
    static constexpr const char *brands[] = {"heic", "heix", "heif", "mif1", "msf1"};
    for (const char *known : brands) {
        if (brand == QByteArrayView(known, 4))
            return true;
    }
    return false;
}

} // namespace

bool matches(const QByteArray &head)
{
    // size(4) "ftyp" major(4) minor-version(4) compatible brands(4 each)
    if (head.size() < 16 || QByteArrayView(head).sliced(4, 4) != QByteArrayView("ftyp"))
        return false;
    const quint32 declared = qFromBigEndian<quint32>(head.constData());
    // 0 means "to the end of the file"; 1 announces a 64-bit size no ftyp box needs.
    if (declared == 1 || (declared != 0 && declared < 16))
        return false;
    const qsizetype end = declared == 0 ? head.size() : qMin<qsizetype>(declared, head.size());
    if (isStillImageBrand(QByteArrayView(head).sliced(8, 4)))
        return true;
    for (qsizetype offset = 16; offset + 4 <= end; offset += 4) {
        if (isStillImageBrand(QByteArrayView(head).sliced(offset, 4)))
            return true;
    }
    return false;
}

bool matches(QIODevice *device)
{
    if (!device || !device->isReadable())
        return false;
    return matches(device->peek(peekLength));
}

} // namespace HeifSignature
