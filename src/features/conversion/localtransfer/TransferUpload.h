#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

#include "features/conversion/localtransfer/TransferShareBox.h"

// The single file part of a multipart/form-data upload body, written into a staging file of
// the share box as its bytes arrive: only the part's head and the closing delimiter are held
// in memory, and the file needs its own size on disk, not twice that. A small body's file is
// held in memory and written under its name in one go once the body is complete. Refusals throw
// TransferError; a staging file that cannot be written throws FileOperationError. The staging
// file goes with the object unless the upload was placed.
class TransferUpload final
{
public:
    // The part head (up to the blank line) must lie within the body's first bytes.
    static constexpr qint64 partHeadBytes = 65'536;
    // A body up to this size is written in one go, without a staging file.
    static constexpr qint64 smallBodyBytes = 65'536;

    // A body of `length` bytes; throws TransferError unless `contentType` is
    // multipart/form-data with a boundary of 1 to 200 bytes and no line break.
    TransferUpload(std::shared_ptr<const TransferShareBox> box, QByteArrayView contentType, qint64 length);
    TransferUpload(const TransferUpload &) = delete;
    TransferUpload &operator=(const TransferUpload &) = delete;
    ~TransferUpload();

    // Takes the next bytes of the body.
    void feed(const QByteArray &bytes);
    // Once the whole body has been fed: checks the closing delimiter and moves the file into
    // place under its own name or the first free one after it; answers the name it landed at.
    QString finish();

private:
    void readPartHead(QByteArrayView head);
    void takeContent(const QByteArray &bytes, qint64 offset);

    std::shared_ptr<const TransferShareBox> m_box;
    QByteArray m_boundary;
    QByteArray m_delimiter;
    qint64 m_length;
    qint64 m_received = 0;
    QByteArray m_head;
    QString m_fileName;
    qint64 m_contentEnd = -1;
    QByteArray m_tail;
    bool m_headRead = false;
    // The file of a small body, until it is written.
    QByteArray m_content;
    std::unique_ptr<TransferShareBox::Staging> m_staging;
};
