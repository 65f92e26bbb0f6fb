/*
 * Holds the state behind the health log and carries out its photo reading, saving, import, export
 * and HealthKit work. A photo passes through loadPhoto, usePhoto, requestRecognition and
 * recognize; finishRecognition then writes the numbers into the same texts that save parses,
 * validates and hands to the store. Late answers are matched against a load counter or a request
 * id before they change the form. Views learn of new state through the changed signal, while
 * helpers such as textRef, cancelRecognition and applySessionIfNeeded work silently and leave the
 * signal to their callers.
 */
#include "features/health/HealthLogModel.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLocale>
#include <QPointer>

#include "core/localization/AppLocalization.h"
#include "core/services/health/HealthKitService.h"
#include "core/services/health/HealthReminderScheduler.h"
#include "core/services/health/HealthStore.h"
#include "core/services/health/HealthValidator.h"
#include "core/services/files/ImageFileRenderer.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "shared/scanner/DocumentPageTransformer.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"
#include "platform/settings/Settings.h"
#include "platform/text/StrictNumber.h"
#include "platform/threading/BackgroundCall.h"
#include "shared/AppTheme.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

// Photos larger than this are not read.
constexpr qint64 photoSizeLimit = qint64(256) << 20;

// The range a number read for `field` must lie in; glucose and weight are never read.
bool inRange(InputField field, qint64 value)
{
    // Both ends count as valid: a systolic 60 or 260 passes, 59 or 261 does not. This filters
    // numbers found in a photo; typed ones are judged by HealthValidator in save().
    switch (field) {
    case InputField::systolic:
        return value >= 60 && value <= 260;
    case InputField::diastolic:
        return value >= 30 && value <= 160;
    case InputField::pulse:
        return value >= 30 && value <= 220;
    case InputField::glucose:
    case InputField::weight:
        break;
    }
    return false;
}

} // namespace

// Binds the two reading calls to BloodPressureOCR: the first looks for all three numbers, the
// second for a single one. Both pass ImageOrientation::Up because usePhoto() has already
// normalized the pixels. Going through this pair lets an Environment supply another reader.
HealthMonitorReader HealthMonitorReader::standard()
{
    return {
        [](const QImage &image, bool correctOrientation, const CancellationToken &cancellation, QObject *receiver,
            GuessReply reply) {
            BloodPressureOCR::guess(
                image, ImageOrientation::Up, correctOrientation, receiver, std::move(reply), cancellation);
        },
        [](const QImage &image, const CancellationToken &cancellation, QObject *receiver, SingleReply reply) {
            BloodPressureOCR::singleReading(image, ImageOrientation::Up, receiver, std::move(reply), cancellation);
        },
    };
}

HealthLogModel::HealthLogModel(QObject *parent)
    : HealthLogModel(Environment {&HealthStore::shared(), &HealthKitService::shared(), &Settings::standard(),
                         &Clock::system(), QTimeZone::systemTimeZone()},
        parent)
{ }

// The clock and time zone must be in place before the body runs, since the first measuring time
// comes from the clock and the session is then derived from that time in that zone.
HealthLogModel::HealthLogModel(Environment environment, QObject *parent)
    : QObject(parent)
    , m_store(environment.store)
    , m_healthKit(environment.healthKit)
    , m_settings(environment.settings)
    , m_clock(environment.clock)
    , m_timeZone(environment.timeZone)
    , m_reader(std::move(environment.reader))
    , m_reminders(environment.reminders)
{
    // The reminder scheduler is left out of this check because null is allowed for it; reminders()
    // then falls back to the shared one.
    Q_ASSERT(m_store && m_healthKit && m_settings && m_clock);
    m_measuredAt = now();
    applySessionIfNeeded();
}

HealthReminderScheduler &HealthLogModel::reminders() const
{
    return m_reminders ? *m_reminders : HealthReminderScheduler::shared();
}

QDateTime HealthLogModel::now() const
{
    return m_clock->currentDateTime();
}

bool HealthLogModel::syncToHealthKit() const
{
    return m_settings->boolean(syncSettingKey, false);
}

// Written straight to the settings and not cached here, so syncToHealthKit() reads the current
// value each time and gives false when none was stored.
void HealthLogModel::setSyncToHealthKit(bool on)
{
    m_settings->setValue(syncSettingKey, on);
    emit changed();
}

// Focus, error and photo belong to the metric being left, so they are dropped, while typed texts
// stay and reappear when the user switches back. The metric is assigned first because clearPhoto()
// already emits changed, and listeners must see the new one by then.
void HealthLogModel::setMetric(HealthMetric metric)
{
    if (metric == m_metric)
        return;
    m_metric = metric;
    m_focusedField.reset();
    m_error.reset();
    clearPhoto();
    emit metricChanged();
    emit reviewChanged();
    emit changed();
}

// Emits reviewChanged as well as changed because the range feeds overview() and trend(); form-only
// setters such as setText() emit just changed.
void HealthLogModel::setRange(int days)
{
    if (days == m_range)
        return;
    m_range = days;
    emit reviewChanged();
    emit changed();
}

