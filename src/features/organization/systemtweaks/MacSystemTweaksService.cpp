#include "features/organization/systemtweaks/MacSystemTweaksService.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <functional>
#include <memory>

#include "core/localization/AppLocalization.h"
#include "platform/power/PowerHold.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/threading/CancellationToken.h"

namespace {

using Result = MacShellRunner::Result;

} // namespace

MacSystemTweaksService::Environment MacSystemTweaksService::Environment::live()
{
    Environment environment;
    environment.backend = DesktopTweaks::live();
    environment.run = MacShellRunner::runBlocking;
    environment.detach = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    auto hold = std::make_shared<PowerHold>(QStringLiteral("Orvanta"), QStringLiteral("Orvanta Caffeine Mode Active"));
    environment.hold.acquire = [hold] { return hold->acquire() != PowerHold::Method::none; };
    environment.hold.release = [hold] { hold->release(); };
    environment.downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    environment.pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    environment.desktopFolder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return environment;
}

MacSystemTweaksService::MacSystemTweaksService(Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    m_commands.setMaxThreadCount(1);
    m_commands.setExpiryTimeout(-1);
    m_caffeineTimer.setInterval(1000);
    connect(&m_caffeineTimer, &QTimer::timeout, this, &MacSystemTweaksService::tick);
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &MacSystemTweaksService::stopCaffeine);
}

MacSystemTweaksService::~MacSystemTweaksService()
{
    if (m_hasActiveAssertion && m_environment.hold.release)
        m_environment.hold.release();
}

MacSystemTweaksService &MacSystemTweaksService::shared()
{
    static MacSystemTweaksService *service = [] {
        auto *created = new MacSystemTweaksService(Environment::live(), QCoreApplication::instance());
        created->refreshAllStates();
        return created;
    }();
    return *service;
}

std::optional<QString> MacSystemTweaksService::actionFeedbackMessage() const
{
    if (m_actionFailure)
        return m_actionFailure->errorDescription();
    return m_actionFeedbackMessage;
}

void MacSystemTweaksService::setActionFeedbackMessage(const std::optional<QString> &message)
{
    tell(message, std::nullopt);
    emit changed();
}

void MacSystemTweaksService::tell(const std::optional<QString> &message, const std::optional<ProcessingError> &failure)
{
    m_actionFeedbackMessage = message;
    m_actionFailure = failure;
}

void MacSystemTweaksService::message(const QString &value)
{
    tell(value, std::nullopt);
    emit changed();
}

void MacSystemTweaksService::fail(const char *key)
{
    tell(std::nullopt, ProcessingError::localized(QString::fromLatin1(key)));
    emit changed();
}

// Pure rules.

bool MacSystemTweaksService::isTruthy(const QString &value)
{
    const QString word = value.trimmed().toLower();
    return word == QLatin1String("1") || word == QLatin1String("true") || word == QLatin1String("yes");
}

std::pair<QString, QStringList> MacSystemTweaksService::parseCommandLine(const QString &command)
{
    const QString trimmed = command.trimmed();
    static const QString special = QStringLiteral("|&;<>()$`\\\"'*?[]#~=%");
    for (const QChar c : trimmed) {
        if (special.contains(c))
            return {QStringLiteral("/bin/bash"), {QStringLiteral("-c"), trimmed}};
    }
    QStringList pieces = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {QStringLiteral("/bin/echo"), {}};
    const QString executable = pieces.takeFirst();
    return {executable, pieces};
}

QString MacSystemTweaksService::screenshotFormat(const QString &output)
{
    const QString format = output.trimmed().toLower();
    return format.isEmpty() ? QStringLiteral("png") : format;
}

QString MacSystemTweaksService::screenshotLocation(
    const QString &path, const QString &downloads, const QString &pictures)
{
    const QString clean = path.trimmed();
    if (clean.isEmpty())
        return QStringLiteral("pictures"); // the screenshot tool's own default
    const QString lower = clean.toLower();
    const auto within = [&clean](const QString &folder) {
        const QString root = QDir::cleanPath(folder);
        return !folder.isEmpty() && (QDir::cleanPath(clean) == root || clean.startsWith(root + QLatin1Char('/')));
    };
    if (lower.contains(QLatin1String("downloads")) || within(downloads))
        return QStringLiteral("downloads");
    if (lower.contains(QLatin1String("pictures")) || within(pictures))
        return QStringLiteral("pictures");
    return QStringLiteral("desktop");
}

