#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "features/conversion/localtransfer/TransferShareBox.h"

// The browser page of the LAN transfer: the share box's files with download links, and an
// upload area that posts each picked or dropped file to "/upload", showing each one's progress
// and outcome.
namespace TransferPage {

// A JavaScript string literal, double quotes included; "/" is written "\/" so no text can
// end the script element.
QString jsonString(const QString &text);

// UTF-8 bytes percent-encoded, only ASCII letters and digits left as they are.
QString percentEncodedName(const QString &name);

// The whole document for these files and session code.
QByteArray document(const QList<TransferShareBox::Entry> &files, const QString &sessionCode);

} // namespace TransferPage