void HealthLogModel::setGlucoseTrendTiming(std::optional<GlucoseTiming> timing)
{
    if (timing == m_glucoseTrendTiming)
        return;
    m_glucoseTrendTiming = timing;
    emit reviewChanged();
    emit changed();
}

void HealthLogModel::setShowPulseTrend(bool show)
{
    if (show == m_showPulseTrend)
        return;
    m_showPulseTrend = show;
    emit reviewChanged();
    emit changed();
}

// The early return on an equal value means a view that reports back the focus it was just given
// does not start another round of changed.
void HealthLogModel::setFocusedField(std::optional<InputField> field)
{
    if (field == m_focusedField)
        return;
    m_focusedField = field;
    emit changed();
}

bool HealthLogModel::hasNextStep() const
{
    return m_focusedField == InputField::systolic || m_focusedField == InputField::diastolic;
}

// Walks systolic, diastolic, pulse and stops there. With pulse, another field or no field focused
// it does nothing, which matches hasNextStep().
void HealthLogModel::nextStep()
{
    if (m_focusedField == InputField::systolic)
        setFocusedField(InputField::diastolic);
    else if (m_focusedField == InputField::diastolic)
        setFocusedField(InputField::pulse);
}

// Gives direct write access to the text of a field without any signal, so code that writes through
// it must emit changed itself. Weight leaves the switch and is served by the final return, which
// also gives the function a result on every path.
QString &HealthLogModel::textRef(InputField field)
{
    switch (field) {
    case InputField::systolic:
        return m_systolicText;
    case InputField::diastolic:
        return m_diastolicText;
    case InputField::pulse:
        return m_pulseText;
    case InputField::glucose:
        return m_glucoseText;
    case InputField::weight:
        break;
    }
    return m_weightText;
}

QString HealthLogModel::text(InputField field) const
{
    // The cast only allows sharing the switch in textRef(); the text is returned by value, so a
    // caller cannot alter the model through it.
    return const_cast<HealthLogModel *>(this)->textRef(field);
}

void HealthLogModel::setText(InputField field, const QString &text)
{
    QString &stored = textRef(field);
    if (stored == text)
        return;
    stored = text;
    emit changed();
}

void HealthLogModel::setGlucoseUnit(GlucoseUnit unit)
{
    if (unit == m_glucoseUnit)
        return;
    m_glucoseUnit = unit;
    emit changed();
}

void HealthLogModel::setGlucoseTiming(GlucoseTiming timing)
{
    if (timing == m_glucoseTiming)
        return;
    m_glucoseTiming = timing;
    emit changed();
}

// Moving the time also moves the session, unless the user chose one; the session is updated before
// the signal so that listeners see a matching pair.
void HealthLogModel::setMeasuredAt(const QDateTime &measuredAt)
{
    if (measuredAt == m_measuredAt)
        return;
    m_measuredAt = measuredAt;
    applySessionIfNeeded();
    emit changed();
}

// The touched flag makes this choice outlast later changes of the time, until resetSession(),
// clearInputs() or the editing of another pressure entry replaces it.
void HealthLogModel::chooseSession(BPSession session)
{
    m_session = session;
    m_sessionTouched = true;
    emit changed();
}

void HealthLogModel::resetSession()
{
    m_sessionTouched = false;
    applySessionIfNeeded();
    emit changed();
}

void HealthLogModel::applySessionIfNeeded()
{
    if (m_sessionTouched)
        return;
    // The hour is taken in the model's zone, not the one the QDateTime carries: 22:30 UTC counts
    // as hour 0 in a zone two hours ahead.
    m_session = HealthKitService::sessionForHour(m_measuredAt.toTimeZone(m_timeZone).time().hour());
}

void HealthLogModel::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    emit changed();
}

// Like the photo setters below, this has no equality check and emits changed even when the value
// is the same.
void HealthLogModel::setPhotoItem(std::optional<QString> path)
{
    m_photoItem = std::move(path);
    emit changed();
}

void HealthLogModel::setPreviewImage(std::optional<QImage> image)
{
    m_previewImage = std::move(image);
    emit changed();
}

void HealthLogModel::setPhotoCrop(std::optional<PhotoReading> reading)
{
    m_photoCrop = std::move(reading);
    emit changed();
}

void HealthLogModel::setRecognitionRequest(std::optional<PhotoReading> reading)
{
    m_recognitionRequest = std::move(reading);
    emit changed();
}

void HealthLogModel::setOcrMessageKey(std::optional<QString> key)
{
    m_ocrMessageKey = std::move(key);
    emit changed();
}

void HealthLogModel::setAutomaticValues(QHash<InputField, QString> values)
{
    m_automaticValues = std::move(values);
    emit changed();
}

