/*
 * Packs files or text into clipboard data or into arguments for the e-mail program, and opens
 * files in their default application after a check. File paths are made absolute on the way out,
 * since the receiving program need not share this process's working directory. The copy functions
 * pass what their builders return to the clipboard, and the e-mail functions start the program
 * detached without waiting for it. openWithDefaultApplication() goes on only if isSafeToOpen()
 * agrees, which looks at file kind, execute bits, suffixes, first bytes and MIME types in turn.
 */
#include "platform/ui/DesktopShare.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QUrl>

namespace DesktopShare {

namespace {

QList<QUrl> fileUrls(const QStringList &paths)
{
    QList<QUrl> urls;
    urls.reserve(paths.size());
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    return urls;
}

// Names that run something when opened, whatever their contents say.
const QSet<QString> &runnableSuffixes()
{
    // Entries are in lower case and without the dot, because they are compared with a lowered
    // QFileInfo::suffix().
    static const QSet<QString> suffixes {
        QStringLiteral("desktop"),
        QStringLiteral("directory"),
        QStringLiteral("sh"),
        QStringLiteral("bash"),
        QStringLiteral("zsh"),
        QStringLiteral("csh"),
        QStringLiteral("ksh"),
        QStringLiteral("fish"),
        QStringLiteral("command"),
        QStringLiteral("py"),
        QStringLiteral("pyw"),
        QStringLiteral("pl"),
        QStringLiteral("rb"),
        QStringLiteral("php"),
        QStringLiteral("js"),
        QStringLiteral("mjs"),
        QStringLiteral("jar"),
        QStringLiteral("exe"),
        QStringLiteral("com"),
        QStringLiteral("bat"),
        QStringLiteral("cmd"),
        QStringLiteral("msi"),
        QStringLiteral("ps1"),
        QStringLiteral("vbs"),
        QStringLiteral("appimage"),
        QStringLiteral("run"),
        QStringLiteral("bin"),
        QStringLiteral("deb"),
        QStringLiteral("rpm"),
        QStringLiteral("flatpakref"),
        QStringLiteral("flatpakrepo"),
        QStringLiteral("snap"),
        QStringLiteral("so"),
        QStringLiteral("ko"),
        QStringLiteral("elf"),
    };
    return suffixes;
}

// Types whose default application runs them or installs them.
const QStringList &runnableMimeTypes()
{
    // Matched through QMimeType::inherits(), so a type derived from one of these counts as well.
    static const QStringList types {
        QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/x-msi"),
        QStringLiteral("application/vnd.appimage"),
        QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/x-perl"),
        QStringLiteral("application/x-ruby"),
        QStringLiteral("application/x-php"),
        QStringLiteral("text/x-python"),
        QStringLiteral("text/x-python3"),
        QStringLiteral("application/javascript"),
        QStringLiteral("text/javascript"),
        QStringLiteral("application/vnd.debian.binary-package"),
        QStringLiteral("application/x-rpm"),
    };
    return types;
}

bool startsWithInterpreterLine(const QString &path)
{
    QFile file(path);
    // A file shorter than two bytes yields a shorter array, which does not match.
    return file.open(QIODevice::ReadOnly) && file.read(2) == "#!";
}

} // namespace

// The caller owns the returned object until it hands it on.
QMimeData *clipboardData(const QStringList &paths)
{
    auto *data = new QMimeData;
    const QList<QUrl> urls = fileUrls(paths);
    data->setUrls(urls);
    QByteArray copied("copy");
    QStringList lines;
    for (const QUrl &url : urls) {
        copied += '\n' + url.toEncoded();
        lines << url.toLocalFile();
    }
    data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    data->setText(lines.join(QLatin1Char('\n')));
    return data;
}

void copyToClipboard(const QStringList &paths)
{
    // The clipboard takes ownership of the data, so nothing is deleted here.
    QGuiApplication::clipboard()->setMimeData(clipboardData(paths));
}

QMimeData *textClipboardData(const QString &text, bool secret)
{
    auto *data = new QMimeData;
    data->setText(text);
    // The hint is an extra format beside the text, so pasting works as it does for other texts.
    if (secret)
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    return data;
}

void copyText(const QString &text, bool secret)
{
    QGuiApplication::clipboard()->setMimeData(textClipboardData(text, secret));
}

QStringList emailBodyArguments(const QString &text)
{
    // The text is one argument of its own, so spaces, quotes and newlines in it need no escaping.
    return {QStringLiteral("--body"), text};
}

bool sendTextByEmail(const QString &text)
{
    // True means that the program was started, not that a message was sent.
    return QProcess::startDetached(emailProgram, emailBodyArguments(text));
}

QStringList emailArguments(const QStringList &paths)
{
    QStringList arguments;
    // The option is repeated for each file: a and b in /tmp become --attach /tmp/a --attach
    // /tmp/b.
    for (const QString &path : paths)
        arguments << QStringLiteral("--attach") << QFileInfo(path).absoluteFilePath();
    return arguments;
}

bool sendByEmail(const QStringList &paths)
{
    // Without this, an empty list would start the program with no arguments at all.
    if (paths.isEmpty())
        return false;
    return QProcess::startDetached(emailProgram, emailArguments(paths));
}

bool isSafeToOpen(const QString &path)
{
    const QFileInfo info(path);
    // A link is judged by what it points to.
    if (!info.exists() || !info.isFile())
        return false;
    constexpr QFile::Permissions anyExecute = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    // One bit is enough: mode 0744 is refused for its owner's execute bit, whoever runs this
    // process.
    if (info.permissions() & anyExecute)
        return false;
    // For a link, info keeps the link's own name and target has the name of the file it leads to.
    // Both are tested, so a link notes.txt that leads to run.sh is refused by its second name.
    const QFileInfo target(info.canonicalFilePath());
    for (const QFileInfo &name : {info, target}) {
        // The suffix is what follows the last dot: report.pdf.SH gives "SH", which is lowered to
        // "sh" and refused.
        if (runnableSuffixes().contains(name.suffix().toLower()))
            return false;
    }
    if (startsWithInterpreterLine(path))
        return false;
    const QMimeDatabase mimes;
    // Both names are asked again, because the MIME type can depend on the name as well as on the
    // contents.
    for (const QMimeType &type : {mimes.mimeTypeForFile(info), mimes.mimeTypeForFile(target)}) {
        for (const QString &runnable : runnableMimeTypes()) {
            if (type.inherits(runnable))
                return false;
        }
    }
    return true;
}

bool openWithDefaultApplication(const QString &path)
{
    if (!isSafeToOpen(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace DesktopShare
