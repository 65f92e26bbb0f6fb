#pragma once

#include <QString>

#include <optional>

// Simplified to Traditional Han through ICU's "Hans-Hant" transliterator. Latin letters, digits
// and punctuation pass through unchanged. Callable from any thread: one prototype is made once
// and each thread works on its own clone.
namespace HanScriptTransform {

// Nothing when the transliterator cannot be made or fails on the text.
std::optional<QString> simplifiedToTraditional(const QString &text);

} // namespace HanScriptTransform
