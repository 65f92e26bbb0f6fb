/*
 * Keeps the recipes in one JSON file under the application's data folder. load and save both go
 * through stored, which tells a missing file (an empty list) from one that is present but unusable
 * (nullopt). load turns both into an empty list, while save moves an unusable file aside before it
 * writes. encode and decode handle one recipe and leave its two edits to PortraitEditJSON.
 */
#include "features/enhancement/portraitstudio/PortraitRecipeStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <optional>

#include "features/enhancement/portraitstudio/PortraitEditJSON.h"
#include "platform/files/FileOperationError.h"

namespace PortraitRecipeStore {

namespace {

// The list in the file; nothing when a file is there but cannot be read, is too large or does
// not decode whole; empty when there is no file.
std::optional<QList<PortraitRecipe>> stored(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QList<PortraitRecipe> {};
    if (file.size() > maximumFileBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte over the limit is requested because the file may have grown since the size check:
    // exactly 2,000,000 bytes pass, 2,000,001 do not.
    const QByteArray bytes = file.read(maximumFileBytes + 1);
    if (bytes.size() > maximumFileBytes)
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<PortraitRecipe> recipes;
    // One bad recipe rejects the list, so a partial list is never passed off as the whole.
    try {
        for (const QJsonValue &value : document.array())
            recipes.append(decode(value));
    } catch (const PortraitJSONError &) {
        return std::nullopt;
    }
    // Trimming comes after decoding, so a bad thirty-first entry still rejects the file.
    if (recipes.size() > maximumRecipes)
        recipes.resize(maximumRecipes);
    return recipes;
}

QString requiredString(const QJsonObject &object, const QString &key)
{
    // A missing key gives an undefined value, so this check covers both absence and a wrong type.
    const QJsonValue value = object.value(key);
    if (!value.isString())
        throw PortraitJSONError("a recipe needs the text \"" + key.toStdString() + "\"");
    return value.toString();
}

} // namespace

QString filePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("PortraitStudio/recipes-v1.json"));
}

QList<PortraitRecipe> load()
{
    return stored(filePath()).value_or(QList<PortraitRecipe> {});
}

void save(const QList<PortraitRecipe> &recipes)
{
    const QString path = filePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileOperationError(folder, EEXIST, QStringLiteral("cannot create the recipe folder"));
    // Encoding finishes before the recipe file is touched, so a number that cannot be encoded
    // leaves it as it was.
    QJsonArray array;
    for (qsizetype i = 0; i < std::min<qsizetype>(recipes.size(), maximumRecipes); ++i)
        array.append(encode(recipes[i]));
    const QByteArray bytes = QJsonDocument(array).toJson(QJsonDocument::Compact);

    // A folder in the file's place is not ours to move.
    if (QFileInfo(path).isDir())
        throw FileOperationError(path, EISDIR, QStringLiteral("a folder holds the recipes' place"));
    // This tests the optional, not the list: a missing file or one holding an empty array gives a
    // value and is not moved.
    if (!stored(path)) {
        // Keep what could not be read rather than write over it.
        const QString aside = path + QStringLiteral(".unreadable-")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        // QFile::rename does not overwrite, so a second move within the same second fails and
        // stops the save before the write.
        if (!QFile::rename(path, aside))
            throw FileOperationError(path, EIO, QStringLiteral("cannot move the unreadable recipes aside"));
    }
    // QSaveFile writes to a temporary file and replaces the target in commit; an earlier failure
    // leaves the target untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw FileOperationError(path, EIO, QStringLiteral("cannot write the recipes"));
}

QJsonObject encode(const PortraitRecipe &recipe)
{
    return QJsonObject {{QStringLiteral("id"), recipe.id.toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("name"), recipe.name}, {QStringLiteral("face"), PortraitEditJSON::encode(recipe.face)},
        {QStringLiteral("global"), PortraitEditJSON::encode(recipe.global)}};
}

PortraitRecipe decode(const QJsonValue &value)
{
    if (!value.isObject())
        throw PortraitJSONError("a recipe is an object");
    const QJsonObject object = value.toObject();
    PortraitRecipe recipe;
    recipe.id = QUuid::fromString(requiredString(object, QStringLiteral("id")));
    // Text that is no UUID parses to a null one; without this check it would replace the fresh id
    // unnoticed.
    if (recipe.id.isNull())
        throw PortraitJSONError("a recipe's id is a UUID");
    recipe.name = requiredString(object, QStringLiteral("name"));
    if (!object.contains(QStringLiteral("face")) || !object.contains(QStringLiteral("global")))
        throw PortraitJSONError("a recipe needs \"face\" and \"global\"");
    recipe.face = PortraitEditJSON::decodeFaceEdit(object.value(QStringLiteral("face")));
    recipe.global = PortraitEditJSON::decodeFaceEdit(object.value(QStringLiteral("global")));
    return recipe;
}

} // namespace PortraitRecipeStore
