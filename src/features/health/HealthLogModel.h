#pragma once

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <functional>
#include <optional>

#include "core/models/HealthEntry.h"
#include "core/models/HealthMetric.h"
#include "core/models/RawValueEnum.h"
#include "core/services/health/BloodPressureOCR.h"
#include "core/services/health/BPGrade.h"
#include "core/services/health/GlucoseLevel.h"
#include "core/services/health/HealthStore.h"
#include "core/services/processing/ProcessingError.h"
#include "features/health/HealthReview.h"
#include "platform/threading/CancellationToken.h"
#include "platform/threading/Clock.h"

class HealthKitService;
class HealthReminderScheduler;
class Settings;

// The health log's number inputs.
enum class InputField {
    systolic,
    diastolic,
    pulse,
    glucose,
    weight,
};

inline constexpr RawValueEnum<InputField, 5> InputFields {{
    "systolic",
    "diastolic",
    "pulse",
    "glucose",
    "weight",
}};

inline size_t qHash(InputField field, size_t seed = 0)
{
    return ::qHash(int(field), seed);
}

// One request to read a monitor photo.
struct PhotoReading
{
    QUuid id;
    QImage image;
    // Nothing: the whole display.
    std::optional<InputField> field;
    // The texts of the inputs when the request was made.
    QHash<InputField, QString> initialValues;
    bool correctOrientation = false;
};

// Reads monitor photos off the GUI thread and answers on it, unless `receiver` is gone.
struct HealthMonitorReader
{
    using GuessReply = std::function<void(const BloodPressureOCR::Guess &)>;
    using SingleReply = std::function<void(std::optional<std::int64_t>)>;
    std::function<void(const QImage &image, bool correctOrientation, const CancellationToken &cancellation,
        QObject *receiver, GuessReply reply)>
        guess;
    std::function<void(
        const QImage &image, const CancellationToken &cancellation, QObject *receiver, SingleReply reply)>
        single;

    // The monitor photo reader of the health core.
    static HealthMonitorReader standard();
};

// The state of the health log screen and what its cards do with it, without widgets. The
// readings live in the shared store, so they outlive the screen. Used on the GUI thread.
class HealthLogModel final : public QObject
{
    Q_OBJECT

public:
    struct Environment
    {
        HealthStore *store = nullptr;
        HealthKitService *healthKit = nullptr;
        Settings *settings = nullptr;
        Clock *clock = &Clock::system();
        QTimeZone timeZone = QTimeZone::systemTimeZone();
        HealthMonitorReader reader = HealthMonitorReader::standard();
        // The reminders' scheduler; the shared one when nothing.
        HealthReminderScheduler *reminders = nullptr;
    };

    static inline const QString syncSettingKey = QStringLiteral("health.syncToHealthKit");
    // Import files above this size are not read.
    static constexpr qint64 importSizeLimit = qint64(64) << 20;

    // The shared store, bridge and settings, and the system clock.
    explicit HealthLogModel(QObject *parent = nullptr);
    explicit HealthLogModel(Environment environment, QObject *parent = nullptr);

    HealthStore &store() const { return *m_store; }
    HealthKitService &healthKit() const { return *m_healthKit; }
    HealthReminderScheduler &reminders() const;
    bool syncToHealthKit() const;
    void setSyncToHealthKit(bool on);

    HealthMetric metric() const { return m_metric; }
    // A change drops the focus, the error and the photo; typed texts stay.
    void setMetric(HealthMetric metric);
    int range() const { return m_range; }
    void setRange(int days);
    std::optional<GlucoseTiming> glucoseTrendTiming() const { return m_glucoseTrendTiming; }
    void setGlucoseTrendTiming(std::optional<GlucoseTiming> timing);
    bool showPulseTrend() const { return m_showPulseTrend; }
    void setShowPulseTrend(bool show);

    std::optional<InputField> focusedField() const { return m_focusedField; }
    void setFocusedField(std::optional<InputField> field);
    // The keyboard step: systolic, then diastolic, then pulse.
    bool hasNextStep() const;
    void nextStep();

