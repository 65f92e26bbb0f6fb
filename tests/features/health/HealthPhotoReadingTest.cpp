// Reading a monitor photo into the health log's entry card: the screen's rules on a reader that
// answers what the test says, and the real reader on a drawn monitor photo.
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/services/health/HealthTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/health/HealthKitService.h"
#include "core/services/health/HealthStore.h"
#include "features/health/HealthLogModel.h"
#include "features/health/HealthLogView.h"
#include "platform/settings/Settings.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "support/MemoryHealthStore.h"
#include "support/MonitorPhoto.h"

using namespace HealthTestSupport;
using Guess = BloodPressureOCR::Guess;

namespace {

// A reader that keeps every request and answers when the test says.
struct ScriptedReader
{
    // One recorded call. The flag single tells which of the two replies was passed in; the other
    // stays default-constructed.
    struct Request
    {
        QImage image;
        bool correctOrientation = false;
        bool single = false;
        CancellationToken cancellation;
        HealthMonitorReader::GuessReply guessReply;
        HealthMonitorReader::SingleReply singleReply;
    };
    // Requests stay here after being answered or cancelled, so the size counts every reading ever
    // started and last() is the newest.
    QList<Request> requests;

    // Both functions only store the call, which leaves a test free to type, switch metric or turn
    // the photo before it answers. They capture this, so the ScriptedReader must stay in place and
    // outlive the model that uses them.
    HealthMonitorReader reader()
    {
        return {
            [this](const QImage &image, bool correctOrientation, const CancellationToken &cancellation, QObject *,
                HealthMonitorReader::GuessReply reply) {
                requests.append({image, correctOrientation, false, cancellation, std::move(reply), {}});
            },
            [this](const QImage &image, const CancellationToken &cancellation, QObject *,
                HealthMonitorReader::SingleReply reply) {
                requests.append({image, false, true, cancellation, {}, std::move(reply)});
            },
        };
    }
    // Counts requests whose token is not cancelled. An answered request still counts as running
    // until its token is cancelled too.
    int running() const
    {
        return int(std::count_if(
            requests.cbegin(), requests.cend(), [](const Request &r) { return !r.cancellation.isCancelled(); }));
    }
};

// The candidates are passed separately from the three values, so a case can hold a complete
// reading and still carry a number that belongs to none of them.
Guess guess(std::optional<std::int64_t> systolic, std::optional<std::int64_t> diastolic,
    std::optional<std::int64_t> pulse, std::vector<std::int64_t> candidates, bool confident = true,
    ImageOrientation orientation = ImageOrientation::Up)
{
    Guess g;
    g.systolic = systolic;
    g.diastolic = diastolic;
    g.pulse = pulse;
    g.candidates = std::move(candidates);
    g.isConfident = confident;
    g.photoOrientation = orientation;
    return g;
}

// The sides differ so that a quarter turn shows in the size, and the one red corner makes a half
// turn visible too.
QImage healthPhotoReadingPhoto(int width = 40, int height = 30)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixelColor(0, 0, Qt::red);
    return image;
}

// Works on the model alone, without a view. The model is declared last and so destroyed first,
// while the reader, the service and the store it points to still exist.
class HealthPhotoReadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<HealthStore>(dir.filePath(QStringLiteral("health")));
        // The time zone is spelled out because the reader follows it in the list.
        model = std::make_unique<HealthLogModel>(HealthLogModel::Environment {store.get(), &healthKit,
            &Settings::standard(), &Clock::system(), QTimeZone::systemTimeZone(), scripted.reader()});
    }

    // Joins the three fields for one comparison: a full reading gives 128/82/71 and empty fields
    // give only the two slashes.
    QString texts() const { return model->systolicText() + u'/' + model->diastolicText() + u'/' + model->pulseText(); }

    QTemporaryDir dir;
    ScriptedReader scripted;
    HealthKitService healthKit {std::make_unique<MemoryHealthStore>()};
    std::unique_ptr<HealthStore> store;
    std::unique_ptr<HealthLogModel> model;
};

