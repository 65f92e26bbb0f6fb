/*
 * Chooses recognition languages and runs the text recognizer on a reduced copy of an image.
 * recognize works on the calling thread: it shrinks the image, asks for the languages anew,
 * translates them to engine names and hands everything to TextRecognizer. The choice itself is a
 * static function of two lists, which the instance overload obtains from the stored callables.
 * Callers that want runs queued one after another have to schedule them on pool() themselves.
 */
#include "features/documents/scan/OCRService.h"

#include <QLocale>
#include <QThreadPool>

#include <utility>

#include "core/services/processing/ProcessingError.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/vision/TextRecognizer.h"

// The lambdas are needed because installedLanguages takes a parameter with a default value, which
// a std::function without arguments cannot fill in.
OCRService::OCRService()
    : OCRService([] { return installedLanguages(); }, [] { return systemPreferredLanguages(); })
{ }

OCRService::OCRService(LanguageList supportedLanguages, LanguageList preferredLanguages, QString dataPath)
    : m_supportedLanguages(std::move(supportedLanguages))
    , m_preferredLanguages(std::move(preferredLanguages))
    , m_dataPath(std::move(dataPath))
{ }

QString OCRService::recognize(const QImage &image) const
{
    const QImage reduced = recognitionImage(image);
    if (reduced.isNull())
        throw ProcessingError::unreadableFile(QStringLiteral("image"));
    QStringList engineLanguages;
    for (const QString &identifier : recognitionLanguages()) {
        const QString engine = TextRecognizer::engineLanguage(identifier);
        // Identifiers without an engine name are dropped; if none is left, the recognizer receives
        // an empty list.
        if (!engine.isEmpty())
            engineLanguages << engine;
    }
    return TextRecognizer::recognize(reduced, engineLanguages, m_dataPath);
}

QStringList OCRService::recognitionLanguages() const
{
    QStringList supported;
    try {
        supported = m_supportedLanguages();
    } catch (...) {
        // A lookup that throws counts as an empty list, which leads to the fallback languages
        // instead of failing the request.
        supported.clear();
    }
    return recognitionLanguages(supported, m_preferredLanguages());
}

QStringList OCRService::fallbackLanguages()
{
    return {QStringLiteral("zh-Hans"), QStringLiteral("en-US")};
}

QStringList OCRService::recognitionLanguages(const QStringList &supported, const QStringList &preferred)
{
    if (supported.isEmpty())
        return fallbackLanguages();
    QString primary;
    if (preferred.isEmpty()) {
        primary = QStringLiteral("zh-Hans");
    } else {
        const QString first = preferred.first().toLower();
        // The Traditional forms must be tested before the plain "zh" prefix, which matches them
        // too: "zh-TW" gives "zh-Hant", while "zh-CN" falls through to "zh-Hans".
        if (first.startsWith(QLatin1String("zh-hant")) || first.startsWith(QLatin1String("zh-tw"))
            || first.startsWith(QLatin1String("zh-hk"))) {
            primary = QStringLiteral("zh-Hant");
        } else if (first.startsWith(QLatin1String("zh"))) {
            primary = QStringLiteral("zh-Hans");
        } else if (first.size() < 3) {
            primary = first;
        } else {
            primary = QStringLiteral("en-US");
            for (const QString &identifier : supported) {
                // Two letters are enough for a match, so "de-AT" takes the first supported German
                // entry, such as "de-DE".
                if (identifier.toLower().startsWith(first.left(2))) {
                    primary = identifier;
                    break;
                }
            }
        }
    }
    QStringList candidates {primary};
    if (primary != QLatin1String("en-US")) {
        QString english = QStringLiteral("en-US");
        for (const QString &identifier : supported) {
            if (identifier.toLower().startsWith(QLatin1String("en"))) {
                english = identifier;
                break;
            }
        }
        // The primary may already be the English entry: with only "en-GB" supported, "en-AU"
        // yields "en-GB" twice, and it is listed once.
        if (!candidates.contains(english))
            candidates << english;
    }
    QStringList chosen;
    for (const QString &candidate : std::as_const(candidates)) {
        // With "en-US" and "fr-FR" supported, a preferred "fr-CA" ends as "fr-FR", "en-US". Order
        // matters here: the primary language stays ahead of English.
        if (supported.contains(candidate))
            chosen << candidate;
    }
    return chosen;
}

QImage OCRService::recognitionImage(const QImage &image)
{
    return SharedImageProcessingContext::downsampled(image, maximumDimension);
}

QStringList OCRService::installedLanguages(const QString &dataPath)
{
    QStringList identifiers;
    for (const QString &engine : TextRecognizer::installedLanguages(dataPath)) {
        const QString identifier = TextRecognizer::platformIdentifier(engine);
        // Several engine names may map to one identifier, which is listed once.
        if (identifier.isEmpty() || identifiers.contains(identifier))
            continue;
        if (identifier == QLatin1String("en-US"))
            identifiers.prepend(identifier);
        else
            identifiers << identifier;
    }
    return identifiers;
}

QStringList OCRService::systemPreferredLanguages()
{
    QStringList languages;
    for (QString language : QLocale::system().uiLanguages())
        languages << language.replace(QLatin1Char('_'), QLatin1Char('-'));
    return languages;
}

QThreadPool &OCRService::pool()
{
    // Made once, even when threads race for the first call, and never deleted, so no destructor
    // waits for a running recognition at exit.
    static QThreadPool *recognitionPool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        // A negative timeout keeps the idle thread from expiring.
        made->setExpiryTimeout(-1);
        return made;
    }();
    return *recognitionPool;
}