    QString text(InputField field) const;
    void setText(InputField field, const QString &text);
    QString systolicText() const { return m_systolicText; }
    QString diastolicText() const { return m_diastolicText; }
    QString pulseText() const { return m_pulseText; }
    QString glucoseText() const { return m_glucoseText; }
    QString weightText() const { return m_weightText; }
    GlucoseUnit glucoseUnit() const { return m_glucoseUnit; }
    void setGlucoseUnit(GlucoseUnit unit);
    GlucoseTiming glucoseTiming() const { return m_glucoseTiming; }
    void setGlucoseTiming(GlucoseTiming timing);

    QDateTime measuredAt() const { return m_measuredAt; }
    // Moves the session with the time while it was not chosen by hand.
    void setMeasuredAt(const QDateTime &measuredAt);
    BPSession session() const { return m_session; }
    bool sessionTouched() const { return m_sessionTouched; }
    // A session picked in the menu.
    void chooseSession(BPSession session);
    // The menu's reset item: the session follows the time again.
    void resetSession();
    void applySessionIfNeeded();
    QString note() const { return m_note; }
    void setNote(const QString &note);

    std::optional<QString> photoItem() const { return m_photoItem; }
    void setPhotoItem(std::optional<QString> path);
    const std::optional<QImage> &previewImage() const { return m_previewImage; }
    void setPreviewImage(std::optional<QImage> image);
    const std::optional<PhotoReading> &photoCrop() const { return m_photoCrop; }
    void setPhotoCrop(std::optional<PhotoReading> reading);
    const std::optional<PhotoReading> &recognitionRequest() const { return m_recognitionRequest; }
    void setRecognitionRequest(std::optional<PhotoReading> reading);
    std::optional<QString> ocrMessageKey() const { return m_ocrMessageKey; }
    void setOcrMessageKey(std::optional<QString> key);
    const QHash<InputField, QString> &automaticValues() const { return m_automaticValues; }
    void setAutomaticValues(QHash<InputField, QString> values);
    // Drops the photo, any pending crop or recognition and the recognised marks.
    void clearPhoto();

    // A photo picked in the library: decoded off the GUI thread, then shown and read. A file
    // that is not a regular file or does not decode is dropped without a word.
    void loadPhoto(const QString &path);
    // A new or turned photo: shown upright, the values read from the last one cleared where the
    // user left them, and read as a whole display.
    void usePhoto(const QImage &image, bool correctOrientation);
    void rotatePhoto();
    // The region menu: the crop editor for the whole display (no field) or one number.
    void chooseRegion(std::optional<InputField> field);
    // The crop editor's answers.
    void confirmCrop(const QImage &image);
    void cancelCrop();
    void requestRecognition(const QImage &image, std::optional<InputField> field, bool correctOrientation);

    // Why the last save or reading failed, under a key of the screen's "health." texts.
    const std::optional<ProcessingError> &error() const { return m_error; }
    std::optional<QString> banner() const { return m_banner; }
    void setBanner(std::optional<QString> banner);

    const std::optional<HealthEntry> &pendingDelete() const { return m_pendingDelete; }
    void requestDelete(const HealthEntry &entry);
    // The delete alert's buttons; dismissing it is the same as cancelling.
    void confirmDelete();
    void cancelDelete();
    const std::optional<HealthEntry> &editingEntry() const { return m_editingEntry; }
    bool showClearConfirm() const { return m_showClearConfirm; }
    void setShowClearConfirm(bool show);
    void confirmClear();
    bool showImporter() const { return m_showImporter; }
    void setShowImporter(bool show);
    std::optional<QString> exportURL() const { return m_exportURL; }
    void setExportURL(std::optional<QString> path);
    bool isShowingShare() const { return m_isShowingShare; }
    void setShowingShare(bool showing);

    // Blank characters count: "120 " can be saved, and then fails its check.
    bool canSave() const;
    void save();
    void cancelEdit();
    void beginEdit(const HealthEntry &entry);
    // The importer's answer: the chosen file, or nothing when it failed or was cancelled. The
    // file is read off the GUI thread; the answer arrives with importFinished().
    void handleImport(const std::optional<QString> &path);

