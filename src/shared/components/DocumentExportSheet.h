#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QWidget;

// How saving copies of result files ended.
enum class DocumentExportOutcome {
    saved,     // every file was copied into the chosen folder
    cancelled, // the user closed the folder picker; nothing was written
    failed,    // a copy failed; nothing is left behind
};

// Saves copies of files into a folder the user picks: the folder picker, then the copies
// written off the GUI thread (under temporary names, renamed when complete, never replacing a
// file: "photo 2.png"). `onCompletion` runs exactly once, then the sheet deletes itself; it
// never runs after `parent` is gone.
class DocumentExportSheet final : public QObject
{
    Q_OBJECT

public:
    using Completion = std::function<void(DocumentExportOutcome outcome)>;

    DocumentExportSheet(const QStringList &paths, Completion onCompletion, QWidget *parent);

    // Opens the folder picker; returns at once.
    void present();

    const QStringList &paths() const { return m_paths; }

private:
    void copyInto(const QString &folder);
    void complete(DocumentExportOutcome outcome);

    QStringList m_paths;
    Completion m_onCompletion;
    QPointer<QWidget> m_parent;
    bool m_completed = false;
};
