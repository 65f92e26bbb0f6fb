// The release notes' state without widgets, over note files written by the test.
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "features/settings/ChangelogState.h"
#include "platform/settings/Settings.h"
#include "support/TestFiles.h"

TEST(ChangelogState, ReadsItsSourceGroupsByDayAndFollowsTheLanguage)
{
    QTemporaryDir folder;
    const QString notes = folder.filePath(QStringLiteral("notes.json"));
    // Three of the four entries remain: the one marked only for ios is left out, and the empty
    // type of the last does not drop it. Two of the three share a day, so they make two groups.
    writeTestFile(notes, R"([{"date":"2026-02-01","platforms":["mac"],"type":"feature","summary":"one"},
                            {"date":"2026-01-01","platforms":["ios"],"type":"fix","summary":"elsewhere"},
                            {"date":"2026-02-01","platforms":["mac"],"type":"fix","summary":"two"},
                            {"date":"2026-01-01","platforms":["mac"],"type":"","summary":"old"}])");
    const QString broken = folder.filePath(QStringLiteral("broken.json"));
    // This entry is valid JSON but has no type or summary, and the case below expects no entries
    // at all from such a file.
    writeTestFile(broken, R"([{"date":"2026-02-01","platforms":["mac"]}])");

    ChangelogState state;
    // The spy has to exist before the first setSource, since the count below includes that call's
    // signal.
    QSignalSpy changes(&state, &ChangelogState::changed);
    EXPECT_TRUE(state.entries().isEmpty()) << "nothing is read before it is asked for";
    struct Case
    {
        QString source;
        QStringList days;
        int entries;
    };
    // The good file comes first, so the two failing ones also show that earlier entries are
    // cleared and not kept.
    const QList<Case> cases {
        {notes, {QStringLiteral("2026-02-01"), QStringLiteral("2026-01-01")}, 3},
        {broken, {}, 0},
        {folder.filePath(QStringLiteral("missing.json")), {}, 0},
    };
    for (const Case &c : cases) {
        state.setSource(c.source);
        QStringList days;
        for (const ChangelogDayGroup &group : state.groups())
            days << group.date;
        EXPECT_EQ(days, c.days) << c.source.toStdString();
        EXPECT_EQ(state.entries().size(), c.entries) << c.source.toStdString();
    }
    // One signal per setSource, even from broken to missing, where the result is empty both times.
    EXPECT_EQ(changes.size(), cases.size());

    changes.clear();
    // The state is not called here: it has to notice the write to the shared settings itself, and
    // before setValue returns, because no event loop runs in this test.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    EXPECT_EQ(changes.size(), 1);
    Settings::standard().setValue(QStringLiteral("app.feedback.address"), QStringLiteral("x@example.org"));
    EXPECT_EQ(changes.size(), 1) << "another setting relabels nothing";
}
