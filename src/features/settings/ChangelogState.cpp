/*
 * Keeps the last notes read through ChangelogStore and signals after each read, or when the stored
 * language changes; the latter leaves the entries as they are.
 */
#include "features/settings/ChangelogState.h"

#include "core/localization/AppLocalization.h"
#include "platform/settings/Settings.h"

ChangelogState::ChangelogState(QObject *parent)
    : QObject(parent)
{
    connect(&Settings::standard(), &Settings::valueChanged, this, [this](const QString &key) {
        if (key == AppLocalization::languageSettingKey)
            emit changed();
    });
}

void ChangelogState::setSource(const QString &path)
{
    m_source = path;
    reload();
}

// The signal goes out even when the notes are unchanged.
void ChangelogState::reload()
{
    m_entries = ChangelogStore::loadEntries(m_source);
    emit changed();
}

#include "moc_ChangelogState.cpp"
