// The redaction screen's state without widgets, over real images, the real detectors and a real
// history file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/privacyredaction/PrivacyRedactionState.h"
#include "support/DrawnBarcodes.h"
#include "support/RaisedErrors.h"
#include "support/ScreenFixture.h"

namespace {

constexpr int privacyRedactionStateTimeout = 120'000;

// Each test makes its state through open(); TearDown then waits out running work before destroying
// it. The history and the folder come from the base fixture, so they outlive the state that refers
// to them.
class PrivacyRedactionStateTest : public ScreenFixture
{
protected:
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, when no state may exist, and waitIdle()
        // dereferences the pointer.
        if (m_state)
            waitIdle();
        // Destroyed here, not with the fixture: m_failures is declared after m_state, so it would
        // be gone first while the error handler still points at it.
        m_state.reset();
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
    }

    QString image(const QString &name, const QImage &content) const
    {
        const QString path = m_folder.filePath(name);
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(content.save(path));
        return path;
    }
    // A file of `bytes` that is no image.
    QString notAPicture(const QString &name, const QByteArray &bytes) const
    {
        // The tests pass names ending in .png, so the suffix gives no hint that the content is
        // text.
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QImage plainPicture(QSize size = QSize(400, 200))
    {
        QImage picture(size, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels. The even fill also leaves the detectors nothing
        // to find, so boxes on it come from addManualArea().
        picture.fill(QColor(200, 220, 240));
        return picture;
    }
    // Replaces any earlier state, so a reference returned by a previous call dangles afterwards.
    // m_failures is not emptied here.
    PrivacyRedactionState &open(const std::optional<QString> &input)
    {
        m_state = std::make_unique<PrivacyRedactionState>(*m_history, input);
        // Connected before detection starts, so that an error raised while the input loads is
        // recorded too.
        onRaisedError(m_state->errors(), [this](const ProcessingError &error) { m_failures.append(error.kind()); });
        m_state->detectPreloadedInputIfNeeded();
        waitIdle();
        return *m_state;
    }
    void waitIdle() const
    {
        // qWaitFor keeps the event loop running while it waits. A timeout fails the test but
        // returns only from this helper; the caller carries on.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_state->isBusy(); }, privacyRedactionStateTimeout));
    }

    std::unique_ptr<PrivacyRedactionState> m_state;
    QList<ProcessingError::Kind> m_failures;
};

} // namespace

TEST_F(PrivacyRedactionStateTest, EditedBoxesExportARecordedFileThatAnyChangeClears)
{
    PrivacyRedactionState &state = open(image(QStringLiteral("plain.png"), plainPicture()));
    EXPECT_EQ(state.sourceSize(), QSize(400, 200));
    EXPECT_TRUE(state.candidates().empty());
    state.addManualArea();
    ASSERT_EQ(state.confirmedCandidates().size(), 1u);
    const QUuid id = state.candidates().front().id;

    // Box edits on a 500 × 250 canvas: centred on the pointer, the corner at the pointer.
    state.moveBox(id, QPointF(250, 200), QSizeF(500, 250));
    // The new area starts as (0.25, 0.25, 0.5, 0.16). The pointer is at 250/500 = 0.5 and 200/250
    // = 0.8, so the origin becomes 0.5 − 0.25 = 0.25 and 0.8 − 0.08 = 0.72.
    EXPECT_EQ(state.candidates().front().rect, QRectF(0.25, 0.72, 0.5, 0.16));
    state.resizeBox(id, QPointF(450, 240), QSizeF(500, 250));
    // The origin stays; the corner goes to 450/500 = 0.9 and 240/250 = 0.96, giving 0.9 − 0.25 =
    // 0.65 by 0.96 − 0.72 = 0.24.
    EXPECT_EQ(state.candidates().front().rect, QRectF(0.25, 0.72, 0.65, 0.24));

    state.setStyle(RedactionStyle::blackBar);
    state.exportImage();
    EXPECT_TRUE(state.isExporting());
    waitIdle();
    ASSERT_TRUE(state.resultPath().has_value());
    const QImage written(*state.resultPath());
    ASSERT_EQ(written.size(), QSize(400, 200));
    // On 400 × 200 the box spans x 100 to 360 and y 144 to 192, so row 190 is just inside it and
    // row 20 is outside, where the fill has a grey of 216.
    EXPECT_LT(qGray(written.pixel(200, 190)), 30);
    EXPECT_GT(qGray(written.pixel(200, 20)), 150);
    ASSERT_EQ(m_history->items().size(), 1);
    EXPECT_EQ(m_history->items().first().toolID, PrivacyRedactionState::toolID);

    // Each change forgets the result.
    const std::function<void()> changes[] = {
        [&] { state.setStyle(RedactionStyle::blur); },
        [&] { state.moveBox(id, QPointF(100, 100), QSizeF(500, 250)); },
        [&] { state.resizeBox(id, QPointF(300, 200), QSizeF(500, 250)); },
        [&] { state.addManualArea(); },
        [&] { state.selectAll(true); },
        [&] { state.setConfirmed(id, false); },
    };
    // Every round exports afresh, so each change has a result to clear. Unconfirming comes last,
    // which leaves a confirmed box for every export.
    for (const auto &change : changes) {
        state.exportImage();
        waitIdle();
        ASSERT_TRUE(state.resultPath().has_value());
        change();
        EXPECT_FALSE(state.resultPath().has_value());
    }
    EXPECT_TRUE(m_failures.isEmpty());
}

TEST_F(PrivacyRedactionStateTest, PicksAreCopiedAndDetectedAndBadInputsFail)
{
    QImage withCode = plainPicture(QSize(700, 700));
    QPainter painter(&withCode);
    painter.drawImage(QPoint(150, 150), DrawnBarcodes::qrCode(QStringLiteral("redaction state"), 400));
    painter.end();
    const QString code = image(QStringLiteral("code.png"), withCode);

    PrivacyRedactionState &state = open(std::nullopt);
    EXPECT_TRUE(state.copiesFolder().isEmpty());
    state.loadPicked({code});
    waitIdle();
    ASSERT_TRUE(state.inputPath().has_value());
    const QString copy = *state.inputPath();
    EXPECT_EQ(QFileInfo(copy).absolutePath(), state.copiesFolder());
    EXPECT_EQ(state.previewImage().size(), QSize(700, 700));
    ASSERT_FALSE(state.candidates().empty());
    EXPECT_TRUE(std::any_of(state.candidates().cbegin(), state.candidates().cend(),
        [](const RedactionCandidate &candidate) { return candidate.kind == RedactionKind::qrCode; }));
    // Detected boxes wait for the user's confirmation, whereas a manual area starts confirmed.
    EXPECT_TRUE(state.confirmedCandidates().empty());

    // A pick that is no image keeps the input and its boxes.
    const QString notAnImage = notAPicture(QStringLiteral("notes.png"), "plain words");
    const size_t boxes = state.candidates().size();
    state.loadPicked({notAnImage});
    waitIdle();
    // The whole list is compared: the earlier pick of the code must have raised nothing.
    EXPECT_EQ(m_failures, QList<ProcessingError::Kind> {ProcessingError::Kind::mediaNotAvailable});
    EXPECT_EQ(state.inputPath(), copy);
    EXPECT_EQ(state.candidates().size(), boxes);

    // The copies go with the state.
    const QString folder = state.copiesFolder();
    // `state` dangles from here on, hence the folder path read beforehand.
    m_state.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));

    // An input that cannot be decoded fails on export, unrecorded.
    const QString broken = notAPicture(QStringLiteral("broken.png"), "not a picture");
    // Drops the failure of the rejected pick, so the list below holds the export's error alone.
    m_failures.clear();
    PrivacyRedactionState &again = open(broken);
    EXPECT_TRUE(again.previewImage().isNull());
    EXPECT_FALSE(again.isDetecting());
    again.addManualArea();
    again.exportImage();
    waitIdle();
    EXPECT_EQ(m_failures, QList<ProcessingError::Kind> {ProcessingError::Kind::unreadableFile});
    EXPECT_FALSE(again.resultPath().has_value());
    EXPECT_TRUE(m_history->items().isEmpty());
}
