#pragma once

#include <QWidget>

#include <functional>

#include "shared/photolibrary/PhotoLibraryScanProgress.h"

// The header over a review screen telling where the saved analysis stands, with the buttons
// that fit: start, pause, continue, rescan. Stateless: it rebuilds from the values it is given.
class PhotoLibraryScanControlHeader final : public QWidget
{
    Q_OBJECT

public:
    enum class State { scanning, failed, partlyUnreadable, paused, notStarted, newItemsFound, completed };

    struct Values
    {
        bool isScanning = false;
        PhotoLibraryScanProgress scanProgress;
        qint64 currentTotalCount = 0;
        QString startTitle;       // localization key
        QString startIcon;        // symbol name
        QString completedSummary; // localization key
        std::function<void()> onStartOrResume;
        std::function<void()> onPause;
        std::function<void()> onRescan;
    };

    // The first state that holds, in the order of the enumeration.
    static State state(bool isScanning, const PhotoLibraryScanProgress &progress, qint64 currentTotalCount);

    explicit PhotoLibraryScanControlHeader(Values values, QWidget *parent = nullptr);
    void setValues(Values values);
    State shownState() const { return m_state; }

private:
    void rebuild();
    QWidget *progressBlock(const QString &captionKey);
    QWidget *summaryCard(const QString &symbol, const QStringList &lines, QWidget *button);

    Values m_values;
    State m_state = State::notStarted;
    QWidget *m_content = nullptr;
};