    // The data card.
    bool canExportJSON() const;
    bool canExportCSV() const;
    bool canClear() const;
    bool showsSampleButton() const;
    void loadSampleData();
    // Write the log into the exports folder as "health-log-<date>.json" or ".csv" and set
    // exportURL (nothing when writing failed) and isShowingShare.
    void exportJSON();
    void exportCSV();
    // "health-exports" in the per-user scratch folder, made private; nothing when it cannot be.
    static std::optional<QString> exportFolder();
    // `bytes` as `filename` in the exports folder, mode 0600, replacing that file (never
    // through a link planted at its name); the path, or nothing.
    static std::optional<QString> writeExport(const QByteArray &bytes, const QString &filename);
    // Removes the exports an earlier screen left.
    static void removeEarlierExports();
    // The store's last error, told by its "health." text, or nothing; `store().lastErrorChanged`
    // says when it changes.
    std::optional<ProcessingError> storeError() const;

    // The health store block: shown while the system store is there.
    bool showsHealthKitBlock() const;
    void importFromHealthKit();
    void authorizeHealthKit();

    // "MM-dd HH:mm" in the current locale and time zone.
    static QString timestampText(const QDateTime &instant);
    // Today as "yyyy-MM-dd", for export file names.
    QString dateStamp() const;
    // Digits with a fractional part: 7 → "7.0", 5.6 → "5.6".
    static QString editText(double value);
    // The import line, "<imported>: +3 · 2 <already present> · 1 <skipped>", then a line for
    // each of the first skipped rows with its reason; or that the file is no health log.
    static QString importBanner(const HealthStore::ImportSummary &summary);
    // Skipped rows whose reason the import line names.
    static constexpr qsizetype shownSkippedRows = 3;

    // The overview card and the trend card over `range` days up to now.
    HealthOverview overview() const;
    HealthTrend trend() const;

    // The text of the key made of `prefix` and `suffix` ("health.session." and "morning").
    static QString keyedText(const char *prefix, const QString &suffix);

    static QColor accent();
    static QColor gradeColor(std::optional<BPGrade> grade);
    static QColor glucoseColor(std::optional<GlucoseLevel> level);

signals:
    // Any state of the screen changed.
    void changed();
    void metricChanged();
    // The metric, the window or a trend choice changed: the overview and trend follow.
    void reviewChanged();
    // A new entry began to be edited: the screen brings the entry card to the top.
    void editStarted();
    void importFinished();

private:
    QString &textRef(InputField field);
    // Shows the screen's text "health.<key>" as the error.
    void fail(const QString &key);
    void clearInputs();
    QDateTime now() const;
    void recognize(const PhotoReading &request);
    // Applies what a reading found, unless the request is no longer the current one.
    void finishRecognition(const QUuid &requestID, const QImage &photo, QHash<InputField, qint64> found,
        std::optional<ImageOrientation> orientation);
    void cancelRecognition();

    HealthStore *m_store;
    HealthKitService *m_healthKit;
    Settings *m_settings;
    Clock *m_clock;
    QTimeZone m_timeZone;
    HealthMonitorReader m_reader;
    HealthReminderScheduler *m_reminders;
    CancellationToken m_recognition;
    quint64 m_photoLoad = 0;

    HealthMetric m_metric = HealthMetric::bloodPressure;
    int m_range = 7;
    std::optional<GlucoseTiming> m_glucoseTrendTiming;
    bool m_showPulseTrend = false;
    std::optional<InputField> m_focusedField;
    QString m_systolicText;
    QString m_diastolicText;
    QString m_pulseText;
    QString m_glucoseText;
    GlucoseUnit m_glucoseUnit = GlucoseUnit::mmolL;
    GlucoseTiming m_glucoseTiming = GlucoseTiming::fasting;
    QString m_weightText;
    QDateTime m_measuredAt;
    BPSession m_session = BPSession::other;
    bool m_sessionTouched = false;
    QString m_note;
    std::optional<QString> m_photoItem;
    std::optional<QImage> m_previewImage;
    std::optional<PhotoReading> m_photoCrop;
    std::optional<PhotoReading> m_recognitionRequest;
    std::optional<QString> m_ocrMessageKey;
    QHash<InputField, QString> m_automaticValues;
    std::optional<ProcessingError> m_error;
    std::optional<QString> m_banner;
    std::optional<HealthEntry> m_pendingDelete;
    std::optional<HealthEntry> m_editingEntry;
    bool m_showClearConfirm = false;
    bool m_showImporter = false;
    std::optional<QString> m_exportURL;
    bool m_isShowingShare = false;
};
