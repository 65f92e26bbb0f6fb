#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "features/settings/AboutInfo.h"

// What the release notes screen shows, without widgets: the notes read from their source, and
// a change of language that relabels them. GUI thread only.
class ChangelogState final : public QObject
{
    Q_OBJECT

public:
    explicit ChangelogState(QObject *parent = nullptr);

    // Reads the notes from `path` instead of the shipped ones.
    void setSource(const QString &path);
    // Reads the notes again from the source.
    void reload();

    const QString &source() const { return m_source; }
    const QList<ChangelogEntry> &entries() const { return m_entries; }
    // The entries by day, newest first.
    QList<ChangelogDayGroup> groups() const { return ChangelogStore::grouped(m_entries); }

signals:
    // The notes or the language changed.
    void changed();

private:
    QString m_source = ChangelogStore::resourcePath;
    QList<ChangelogEntry> m_entries;
};
