/*
 * Drives the large-file screen from a 100 ms poll: start a scan of the downloads folder, wait for
 * its end, then select the first two items. With "delete" it goes on to change the second file on
 * disk and start the deletion, so that the scanned entry no longer matches the file. A handler on
 * the finish signal then scrolls to the failure notice.
 */
#include "LargeFileDemo.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>

#include "features/organization/largefiles/LargeFileDiscoveryView.h"
#include "platform/settings/NotificationCenter.h"

int openLargeFileDemo(QMainWindow &window, const QStringList &arguments)
{
    const bool remove = arguments.contains(QStringLiteral("delete"));
    NotificationCenter::defaultCenter().post(NotificationCenter::openTool, LargeFileDiscoveryView::toolID);
    auto *poll = new QTimer(&window);
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, remove] {
        auto *view = window.findChild<LargeFileDiscoveryView *>();
        if (!view || !view->isVisible())
            return;
        LargeFileDiscoveryState &state = view->state();
        // The scan is started once; the return gives it until a later tick before its state is
        // looked at.
        if (!view->property("demoStarted").toBool()) {
            view->setProperty("demoStarted", true);
            state.selectQuickTarget(QStandardPaths::DownloadLocation);
            return;
        }
        // With fewer than two results the poll keeps running and nothing is selected, so the
        // folder needs at least two files that the scan lists.
        if (state.isScanning() || state.items().size() < 2)
            return;
        poll->stop();
        // Both paths are copied out before the selection changes, and the second is used again for
        // the swap.
        const QString first = state.items().at(0).url;
        const QString second = state.items().at(1).url;
        state.toggleSelection(first);
        state.toggleSelection(second);
        if (!remove)
            return;
        // Another file under the second's name: the trash run refuses it.
        QFile::rename(second, second + QStringLiteral(".old"));
        // The old contents stay on disk under the ".old" name, while this creates a new file of
        // one byte at the scanned path.
        QFile replacement(second);
        if (replacement.open(QIODevice::WriteOnly))
            replacement.resize(1);
        // Once applied, the failure notice at the end of the column is brought into view.
        QObject::connect(&state, &LargeFileDiscoveryState::deleteFinished, view, [view] {
            // The delay gives the view time to show and lay out the notice before it is searched
            // for.
            QTimer::singleShot(300, view, [view] {
                auto *notice = view->findChild<QWidget *>(QStringLiteral("large-file-error"));
                for (QWidget *up = notice ? notice->parentWidget() : nullptr; up; up = up->parentWidget()) {
                    if (auto *area = qobject_cast<QScrollArea *>(up)) {
                        area->ensureWidgetVisible(notice, 0, 40);
                        break;
                    }
                }
            });
        });
        // Started after the handler is connected, so a quick finish can't be missed.
        state.deleteSelected();
    });
    poll->start();
    return 0;
}
