/*
 * Calls the text recognition module through functions looked up by name and turns its C strings
 * into Qt values. A recognition converts the image to 8-bit grey, passes it with the joined
 * language list, takes over the returned string and then either throws its message or cleans up
 * the lines. Recognition reports a missing module by exception, whereas the language listing
 * answers with an empty list. The language name tables and the CJK space removal work without the
 * module.
 */
#include "platform/vision/TextRecognizer.h"

#include <QFile>

#include <array>
#include <utility>

#include "platform/modules/ModuleLibrary.h"
#include "platform/vision/TextRecognitionModuleInterface.h"

namespace TextRecognizer {

namespace {

const QString moduleName = QStringLiteral("liborvanta-text.so");

// Searched in both directions with the first match winning, so a name may stand only once on
// either side.
constexpr std::array<std::pair<const char *, const char *>, 16> languagePairs {{
    {"eng", "en-US"},
    {"chi_sim", "zh-Hans"},
    {"chi_tra", "zh-Hant"},
    {"jpn", "ja-JP"},
    {"kor", "ko-KR"},
    {"fra", "fr-FR"},
    {"deu", "de-DE"},
    {"spa", "es-ES"},
    {"ita", "it-IT"},
    {"por", "pt-BR"},
    {"rus", "ru-RU"},
    {"ukr", "uk-UA"},
    {"tur", "tr-TR"},
    {"vie", "vi-VN"},
    {"ind", "id-ID"},
    {"tha", "th-TH"},
}};

// Hands a string of the module back as a QString and releases it.
QString taken(char *text)
{
    if (!text)
        return {};
    const QString value = QString::fromUtf8(text);
    // The module allocated the string, so its own function has to free it; `value` is already a
    // copy by then.
    if (const auto release = ModuleLibrary::function<OrvantaTextFreeFunction>(moduleName, orvantaTextFreeSymbol))
        release(text);
    return value;
}

QByteArray encodedPath(const QString &dataPath)
{
    // A null array stands for "no path": callers test it with isNull() and pass a null pointer on.
    return dataPath.isEmpty() ? QByteArray() : QFile::encodeName(dataPath);
}

bool isCjk(char32_t codePoint)
{
    switch (QChar::script(codePoint)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return true;
    // Such punctuation is shared between scripts, so the script test above misses it; the
    // ideographic full stop U+3002 is caught here.
    default:
        // Fullwidth and CJK punctuation.
        return (codePoint >= 0x3000 && codePoint <= 0x303F) || (codePoint >= 0xFF00 && codePoint <= 0xFFEF);
    }
}

} // namespace

QStringList installedLanguages(const QString &dataPath)
{
    const auto list = ModuleLibrary::function<OrvantaTextLanguagesFunction>(moduleName, orvantaTextLanguagesSymbol);
    if (!list)
        return {};
    const QByteArray path = encodedPath(dataPath);
    char *text = nullptr;
    const int ok = list(path.isNull() ? nullptr : path.constData(), &text);
    // On failure the module leaves `text` null, which becomes an empty string here.
    const QString joined = taken(text);
    return ok ? joined.split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

namespace {

template <typename Function> Function moduleFunction(const char *symbol)
{
    const auto function = ModuleLibrary::function<Function>(moduleName, symbol);
    if (!function)
        throw TextRecognitionError("the text recognition module is missing");
    return function;
}

QImage greyOf(const QImage &image)
{
    if (image.isNull())
        throw TextRecognitionError("no image");
    // One byte per pixel, as the module expects. QImage pads its rows to four bytes, so callers
    // pass bytesPerLine() along with the width.
    return image.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

std::vector<RecognizedLine> recognizeLines(const QImage &image, const LineRequest &request)
{
    const QImage grey = greyOf(image);
    const auto run = moduleFunction<OrvantaTextRecognizeLinesFunction>(orvantaTextRecognizeLinesSymbol);
    // Kept in a local, like `path`, so that the pointers from constData() stay valid during the
    // call.
    const QByteArray languageList = request.languages.join(QLatin1Char('+')).toUtf8();
    const QByteArray path = encodedPath(request.dataPath);
    char *text = nullptr;
    const int ok
        = run(grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine()), languageList.constData(),
            path.isNull() ? nullptr : path.constData(), request.languageCorrection ? 0 : 1, &text);
    // Taken before `ok` is looked at, because the string is the message on failure and has to be
    // released either way.
    const QString result = taken(text);
    if (!ok)
        throw TextRecognitionError(result.toStdString());
    const double width = grey.width();
    const double height = grey.height();
    std::vector<RecognizedLine> lines;
    for (const QString &entry : result.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
        const QStringList box = entry.left(tab).split(QLatin1Char(' '));
        if (tab < 0 || box.size() != 4)
            continue;
        const double left = box[0].toDouble(), top = box[1].toDouble(), w = box[2].toDouble(), h = box[3].toDouble();
        if (h / height < request.minimumTextHeight)
            continue;
        const QString lineText = withoutCjkSpaces(entry.mid(tab + 1)).trimmed();
        if (lineText.isEmpty())
            continue;
        // The module measures down from the top, the box up from the bottom: top 100 and height 50
        // in an image of 1000 give y = 0.85.
        lines.push_back({lineText, QRectF(left / width, 1.0 - (top + h) / height, w / width, h / height)});
    }
    return lines;
}

QString recognize(const QImage &image, const QStringList &languages, const QString &dataPath)
{
    const QImage grey = greyOf(image);
    const auto run = moduleFunction<OrvantaTextRecognizeFunction>(orvantaTextRecognizeSymbol);
    const QByteArray languageList = languages.join(QLatin1Char('+')).toUtf8();
    const QByteArray path = encodedPath(dataPath);
    char *text = nullptr;
    const int ok = run(grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine()),
        languageList.constData(), path.isNull() ? nullptr : path.constData(), &text);
    const QString result = taken(text);
    if (!ok)
        throw TextRecognitionError(result.toStdString());
    QString lines = withoutCjkSpaces(result);
    // The module ends each line with "\n", so one is left over after the last.
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    return lines;
}

QString platformIdentifier(const QString &engineLanguage)
{
    for (const auto &[engine, platform] : languagePairs) {
        if (engineLanguage == QLatin1String(engine))
            return QString::fromLatin1(platform);
    }
    return {};
}

QString engineLanguage(const QString &platformIdentifier)
{
    for (const auto &[engine, platform] : languagePairs) {
        if (platformIdentifier == QLatin1String(platform))
            return QString::fromLatin1(engine);
    }
    return {};
}

QString withoutCjkSpaces(const QString &text)
{
    // Whole code points, since rarer Han characters take two UTF-16 units and could not be
    // classified by halves.
    const QList<uint> points = text.toUcs4();
    QList<uint> kept;
    kept.reserve(points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        // Looks at the character before a run of spaces. Once a space has been kept, it is the
        // last one itself, so the rest of that run is copied unchanged.
        if (points[i] == U' ' && !kept.isEmpty() && isCjk(kept.last())) {
            qsizetype next = i;
            while (next < points.size() && points[next] == U' ')
                ++next;
            if (next < points.size() && isCjk(points[next])) {
                // The loop's increment then lands on the CJK character after the run. "中 文 a"
                // becomes "中文 a", and line breaks stay because only U+0020 is skipped.
                i = next - 1;
                continue;
            }
        }
        kept.append(points[i]);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size());
}

} // namespace TextRecognizer
