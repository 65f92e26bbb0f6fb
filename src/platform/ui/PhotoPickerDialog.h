#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QDialogButtonBox;
class QLabel;
class QListWidget;

// The picker over the folder photo library: the library's pictures (and videos when asked) as
// thumbnails decoded off the GUI thread, newest first; one or several may be chosen.
class PhotoPickerDialog final : public QDialog
{
    Q_OBJECT

public:
    // The texts the dialog shows, already translated.
    struct Texts
    {
        QString title;
        QString choose;
        QString cancel;
        QString empty;
    };
    struct Request
    {
        Texts texts;
        bool allowsMultiple = false;
        bool includesVideos = false;
        // The library folder unless given.
        QString folder;
    };
    using Answer = std::function<void(const QStringList &paths)>;

    // Asks window-modally over `receiver`; `done` runs once from the event loop with the chosen
    // paths (empty when cancelled), unless `receiver` is gone by then.
    static void pick(QWidget *receiver, const Request &request, Answer done);
    // The next `pick` answers `paths` without showing anything.
    static void queueAnswer(const QStringList &paths);

    PhotoPickerDialog(const Request &request, QWidget *parent = nullptr);

    // The library's files the dialog offers, newest first.
    static QStringList libraryFiles(const QString &folder, bool includesVideos);
    QStringList chosenPaths() const;
    QListWidget *list() const { return m_list; }

private:
    void loadThumbnails(const QStringList &paths);

    QListWidget *m_list;
    QLabel *m_empty;
    QDialogButtonBox *m_buttons;
};