// Running.

void MacSystemTweaksService::runStep(const Step &step, std::function<void(const Result &)> then)
{
    BackgroundCall::Options options;
    options.pool = &m_commands;
    BackgroundCall::start<BackgroundCall::Thrown>(
        this, CancellationToken(),
        [run = m_environment.run, step, timeout = m_environment.commandTimeout] {
            return run(step.program, step.arguments, timeout);
        },
        [then = std::move(then)](
            const BackgroundOutcome<Result, BackgroundCall::Thrown> &outcome) { then(outcome.valueOr({})); },
        std::move(options));
}

void MacSystemTweaksService::runSteps(QList<Step> steps, std::function<void(bool)> then)
{
    if (steps.isEmpty()) {
        then(true);
        return;
    }
    const Step first = steps.takeFirst();
    runStep(first, [this, steps, then = std::move(then)](const Result &result) {
        runSteps(steps, [then, ok = result.succeeded](bool rest) { then(ok && rest); });
    });
}

void MacSystemTweaksService::readSettings(
    const QList<Setting> &settings, std::function<void(QList<std::optional<QString>>)> then)
{
    auto values = std::make_shared<QList<std::optional<QString>>>();
    auto next = std::make_shared<std::function<void(qsizetype)>>();
    // The step holds itself weakly; each pending read holds it strongly until it answers.
    *next = [this, settings, values, self = std::weak_ptr(next), then = std::move(then)](qsizetype index) {
        const auto step = self.lock();
        if (index == settings.size()) {
            then(*values);
            return;
        }
        const Setting setting = settings.at(index);
        const std::optional<Step> read = m_environment.backend.read(setting);
        if (!read) {
            values->append(std::nullopt);
            (*step)(index + 1);
            return;
        }
        runStep(*read, [this, setting, values, step, index](const Result &result) {
            values->append(result.succeeded
                    ? std::optional<QString>(m_environment.backend.value(setting, result.output.toUtf8()))
                    : std::nullopt);
            (*step)(index + 1);
        });
    };
    (*next)(0);
}

// Reading.

void MacSystemTweaksService::refreshAllStates(std::function<void()> done)
{
    checkMenuBarSpacing([this, done = std::move(done)]() mutable {
        loadFinderTweaks([this, done = std::move(done)]() mutable { loadScreenshotTweaks(std::move(done)); });
    });
}

void MacSystemTweaksService::checkMenuBarSpacing(std::function<void()> done)
{
    // No desktop of ours spaces its tray icons by a setting; one that does reads as a switch.
    const quint64 generation = m_generation[menuBarGroup];
    readSettings({Setting::menuBarSpacing},
        [this, generation, done = std::move(done)](const QList<std::optional<QString>> &values) {
            if (generation == m_generation[menuBarGroup]) {
                m_isMenuBarCompact = values[0] && isTruthy(*values[0]);
                emit changed();
            }
            if (done)
                done();
        });
}

void MacSystemTweaksService::loadFinderTweaks(std::function<void()> done)
{
    const quint64 generation = m_generation[finderGroup];
    readSettings({Setting::hiddenFiles, Setting::fileExtensions, Setting::fullPath, Setting::foldersFirst},
        [this, generation, done = std::move(done)](const QList<std::optional<QString>> &values) {
            // A switch written since this read began wins over what the read found.
            if (generation == m_generation[finderGroup]) {
                const auto truthy = [](const std::optional<QString> &v) { return v && isTruthy(*v); };
                m_finderState = {truthy(values[0]), truthy(values[1]), truthy(values[2]), truthy(values[3])};
                emit changed();
            }
            if (done)
                done();
        });
}

