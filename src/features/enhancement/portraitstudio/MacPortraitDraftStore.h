#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

#include "features/enhancement/portraitstudio/MacPortraitDraft.h"

// The portrait studio's drafts per queued photo, for the running application only (nothing on
// disk). Keyed by the photo's path exactly as the queue holds it. GUI thread only.
class MacPortraitDraftStore final
{
public:
    MacPortraitDraftStore();
    static MacPortraitDraftStore &shared();

    // Replaces any draft of the photo and makes it the selected photo.
    void save(const MacPortraitDraft &draft, const QString &path);
    // The photo's draft when its document holds exactly `faceCount` face edits; a mismatch stays stored.
    std::optional<MacPortraitDraft> draft(const QString &path, int faceCount) const;
    // Records the export only when the draft's document still equals the exported one.
    void recordResult(const QString &resultPath, const QString &path, const PortraitEditDocument &document);
    // Drops the drafts of photos no longer queued; clears the selection when its photo went.
    void retain(const QStringList &paths);

    const QHash<QString, MacPortraitDraft> &drafts() const { return m_drafts; }
    const std::optional<QString> &selectedPath() const { return m_selectedPath; }

private:
    QHash<QString, MacPortraitDraft> m_drafts;
    std::optional<QString> m_selectedPath;
};
