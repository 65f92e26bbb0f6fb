#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <stdexcept>

// Recognition fails: the engine, its data or the image cannot be used.
class TextRecognitionError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// On-device text recognition (Tesseract, loaded with the first call). Callable from any
// thread; each thread keeps its own engine per language list.
namespace TextRecognizer {

// The installed languages as the engine names them ("eng", "chi_sim", ...); empty when the
// engine cannot start. `dataPath` empty: the engine's own folder.
QStringList installedLanguages(const QString &dataPath = {});

// The recognized lines of `image`, in reading order, joined by "\n" with none after the last;
// empty lines are left out and spaces between two CJK characters removed. "" when there is no
// text. `languages` are engine names, tried together (none: the engine's default). Throws
// TextRecognitionError.
QString recognize(const QImage &image, const QStringList &languages, const QString &dataPath = {});

// Engine name ↔ platform language identifier ("eng" ↔ "en-US", "chi_sim" ↔ "zh-Hans", ...);
// empty for a name or identifier without a counterpart.
QString platformIdentifier(const QString &engineLanguage);
QString engineLanguage(const QString &platformIdentifier);

// `text` without the spaces that stand between two CJK characters.
QString withoutCjkSpaces(const QString &text);

} // namespace TextRecognizer
