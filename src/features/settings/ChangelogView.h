#pragma once

#include <QList>
#include <QWidget>

#include "features/settings/AboutInfo.h"

class QVBoxLayout;

// The release notes, one card per day, newest first. Loaded each time the screen shows;
// a language change relabels it at once.
class ChangelogView final : public QWidget
{
    Q_OBJECT

public:
    explicit ChangelogView(QWidget *parent = nullptr);
    // Reads the notes from `path` instead of the shipped ones (tests).
    void setSource(const QString &path);
    const QList<ChangelogEntry> &entries() const { return m_entries; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    QWidget *dayCard(const ChangelogDayGroup &group, QWidget *parent);
    QWidget *entryRow(const ChangelogEntry &entry, QWidget *parent);

    QString m_source;
    QList<ChangelogEntry> m_entries;
    QWidget *m_content = nullptr;
};
