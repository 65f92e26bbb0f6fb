/*
 * Brings PDFs to a screen by four ways and passes them to the callbacks in `Setup`. The file
 * dialog, the Recent sheet and the tool handoff end in `import`, while the inbox ends in
 * `deliver`. An event filter on the screen ties the handoff and the inbox to its Show and Hide
 * events, so the screen itself needs no code for them.
 */
#include "shared/pdf/PDFPageScreenImport.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/files/ToolInputHandoff.h"
#include "platform/ui/FileDialogs.h"
#include "shared/components/DocumentImportActionButton.h"
#include "shared/components/ImportFromRecentButton.h"
#include "shared/components/RecentFilesImportSheet.h"

// The inbox consumer is built from m_setup.toolID, not from the moved-from `setup`. This works
// because m_setup is declared before m_inbox; keep that order in the class.
PDFPageScreenImport::PDFPageScreenImport(
    QWidget *screen, ProcessingHistoryStore &history, MacFileImportInbox *inbox, Setup setup)
    : QObject(screen)
    , m_screen(screen)
    , m_history(history)
    , m_setup(std::move(setup))
    , m_inbox(new MacFileImportInboxConsumer(
          m_setup.toolID, [this](const QStringList &paths) { m_setup.deliver(paths); },
          inbox ? *inbox : MacFileImportInbox::shared(), this))
{
    screen->installEventFilter(this);
}

void PDFPageScreenImport::addButtons(QVBoxLayout *column, QWidget *content)
{
    m_button = new DocumentImportActionButton(
        m_setup.titleKey, QStringLiteral("doc.badge.plus"), [this] { pickFiles(); }, content);
    m_button->setObjectName(m_setup.objectName + QStringLiteral("-select"));
    column->addWidget(m_button);
    auto *recent = new ImportFromRecentButton(DocumentImportActionButton::blue(), content);
    recent->setObjectName(m_setup.objectName + QStringLiteral("-recent"));
    connect(recent, &QPushButton::clicked, this, &PDFPageScreenImport::openRecent);
    column->addWidget(recent);
}

void PDFPageScreenImport::pickFiles()
{
    if (m_setup.busy())
        return;
    FileDialogs::FilesRequest request;
    // The title and `multiple` are asked for at each opening, so they follow the screen's present
    // state.
    request.title = AppLocalization::string(m_setup.dialogTitleKey());
    request.nameFilter = FileDialogs::pdfNameFilter;
    request.multiple = m_setup.multiple();
    request.objectName = m_setup.objectName + QStringLiteral("-file-dialog");
    FileDialogs::chooseFiles(
        m_screen, request, [this](const QStringList &paths) { m_setup.import(paths); },
        [this] { m_setup.cancelled(); });
}

void PDFPageScreenImport::openRecent()
{
    auto *sheet = new RecentFilesImportSheet(
        m_history, {QStringLiteral("pdf")}, m_setup.multiple(),
        [this](const QList<ProcessedItem> &items) {
            QStringList paths;
            for (const ProcessedItem &item : items)
                paths += item.filePath;
            // Keeps the rule that `import` never gets an empty list.
            if (!paths.isEmpty())
                m_setup.import(paths);
        },
        m_screen);
    sheet->setObjectName(m_setup.objectName + QStringLiteral("-recent-sheet"));
    // The sheet frees itself on closing; no pointer to it is kept here.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

bool PDFPageScreenImport::eventFilter(QObject *watched, QEvent *event)
{
    // Show comes again each time the screen reappears, so these steps must bear repeating.
    if (watched == m_screen && event->type() == QEvent::Show) {
        // Told first, so that an import started just below already finds the right ratio.
        m_setup.setDevicePixelRatio(m_screen->devicePixelRatioF());
        if (const auto handed = ToolInputHandoff::shared().consumeInput(m_setup.toolID); handed && !handed->isEmpty())
            m_setup.import(*handed);
        // Activated last, so files handed over to the tool are imported before the inbox is
        // switched on.
        m_inbox->setActive(true);
    } else if (watched == m_screen && event->type() == QEvent::Hide) {
        m_inbox->setActive(false);
    }
    // The base returns false, so the screen still gets the event.
    return QObject::eventFilter(watched, event);
}

#include "moc_PDFPageScreenImport.cpp"