TEST_F(HealthPhotoReadingTest, OnlyACompleteConfidentReadingInRangeFills)
{
    // The first case is the good one, and each of the others spoils it in one way: a fourth number
    // 12, no confidence, no pulse, or a pulse of 230 that is out of range. Nothing is filled in
    // part: even with a good 128 and 82 all three fields stay empty.
    const struct
    {
        Guess answer;
        const char *texts;
        const char *message;
    } cases[] = {
        {guess(128, 82, 71, {128, 82, 71}), "128/82/71", "photo.review"},
        {guess(128, 82, 71, {128, 82, 71, 12}), "//", "photo.tryCrop"},
        {guess(128, 82, 71, {128, 82, 71}, false), "//", "photo.tryCrop"},
        {guess(128, 82, std::nullopt, {128, 82}), "//", "photo.tryCrop"},
        {guess(128, 82, 230, {128, 82, 230}), "//", "photo.tryCrop"},
    };
    for (const auto &c : cases) {
        model->clearPhoto();
        model->cancelEdit();
        model->usePhoto(healthPhotoReadingPhoto(), true);
        // The request is open from usePhoto until the reply. It is checked first, because last()
        // needs a recorded call.
        ASSERT_TRUE(model->recognitionRequest());
        ASSERT_TRUE(scripted.requests.last().correctOrientation);
        // The reply takes effect before it returns, so the checks below need no event loop.
        scripted.requests.last().guessReply(c.answer);
        EXPECT_EQ(texts(), QString::fromLatin1(c.texts)) << c.texts;
        EXPECT_EQ(model->ocrMessageKey(), QString::fromLatin1(c.message)) << c.texts;
        EXPECT_FALSE(model->recognitionRequest());
    }
    // The last case offered a pulse of 230. value() gives an empty string for a missing key, so
    // this holds when nothing was recorded for the field.
    EXPECT_EQ(model->automaticValues().value(InputField::pulse), QString());

    // A value typed during the reading stays.
    model->clearPhoto();
    model->usePhoto(healthPhotoReadingPhoto(), true);
    model->setText(InputField::diastolic, QStringLiteral("85"));
    scripted.requests.last().guessReply(guess(128, 82, 71, {128, 82, 71}));
    EXPECT_EQ(texts(), QStringLiteral("128/85/71"));
    EXPECT_EQ(model->ocrMessageKey(), QStringLiteral("photo.review"));
    // The typed 85 belongs to the user and is not listed among the values the photo filled.
    EXPECT_FALSE(model->automaticValues().contains(InputField::diastolic));
}

// When the whole photo gives nothing, the user marks a region for one field. Such a crop may fill
// that field only.
TEST_F(HealthPhotoReadingTest, CropsReadOneNumberOrLeaveEverything)
{
    model->usePhoto(healthPhotoReadingPhoto(), true);
    scripted.requests.last().guessReply(guess(std::nullopt, std::nullopt, std::nullopt, {}));
    ASSERT_EQ(model->ocrMessageKey(), QStringLiteral("photo.tryCrop"));

    // Choosing a region keeps the preview whole; cancelling changes nothing.
    const QImage preview = *model->previewImage();
    model->chooseRegion(InputField::pulse);
    ASSERT_TRUE(model->photoCrop());
    EXPECT_EQ(*model->previewImage(), preview);
    model->cancelCrop();
    EXPECT_FALSE(model->photoCrop());
    EXPECT_EQ(model->ocrMessageKey(), QStringLiteral("photo.tryCrop"));
    EXPECT_EQ(texts(), QStringLiteral("//"));

    // 45 is a possible pulse and fills its field while the pressures stay empty. 250 is out of
    // range and is treated like no number at all.
    const struct
    {
        std::optional<std::int64_t> value;
        const char *texts;
        const char *message;
    } cases[] = {{45, "//45", "photo.review"}, {250, "//", "photo.tryCrop"}, {std::nullopt, "//", "photo.tryCrop"}};
    for (const auto &c : cases) {
        // Emptied in each round, or the 45 from the first case would still stand where the next
        // one expects nothing.
        model->setText(InputField::pulse, QString());
        model->chooseRegion(InputField::pulse);
        model->confirmCrop(healthPhotoReadingPhoto(10, 10));
        // A crop goes to the single-number reader, so singleReply is the one to call.
        ASSERT_TRUE(scripted.requests.last().single);
        scripted.requests.last().singleReply(c.value);
        EXPECT_EQ(texts(), QString::fromLatin1(c.texts));
        EXPECT_EQ(model->ocrMessageKey(), QString::fromLatin1(c.message));
    }
}

