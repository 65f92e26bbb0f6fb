#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QTemporaryDir;

// Scratch folders live under one per-user root in the temporary folder,
// mode 0700 and owned by the user, since that folder is shared on Linux.
namespace ScratchSpace {

// The per-user root, created when missing; nothing when it cannot be made safe
// (for example a link or another user's folder in its place).
std::optional<QString> userRoot();

// The folder `<root>/<name>` with mode 0700, created when missing; nothing when it cannot be
// created or is not the user's own private folder.
std::optional<QString> namedFolder(const QString &name);

// A new folder `<root>/<prefix><UUID>` with mode 0700; nothing when it cannot be created.
std::optional<QString> makeFolder(const QString &prefix);

// A new folder with mode 0700 inside `parent`, named `<prefix><UUID>`.
std::optional<QString> makeFolderIn(const QString &parent, const QString &prefix);

// A new upper-case UUID string with hyphens and no braces.
QString newUUIDString();

// A new file at `path`, created exclusively with mode 0600, holding `bytes`: a private copy of
// something picked. False, leaving no file, when it cannot be written.
bool writePrivateFile(const QString &path, const QByteArray &bytes);

// Removes a folder and everything in it when it goes out of scope; errors are ignored.
class FolderRemover final
{
public:
    explicit FolderRemover(QString path);
    FolderRemover(const FolderRemover &) = delete;
    FolderRemover &operator=(const FolderRemover &) = delete;
    ~FolderRemover();

private:
    QString m_path;
};

// A private folder `<root>/<prefix>XXXXXX` made on first use and removed with this object, for
// the temporary copies of one screen.
class LazyFolder final
{
public:
    explicit LazyFolder(QString prefix);
    ~LazyFolder();

    // The folder, made on the first call; empty when it cannot be made.
    QString ensure();
    // The folder once made, else empty.
    QString path() const;

private:
    QString m_prefix;
    std::unique_ptr<QTemporaryDir> m_folder;
};

} // namespace ScratchSpace
