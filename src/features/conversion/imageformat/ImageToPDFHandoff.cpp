#include "features/conversion/imageformat/ImageToPDFHandoff.h"

#include <QCoreApplication>
#include <QObject>

#include "platform/settings/NotificationCenter.h"

namespace {

const QString keeperName = QStringLiteral("image-format.pdf-handoff");

// Holds the staged sessions of a hand-over as a child of the application object.
class HandedOverSessions final : public QObject
{
    Q_OBJECT

public:
    HandedOverSessions(std::vector<std::shared_ptr<DesktopImageImportSession>> sessions, QObject *parent)
        : QObject(parent)
        , m_sessions(std::move(sessions))
    {
        setObjectName(keeperName);
    }

    const std::vector<std::shared_ptr<DesktopImageImportSession>> &sessions() const { return m_sessions; }

private:
    std::vector<std::shared_ptr<DesktopImageImportSession>> m_sessions;
};

HandedOverSessions *currentKeeper()
{
    QCoreApplication *application = QCoreApplication::instance();
    return application ? application->findChild<HandedOverSessions *>(keeperName, Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

namespace ImageToPDFHandoff {

QString toolID()
{
    return QStringLiteral("image-to-pdf");
}

void open(const QStringList &paths, const std::vector<std::shared_ptr<DesktopImageImportSession>> &sessions,
    MacFileImportInbox &inbox)
{
    // The new keeper takes the sessions before the old one lets its own go.
    HandedOverSessions *previous = currentKeeper();
    new HandedOverSessions(sessions, QCoreApplication::instance());
    delete previous;

    inbox.enqueue(paths, toolID());
    NotificationCenter::defaultCenter().post(NotificationCenter::openTool, toolID());
}

std::vector<std::shared_ptr<DesktopImageImportSession>> heldSessions()
{
    const HandedOverSessions *keeper = currentKeeper();
    return keeper ? keeper->sessions() : std::vector<std::shared_ptr<DesktopImageImportSession>> {};
}

} // namespace ImageToPDFHandoff

#include "ImageToPDFHandoff.moc"
