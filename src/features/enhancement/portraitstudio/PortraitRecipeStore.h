#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "features/enhancement/portraitstudio/PortraitRecipe.h"

// The user's saved recipes: one compact JSON array in "PortraitStudio/recipes-v1.json" under the
// application's data folder, at most 30 recipes, never read when larger than 2,000,000 bytes.
// No cache: every call reads or writes the file. GUI thread only.
namespace PortraitRecipeStore {

inline constexpr int maximumRecipes = 30;
inline constexpr qint64 maximumFileBytes = 2'000'000;

QString filePath();

// The stored recipes (the first 30); empty when the file is missing, too large or not readable
// as a whole.
QList<PortraitRecipe> load();

// Replaces the stored list with its first 30 recipes, written whole or not at all. A file that
// exists but does not load is first moved aside to "recipes-v1.json.unreadable-<UTC time>" rather
// than written over. Throws PortraitJSONError when a recipe cannot be encoded (nothing written)
// and FileOperationError when the folder or the file cannot be written.
void save(const QList<PortraitRecipe> &recipes);

// The JSON form of one recipe: "id" (upper-case UUID), "name", "face" and "global"; decoding
// takes either letter case of the UUID and throws PortraitJSONError on a missing or wrong key.
QJsonObject encode(const PortraitRecipe &recipe);
PortraitRecipe decode(const QJsonValue &value);

} // namespace PortraitRecipeStore