TEST_F(HealthPhotoReadingTest, StaleAndOffMetricReadingsChangeNothing)
{
    // Glucose: shown, not read.
    model->setMetric(HealthMetric::bloodGlucose);
    model->usePhoto(healthPhotoReadingPhoto(), true);
    EXPECT_TRUE(model->previewImage());
    EXPECT_TRUE(scripted.requests.isEmpty());
    EXPECT_EQ(model->ocrMessageKey(), QStringLiteral("photo.manualGlucose"));

    // A metric switch during a reading drops its answer.
    model->setMetric(HealthMetric::bloodPressure);
    model->usePhoto(healthPhotoReadingPhoto(), true);
    // Switching away and back matters: when the answer arrives the metric is blood pressure again,
    // so comparing metrics at that point would not reveal that the answer is stale.
    model->setMetric(HealthMetric::weight);
    model->setMetric(HealthMetric::bloodPressure);
    EXPECT_TRUE(scripted.requests.last().cancellation.isCancelled());
    // The answer is delivered although the token is cancelled, as a reader may already be past the
    // point of stopping. The model has to drop it by itself.
    scripted.requests.last().guessReply(guess(128, 82, 71, {128, 82, 71}));
    EXPECT_EQ(texts(), QStringLiteral("//"));
    EXPECT_FALSE(model->ocrMessageKey());

    // A display found turned replaces the preview upright; one found upright keeps it.
    model->usePhoto(healthPhotoReadingPhoto(40, 30), true);
    scripted.requests.last().guessReply(
        guess(std::nullopt, std::nullopt, std::nullopt, {}, false, ImageOrientation::Right));
    // 40 by 30 becomes 30 by 40. The guess held no numbers and no confidence, so the preview is
    // turned even when the reading itself is useless.
    EXPECT_EQ(model->previewImage()->size(), QSize(30, 40));
    model->usePhoto(healthPhotoReadingPhoto(40, 30), true);
    scripted.requests.last().guessReply(
        guess(std::nullopt, std::nullopt, std::nullopt, {}, false, ImageOrientation::Up));
    EXPECT_EQ(model->previewImage()->size(), QSize(40, 30));
}

TEST_F(HealthPhotoReadingTest, TurningClearsWhatTheLastPhotoFilledAndCancelsItsReading)
{
    const QImage original = healthPhotoReadingPhoto(40, 30).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    model->usePhoto(original, true);
    scripted.requests.last().guessReply(guess(128, 82, 71, {128, 82, 71}));
    // Typing 70 over the 71 that was read makes the pulse the user's own. The turn below therefore
    // clears 128 and 82 but keeps 70.
    model->setText(InputField::pulse, QStringLiteral("70"));
    const QImage first = *model->previewImage();
    model->rotatePhoto();
    EXPECT_EQ(texts(), QStringLiteral("//70"));
    // One turn is done already, so three more complete the circle and the picture must equal the
    // first preview again.
    for (int turn = 1; turn < 4; ++turn)
        model->rotatePhoto();
    // One reading for the photo and one for each of the four turns.
    EXPECT_EQ(scripted.requests.size(), 5);
    // After a turn by hand the picture is read as it stands, without the orientation correction
    // that a newly chosen photo gets.
    EXPECT_FALSE(scripted.requests.last().correctOrientation);
    // The comparison of two QImages includes their format, so the preview is converted before its
    // pixels are compared.
    EXPECT_EQ(model->previewImage()->convertToFormat(first.format()), first);
    // The four superseded readings were told to stop.
    EXPECT_EQ(scripted.running(), 1);
}