void MacSystemTweaksService::loadScreenshotTweaks(std::function<void()> done)
{
    const quint64 generation = m_generation[screenshotGroup];
    readSettings({Setting::screenshotShadow, Setting::screenshotFormat, Setting::screenshotFolder},
        [this, generation, done = std::move(done)](const QList<std::optional<QString>> &values) {
            if (generation == m_generation[screenshotGroup]) {
                m_screenshotState.disableShadow = values[0] && isTruthy(*values[0]);
                m_screenshotState.format = screenshotFormat(values[1].value_or(QString()));
                m_screenshotState.location = screenshotLocation(
                    values[2].value_or(QString()), m_environment.downloads, m_environment.pictures);
                emit changed();
            }
            if (done)
                done();
        });
}

// Switches.

void MacSystemTweaksService::writeAndReRead(
    Setting setting, Group group, const QString &value, std::function<void(const QString &)> done)
{
    ++m_generation[group];
    runStep(*m_environment.backend.write(setting, value),
        [this, setting, group, done = std::move(done)](const Result &written) {
            if (!written.succeeded) {
                fail("system-tweaks.change-failed");
                return;
            }
            runStep(*m_environment.backend.read(setting), [this, setting, group, done](const Result &back) {
                ++m_generation[group];
                if (!back.succeeded) {
                    fail("system-tweaks.change-failed");
                    return;
                }
                done(m_environment.backend.value(setting, back.output.toUtf8()));
            });
        });
}

void MacSystemTweaksService::flip(
    Setting setting, Group group, bool current, const char *keyOn, const char *keyOff, std::function<void(bool)> assign)
{
    if (!isAvailable(setting)) {
        fail("system-tweaks.unavailable-desktop");
        return;
    }
    const bool wanted = !current;
    writeAndReRead(setting, group, wanted ? QStringLiteral("true") : QStringLiteral("false"),
        [this, wanted, keyOn, keyOff, assign = std::move(assign)](const QString &readBack) {
            if (isTruthy(readBack) != wanted) {
                fail("system-tweaks.change-failed");
                return;
            }
            assign(wanted);
            message(AppLocalization::string(wanted ? keyOn : keyOff));
        });
}

void MacSystemTweaksService::toggleHiddenFiles()
{
    flip(Setting::hiddenFiles, finderGroup, m_finderState.showHiddenFiles, "system-tweaks.finder-hidden-shown",
        "system-tweaks.finder-hidden-hidden", [this](bool on) { m_finderState.showHiddenFiles = on; });
}

void MacSystemTweaksService::toggleShowExtensions()
{
    flip(Setting::fileExtensions, finderGroup, m_finderState.showFileExtensions,
        "system-tweaks.finder-extensions-shown", "system-tweaks.finder-extensions-hidden",
        [this](bool on) { m_finderState.showFileExtensions = on; });
}

void MacSystemTweaksService::togglePathInTitle()
{
    flip(Setting::fullPath, finderGroup, m_finderState.showPathInTitle, "system-tweaks.finder-path-shown",
        "system-tweaks.finder-path-hidden", [this](bool on) { m_finderState.showPathInTitle = on; });
}

void MacSystemTweaksService::toggleFoldersOnTop()
{
    flip(Setting::foldersFirst, finderGroup, m_finderState.foldersOnTop, "system-tweaks.finder-folders-top-enabled",
        "system-tweaks.finder-folders-top-disabled", [this](bool on) { m_finderState.foldersOnTop = on; });
}

void MacSystemTweaksService::toggleScreenshotShadow()
{
    flip(Setting::screenshotShadow, screenshotGroup, m_screenshotState.disableShadow,
        "system-tweaks.screenshot-shadow-disabled", "system-tweaks.screenshot-shadow-enabled",
        [this](bool on) { m_screenshotState.disableShadow = on; });
}

