#pragma once

#include <QString>

// The key under which two file names count as the same name: canonical composition (NFC),
// then locale-independent case folding.
namespace FileNameKey {

QString of(const QString &name);

} // namespace FileNameKey