TEST_F(HealthPhotoReadingTest, LoadingPicksAndRefusals)
{
    const QString a = dir.filePath(QStringLiteral("a.png"));
    const QString b = dir.filePath(QStringLiteral("b.png"));
    ASSERT_TRUE(healthPhotoReadingPhoto(40, 30).save(a));
    ASSERT_TRUE(healthPhotoReadingPhoto(20, 50).save(b));
    // A load runs in the background and photoItem is set until it ends. The events processed
    // afterwards let anything still queued run before the checks.
    const auto settle = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model->photoItem(); }, 10000));
        QCoreApplication::processEvents();
    };
    model->loadPhoto(a);
    settle();
    model->loadPhoto(a);
    settle();
    // Loading the same path again starts a new reading; it is not skipped as a repeat.
    EXPECT_EQ(scripted.requests.size(), 2);

    // A second pick during a load: only the second is shown and read.
    model->loadPhoto(a);
    model->loadPhoto(b);
    settle();
    // Three and not four: the load of a was overtaken before it led to a reading. The size of 20
    // by 50 identifies b.
    ASSERT_EQ(scripted.requests.size(), 3);
    EXPECT_EQ(model->previewImage()->size(), QSize(20, 50));

    // Not a picture, or a FIFO: nothing changes.
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    ASSERT_TRUE(writeFile(text, "not a picture"));
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // A load that got stuck on it would show as settle running out of its 10 seconds.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : {text, fifo}) {
        model->loadPhoto(path);
        settle();
    }
    EXPECT_EQ(scripted.requests.size(), 3);
    // A failed load keeps the photo shown before it.
    EXPECT_EQ(model->previewImage()->size(), QSize(20, 50));
}

// No reader is passed to the model here, so the drawn picture goes through the default one, from
// the picker button to the saved entry.
TEST(HealthPhotoReadingScreenTest, ADrawnMonitorPhotoFillsTheEntryAndSavesAsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("monitor.jpg"));
    ASSERT_TRUE(MonitorPhoto::layoutMonitor(QStringLiteral("128"), QStringLiteral("82"), QStringLiteral("71"))
                    .save(path, "JPEG", 90));
    HealthStore store(dir.filePath(QStringLiteral("health")));
    HealthKitService healthKit(std::make_unique<MemoryHealthStore>());
    // The pointer is kept beside the view so that the test can read the model's state directly.
    // The store and the service are declared before the view and so outlive it.
    auto *model
        = new HealthLogModel(HealthLogModel::Environment {&store, &healthKit, &Settings::standard(), &Clock::system()});
    HealthLogView view(model);
    view.resize(900, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    auto *picker = view.findChild<QAbstractButton *>(QStringLiteral("health.photo.picker"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->text(), AppLocalization::string(QStringLiteral("health.photo.choose")));
    PhotoPickerDialog::queueAnswer({path});
    picker->click();
    // The preview has to be part of the condition: before the load starts there is neither a photo
    // item nor a request, and the other two checks alone would already hold. The limit is long
    // because the picture is really read.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model->previewImage() && !model->recognitionRequest() && !model->photoItem(); }, 60000));
    EXPECT_EQ(
        model->systolicText() + u'/' + model->diastolicText() + u'/' + model->pulseText(), QStringLiteral("128/82/71"));
    EXPECT_EQ(model->ocrMessageKey(), QStringLiteral("photo.review"));
    EXPECT_EQ(picker->text(), AppLocalization::string(QStringLiteral("health.photo.retake")));
    model->save();
    ASSERT_EQ(store.entries().size(), 1);
    // The values were saved exactly as read, with nothing typed in between, so the entry is marked
    // as coming from the photo.
    EXPECT_EQ(store.entries().first().source, BPSource::ocr);
}

} // namespace