void MacSystemTweaksService::toggleMenuBarCompact()
{
    if (!isAvailable(Setting::menuBarSpacing)) {
        fail("system-tweaks.unavailable-desktop");
        return;
    }
    // The message follows the state at the start, whatever the re-read finds.
    const bool wasCompact = m_isMenuBarCompact;
    const QString done = AppLocalization::string(
        wasCompact ? "system-tweaks.menubar-compact-disabled" : "system-tweaks.menubar-compact-enabled");
    beginBusy();
    ++m_generation[menuBarGroup];
    runStep(*m_environment.backend.write(
                Setting::menuBarSpacing, wasCompact ? QStringLiteral("false") : QStringLiteral("true")),
        [this, done](const Result &written) {
            m_environment.clock->singleShot(600, this, [this, done, ok = written.succeeded] {
                checkMenuBarSpacing([this, done, ok] {
                    if (ok)
                        finishBusy(done);
                    else
                        finishBusyFailing("system-tweaks.change-failed");
                });
            });
        });
}

void MacSystemTweaksService::resetMenuBarSpacing()
{
    QList<Step> steps;
    if (const auto step = m_environment.backend.reset(Setting::menuBarSpacing))
        steps << *step;
    runReset(steps, menuBarGroup, &MacSystemTweaksService::checkMenuBarSpacing, "system-tweaks.menubar-reset-done");
}

void MacSystemTweaksService::beginBusy()
{
    ++m_busy;
    emit changed();
}

void MacSystemTweaksService::finishBusy(const QString &value)
{
    // The message first, then the flag: a screen never sees idle without the outcome.
    tell(value, std::nullopt);
    --m_busy;
    emit changed();
}

void MacSystemTweaksService::finishBusyFailing(const char *key)
{
    tell(std::nullopt, ProcessingError::localized(QString::fromLatin1(key)));
    --m_busy;
    emit changed();
}

void MacSystemTweaksService::finishBusyAfter(int milliseconds, const QString &value)
{
    m_environment.clock->singleShot(milliseconds, this, [this, value] { finishBusy(value); });
}

void MacSystemTweaksService::restartFinder()
{
    const std::optional<Step> step = m_environment.backend.restartFileManager();
    if (!step) {
        fail("system-tweaks.unavailable-desktop");
        return;
    }
    beginBusy();
    // Quitting a file manager that is not running fails harmlessly.
    runStep(*step,
        [this](const Result &) { finishBusyAfter(500, AppLocalization::string("system-tweaks.finder-restarted")); });
}

void MacSystemTweaksService::resetFinderDefaults()
{
    QList<Step> steps;
    // Hidden files go back off; the others return to the desktop's defaults.
    if (const auto hidden = m_environment.backend.write(Setting::hiddenFiles, QStringLiteral("false")))
        steps << *hidden;
    for (Setting setting : {Setting::fileExtensions, Setting::fullPath, Setting::foldersFirst}) {
        if (const auto step = m_environment.backend.reset(setting))
            steps << *step;
    }
    runReset(steps, finderGroup, &MacSystemTweaksService::loadFinderTweaks, "system-tweaks.finder-reset-done");
}

void MacSystemTweaksService::runReset(const QList<Step> &steps, Group group,
    void (MacSystemTweaksService::*reload)(std::function<void()>), const char *doneKey)
{
    if (steps.isEmpty()) {
        fail("system-tweaks.unavailable-desktop");
        return;
    }
    beginBusy();
    ++m_generation[group];
    runSteps(steps, [this, reload, doneKey](bool succeeded) {
        m_environment.clock->singleShot(500, this, [this, reload, doneKey, succeeded] {
            std::invoke(reload, this, [this, doneKey, succeeded] {
                if (succeeded)
                    finishBusy(AppLocalization::string(doneKey));
                else
                    finishBusyFailing("system-tweaks.change-failed");
            });
        });
    });
}

void MacSystemTweaksService::resetScreenshotDefaults()
{
    QList<Step> steps;
    if (const auto shadow = m_environment.backend.write(Setting::screenshotShadow, QStringLiteral("false")))
        steps << *shadow;
    if (const auto format = m_environment.backend.write(Setting::screenshotFormat, QStringLiteral("png")))
        steps << *format;
    if (const auto folder = m_environment.backend.reset(Setting::screenshotFolder))
        steps << *folder;
    runReset(
        steps, screenshotGroup, &MacSystemTweaksService::loadScreenshotTweaks, "system-tweaks.screenshot-reset-done");
}

