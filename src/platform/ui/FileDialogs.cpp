#include "platform/ui/FileDialogs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QPointer>
#include <QQueue>
#include <QStandardPaths>
#include <QTimer>

#include "platform/format/ByteCountFormatter.h"

namespace FileDialogs {

namespace {

QQueue<std::optional<QString>> &queuedFolders()
{
    static QQueue<std::optional<QString>> answers;
    return answers;
}

QQueue<QStringList> &queuedFiles()
{
    static QQueue<QStringList> answers;
    return answers;
}

// Answers `done` with `answer` from the event loop, as a closed dialog would.
template <typename Answer, typename Done> void answerLater(QWidget *parent, Answer answer, Done done)
{
    QObject *context = parent ? static_cast<QObject *>(parent) : QCoreApplication::instance();
    QTimer::singleShot(0, context, [done = std::move(done), answer = std::move(answer)] {
        if (done)
            done(answer);
    });
}

// The dialog's listing with file sizes and modification dates in the default locale, which is the
// interface language's: Qt's own model writes them in the system's.
class LocalizedFileListing final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        enum Column { size = 1, modified = 3 };
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != size && index.column() != modified))
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        const QLocale locale;
        if (index.column() == modified)
            return locale.toString(info.lastModified(), QLocale::ShortFormat);
        if (info.isDir())
            return QIdentityProxyModel::data(index, role);
        return ByteCountFormatter::string(info.size(), locale);
    }
};

// Shows `dialog` window-modal and hands its accepted selection to `done` once it closes.
// `finished` comes once however the dialog closes, and `selectedFiles()` is answered by Qt's
// own dialog and by the desktop's alike (`urlsSelected` is sent by the desktop's only).
void openDialog(QFileDialog *dialog, std::function<void(const QStringList &)> done)
{
    localize(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        const QStringList chosen = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
        if (done)
            done(chosen);
    });
    dialog->open();
}

} // namespace

void chooseFolder(QWidget *parent, const QString &title, FolderAnswer done, const QString &directory)
{
    if (!queuedFolders().isEmpty()) {
        answerLater(parent, queuedFolders().dequeue(), std::move(done));
        return;
    }
    auto *dialog = new QFileDialog(parent, title,
        directory.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : directory);
    dialog->setObjectName(QStringLiteral("folder-dialog"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    openDialog(dialog, [done = std::move(done)](const QStringList &chosen) {
        if (done)
            done(chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen.constFirst()));
    });
}

void chooseFiles(QWidget *parent, const FilesRequest &request, FilesAnswer done)
{
    if (!queuedFiles().isEmpty()) {
        answerLater(parent, queuedFiles().dequeue(), std::move(done));
        return;
    }
    auto *dialog = new QFileDialog(parent, request.title, request.directory);
    dialog->setObjectName(request.objectName);
    dialog->setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!request.nameFilter.isEmpty())
        dialog->setNameFilter(request.nameFilter);
    openDialog(dialog, std::move(done));
}

void chooseFiles(QWidget *receiver, const FilesRequest &request, std::function<void(const QStringList &)> chosen,
    std::function<void()> cancelled)
{
    QPointer<QWidget> guard(receiver);
    chooseFiles(receiver, request,
        [guard, chosen = std::move(chosen), cancelled = std::move(cancelled)](const QStringList &files) {
            if (!guard)
                return;
            if (!files.isEmpty() && chosen)
                chosen(files);
            else if (files.isEmpty() && cancelled)
                cancelled();
        });
}

void chooseFile(QWidget *receiver, const FilesRequest &request, std::function<void(const QString &)> chosen,
    std::function<void()> cancelled)
{
    FilesRequest single = request;
    single.multiple = false;
    chooseFiles(
        receiver, single,
        [chosen = std::move(chosen)](const QStringList &files) {
            if (chosen)
                chosen(files.constFirst());
        },
        std::move(cancelled));
}

void localize(QFileDialog *dialog)
{
    dialog->setProxyModel(new LocalizedFileListing(dialog));
}

void queueFolderAnswer(const std::optional<QString> &answer)
{
    queuedFolders().enqueue(answer);
}

int queuedFolderAnswerCount()
{
    return int(queuedFolders().size());
}

void queueFilesAnswer(const QStringList &files)
{
    queuedFiles().enqueue(files);
}

} // namespace FileDialogs
