#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class QThreadPool;

// Turns one page image into plain text with the on-device recognizer: the image is reduced to
// at most 2000 pixels on its longer side, the languages follow the user's first preferred
// language, and the recognized lines come back joined by "\n". Copies share nothing mutable;
// callable from any thread.
class OCRService final
{
public:
    // Platform language identifiers ("en-US", "zh-Hans", ...). The supported list may throw.
    using LanguageList = std::function<QStringList()>;

    // The installed recognition data and the system's interface languages.
    OCRService();
    // Injected language lists; `dataPath` names the recognition data folder (empty: the engine's).
    OCRService(LanguageList supportedLanguages, LanguageList preferredLanguages, QString dataPath = {});

    // The text of `image`; "" without text. Throws ProcessingError(unreadableFile "image") for an
    // image without pixels, and TextRecognitionError when the recognizer fails.
    QString recognize(const QImage &image) const;

    // The languages one request uses, computed anew each time.
    QStringList recognitionLanguages() const;
    // The choice itself: the first preferred language mapped to a supported one, then English,
    // filtered by `supported`; an empty `supported` gives the fallback list unfiltered.
    static QStringList recognitionLanguages(const QStringList &supported, const QStringList &preferred);
    static QStringList fallbackLanguages();

    // The image a request reads: at most `maximumDimension` pixels on its longer side.
    static QImage recognitionImage(const QImage &image);
    static constexpr double maximumDimension = 2000;

    // The installed languages as identifiers, "en-US" first.
    static QStringList installedLanguages(const QString &dataPath = {});
    // The system's interface languages, in hyphen form.
    static QStringList systemPreferredLanguages();

    // The one thread recognition runs on; its engines stay loaded between runs.
    static QThreadPool &pool();

private:
    LanguageList m_supportedLanguages;
    LanguageList m_preferredLanguages;
    QString m_dataPath;
};