void MacSystemTweaksService::setScreenshotFormat(const QString &format)
{
    const QString lower = format.toLower();
    if (lower != QLatin1String("png") && lower != QLatin1String("jpg")) {
        message(AppLocalization::string("common.cancel"));
        return;
    }
    if (!isAvailable(Setting::screenshotFormat)) {
        fail("system-tweaks.unavailable-desktop");
        return;
    }
    writeAndReRead(Setting::screenshotFormat, screenshotGroup, lower, [this, lower](const QString &readBack) {
        if (screenshotFormat(readBack) != lower) {
            fail("system-tweaks.change-failed");
            return;
        }
        m_screenshotState.format = lower;
        message(AppLocalization::format(QStringLiteral("system-tweaks.screenshot-format-changed"), {lower.toUpper()}));
    });
}

QString MacSystemTweaksService::folderFor(const QString &location) const
{
    if (location == QLatin1String("downloads"))
        return m_environment.downloads;
    if (location == QLatin1String("pictures"))
        return m_environment.pictures;
    return m_environment.desktopFolder;
}

void MacSystemTweaksService::setScreenshotLocation(const QString &location)
{
    const QString lower = location.toLower();
    const char *labelKey = lower == QLatin1String("downloads") ? "system-tweaks.screenshot-path-downloads"
        : lower == QLatin1String("pictures")                   ? "system-tweaks.screenshot-path-pictures"
                                                               : "system-tweaks.screenshot-path-desktop";
    if (!isAvailable(Setting::screenshotFolder)) {
        fail("system-tweaks.unavailable-desktop");
        return;
    }
    const QString folder = folderFor(lower);
    writeAndReRead(
        Setting::screenshotFolder, screenshotGroup, folder, [this, folder, labelKey](const QString &readBack) {
            if (QDir::cleanPath(readBack) != QDir::cleanPath(folder)) {
                fail("system-tweaks.change-failed");
                return;
            }
            m_screenshotState.location = screenshotLocation(readBack, m_environment.downloads, m_environment.pictures);
            message(AppLocalization::format(
                QStringLiteral("system-tweaks.screenshot-location-changed"), {AppLocalization::string(labelKey)}));
        });
}

// Keep-awake mode.

void MacSystemTweaksService::startCaffeine(CaffeineDuration duration)
{
    stopCaffeine();
    m_caffeineSelectedDuration = duration;
    m_hasActiveAssertion = m_environment.hold.acquire && m_environment.hold.acquire();
    if (!m_hasActiveAssertion) {
        // Nothing holds the session awake here: the mode stays off rather than pretend.
        fail("system-tweaks.caffeine-unavailable");
        return;
    }
    m_isCaffeineActive = true;
    m_caffeineRemainingSeconds = CaffeineDurations::rawValue(duration);
    if (duration != CaffeineDuration::indefinite)
        m_caffeineTimer.start();
    emit changed();
}

void MacSystemTweaksService::stopCaffeine()
{
    m_caffeineTimer.stop();
    m_isCaffeineActive = false;
    m_caffeineRemainingSeconds = 0;
    if (m_hasActiveAssertion && m_environment.hold.release)
        m_environment.hold.release();
    m_hasActiveAssertion = false;
    emit changed();
}

void MacSystemTweaksService::tick()
{
    if (!m_isCaffeineActive)
        return;
    if (m_caffeineRemainingSeconds < 2) {
        stopCaffeine();
        message(AppLocalization::string("system-tweaks.caffeine-expired"));
        return;
    }
    --m_caffeineRemainingSeconds;
    emit changed();
}

// Rescue actions.