// Dropping m_photoItem also disowns a load still in progress, since loadPhoto() compares the path
// before using its result. The field texts stay, but with the automatic values gone they count as
// typed from here on.
void HealthLogModel::clearPhoto()
{
    m_photoItem.reset();
    m_previewImage.reset();
    m_photoCrop.reset();
    cancelRecognition();
    m_automaticValues.clear();
    m_ocrMessageKey.reset();
    emit changed();
}

void HealthLogModel::cancelRecognition()
{
    // A superseded reading stops between its attempts; its answer is dropped by its id anyway.
    m_recognition.cancel();
    m_recognitionRequest.reset();
}

// Reads and decodes the file in the background and continues in the reply. While m_photoItem is
// set, a photo is being loaded; it is emptied once the reply arrives. A file that can't be read or
// decoded gives a null image, which ends the load and leaves the earlier preview in place.
void HealthLogModel::loadPhoto(const QString &path)
{
    m_photoItem = path;
    // The last import's or save's report is not this photo's.
    m_banner.reset();
    // The counter tells apart two picks of the same path, which the path comparison alone would
    // confuse. If loads 4 and 5 name one file, the reply of load 4 finds m_photoLoad at 5 and
    // stops.
    const quint64 load = ++m_photoLoad;
    emit changed();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path] {
            const std::optional<QByteArray> bytes = FileOperations::readRegularFile(path, photoSizeLimit);
            if (!bytes)
                return QImage();
            QBuffer buffer;
            buffer.setData(*bytes);
            QImageReader reader(&buffer);
            // Applies the rotation stored in the file's metadata while decoding, which is why
            // usePhoto() can treat the pixels as needing no further transformation.
            reader.setAutoTransform(true);
            return reader.read();
        },
        [this, path, load](const ProcessingOutcome<QImage> &decoded) {
            const QImage image = decoded.valueOr(QImage());
            // A newer pick, or the photo dropped meanwhile.
            if (load != m_photoLoad || m_photoItem != path)
                return;
            m_photoItem.reset();
            if (image.isNull()) {
                emit changed();
                return;
            }
            usePhoto(image, true);
        });
}

// Makes an image the current preview and starts a reading of all three numbers from it. Both a
// newly loaded photo and a rotated one come through here.
void HealthLogModel::usePhoto(const QImage &image, bool correctOrientation)
{
    const QImage upright = ImageFileRenderer::normalizedImage(image, QImageIOHandler::TransformationNone);
    m_previewImage = upright;
    // Values the previous photo supplied are removed if still unchanged, so they can't pass for
    // readings of the new one. If the photo gave 128 and the field still says 128, it is emptied;
    // if the user made it 130, it stays. This must come before requestRecognition(), which records
    // the texts as they stand.
    for (auto it = m_automaticValues.cbegin(); it != m_automaticValues.cend(); ++it) {
        const InputField field = it.key();
        const bool pressure
            = field == InputField::systolic || field == InputField::diastolic || field == InputField::pulse;
        if (pressure && text(field) == it.value())
            textRef(field).clear();
    }
    m_automaticValues.clear();
    requestRecognition(upright, std::nullopt, correctOrientation);
}

void HealthLogModel::rotatePhoto()
{
    // Passes false so that the reader is not asked to correct the orientation the user has just
    // set by hand.
    if (m_previewImage)
        usePhoto(DocumentPageTransformer().rotateClockwise(*m_previewImage), false);
}

// Opens the crop step on the current preview. The field is the one number the crop is meant for;
// without a field the crop is later read for all three numbers.
void HealthLogModel::chooseRegion(std::optional<InputField> field)
{
    if (!m_previewImage)
        return;
    setPhotoCrop(PhotoReading {QUuid::createUuid(), *m_previewImage, field, {}, false});
}

void HealthLogModel::confirmCrop(const QImage &image)
{
    if (!m_photoCrop)
        return;
    // Copied out before the reset, which destroys the reading that holds it.
    const std::optional<InputField> field = m_photoCrop->field;
    m_photoCrop.reset();
    // Only the reading uses the cropped image; the preview stays the whole photo, so another
    // region can be chosen from it.
    requestRecognition(image, field, false);
}

void HealthLogModel::cancelCrop()
{
    setPhotoCrop(std::nullopt);
}

// Replaces any running reading with a new one for this image. Its callers leave the signalling to
// it, so both paths emit changed.
void HealthLogModel::requestRecognition(const QImage &image, std::optional<InputField> field, bool correctOrientation)
{
    m_error.reset();
    // Photo reading exists for blood pressure alone. For glucose and weight the photo stays
    // visible as a preview, with a message in place of a result.
    if (m_metric != HealthMetric::bloodPressure) {
        cancelRecognition();
        m_ocrMessageKey = QStringLiteral("photo.manualGlucose");
        emit changed();
        return;
    }
    m_ocrMessageKey.reset();
    cancelRecognition();
    // A new token is needed because the old one has just been cancelled along with the reading it
    // belonged to.
    m_recognition = CancellationToken();
    // The texts are recorded with the request so that finishRecognition() can tell which fields
    // the user edited while the reading ran.
    m_recognitionRequest = PhotoReading {QUuid::createUuid(), image, field,
        {{InputField::systolic, m_systolicText}, {InputField::diastolic, m_diastolicText},
            {InputField::pulse, m_pulseText}},
        correctOrientation};
    emit changed();
    recognize(*m_recognitionRequest);
}

