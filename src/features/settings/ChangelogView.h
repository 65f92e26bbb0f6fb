#pragma once

#include <QWidget>

#include "features/settings/AboutInfo.h"
#include "features/settings/ChangelogState.h"

class QVBoxLayout;

// The release notes, one card per day, newest first. Loaded each time the screen shows;
// a language change relabels it at once.
class ChangelogView final : public QWidget
{
    Q_OBJECT

public:
    explicit ChangelogView(QWidget *parent = nullptr);

    ChangelogState &state() const { return *m_state; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    QWidget *dayCard(const ChangelogDayGroup &group, QWidget *parent);
    QWidget *entryRow(const ChangelogEntry &entry, QWidget *parent);

    ChangelogState *m_state;
    QWidget *m_content = nullptr;
};