QString MacSystemTweaksService::program(const QString &name) const
{
    for (const QString &folder : m_environment.programFolders) {
        const QFileInfo candidate(folder + QLatin1Char('/') + name);
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return {};
}

void MacSystemTweaksService::flushDNSCache()
{
    const QString resolvectl = program(QStringLiteral("resolvectl"));
    if (resolvectl.isEmpty() || !QFileInfo::exists(m_environment.resolvedSocket)) {
        fail("system-tweaks.rescue-unavailable");
        return;
    }
    beginBusy();
    runStep({resolvectl, {QStringLiteral("flush-caches")}}, [this](const Result &result) {
        if (!result.succeeded) {
            finishBusyFailing("system-tweaks.rescue-failed");
            return;
        }
        finishBusyAfter(600, AppLocalization::string("system-tweaks.rescue-dns-flushed"));
    });
}

void MacSystemTweaksService::restartCoreAudio()
{
    const QString systemctl = program(QStringLiteral("systemctl"));
    if (systemctl.isEmpty()) {
        fail("system-tweaks.rescue-unavailable");
        return;
    }
    beginBusy();
    const auto restart = [this, systemctl](const QStringList &units) {
        runStep({systemctl, QStringList {QStringLiteral("--user"), QStringLiteral("restart")} + units},
            [this](const Result &result) {
                if (!result.succeeded)
                    finishBusyFailing("system-tweaks.rescue-failed");
                else
                    finishBusyAfter(600, AppLocalization::string("system-tweaks.rescue-audio-reloaded"));
            });
    };
    const QStringList active {QStringLiteral("--user"), QStringLiteral("is-active"), QStringLiteral("--quiet")};
    runStep({systemctl, active + QStringList {QStringLiteral("pipewire.service")}}, [=, this](const Result &pipewire) {
        if (pipewire.succeeded) {
            restart({QStringLiteral("wireplumber"), QStringLiteral("pipewire"), QStringLiteral("pipewire-pulse")});
            return;
        }
        runStep(
            {systemctl, active + QStringList {QStringLiteral("pulseaudio.service")}}, [=, this](const Result &pulse) {
                if (pulse.succeeded)
                    restart({QStringLiteral("pulseaudio")});
                else
                    finishBusyFailing("system-tweaks.rescue-unavailable");
            });
    });
}

void MacSystemTweaksService::restartDock()
{
    QString panel;
    QStringList arguments;
    switch (m_environment.backend.desktop()) {
    case DesktopTweaks::Desktop::plasma:
        panel = program(QStringLiteral("plasmashell"));
        arguments = {QStringLiteral("--replace")};
        break;
    case DesktopTweaks::Desktop::xfce:
        panel = program(QStringLiteral("xfce4-panel"));
        arguments = {QStringLiteral("-r")};
        break;
    default:
        break;
    }
    if (panel.isEmpty() || !m_environment.detach) {
        fail("system-tweaks.rescue-unavailable");
        return;
    }
    beginBusy();
    if (!m_environment.detach(panel, arguments))
        finishBusyFailing("system-tweaks.rescue-failed");
    else
        finishBusyAfter(500, AppLocalization::string("system-tweaks.rescue-dock-restarted"));
}

void MacSystemTweaksService::clearClipboard()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->clear();
    message(AppLocalization::string("system-tweaks.rescue-clipboard-cleared"));
}

void MacSystemTweaksService::openControlCenterSettings()
{
    const QList<std::pair<const char *, QStringList>> candidates {
        {"gnome-control-center", {}},
        {"systemsettings", {}},
        {"xfce4-panel", {QStringLiteral("--preferences")}},
    };
    const DesktopTweaks::Desktop desktop = m_environment.backend.desktop();
    const int index = desktop == DesktopTweaks::Desktop::gnome ? 0
        : desktop == DesktopTweaks::Desktop::plasma            ? 1
        : desktop == DesktopTweaks::Desktop::xfce              ? 2
                                                               : -1;
    const QString settings = index < 0 ? QString() : program(QLatin1String(candidates[index].first));
    // A desktop whose settings program is not known, or not installed, is told so.
    if (settings.isEmpty() || !m_environment.detach) {
        fail("system-tweaks.control-center-unavailable");
        return;
    }
    if (!m_environment.detach(settings, candidates[index].second))
        fail("system-tweaks.rescue-failed");
}

#include "moc_MacSystemTweaksService.cpp"