// Sends a request for one field to the single-number reader and other requests to the full one.
// Both replies end in finishRecognition(), which receives an empty map when nothing usable was
// found.
void HealthLogModel::recognize(const PhotoReading &request)
{
    const QUuid id = request.id;
    if (const std::optional<InputField> field = request.field) {
        m_reader.single(request.image, m_recognition, this, [this, id, field](std::optional<std::int64_t> value) {
            QHash<InputField, qint64> found;
            // A missing or out-of-range number leaves the map empty, so the user gets the hint to
            // try a crop instead of a doubtful value.
            if (value && inRange(*field, *value))
                found.insert(*field, *value);
            finishRecognition(id, {}, found, std::nullopt);
        });
        return;
    }
    const QImage photo = request.image;
    m_reader.guess(photo, request.correctOrientation, m_recognition, this,
        [this, id, photo](const BloodPressureOCR::Guess &guess) {
            QHash<InputField, qint64> found;
            const bool complete = guess.systolic && guess.diastolic && guess.pulse;
            // All three numbers are taken or none. The candidate list must hold exactly these
            // values in this order: 120, 80, 70 with candidates 120, 80, 70 is accepted, but a
            // fourth candidate makes the reading ambiguous and it is refused.
            if (complete && guess.isConfident
                && guess.candidates == std::vector<std::int64_t> {*guess.systolic, *guess.diastolic, *guess.pulse}
                && inRange(InputField::systolic, *guess.systolic) && inRange(InputField::diastolic, *guess.diastolic)
                && inRange(InputField::pulse, *guess.pulse)) {
                found.insert(InputField::systolic, *guess.systolic);
                found.insert(InputField::diastolic, *guess.diastolic);
                found.insert(InputField::pulse, *guess.pulse);
            }
            finishRecognition(id, photo, found, guess.photoOrientation);
        });
}

// Applies the answer of the current request and then closes it. A single-field reading passes a
// null photo and no orientation, so it never alters the preview.
void HealthLogModel::finishRecognition(const QUuid &requestID, const QImage &photo, QHash<InputField, qint64> found,
    std::optional<ImageOrientation> orientation)
{
    // Cancelling or replacing a request changes or removes the stored id, so an answer that still
    // arrives from the older one ends here.
    if (!m_recognitionRequest || m_recognitionRequest->id != requestID)
        return;
    // When the reader found the photo turned, the preview is rebuilt from the image that was read,
    // so that later crops and rotations start from the upright picture.
    if (orientation && *orientation != ImageOrientation::Up)
        m_previewImage = ImageFileRenderer::normalizedImage(
            ImageOrientations::shown(photo, *orientation), QImageIOHandler::TransformationNone);
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        // A field is filled only if its text is the same as when the reading began. One that was
        // empty and now holds 13 is being typed in and is skipped; one that said 130 before and
        // still does is overwritten.
        const QString initial = m_recognitionRequest->initialValues.value(it.key());
        if (text(it.key()) != initial)
            continue;
        const QString value = QString::number(it.value());
        textRef(it.key()) = value;
        // Remembered so that usePhoto() can withdraw the value and save() can tell that it came
        // from a photo.
        m_automaticValues.insert(it.key(), value);
    }
    m_ocrMessageKey = found.isEmpty() ? QStringLiteral("photo.tryCrop") : QStringLiteral("photo.review");
    m_recognitionRequest.reset();
    emit changed();
}

// Shows an error and leaves the inputs and any edit in progress as they are, so the user can
// correct and save again. The key is given without its health. prefix.
void HealthLogModel::fail(const QString &key)
{
    m_error = ProcessingError::localized(QStringLiteral("health.") + key);
    emit changed();
}

void HealthLogModel::setBanner(std::optional<QString> banner)
{
    m_banner = std::move(banner);
    emit changed();
}

void HealthLogModel::requestDelete(const HealthEntry &entry)
{
    m_pendingDelete = entry;
    emit changed();
}

void HealthLogModel::confirmDelete()
{
    // The pending entry is taken out before the store is called, so a second confirmation finds
    // nothing and deletes nothing.
    if (const std::optional<HealthEntry> entry = std::exchange(m_pendingDelete, std::nullopt))
        m_store->deleteEntry(entry->id);
    emit changed();
}

void HealthLogModel::cancelDelete()
{
    m_pendingDelete.reset();
    emit changed();
}

void HealthLogModel::setShowClearConfirm(bool show)
{
    m_showClearConfirm = show;
    emit changed();
}

void HealthLogModel::confirmClear()
{
    m_store->removeAll();
    setShowClearConfirm(false);
}

