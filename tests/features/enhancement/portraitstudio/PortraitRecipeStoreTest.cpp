/*
 * Exercises a recipe store that keeps its list in one JSON file, including its limits, its
 * failures and its treatment of a file it cannot read. What save writes and load reads meets on
 * disk, so the fixture wipes the folder before and after each test. Some tests write raw bytes to
 * produce contents that save would not, then read them through load.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

#include "features/enhancement/portraitstudio/PortraitEditJSON.h"
#include "features/enhancement/portraitstudio/PortraitRecipeStore.h"
#include "platform/files/FileOperationError.h"

namespace {

namespace Store = PortraitRecipeStore;

class PortraitRecipeStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }

    // The path comes from the store itself, so clear removes the store's whole folder with
    // everything in it, set-aside files included.
    static QString folder() { return QFileInfo(Store::filePath()).absolutePath(); }
    static void clear()
    {
        QDir(folder()).removeRecursively();
        // Removing a directory does nothing for a plain file, and one test puts a file where the
        // folder belongs.
        QFile::remove(folder());
    }
    static QByteArray bytes()
    {
        QFile file(Store::filePath());
        // A missing file gives empty bytes, which stays distinct from a saved empty list, stored
        // as "[]".
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The assertion leaves only this helper, not the calling test. The file is flushed and closed
    // when the helper returns.
    static void write(const QByteArray &content)
    {
        QDir().mkpath(folder());
        QFile file(Store::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static QStringList asideFiles()
    {
        return QDir(folder()).entryList({QStringLiteral("recipes-v1.json.unreadable-*")}, QDir::Files);
    }
};

PortraitRecipe recipe(const QString &name, float smooth = 0.4f)
{
    PortraitRecipe r;
    r.name = name;
    r.face.set(smooth, PortraitControl::smooth, PortraitSide::both);
    r.face.set(-0.3f, PortraitControl::eyeSize, PortraitSide::left);
    r.global.set(0.5f, PortraitControl::backgroundBlur, PortraitSide::both);
    return r;
}

QList<PortraitRecipe> recipes(int count)
{
    QList<PortraitRecipe> list;
    for (int i = 0; i < count; ++i)
        list.append(recipe(QStringLiteral("recipe %1").arg(i)));
    return list;
}

} // namespace

TEST_F(PortraitRecipeStoreTest, NoFileSavesAnEmptyArrayAndRecipesRoundTrip)
{
    EXPECT_TRUE(Store::load().isEmpty());
    Store::save({});
    EXPECT_EQ(bytes(), QByteArray("[]"));

    // Both recipes carry the same name and must both come back in order, so a name does not
    // identify a recipe.
    const QList<PortraitRecipe> saved = {recipe(QStringLiteral("Soft")), recipe(QStringLiteral("Soft"), 0.9f)};
    Store::save(saved);
    EXPECT_EQ(Store::load(), saved);
    EXPECT_TRUE(bytes().contains(saved[0].id.toString(QUuid::WithoutBraces).toUpper().toLatin1()));
    EXPECT_FALSE(bytes().contains('\n'));

    // A lower-case id reads as the same recipe.
    write(bytes().replace(saved[0].id.toString(QUuid::WithoutBraces).toUpper().toLatin1(),
        saved[0].id.toString(QUuid::WithoutBraces).toLower().toLatin1()));
    EXPECT_EQ(Store::load(), saved);
}

TEST_F(PortraitRecipeStoreTest, AtMostThirtyAndTwoMillionBytes)
{
    Store::save(recipes(31));
    EXPECT_EQ(QJsonDocument::fromJson(bytes()).array().size(), 30);
    QJsonArray array;
    for (const PortraitRecipe &r : recipes(31))
        array.append(Store::encode(r));
    // Writes 31 recipes without going through save, which would have cut them to 30, so that the
    // limit in load is tested by itself.
    write(QJsonDocument(array).toJson(QJsonDocument::Compact));
    EXPECT_EQ(Store::load().size(), 30);

    const QByteArray one
        = QJsonDocument(QJsonArray {Store::encode(recipe(QStringLiteral("padded")))}).toJson(QJsonDocument::Compact);
    for (const auto &[size, loads] :
        {std::pair {Store::maximumFileBytes, true}, std::pair {Store::maximumFileBytes + 1, false}}) {
        // Spaces after the array are valid JSON, so padding changes only the file size. At exactly
        // maximumFileBytes the recipe loads, and one byte more gives an empty list.
        write(one + QByteArray(size - one.size(), ' '));
        ASSERT_EQ(QFileInfo(Store::filePath()).size(), size);
        EXPECT_EQ(Store::load().size(), loads ? 1 : 0) << size;
    }
}

TEST_F(PortraitRecipeStoreTest, AnUnreadableFileLoadsEmptyAndIsSetAsideBeforeTheNextSave)
{
    QJsonObject withoutGlobal = Store::encode(recipe(QStringLiteral("a")));
    withoutGlobal.remove(QStringLiteral("global"));
    QJsonObject unknownControl = Store::encode(recipe(QStringLiteral("b")));
    unknownControl[QStringLiteral("face")]
        = QJsonObject {{QStringLiteral("values"), QJsonArray {QStringLiteral("glow"), 0.5}}};
    for (const QJsonObject &bad : {withoutGlobal, unknownControl}) {
        // Starts each round in an empty folder, so that exactly one set-aside file can be
        // expected.
        clear();
        // A good recipe stands before the bad one, which shows that a single bad entry makes the
        // whole file unreadable and is not just skipped.
        const QByteArray old = QJsonDocument(QJsonArray {Store::encode(recipe(QStringLiteral("good"))), bad})
                                   .toJson(QJsonDocument::Compact);
        write(old);
        EXPECT_TRUE(Store::load().isEmpty());
        // Saving must move the unreadable file aside before writing, otherwise the new list would
        // destroy the old bytes compared below.
        Store::save({recipe(QStringLiteral("new"))});
        EXPECT_EQ(Store::load().size(), 1);
        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QDir(folder()).filePath(aside.front()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), old);
    }
}

TEST_F(PortraitRecipeStoreTest, FailedSavesLeaveWhatWasThere)
{
    // The folder's name taken by a file.
    QDir().mkpath(QFileInfo(folder()).absolutePath());
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("in the way");
    blocker.close();
    EXPECT_THROW(Store::save({recipe(QStringLiteral("x"))}), FileOperationError);
    ASSERT_TRUE(blocker.open(QIODevice::ReadOnly));
    EXPECT_EQ(blocker.readAll(), QByteArray("in the way"));
    blocker.close();
    // Removes the blocking file, without which the next save could not create its folder.
    clear();

    // A strength that is not a number cannot be written: nothing changes.
    Store::save({recipe(QStringLiteral("kept"))});
    const QByteArray before = bytes();
    PortraitRecipe broken = recipe(QStringLiteral("nan"));
    broken.face.skinStrength = std::nanf("");
    // The recipe fails while being encoded, and the file must still hold the earlier list byte for
    // byte.
    EXPECT_THROW(Store::save({broken}), PortraitJSONError);
    EXPECT_EQ(bytes(), before);
}
