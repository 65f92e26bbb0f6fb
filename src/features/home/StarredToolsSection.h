#pragma once

#include <QStringList>
#include <QWidget>

class AdaptiveGridLayout;
class QHBoxLayout;
class QScrollArea;

// The home screen's favourite tools: a header with the customise button and
// the all-tools link, a row of recently opened tools and a grid of pinned ones.
class StarredToolsSection final : public QWidget
{
    Q_OBJECT

public:
    explicit StarredToolsSection(QWidget *parent = nullptr);

    void setLists(const QStringList &pinnedToolIDs, const QStringList &recentToolIDs);

Q_SIGNALS:
    void toolChosen(const QString &toolID);
    void customizeRequested();
    void allToolsRequested();

private:
    void rebuildRecent(const QStringList &ids);
    void rebuildPinned(const QStringList &ids);

    QStringList m_pinned;
    QStringList m_recent;
    bool m_built = false;
    QScrollArea *m_recentRow = nullptr;
    QWidget *m_recentChips = nullptr;
    QWidget *m_grid = nullptr;
    AdaptiveGridLayout *m_gridLayout = nullptr;
};
