#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class DocumentImportActionButton;
class MacFileImportInbox;
class MacFileImportInboxConsumer;
class ProcessingHistoryStore;
class QVBoxLayout;
class QWidget;

// How a PDF page screen takes its PDFs: its import and "from Recent" buttons, the file dialog
// and the Recent sheet they open, the files handed over to its tool when it is shown and those
// its tool's inbox brings while it shows. Follows the showing of the screen it is made for.
class PDFPageScreenImport final : public QObject
{
    Q_OBJECT

public:
    struct Setup
    {
        QString toolID;
        // Names the button ("-select"), the Recent button ("-recent"), the dialog ("-file-dialog")
        // and the sheet ("-recent-sheet").
        QString objectName;
        // The key of the button's first title.
        QString titleKey;
        // The key of the dialog's title; whether several files may be chosen now.
        std::function<QString()> dialogTitleKey;
        std::function<bool()> multiple;
        // Whether the screen takes no file now.
        std::function<bool()> busy;
        // Chosen, taken from Recent or handed over: never empty.
        std::function<void(const QStringList &)> import;
        // What the inbox brings.
        std::function<void(const QStringList &)> deliver;
        // The dialog closed without a file.
        std::function<void()> cancelled;
        // The screen's pixels per point, told when it is shown.
        std::function<void(double)> setDevicePixelRatio;
    };

    // `inbox`: the shared inbox when null.
    PDFPageScreenImport(QWidget *screen, ProcessingHistoryStore &history, MacFileImportInbox *inbox, Setup setup);

    // Adds the two buttons to `column` in `content`.
    void addButtons(QVBoxLayout *column, QWidget *content);
    DocumentImportActionButton *button() const { return m_button; }

    void pickFiles();
    void openRecent();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_screen;
    ProcessingHistoryStore &m_history;
    Setup m_setup;
    MacFileImportInboxConsumer *m_inbox;
    DocumentImportActionButton *m_button = nullptr;
};
