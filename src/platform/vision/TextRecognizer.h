#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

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

// One recognized line and its box, normalised to 0..1 with the origin at the bottom-left
// corner (y grows upward).
struct RecognizedLine
{
    QString text;
    QRectF boundingBox;
};

struct LineRequest
{
    QStringList languages;          // engine names, tried together
    bool languageCorrection = true; // false: the engine's word lists are left out
    double minimumTextHeight = 0;   // lines lower than this fraction of the image height are dropped
    QString dataPath;
};

// The recognized lines of `image` with their boxes, in reading order. Throws TextRecognitionError.
std::vector<RecognizedLine> recognizeLines(const QImage &image, const LineRequest &request);

// Engine name ↔ platform language identifier ("eng" ↔ "en-US", "chi_sim" ↔ "zh-Hans", ...);
// empty for a name or identifier without a counterpart.
QString platformIdentifier(const QString &engineLanguage);
QString engineLanguage(const QString &platformIdentifier);

// `text` without the spaces that stand between two CJK characters.
QString withoutCjkSpaces(const QString &text);

} // namespace TextRecognizer
