/*
 * Swaps the translator that supplies Qt's own texts and sets the default locale to match. apply()
 * tries Qt's qtbase catalogue first and falls back to a JSON table in the resources; clear()
 * undoes both. The two share one slot, installed(), which owns the current translator, so at most
 * one from here is installed at a time.
 */
#include "core/localization/QtDialogTranslation.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

QString ownTablePath(const QString &languageCode)
{
    return QStringLiteral(":/i18n/qt/%1.json").arg(languageCode);
}

// Answers Qt's texts from a table of ours: { context: { source text: translation } }.
class TableTranslator final : public QTranslator
{
public:
    bool load(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // Malformed JSON gives an empty object here, so it ends as an empty table and a false
        // result.
        const QJsonObject contexts = QJsonDocument::fromJson(file.readAll()).object();
        for (auto context = contexts.begin(); context != contexts.end(); ++context) {
            const QJsonObject texts = context.value().toObject();
            // The 0x1f character between context and source text keeps pairs apart: "ab" with "c"
            // and "a" with "bc" would otherwise share a key.
            for (auto text = texts.begin(); text != texts.end(); ++text)
                m_texts.insert(context.key() + QChar(0x1f) + text.key(), text.value().toString());
        }
        return !m_texts.isEmpty();
    }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // A text that is not in the table gives a null QString, which Qt takes as "not translated"
        // and looks further.
        return m_texts.value(QString::fromUtf8(context) + QChar(0x1f) + QString::fromUtf8(sourceText));
    }

    // The base class knows nothing of m_texts and would report itself as empty.
    bool isEmpty() const override { return m_texts.isEmpty(); }

private:
    QHash<QString, QString> m_texts;
};

std::unique_ptr<QTranslator> &installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

namespace QtDialogTranslation {

bool hasOwnTable(const QString &languageCode)
{
    return QFile::exists(ownTablePath(languageCode));
}

void clear()
{
    if (std::unique_ptr<QTranslator> &current = installed()) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    QLocale::setDefault(QLocale::system());
}

void apply(const QString &languageCode)
{
    const QLocale locale(languageCode);
    QLocale::setDefault(locale);
    std::unique_ptr<QTranslator> &current = installed();
    if (current)
        QCoreApplication::removeTranslator(current.get());
    current.reset();
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        current = std::move(qt);
    } else if (hasOwnTable(languageCode)) {
        auto own = std::make_unique<TableTranslator>();
        if (own->load(ownTablePath(languageCode)))
            current = std::move(own);
    }
    // The slot is null when neither source loaded; nothing is installed then, though the default
    // locale has already changed.
    if (current)
        QCoreApplication::installTranslator(current.get());
}

} // namespace QtDialogTranslation
