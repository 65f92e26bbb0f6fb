/*
 * Checks the registry that AppTools::install fills against the two catalogues of ToolDefinition.
 * One test walks from the catalogue identifiers to the descriptors and builds a screen from each,
 * then walks back from the descriptors to the catalogues; the other gathers the ranks that
 * descriptors claim and looks for gaps and repeats. Both install first, because they read the
 * shared registry.
 */
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "app/AppTools.h"
#include "core/models/ToolDefinition.h"
#include "shared/ToolRegistry.h"
#include "support/ScreenFixture.h"

namespace {

// Every identifier of both catalogues, once.
QStringList appToolsCatalogueIDs()
{
    QStringList ids;
    for (const auto *list : {&ToolDefinition::macRelease(), &ToolDefinition::firstRelease()}) {
        for (const ToolDefinition &tool : *list) {
            // A tool listed in both catalogues counts once, at its first place, so the size of
            // this list can be compared with the number of descriptors.
            if (!ids.contains(tool.id))
                ids.append(tool.id);
        }
    }
    return ids;
}

class ToolDescriptors : public ScreenFixture
{
};

} // namespace

TEST_F(ToolDescriptors, EveryCatalogueToolHasADescriptorAndAScreen)
{
    AppTools::install();
    const ToolRegistry &registry = ToolRegistry::shared();
    const QStringList ids = appToolsCatalogueIDs();
    // The number is fixed, so a tool added to or dropped from a catalogue needs it changed here.
    ASSERT_EQ(ids.size(), 50);
    for (const QString &id : ids) {
        const ToolDescriptor *tool = registry.find(id);
        ASSERT_NE(tool, nullptr) << id.toStdString();
        EXPECT_EQ(tool->id, id);
        EXPECT_EQ(tool->category, ToolDefinition::lookup(id)->category) << id.toStdString();
        ASSERT_TRUE(tool->screen) << id.toStdString();
        // Built without a parent, so the unique_ptr owns the screen and deletes it before the next
        // one is made.
        const std::unique_ptr<QWidget> screen(tool->screen(*m_history, nullptr));
        EXPECT_NE(screen, nullptr) << id.toStdString();
    }
    // Nothing registered outside the catalogues; an alias never takes a catalogue identifier.
    EXPECT_EQ(registry.descriptors().size(), ids.size());
    for (const ToolDescriptor &tool : registry.descriptors()) {
        EXPECT_TRUE(ids.contains(tool.id)) << tool.id.toStdString();
        for (const ToolDescriptor::Alias &alias : tool.aliases)
            EXPECT_FALSE(ids.contains(alias.id)) << alias.id.toStdString();
    }
}

TEST_F(ToolDescriptors, OfferedToolsTakeEachPlaceOnce)
{
    AppTools::install();
    std::map<DroppedFileKind, QList<int>> dropRanks;
    QList<int> pdfRanks;
    for (const ToolDescriptor &tool : ToolRegistry::shared().descriptors()) {
        for (const ToolDescriptor::DropOffer &offer : tool.drops)
            dropRanks[offer.kind].append(offer.rank);
        if (tool.pdfResultRank)
            pdfRanks.append(*tool.pdfResultRank);
    }
    // Each kind of drop offers some tool, each place taken once, so the order is the registered one.
    for (const DroppedFileKind kind :
        {DroppedFileKind::image, DroppedFileKind::pdf, DroppedFileKind::video, DroppedFileKind::other}) {
        QList<int> ranks = dropRanks[kind];
        EXPECT_FALSE(ranks.isEmpty()) << int(kind);
        // Once sorted, each rank must equal its own index: 0, 1, 2 passes, the repeat in 0, 1, 1
        // fails at index 2 and the gap in 0, 2 fails at index 1.
        std::sort(ranks.begin(), ranks.end());
        for (int i = 0; i < ranks.size(); ++i)
            EXPECT_EQ(ranks[i], i) << int(kind);
    }
    std::sort(pdfRanks.begin(), pdfRanks.end());
    ASSERT_FALSE(pdfRanks.isEmpty());
    for (int i = 0; i < pdfRanks.size(); ++i)
        EXPECT_EQ(pdfRanks[i], i);
}
