#include "shared/ToolRegistry.h"

#include <algorithm>
#include <utility>

namespace {

QStringList inRankOrder(QList<std::pair<int, QString>> ranked)
{
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList ids;
    for (const auto &entry : ranked)
        ids.append(entry.second);
    return ids;
}

} // namespace

ToolRegistry &ToolRegistry::shared()
{
    static ToolRegistry registry;
    return registry;
}

void ToolRegistry::add(ToolDescriptor descriptor)
{
    for (ToolDescriptor &existing : m_descriptors) {
        if (existing.id == descriptor.id) {
            existing = std::move(descriptor);
            return;
        }
    }
    m_descriptors.append(std::move(descriptor));
}

const ToolDescriptor *ToolRegistry::find(const QString &id) const
{
    for (const ToolDescriptor &descriptor : m_descriptors) {
        if (descriptor.id == id)
            return &descriptor;
    }
    for (const ToolDescriptor &descriptor : m_descriptors) {
        for (const ToolDescriptor::Alias &alias : descriptor.aliases) {
            if (alias.id == id)
                return &descriptor;
        }
    }
    return nullptr;
}

ToolDescriptor::ScreenFactory ToolRegistry::screen(const QString &id) const
{
    const ToolDescriptor *descriptor = find(id);
    if (!descriptor)
        return {};
    if (descriptor->id == id)
        return descriptor->screen;
    for (const ToolDescriptor::Alias &alias : descriptor->aliases) {
        if (alias.id == id)
            return alias.screen;
    }
    return {};
}

QStringList ToolRegistry::offeredFor(DroppedFileKind kind) const
{
    QList<std::pair<int, QString>> ranked;
    for (const ToolDescriptor &descriptor : m_descriptors) {
        for (const ToolDescriptor::DropOffer &offer : descriptor.drops) {
            if (offer.kind == kind)
                ranked.append({offer.rank, descriptor.id});
        }
    }
    return inRankOrder(std::move(ranked));
}

QStringList ToolRegistry::pdfResultTools() const
{
    QList<std::pair<int, QString>> ranked;
    for (const ToolDescriptor &descriptor : m_descriptors) {
        if (descriptor.pdfResultRank)
            ranked.append({*descriptor.pdfResultRank, descriptor.id});
    }
    return inRankOrder(std::move(ranked));
}
