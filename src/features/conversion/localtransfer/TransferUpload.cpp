/*
 * Parses an upload body piece by piece against its announced length. feed() collects bytes until
 * the part head is complete; from then on takeContent() sends each byte to the file or to the tail
 * by its position in the body alone. Because the length is known, the end of the file is computed
 * rather than searched for. finish() must come after the last feed() and compares the tail with
 * the closing delimiter before a name is taken in the box.
 */
#include "features/conversion/localtransfer/TransferUpload.h"

#include <algorithm>
#include <utility>

#include "features/conversion/localtransfer/TransferError.h"
#include "features/conversion/localtransfer/TransferHttp.h"

TransferUpload::TransferUpload(std::shared_ptr<const TransferShareBox> box, QByteArrayView contentType, qint64 length)
    : m_box(std::move(box))
    , m_length(length)
{
    const auto pieces = TransferHttp::split(contentType, ";");
    const bool multipart = pieces.front().trimmed().compare("multipart/form-data", Qt::CaseInsensitive) == 0;
    QByteArrayView boundary;
    bool hasBoundary = false;
    for (qsizetype i = 1; i < pieces.size() && !hasBoundary; ++i) {
        const QByteArrayView piece = pieces[i].trimmed();
        const QByteArrayView name("boundary=");
        hasBoundary = TransferHttp::startsWithIgnoringCase(piece, name);
        if (hasBoundary)
            boundary = piece.sliced(name.size());
    }
    if (!multipart || !hasBoundary)
        throw TransferError();
    while (boundary.startsWith('"'))
        boundary = boundary.sliced(1);
    while (boundary.endsWith('"'))
        boundary.chop(1);
    m_boundary = boundary.toByteArray();
    if (m_boundary.isEmpty() || m_boundary.size() > 200 || m_boundary.contains('\r') || m_boundary.contains('\n'))
        throw TransferError();
    // For the boundary "abc" this is 11 bytes; the body must end with exactly these, the last line
    // break included.
    m_delimiter = "\r\n--" + m_boundary + "--\r\n";
}

TransferUpload::~TransferUpload() = default;

void TransferUpload::feed(const QByteArray &bytes)
{
    const qint64 offset = m_received;
    m_received += bytes.size();
    if (m_received > m_length)
        throw TransferError();
    if (m_headRead) {
        takeContent(bytes, offset);
        return;
    }

    const qint64 headLimit = qMin(m_length, partHeadBytes);
    // Only the first part of a chunk may count as head: with 65,000 bytes held and 1,000 arriving
    // in a long body, 536 are taken and the other 464 go to the last takeContent() call.
    const auto taken = qsizetype(qMin<qint64>(bytes.size(), headLimit - m_head.size()));
    m_head += bytes.left(taken);
    const QByteArray opening = "--" + m_boundary + "\r\n";
    // Comparing just the part that has arrived refuses a wrong opening at once, without waiting
    // for the whole line.
    const qsizetype common = qMin(m_head.size(), opening.size());
    if (m_head.left(common) != opening.left(common))
        throw TransferError();
    const qsizetype headEnd = m_head.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (m_head.size() >= headLimit)
            throw TransferError();
        return;
    }
    readPartHead(QByteArrayView(m_head).first(headEnd));
    const qint64 contentStart = headEnd + 4;
    if (m_length < contentStart + m_delimiter.size())
        throw TransferError();
    m_contentEnd = m_length - m_delimiter.size();
    m_headRead = true;
    if (m_length > smallBodyBytes)
        m_staging = m_box->stage(QStringLiteral(".upload-"));
    // `m_head` may already hold file bytes after the blank line; they go first, then the rest of
    // this chunk, to keep the body's order.
    const QByteArray head = std::exchange(m_head, QByteArray());
    takeContent(head.mid(contentStart), contentStart);
    takeContent(bytes.mid(taken), offset + taken);
}

void TransferUpload::readPartHead(QByteArrayView head)
{
    if (!head.isValidUtf8())
        throw TransferError();
    const QByteArrayView field("content-disposition:");
    const auto lines = TransferHttp::split(head, "\r\n");
    const auto disposition = std::find_if(lines.cbegin(), lines.cend(),
        [&](QByteArrayView line) { return TransferHttp::startsWithIgnoringCase(line, field); });
    if (disposition == lines.cend())
        throw TransferError();
    const QByteArrayView opening("filename=\"");
    const qsizetype nameStart = disposition->indexOf(opening);
    const qsizetype nameEnd = nameStart < 0 ? -1 : disposition->indexOf('"', nameStart + opening.size());
    if (nameEnd < 0)
        throw TransferError();
    const qsizetype nameFrom = nameStart + opening.size();
    m_fileName = QString::fromUtf8(disposition->sliced(nameFrom, nameEnd - nameFrom));
    // The name is checked before a staging file is made, so a refused one leaves nothing on disk.
    if (!m_box->safeFileURL(m_fileName))
        throw TransferError();
}

void TransferUpload::takeContent(const QByteArray &bytes, qint64 offset)
{
    // Bytes before the closing delimiter's place are the file's; the rest must be the delimiter.
    const auto writable = qsizetype(qBound<qint64>(0, m_contentEnd - offset, bytes.size()));
    if (writable > 0 && m_staging)
        m_staging->write(bytes.constData(), writable);
    else if (writable > 0)
        m_content.append(bytes.constData(), writable);
    m_tail += bytes.mid(writable);
}

QString TransferUpload::finish()
{
    if (!m_headRead || m_received != m_length || m_tail != m_delimiter)
        throw TransferError();
    if (m_staging)
        return m_staging->place(m_fileName);
    return m_box->writeNew(m_fileName, m_content);
}
