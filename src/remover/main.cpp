// Removes the app uninstaller's leftovers with administrator rights. Run through pkexec as
//   orvanta-leftover-remover --home HOME FACTS [--root RELATIVE]... [--item INDEX COUNT (NAME FACTS){COUNT}]...
// FACTS are "device:inode:mode:owner:length:modified" as the scan recorded them; an item's names
// lead from HOME down to it, each with the facts of that folder, the item's own last. An item is
// removed only when it lies below one of the roots (relative to HOME), belongs to the user who
// ran pkexec, and every folder on the way and the item itself, reached by descriptor without
// following a link, are still the ones recorded; the root of a mount (another file system or a
// bind mount of the same one) is not entered, at the item or below it.
// Prints one line per item: "removed INDEX", "changed INDEX" or "failed INDEX".
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/files/ScannedEntry.h"

namespace {

struct RemovalItem
{
    QString index;
    QStringList steps;
    QList<EntryFacts> facts;
};

struct RemovalRequest
{
    QString home;
    EntryFacts homeFacts;
    QList<QStringList> roots;
    QList<RemovalItem> items;
};

std::optional<quint64> number(const QString &text)
{
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 10);
    return ok && !text.startsWith(QLatin1Char('+')) ? std::optional<quint64>(value) : std::nullopt;
}

std::optional<EntryFacts> parseFacts(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 6)
        return std::nullopt;
    QList<quint64> values;
    for (const QString &part : parts) {
        const std::optional<quint64> value = number(part);
        if (!value)
            return std::nullopt;
        values << *value;
    }
    return EntryFacts {
        values[0], values[1], unsigned(values[2]), quint32(values[3]), qint64(values[4]), qint64(values[5])};
}

// A name of one step: never empty, "." or "..", never holding a separator.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/'));
}

std::optional<RemovalRequest> parseRequest(const QStringList &arguments)
{
    RemovalRequest request;
    qsizetype i = 0;
    const auto next = [&]() -> std::optional<QString> {
        return i < arguments.size() ? std::optional<QString>(arguments.at(i++)) : std::nullopt;
    };
    if (next() != QLatin1String("--home"))
        return std::nullopt;
    const std::optional<QString> home = next();
    const std::optional<QString> homeFacts = next();
    if (!home || !home->startsWith(QLatin1Char('/')) || !homeFacts || !parseFacts(*homeFacts))
        return std::nullopt;
    request.home = *home;
    request.homeFacts = *parseFacts(*homeFacts);
    while (const std::optional<QString> option = next()) {
        if (*option == QLatin1String("--root")) {
            const std::optional<QString> root = next();
            if (!root)
                return std::nullopt;
            const QStringList names = root->split(QLatin1Char('/'));
            for (const QString &name : names) {
                if (!isPlainName(name))
                    return std::nullopt;
            }
            request.roots << names;
        } else if (*option == QLatin1String("--item")) {
            RemovalItem item;
            const std::optional<QString> index = next();
            const std::optional<QString> countText = next();
            const quint64 count = countText ? number(*countText).value_or(0) : 0;
            if (!index || !number(*index) || count == 0 || count > quint64(arguments.size()))
                return std::nullopt;
            item.index = *index;
            for (quint64 step = 0; step < count; ++step) {
                const std::optional<QString> name = next();
                const std::optional<QString> factsText = next();
                const std::optional<EntryFacts> facts = factsText ? parseFacts(*factsText) : std::nullopt;
                if (!name || !facts)
                    return std::nullopt;
                item.steps << *name;
                item.facts << *facts;
            }
            request.items << item;
        } else {
            return std::nullopt;
        }
    }
    return request;
}

bool belowARoot(const QStringList &steps, const QList<QStringList> &roots)
{
    for (const QStringList &root : roots) {
        if (steps.size() > root.size() && steps.mid(0, root.size()) == root)
            return true;
    }
    return false;
}

bool sameOwnedFile(const EntryFacts &now, const EntryFacts &recorded)
{
    return now.sameFile(recorded) && now.owner == recorded.owner;
}

ScannedEntry::Outcome removeItem(const RemovalRequest &request, const RemovalItem &item, quint32 user)
{
    for (const QString &name : item.steps) {
        if (!isPlainName(name))
            return ScannedEntry::Outcome::failed;
    }
    if (!belowARoot(item.steps, request.roots) || item.facts.constLast().owner != user
        || request.homeFacts.owner != user)
        return ScannedEntry::Outcome::failed;
    const ScannedEntry recorded {request.home, item.steps,
        QList<EntryFacts> {request.homeFacts} + item.facts.mid(0, item.facts.size() - 1), item.facts.constLast()};
    const std::optional<ScannedEntry> now = ScannedEntry::observe(recorded.root, recorded.steps);
    if (!now)
        return ScannedEntry::Outcome::changed;
    for (qsizetype i = 0; i < recorded.folders.size(); ++i) {
        if (!sameOwnedFile(now->folders.at(i), recorded.folders.at(i)))
            return ScannedEntry::Outcome::changed;
    }
    if (!sameOwnedFile(now->item, recorded.item))
        return ScannedEntry::Outcome::changed;
    // The removal itself never enters a mount, at the item or below it.
    return recorded.remove();
}

const char *outcomeWord(ScannedEntry::Outcome outcome)
{
    switch (outcome) {
    case ScannedEntry::Outcome::removed:
    case ScannedEntry::Outcome::trashed:
        return "removed";
    case ScannedEntry::Outcome::changed:
        return "changed";
    case ScannedEntry::Outcome::failed:
        break;
    }
    return "failed";
}

} // namespace

int main(int argc, char **argv)
{
    // pkexec names the user who asked; without it nobody's files are touched.
    const std::optional<quint64> user = number(QString::fromLatin1(qgetenv("PKEXEC_UID")));
    if (!user || *user > 0xffffffffu) {
        std::fputs("orvanta-leftover-remover: PKEXEC_UID is not set\n", stderr);
        return 2;
    }
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    const std::optional<RemovalRequest> request = parseRequest(arguments);
    if (!request) {
        std::fputs("orvanta-leftover-remover: unreadable arguments\n", stderr);
        return 2;
    }
    int status = 0;
    for (const RemovalItem &item : request->items) {
        const ScannedEntry::Outcome outcome = removeItem(*request, item, quint32(*user));
        if (outcome != ScannedEntry::Outcome::removed)
            status = 1;
        std::printf("%s %s\n", outcomeWord(outcome), item.index.toUtf8().constData());
    }
    return status;
}
