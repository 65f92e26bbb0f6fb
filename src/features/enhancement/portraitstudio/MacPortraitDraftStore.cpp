/*
 * Keeps drafts in a hash by photo path, next to the path saved last. Saving replaces a draft,
 * reading hands out a copy, and pruning keeps the hash and the selection in step with the queue.
 */
#include "features/enhancement/portraitstudio/MacPortraitDraftStore.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>

namespace {

void assertGuiThread()
{
    // Passes while no application object exists. Q_ASSERT vanishes in builds without assertions,
    // so callers must keep to the thread themselves.
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

} // namespace

MacPortraitDraftStore::MacPortraitDraftStore()
{
    assertGuiThread();
}

MacPortraitDraftStore &MacPortraitDraftStore::shared()
{
    assertGuiThread();
    // Created on the first call and kept until the program ends.
    static MacPortraitDraftStore store;
    return store;
}

void MacPortraitDraftStore::save(const MacPortraitDraft &draft, const QString &path)
{
    assertGuiThread();
    m_drafts.insert(path, draft);
    m_selectedPath = path;
}

std::optional<MacPortraitDraft> MacPortraitDraftStore::draft(const QString &path, int faceCount) const
{
    assertGuiThread();
    const auto found = m_drafts.constFind(path);
    // The end test must come first, since an end iterator cannot be dereferenced. A draft with two
    // faces asked for with faceCount 3 gives nullopt.
    if (found == m_drafts.constEnd() || found->document.faces.size() != faceCount)
        return std::nullopt;
    return *found;
}

void MacPortraitDraftStore::recordResult(
    const QString &resultPath, const QString &path, const PortraitEditDocument &document)
{
    assertGuiThread();
    const auto found = m_drafts.find(path);
    // A draft edited and saved since the export began keeps its earlier result path, and an
    // unknown path adds no entry.
    if (found != m_drafts.end() && found->document == document)
        found->resultPath = resultPath;
}

void MacPortraitDraftStore::retain(const QStringList &paths)
{
    assertGuiThread();
    const QSet<QString> kept(paths.cbegin(), paths.cend());
    // Erasing returns the next valid iterator, so only the kept branch advances.
    for (auto it = m_drafts.begin(); it != m_drafts.end();) {
        if (kept.contains(it.key()))
            ++it;
        else
            it = m_drafts.erase(it);
    }
    if (m_selectedPath && !kept.contains(*m_selectedPath))
        m_selectedPath.reset();
}
