#pragma once

#include <QMenu>
#include <QStringList>

#include <functional>

// A menu of the ways to pass files on: copy them to the clipboard, attach them to a new
// e-mail, open them with their default applications, save copies into a chosen folder, show
// them in the file manager. The files are fixed when the menu is made.
class DesktopShareMenu : public QMenu
{
    Q_OBJECT

public:
    // The texts the menu shows, already translated.
    struct Texts
    {
        QString copy;
        QString email;
        QString open;
        QString reveal;
        QString emailFailedTitle;
        QString emailFailedText;
        QString openRefusedTitle;
        QString openRefusedText;
        QString save;
        QString saveFailedTitle;
        QString saveFailedText;
        // Where the copies went, shown once they are made: the title and the text for their paths.
        QString savedTitle = {};
        std::function<QString(const QStringList &writtenPaths)> savedText = {};
    };

    DesktopShareMenu(const QStringList &paths, const Texts &texts, QWidget *parent = nullptr);

    const QStringList &paths() const { return m_paths; }

    // The actions, also found by object name: "share-copy", "share-email", "share-open", "share-save",
    // "share-reveal".
    QAction *copyAction() const { return m_copy; }
    QAction *emailAction() const { return m_email; }
    QAction *openAction() const { return m_open; }
    QAction *saveAction() const { return m_save; }
    QAction *revealAction() const { return m_reveal; }

private:
    void sendByEmail();
    void openFiles();
    void saveCopies();
    void reveal();

    QStringList m_paths;
    Texts m_texts;
    QAction *m_copy = nullptr;
    QAction *m_email = nullptr;
    QAction *m_open = nullptr;
    QAction *m_save = nullptr;
    QAction *m_reveal = nullptr;
};