void HealthLogModel::setShowImporter(bool show)
{
    m_showImporter = show;
    emit changed();
}

void HealthLogModel::setExportURL(std::optional<QString> path)
{
    m_exportURL = std::move(path);
    emit changed();
}

void HealthLogModel::setShowingShare(bool showing)
{
    m_isShowingShare = showing;
    emit changed();
}

// Tests only whether the required fields are filled; pulse is optional. Whether the text is a
// number in range is decided in save().
bool HealthLogModel::canSave() const
{
    switch (m_metric) {
    case HealthMetric::bloodPressure:
        return !m_systolicText.isEmpty() && !m_diastolicText.isEmpty();
    case HealthMetric::bloodGlucose:
        return !m_glucoseText.isEmpty();
    case HealthMetric::weight:
        break;
    }
    return !m_weightText.isEmpty();
}

// Parses the texts into a payload, validates it, then adds a new entry or updates the one being
// edited. Each failure returns through fail() before the form is cleared; only a successful write
// empties the inputs and photo.
void HealthLogModel::save()
{
    m_error.reset();
    m_banner.reset();

    HealthPayload payload;
    switch (m_metric) {
    case HealthMetric::bloodPressure: {
        const std::optional<qint64> systolic = StrictNumber::integer(m_systolicText);
        const std::optional<qint64> diastolic = StrictNumber::integer(m_diastolicText);
        if (!systolic || !diastolic)
            return fail(QStringLiteral("error.systolicRange"));
        // An empty pulse is saved as no value, but a pulse that was typed and can't be parsed
        // stops the save instead of being dropped.
        std::optional<qint64> pulse;
        if (!m_pulseText.isEmpty()) {
            pulse = StrictNumber::integer(m_pulseText);
            if (!pulse)
                return fail(QStringLiteral("error.pulseRange"));
        }
        payload.value = HealthPayload::BloodPressure {*systolic, *diastolic, pulse, m_session};
        break;
    }
    case HealthMetric::bloodGlucose: {
        // Works on a copy because replace() changes the string in place: the user's 5,6 is parsed
        // as 5.6 while the field keeps its comma.
        QString text = m_glucoseText;
        const std::optional<double> value = StrictNumber::decimal(text.replace(u',', u'.'));
        if (!value)
            return fail(QStringLiteral("error.glucoseRange"));
        payload.value = HealthPayload::BloodGlucose {*value, m_glucoseUnit, m_glucoseTiming};
        break;
    }
    case HealthMetric::weight: {
        const std::optional<double> value = StrictNumber::decimal(m_weightText);
        if (!value)
            return fail(QStringLiteral("error.weightRange"));
        payload.value = HealthPayload::Weight {*value};
        break;
    }
    }
    if (const std::optional<HealthValidationIssue> issue = HealthValidator::issue(payload))
        return fail(QStringLiteral("error.") + HealthValidationIssues.rawValue(*issue));

    const bool isNew = !m_editingEntry;
    HealthEntry entry;
    // An edited entry starts as a copy of the stored one, so its id, creation time and source
    // survive. A new entry counts as manual until the check below finds photo values in it.
    if (m_editingEntry) {
        entry = *m_editingEntry;
    } else {
        entry.id = QUuid::createUuid();
        entry.createdAt = now();
        entry.source = BPSource::manual;
    }
    entry.measuredAt = m_measuredAt;
    entry.payload = payload;
    entry.metric = payload.metric();
    // A note made of blanks alone is stored as no note; any other is kept as typed, outer spaces
    // included.
    entry.note = m_note.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(m_note);
    // One untouched photo value is enough to mark the entry as ocr. If the photo gave 128, 82 and
    // 70 and the user corrects only the pulse to 71, the first two still match and the source
    // becomes ocr.
    if (isNew && entry.metric == HealthMetric::bloodPressure) {
        for (auto it = m_automaticValues.cbegin(); it != m_automaticValues.cend(); ++it) {
            const bool kept = (it.key() == InputField::systolic || it.key() == InputField::diastolic
                                  || it.key() == InputField::pulse)
                && it.value() == text(it.key());
            if (kept)
                entry.source = BPSource::ocr;
        }
    }

    if (!(isNew ? m_store->add(entry) : m_store->update(entry))) {
        // Store keys carry a bp. part that the texts here do not use, so bp.error.writeFailed
        // would become error.writeFailed before fail() adds its own prefix.
        QString key = m_store->lastError().value_or(QStringLiteral("error.writeFailed"));
        return fail(key.remove(QStringLiteral("bp.")));
    }

    m_editingEntry.reset();
    // Only new entries are sent to HealthKit; saving an edit changes the local store alone.
    if (isNew && syncToHealthKit()) {
        // Started after this save has finished, so its answer can only replace the banner.
        QPointer<HealthLogModel> self(this);
        // With this as the context object, Qt drops the queued call if the model is destroyed
        // first, so self is valid when it runs. The reply can come later still and therefore
        // checks self again.
        QMetaObject::invokeMethod(
            this,
            [self, entry] {
                self->m_healthKit->save(entry, [self](bool written) {
                    if (self && !written)
                        self->setBanner(AppLocalization::string("health.healthkit.writeFailed"));
                });
            },
            Qt::QueuedConnection);
    }
    m_banner = AppLocalization::string("health.saved");
    clearInputs();
    // Also cancels a reading still in progress, whose answer could otherwise fill the form that
    // was just emptied.
    clearPhoto();
}

