#include "platform/ui/FileDialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QQueue>
#include <QStandardPaths>
#include <QTimer>

namespace FileDialogs {

namespace {

QQueue<std::optional<QString>> &queuedFolders()
{
    static QQueue<std::optional<QString>> answers;
    return answers;
}

} // namespace

void chooseFolder(QWidget *parent, const QString &title, FolderAnswer done)
{
    if (!queuedFolders().isEmpty()) {
        const std::optional<QString> answer = queuedFolders().dequeue();
        QObject *context = parent ? static_cast<QObject *>(parent) : QCoreApplication::instance();
        QTimer::singleShot(0, context, [done = std::move(done), answer] {
            if (done)
                done(answer);
        });
        return;
    }
    auto *dialog = new QFileDialog(parent, title, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog->setObjectName(QStringLiteral("folder-dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(Qt::WindowModal);
    // `finished` comes once however the dialog closes.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        std::optional<QString> folder;
        const QStringList chosen = dialog->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty())
            folder = chosen.constFirst();
        if (done)
            done(folder);
    });
    dialog->open();
}

void queueFolderAnswer(const std::optional<QString> &answer)
{
    queuedFolders().enqueue(answer);
}

int queuedFolderAnswerCount()
{
    return int(queuedFolders().size());
}

} // namespace FileDialogs
