#include "features/conversion/localtransfer/TransferUpload.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <utility>

#include "features/conversion/localtransfer/TransferError.h"

TransferUpload::TransferUpload(std::shared_ptr<const TransferShareBox> box, const QString &contentType, qint64 length)
    : m_box(std::move(box))
    , m_length(length)
{
    QStringList pieces = contentType.split(QLatin1Char(';'));
    for (QString &piece : pieces)
        piece = piece.trimmed();
    if (pieces.first().toLower() != QLatin1String("multipart/form-data"))
        throw TransferError();
    const auto boundaryPiece = std::find_if(pieces.cbegin() + 1, pieces.cend(), [](const QString &piece) {
        return piece.toLower().startsWith(QLatin1String("boundary="));
    });
    if (boundaryPiece == pieces.cend())
        throw TransferError();
    QString boundary = boundaryPiece->mid(9);
    while (boundary.startsWith(QLatin1Char('"')))
        boundary.remove(0, 1);
    while (boundary.endsWith(QLatin1Char('"')))
        boundary.chop(1);
    m_boundary = boundary.toUtf8();
    if (m_boundary.isEmpty() || m_boundary.size() > 200 || m_boundary.contains('\r') || m_boundary.contains('\n'))
        throw TransferError();
    m_delimiter = "\r\n--" + m_boundary + "--\r\n";
}

TransferUpload::~TransferUpload() = default;

void TransferUpload::feed(const QByteArray &bytes)
{
    const qint64 offset = m_received;
    m_received += bytes.size();
    if (m_received > m_length)
        throw TransferError();
    if (m_staging) {
        takeContent(bytes, offset);
        return;
    }

    const qint64 headLimit = qMin(m_length, partHeadBytes);
    const auto taken = qsizetype(qMin<qint64>(bytes.size(), headLimit - m_head.size()));
    m_head += bytes.left(taken);
    const QByteArray opening = "--" + m_boundary + "\r\n";
    const qsizetype common = qMin(m_head.size(), opening.size());
    if (m_head.left(common) != opening.left(common))
        throw TransferError();
    const qsizetype headEnd = m_head.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (m_head.size() >= headLimit)
            throw TransferError();
        return;
    }
    readPartHead(m_head.left(headEnd));
    const qint64 contentStart = headEnd + 4;
    if (m_length < contentStart + m_delimiter.size())
        throw TransferError();
    m_contentEnd = m_length - m_delimiter.size();
    m_staging = m_box->stage(QStringLiteral(".upload-"), m_length <= smallBodyBytes);
    const QByteArray head = std::exchange(m_head, QByteArray());
    takeContent(head.mid(contentStart), contentStart);
    takeContent(bytes.mid(taken), offset + taken);
}

void TransferUpload::readPartHead(const QByteArray &head)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(head);
    if (decoder.hasError())
        throw TransferError();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const auto disposition = std::find_if(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.toLower().startsWith(QLatin1String("content-disposition:"));
    });
    if (disposition == lines.cend())
        throw TransferError();
    const QLatin1String opening("filename=\"");
    const qsizetype nameStart = disposition->indexOf(opening);
    const qsizetype nameEnd = nameStart < 0 ? -1 : disposition->indexOf(QLatin1Char('"'), nameStart + opening.size());
    if (nameEnd < 0)
        throw TransferError();
    m_fileName = disposition->mid(nameStart + opening.size(), nameEnd - nameStart - opening.size());
    if (!m_box->safeFileURL(m_fileName))
        throw TransferError();
}

void TransferUpload::takeContent(const QByteArray &bytes, qint64 offset)
{
    // Bytes before the closing delimiter's place are the file's; the rest must be the delimiter.
    const auto writable = qsizetype(qBound<qint64>(0, m_contentEnd - offset, bytes.size()));
    if (writable > 0)
        m_staging->write(bytes.constData(), writable);
    m_tail += bytes.mid(writable);
}

QString TransferUpload::finish()
{
    if (!m_staging || m_received != m_length || m_tail != m_delimiter)
        throw TransferError();
    return m_staging->place(m_fileName);
}