// Empties the texts of all metrics, not just the current one, and sets the time to now. The
// touched flag is lowered before the session is derived, or an earlier manual choice would stay.
// Glucose unit and timing are kept for the next entry.
void HealthLogModel::clearInputs()
{
    for (const InputField field : InputFields.allCases())
        textRef(field).clear();
    m_note.clear();
    m_measuredAt = now();
    m_sessionTouched = false;
    applySessionIfNeeded();
    emit changed();
}

void HealthLogModel::cancelEdit()
{
    m_editingEntry.reset();
    m_banner.reset();
    clearInputs();
}

// Loads a stored entry into the form. The photo goes first, so that no pending reading can write
// over the loaded values.
void HealthLogModel::beginEdit(const HealthEntry &entry)
{
    clearPhoto();
    // Compared before m_editingEntry is overwritten. Choosing the entry already being edited
    // reloads its values but does not emit editStarted again.
    const bool newEntry = !m_editingEntry || m_editingEntry->id != entry.id;
    m_editingEntry = entry;
    setMetric(entry.metric);
    setMeasuredAt(entry.measuredAt);
    m_note = entry.note.value_or(QString());
    if (const auto *pressure = entry.payload.bloodPressure()) {
        m_systolicText = QString::number(pressure->systolic);
        m_diastolicText = QString::number(pressure->diastolic);
        m_pulseText = pressure->pulse ? QString::number(*pressure->pulse) : QString();
        // Must follow setMeasuredAt(), which may derive a session from the hour. Marking it as
        // touched keeps the stored session even if the user then changes the time.
        m_session = pressure->session;
        m_sessionTouched = true;
    } else if (const auto *glucose = entry.payload.bloodGlucose()) {
        m_glucoseText = editText(glucose->value);
        m_glucoseUnit = glucose->unit;
        m_glucoseTiming = glucose->timing;
    } else if (const auto *weight = entry.payload.weight()) {
        m_weightText = editText(weight->kilograms);
    }
    m_banner = AppLocalization::string("health.edit.started");
    emit changed();
    if (newEntry)
        emit editStarted();
}

// Reads the chosen file in the background and hands its bytes to the store in the reply. No path
// means nothing was picked, and no signal follows.
void HealthLogModel::handleImport(const std::optional<QString> &path)
{
    if (!path)
        return;
    const QString name = path->section(u'/', -1);
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [path = *path] { return FileOperations::readRegularFile(path, importSizeLimit); },
        [this, name](const ProcessingOutcome<std::optional<QByteArray>> &read) {
            const std::optional<QByteArray> data = read.valueOr(std::nullopt);
            if (data) {
                const HealthStore::ImportSummary summary = m_store->importData(*data, name);
                // A store error takes precedence over the counts, which would otherwise suggest
                // that the rows had been saved.
                m_banner = m_store->lastError() ? AppLocalization::string("health.error.writeFailed")
                                                : importBanner(summary);
                emit changed();
            }
            // Emitted for an unreadable file too, so whoever waits for the import to end is
            // released.
            emit importFinished();
        });
}

bool HealthLogModel::canExportJSON() const
{
    // JSON export is also offered after a failed read, when the list of entries may be empty; CSV
    // export needs at least one entry.
    return !m_store->entries().isEmpty() || m_store->readFailed();
}

bool HealthLogModel::canExportCSV() const
{
    return !m_store->entries().isEmpty();
}

bool HealthLogModel::canClear() const
{
    return !m_store->entries().isEmpty();
}

bool HealthLogModel::showsSampleButton() const
{
    return m_store->entries().isEmpty();
}

void HealthLogModel::loadSampleData()
{
    m_store->seedSampleData(now());
    emit changed();
}

// Creates the private export folder on first use and checks it on each call. Gives nullopt when
// there is no scratch root or the folder does not meet the conditions below, and the export then
// yields no file.
std::optional<QString> HealthLogModel::exportFolder()
{
    const std::optional<QString> root = ScratchSpace::userRoot();
    if (!root)
        return std::nullopt;
    const QString folder = *root + QStringLiteral("/health-exports");
    const QByteArray name = QFile::encodeName(folder);
    // An existing folder is the normal case after the first export, so EEXIST is not a failure;
    // what stands at that name is examined next.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    // Ours alone: a folder (not a link) owned by this user, closed to others.
    struct stat info
    {
    };
    // lstat describes the name itself and not the target of a link, so a link to a folder fails
    // the directory test.
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return std::nullopt;
    // The mask picks out the group and other bits: mode 0755 leaves 0055, so the folder is
    // narrowed to 0700, while 0700 leaves zero and needs no change.
    if ((info.st_mode & 0077) != 0 && ::chmod(name.constData(), 0700) != 0)
        return std::nullopt;
    return folder;
}

// Writes under a temporary name and then renames, so a half-written export never stands under the
// final name. A slash in the filename is refused because it would lead out of the folder.
std::optional<QString> HealthLogModel::writeExport(const QByteArray &bytes, const QString &filename)
{
    const std::optional<QString> folder = exportFolder();
    if (!folder || filename.contains(u'/'))
        return std::nullopt;
    const QString path = *folder + u'/' + filename;
    // Placed in the same folder because rename works only within one file system. The random
    // suffix keeps two writes of the same filename apart.
    const QString temporary = *folder + QStringLiteral("/.") + filename + u'-' + ScratchSpace::newUUIDString();
    if (!ScratchSpace::writePrivateFile(temporary, bytes))
        return std::nullopt;
    // A rename replaces whatever is at the name, a planted link included, without following it.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return std::nullopt;
    }
    return path;
}

void HealthLogModel::removeEarlierExports()
{
    const std::optional<QString> folder = exportFolder();
    if (!folder)
        return;
    // Hidden files are listed as well because the temporary names in writeExport() begin with a
    // dot, and one may remain if a write was interrupted.
    const QStringList names = QDir(*folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        QFile::remove(*folder + u'/' + name);
}

// The file name holds only the day, so a second export on the same day replaces the first.
void HealthLogModel::exportJSON()
{
    QByteArray bytes;
    try {
        bytes = m_store->exportJSONData();
    } catch (const std::exception &) {
        // If the store can't produce the data, the export ends here, with the earlier export path
        // and share state unchanged.
        return;
    }
    setExportURL(writeExport(bytes, QStringLiteral("health-log-") + dateStamp() + QStringLiteral(".json")));
    // The share view opens only if a file was written; a failed write clears the path and keeps
    // the view closed.
    setShowingShare(m_exportURL.has_value());
}

void HealthLogModel::exportCSV()
{
    const std::optional<QString> text = m_store->exportCSV();
    if (!text)
        return;
    setExportURL(writeExport(text->toUtf8(), QStringLiteral("health-log-") + dateStamp() + QStringLiteral(".csv")));
    setShowingShare(m_exportURL.has_value());
}

// Turns the store's last error key into a localized error, exchanging its bp. part for the health.
// prefix, or gives nullopt when there is none.
std::optional<ProcessingError> HealthLogModel::storeError() const
{
    const std::optional<QString> &error = m_store->lastError();
    if (!error)
        return std::nullopt;
    return ProcessingError::localized(QStringLiteral("health.") + QString(*error).remove(QStringLiteral("bp.")));
}

bool HealthLogModel::showsHealthKitBlock() const
{
    return m_healthKit->isAvailable();
}

// Asks for permission, fetches recent entries and merges them into the store, each step starting
// in the reply to the one before. Exactly one closing banner is set on each path: denied, store
// error or result.
void HealthLogModel::importFromHealthKit()
{
    setBanner(std::nullopt);
    // The replies may arrive after the model is gone, so they hold a guarded pointer, which turns
    // null on destruction, and test it before use.
    QPointer<HealthLogModel> self(this);
    m_healthKit->requestAuthorization([self](bool granted) {
        if (!self)
            return;
        if (!granted) {
            self->setBanner(AppLocalization::string("health.healthkit.denied"));
            return;
        }
        self->m_healthKit->importRecent(30, self->now(), [self](const QList<HealthEntry> &entries) {
            if (!self)
                return;
            const HealthStore::MergeCounts counts = self->m_store->merge(entries);
            // Checked directly after the merge, since the counts alone do not show whether the
            // store could keep the entries.
            if (const std::optional<ProcessingError> error = self->storeError()) {
                self->setBanner(error->errorDescription());
                return;
            }
            QString message = AppLocalization::string("health.healthkit.imported") + QStringLiteral(": +")
                + QString::number(counts.added);
            // With 5 added and 2 duplicates the banner goes on ": +5 · 2" and ends with the note;
            // without duplicates the middle part is left out. A partial read error only changes
            // the closing text.
            if (counts.duplicated > 0)
                message += QStringLiteral(" \u00b7 ") + QString::number(counts.duplicated);
            message += QStringLiteral(" \u00b7 ")
                + AppLocalization::string(
                    self->m_healthKit->importHadError() ? "health.healthkit.readError" : "health.healthkit.readNote");
            self->setBanner(message);
        });
    });
}

void HealthLogModel::authorizeHealthKit()
{
    QPointer<HealthLogModel> self(this);
    m_healthKit->requestAuthorization([self](bool granted) {
        if (self && !granted)
            self->setBanner(AppLocalization::string("health.healthkit.denied"));
    });
}

QString HealthLogModel::timestampText(const QDateTime &instant)
{
    return QLocale().toString(instant.toLocalTime(), QStringLiteral("MM-dd HH:mm"));
}

// Uses the model's clock and zone, so the day in an export name is the one in that zone: 23:30 UTC
// already belongs to the next day two hours further east.
QString HealthLogModel::dateStamp() const
{
    return now().toTimeZone(m_timeZone).toString(QStringLiteral("yyyy-MM-dd"));
}

// Uses the fewest digits that still read back as the same double, so opening and saving an entry
// does not shift its value. Whole numbers get a decimal part: 70 becomes 70.0, while 5.6 stays
// 5.6.
QString HealthLogModel::editText(double value)
{
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

// Builds the report of an import: added rows on the first line, then duplicates and skipped rows
// if there were any, then one line for each skipped row shown. A file that is no health log gets
// its own message, without counts.
QString HealthLogModel::importBanner(const HealthStore::ImportSummary &summary)
{
    if (summary.notHealthLog)
        return AppLocalization::string("health.import.notHealthLog");
    QString text = AppLocalization::string("health.imported") + QStringLiteral(": +") + QString::number(summary.added);
    if (summary.duplicated >= 1)
        text += QStringLiteral(" \u00b7 ")
            + AppLocalization::plural(QStringLiteral("health.duplicated.format"), summary.duplicated);
    if (summary.skipped >= 1)
        text += QStringLiteral(" \u00b7 ") + QString::number(summary.skipped) + u' '
            + AppLocalization::string("health.skipped");
    const auto reasonKey = [](HealthCSVParser::SkipReason reason) {
        switch (reason) {
        case HealthCSVParser::SkipReason::date:
            return "health.import.reason.date";
        case HealthCSVParser::SkipReason::number:
            return "health.import.reason.number";
        case HealthCSVParser::SkipReason::range:
            return "health.import.reason.range";
        case HealthCSVParser::SkipReason::cells:
            return "health.import.reason.cells";
        case HealthCSVParser::SkipReason::time:
            return "health.import.reason.time";
        case HealthCSVParser::SkipReason::timing:
            break;
        }
        return "health.import.reason.timing";
    };
    // The smaller of limit and row count is used because first() must not be asked for more
    // elements than the list has.
    for (const HealthCSVParser::SkippedRow &row :
        summary.skippedRows.first(std::min(shownSkippedRows, summary.skippedRows.size())))
        text += u'\n'
            + AppLocalization::format(QStringLiteral("health.import.line.format"),
                {qint64(row.line), AppLocalization::string(reasonKey(row.reason))});
    // The ellipsis tells the user that further rows were skipped beyond those listed.
    if (summary.skippedRows.size() > shownSkippedRows)
        text += QStringLiteral("\n\u2026");
    return text;
}

// Computed from the store on each call and not cached, so it reflects the entries, metric and
// range of that moment. trend() works the same way, with the glucose timing and pulse choices
// added.
HealthOverview HealthLogModel::overview() const
{
    return HealthReview::overview(*m_store, m_metric, m_range, now(), m_timeZone);
}

HealthTrend HealthLogModel::trend() const
{
    return HealthReview::trend(*m_store, m_metric, m_range, m_glucoseTrendTiming, m_showPulseTrend, now());
}

QString HealthLogModel::keyedText(const char *prefix, const QString &suffix)
{
    return AppLocalization::string(QString::fromLatin1(prefix) + suffix);
}

QColor HealthLogModel::accent()
{
    return AppTheme::accent(ToolCategory::health);
}

// No grade gives the muted ink colour. Grades 2 and 3 leave the switch together and share the
// final red.
QColor HealthLogModel::gradeColor(std::optional<BPGrade> grade)
{
    if (!grade)
        return AppTheme::mutedInk();
    switch (*grade) {
    case BPGrade::normal:
        return rgb(0.06, 0.46, 0.42);
    case BPGrade::highNormal:
        return rgb(0.70, 0.42, 0.05);
    case BPGrade::grade1:
        return rgb(0.76, 0.26, 0.08);
    case BPGrade::grade2:
    case BPGrade::grade3:
        break;
    }
    return rgb(0.72, 0.11, 0.11);
}

// Uses the same colours as gradeColor() for normal, elevated, high and very high, so equal tints
// mean similar severity across both metrics; low has a blue of its own.
QColor HealthLogModel::glucoseColor(std::optional<GlucoseLevel> level)
{
    if (!level)
        return AppTheme::mutedInk();
    switch (*level) {
    case GlucoseLevel::low:
        return rgb(0.12, 0.38, 0.88);
    case GlucoseLevel::normal:
        return rgb(0.06, 0.46, 0.42);
    case GlucoseLevel::elevated:
        return rgb(0.70, 0.42, 0.05);
    case GlucoseLevel::high:
        return rgb(0.76, 0.26, 0.08);
    case GlucoseLevel::veryHigh:
        break;
    }
    return rgb(0.72, 0.11, 0.11);
}

#include "moc_HealthLogModel.cpp"
