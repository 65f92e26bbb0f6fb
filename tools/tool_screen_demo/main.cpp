// Opens the main window on a tool, hands it files through the tool's inbox and then works its
// controls by object name, one step at a time, for screenshots of a screen after a run.
// Usage: tool_screen_demo TOOL [--update-state available|downloading] [--update-server] [--click NAME | --wait NAME |
// --set NAME=TEXT | --show NAME | --trigger NAME
//                              | --print NAME | --keys NAME=KEYS]...
//                        [--folder-answer PATH] [--files-answer PATH[,PATH...]] [--photos-answer PATH[,PATH...]]
//                        [--confirm yes|no] [FILE...]
// Each step waits (up to 60 s) until a visible, enabled widget (for --trigger: an enabled menu
// action) of that name exists; --show then scrolls its scroll area until it is in view; --set
// on a scroll area scrolls it down (pixels, or "50%" for half way).
// --folder-answer, --files-answer, --photos-answer and --confirm answer the next folder dialog,
// file dialog, photo picker and confirmation without showing them ("~/" starts a path in the home folder). --print
// writes the text of a label to standard output, so a script can act on what the screen shows.
// --keys focuses the widget and presses the keys of a key sequence (at most four: "Right, Space, R")
// on it.
// --update-server serves a newer release from a loopback HTTPS server (its archive stops halfway)
// and points the update check at it, so the start-up check announces it.
// `tool_screen_demo crop-editor [--scan-mode M] [--book] [...]` opens the page crop editor instead
// (see CropEditorDemo.h);
// `tool_screen_demo camera-scanner [--fake] [--book] [--denied]` opens the camera scanner (see
// CameraScannerDemo.h);
// `tool_screen_demo page-photos FOLDER` writes photos of pages for the scan screen and ends.
// `tool_screen_demo mac-task-center PHOTO...` runs a portrait batch over the photos with stand-in
// processing ("fail…" fails, "hold…" is cancelled) and shows the task center.
// `tool_screen_demo video-clip FILE [SECONDS] [WxH]` writes a movie for the video screens and ends.
// `tool_screen_demo smart-erase-demo [...]` runs smart erase on a generated photo (see SmartEraseDemo.h).
// `tool_screen_demo image-enhance-demo PHOTO [compare]` adjusts a photo (see ImageEnhanceDemo.h).
// `tool_screen_demo health-log-demo
// [edit|glucose|overview|trend-glucose|weight|photo|crop|data|denied|editor|healthkit]` opens the health log on sample
// readings (see HealthLogDemo.h). `tool_screen_demo image-annotation-demo PICTURE [fullscreen]` annotates a picture
// (see ImageAnnotationDemo.h). `tool_screen_demo image-resize-demo` frames a generated photo in crop and resize (see
// ImageResizeDemo.h). `tool_screen_demo signature-pad-demo` opens the signature pad with strokes in both inks.
// `tool_screen_demo blur-review-demo [select]` scans the library in the blur review (see BlurReviewDemo.h).
// `tool_screen_demo large-file-demo [delete]` scans Downloads in large-file discovery (see LargeFileDemo.h).
// `tool_screen_demo health-check-demo [review]` runs the home screen's health check (see HealthCheckDemo.h).
// `tool_screen_demo burst-review-demo [rapid] [select]` and `scene-review-demo` do the same in the
// burst review and the short-video scene, `similar-review-demo [select]` in the similar-photo
// review, `high-resolution-demo` and `screenshot-review-demo [list]` in those reviews (see
// ReviewListsDemo.h).
#include <QAbstractButton>
#include <QAction>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "CameraScannerDemo.h"
#include "CropEditorDemo.h"
#include "PagePhotosDemo.h"
#include "VideoClipDemo.h"
#include "BlurReviewDemo.h"
#include "HealthCheckDemo.h"
#include "LargeFileDemo.h"
#include "ReviewListsDemo.h"
#include "ImageEnhanceDemo.h"
#include "ImageAnnotationDemo.h"
#include "ImageResizeDemo.h"
#include "HealthLogDemo.h"
#include "SignaturePadDemo.h"
#include "SmartEraseDemo.h"
#include "app/OrvantaApp.h"
#include "core/config/AppSite.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/DesktopImageImportService.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/system/MacUpdateCheckService.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "platform/settings/NotificationCenter.h"
#include "platform/settings/Settings.h"
#include "platform/threading/CancellationToken.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/PromptDialogs.h"
#include "shared/mactasks/MacTaskCoordinator.h"
#include "support/LoopbackTlsServer.h"

namespace {

struct Step
{
    enum Kind { click, wait, set, show, trigger, print, keys } kind;
    QString name;
    QString text;
};

QWidget *findReady(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        const QList<QWidget *> found = top->findChildren<QWidget *>(name);
        for (QWidget *widget : found) {
            if (widget->isVisible() && widget->isEnabled())
                return widget;
        }
        if (top->objectName() == name && top->isVisible() && top->isEnabled())
            return top;
    }
    return nullptr;
}

QAction *findAction(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (QAction *action : top->findChildren<QAction *>(name)) {
            if (action->isEnabled())
                return action;
        }
    }
    return nullptr;
}

bool perform(const Step &step, QWidget *widget)
{
    switch (step.kind) {
    case Step::click:
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            button->click();
            return true;
        }
        return false;
    case Step::wait:
    case Step::trigger:
        return true;
    case Step::keys: {
        // Without a window manager nothing activates the window, and an inactive one shows no focus.
        widget->window()->activateWindow();
        widget->setFocus(Qt::TabFocusReason);
        const QKeySequence sequence = QKeySequence::fromString(step.text);
        for (int index = 0; index < sequence.count(); ++index) {
            const QKeyCombination combination = sequence[index];
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : widget;
            QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
            QCoreApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
            QCoreApplication::sendEvent(target, &release);
        }
        return true;
    }
    case Step::print:
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            std::printf("%s\n", qPrintable(label->text()));
            std::fflush(stdout);
            return true;
        }
        return false;
    case Step::show:
        for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(up)) {
                area->ensureWidgetVisible(widget, 0, 0);
                return true;
            }
        }
        return false;
    case Step::set:
        if (auto *line = qobject_cast<QLineEdit *>(widget)) {
            line->setText(step.text);
            return true;
        }
        if (auto *slider = qobject_cast<QAbstractSlider *>(widget)) {
            slider->setValue(step.text.toInt());
            return slider->value() == step.text.toInt();
        }
        if (auto *box = qobject_cast<QComboBox *>(widget)) {
            box->setCurrentText(step.text);
            return box->currentText() == step.text;
        }
        if (auto *edit = qobject_cast<QPlainTextEdit *>(widget)) {
            edit->setPlainText(step.text);
            return true;
        }
        if (auto *area = qobject_cast<QAbstractScrollArea *>(widget)) {
            // Scrolled down by pixels, or by a share of the way with "%".
            QScrollBar *bar = area->verticalScrollBar();
            bar->setValue(step.text.endsWith(QLatin1Char('%'))
                    ? int(qint64(bar->maximum()) * step.text.chopped(1).toInt() / 100)
                    : step.text.toInt());
            return true;
        }
        return false;
    }
    return false;
}

// A newer release on a loopback server; its archive stops after 42 % and the download waits there.
std::unique_ptr<LoopbackTlsServer> serveUpdate()
{
    auto server = std::make_unique<LoopbackTlsServer>();
    const QByteArray archive(8 << 20, 'z');
    LoopbackTlsServer::Route download;
    download.body = archive;
    download.stallAfter = archive.size() * 42 / 100;
    server->setRoute(QStringLiteral("/releases/orvanta-0.2.0.zip"), download);
    const MacReleaseManifest release {QStringLiteral("0.2.0"), 2,
        server->url(QStringLiteral("/releases/orvanta-0.2.0.zip")).toString(),
        QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex()),
        QStringLiteral("Faster start-up."), std::nullopt};
    LoopbackTlsServer::Route manifest;
    manifest.body = release.encode();
    server->setRoute(QStringLiteral("/mac/latest.json"), manifest);
    Settings::standard().setValue(AppSite::downloadHostKey, QStringLiteral("127.0.0.1"));
    Settings::standard().setValue(
        AppSite::updateManifestHostKey, QStringLiteral("127.0.0.1:%1").arg(server->url({}).port()));
    Settings::standard().remove(MacUpdateCheckService::lastCheckKey);
    MacUpdateCheckService::shared().setExtraCaCertificates(LoopbackTlsServer::caCertificates());
    return server;
}

void runPortraitBatch(ProcessingHistoryStore &history, const QStringList &files)
{
    MacPortraitTaskModel &model = MacTaskCoordinator::shared().portrait();
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("portrait-batch-demo"));
    QDir().mkpath(folder);
    model.setBuiltInProcess([folder](const QString &path, const MacPortraitTaskModel::Recipe &,
                                const CancellationToken &token, const MacPortraitTaskModel::Progress &progress) {
        const QString name = QFileInfo(path).fileName();
        progress(0.4);
        if (name.startsWith(QLatin1String("fail")))
            throw ProcessingError::invalidOperation(AppLocalization::string(QStringLiteral("error.no-face-detected")));
        if (name.startsWith(QLatin1String("hold"))) {
            QMetaObject::invokeMethod(
                qApp, [] { MacTaskCoordinator::shared().portrait().cancelRun(); }, Qt::QueuedConnection);
            while (!token.isCancelled())
                QThread::msleep(5);
            throw CancellationError();
        }
        const QString output = QDir(folder).filePath(QStringLiteral("portrait-") + name);
        QFile::copy(path, output);
        return output;
    });
    model.setModelContext(&history);
    model.enqueue(std::make_shared<DesktopImageImportSession>(QString(), files, 0, 0, false, 0), true);
    model.startRun(MacPortraitTaskModel::Recipe {{QStringLiteral("name"), QStringLiteral("Soft")}});
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("orvanta"));
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr,
            "usage: tool_screen_demo TOOL [--click NAME | --wait NAME | --set NAME=TEXT | --show NAME]... [FILE...]\n");
        return 2;
    }
    const QString toolID = arguments.takeFirst();
    if (toolID == QLatin1String("video-clip"))
        return writeVideoClip(arguments);
    if (toolID == QLatin1String("page-photos"))
        return arguments.isEmpty() ? 2 : writePagePhotos(arguments.first());
    const bool cropEditor = toolID == QLatin1String("crop-editor");
    const bool cameraScanner = toolID == QLatin1String("camera-scanner");
    const bool smartErase = toolID == QLatin1String("smart-erase-demo");
    const bool imageResize = toolID == QLatin1String("image-resize-demo");
    const bool blurReview = toolID == QLatin1String("blur-review-demo");
    const bool burstReview = toolID == QLatin1String("burst-review-demo");
    const bool sceneReview = toolID == QLatin1String("scene-review-demo");
    const bool similarReview = toolID == QLatin1String("similar-review-demo");
    const bool highResolution = toolID == QLatin1String("high-resolution-demo");
    const bool screenshotReview = toolID == QLatin1String("screenshot-review-demo");
    const bool imageEnhance = toolID == QLatin1String("image-enhance-demo");
    const bool largeFiles = toolID == QLatin1String("large-file-demo");
    const bool healthCheck = toolID == QLatin1String("health-check-demo");
    const bool healthLog = toolID == QLatin1String("health-log-demo");
    const bool imageAnnotation = toolID == QLatin1String("image-annotation-demo");
    const bool ownsArguments = cropEditor || cameraScanner || smartErase || imageResize || blurReview || burstReview
        || sceneReview || similarReview || highResolution || screenshotReview || imageEnhance || largeFiles
        || imageAnnotation || healthLog || healthCheck;
    const QStringList editorArguments = ownsArguments ? arguments : QStringList();
    if (ownsArguments)
        arguments.clear();
    QList<Step> steps;
    QStringList files;
    std::unique_ptr<LoopbackTlsServer> updateServer;
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        if (argument == QLatin1String("--update-server")) {
            updateServer = serveUpdate();
            continue;
        }
        if (argument == QLatin1String("--update-state")) {
            // A stand-in update state for the settings screen: "available" or "downloading".
            const QString phase = arguments.isEmpty() ? QString() : arguments.takeFirst();
            MacUpdateCheckService::State state;
            state.phase = phase == QLatin1String("downloading") ? MacUpdateCheckService::Phase::downloading
                                                                : MacUpdateCheckService::Phase::available;
            state.manifest
                = {QStringLiteral("2.3.0"), 45, QStringLiteral("https://download.tandrel.app/tandrel-2.3.0.tar.gz"),
                    std::nullopt, QString(), std::nullopt};
            state.progress = 0.5;
            state.receivedBytes = 5242880;
            state.totalBytes = 10485760;
            MacUpdateCheckService::shared().setState(state);
            continue;
        }
        if (argument == QLatin1String("--folder-answer") || argument == QLatin1String("--confirm")
            || argument == QLatin1String("--files-answer") || argument == QLatin1String("--photos-answer")) {
            if (arguments.isEmpty()) {
                std::fprintf(stderr, "%s needs a value\n", qPrintable(argument));
                return 2;
            }
            const QString value = arguments.takeFirst();
            if (argument == QLatin1String("--confirm")) {
                PromptDialogs::queueConfirmAnswer(value == QLatin1String("yes"));
            } else if (argument == QLatin1String("--photos-answer")) {
                QStringList answer;
                for (const QString &path : value.split(QLatin1Char(',')))
                    answer.append(QFileInfo(path).absoluteFilePath());
                PhotoPickerDialog::queueAnswer(answer);
            } else if (argument == QLatin1String("--files-answer")) {
                QStringList answer;
                for (const QString &path : value.split(QLatin1Char(',')))
                    answer.append(QFileInfo(path).absoluteFilePath());
                FileDialogs::queueFilesAnswer(answer);
            } else {
                FileDialogs::queueFolderAnswer(value.startsWith(QLatin1String("~/"))
                        ? QDir::homePath() + value.mid(1)
                        : QFileInfo(value).absoluteFilePath());
            }
        } else if (argument == QLatin1String("--click") || argument == QLatin1String("--wait")
            || argument == QLatin1String("--set") || argument == QLatin1String("--show")
            || argument == QLatin1String("--trigger") || argument == QLatin1String("--print")
            || argument == QLatin1String("--keys")) {
            if (arguments.isEmpty()) {
                std::fprintf(stderr, "%s needs a name\n", qPrintable(argument));
                return 2;
            }
            const QString value = arguments.takeFirst();
            if (argument == QLatin1String("--set") || argument == QLatin1String("--keys")) {
                const qsizetype equals = value.indexOf(QLatin1Char('='));
                steps.append({argument == QLatin1String("--set") ? Step::set : Step::keys, value.left(equals),
                    equals < 0 ? QString() : value.mid(equals + 1)});
            } else {
                const Step::Kind kind = argument == QLatin1String("--click") ? Step::click
                    : argument == QLatin1String("--show")                    ? Step::show
                    : argument == QLatin1String("--trigger")                 ? Step::trigger
                    : argument == QLatin1String("--print")                   ? Step::print
                                                                             : Step::wait;
                steps.append({kind, value, {}});
            }
        } else {
            files.append(QFileInfo(argument).absoluteFilePath());
        }
    }

    const std::unique_ptr<ProcessingHistoryStore> history = OrvantaApp::openHistory();
    if (!history)
        return 1;
    OrvantaApp app(application, *history);
    app.show();
    // The screen size scripts/screenshot was given, else its default.
    const QStringList size
        = qEnvironmentVariable("SCREENSHOT_SIZE", QStringLiteral("1400x900")).split(QLatin1Char('x'));
    app.window()->resize(size.value(0).toInt() > 0 ? size.value(0).toInt() : 1400,
        size.value(1).toInt() > 0 ? size.value(1).toInt() : 900);
    if (cropEditor) {
        const int status = openCropEditorDemo(*app.window(), editorArguments);
        return status != 0 ? status : QApplication::exec();
    }
    if (cameraScanner) {
        const int status = openCameraScannerDemo(*app.window(), editorArguments);
        return status != 0 ? status : QApplication::exec();
    }
    if (blurReview) {
        const int status = openBlurReviewDemo(*app.window(), editorArguments);
        return status != 0 ? status : QApplication::exec();
    }
    if (largeFiles) {
        const int status = openLargeFileDemo(*app.window(), editorArguments);
        return status != 0 ? status : QApplication::exec();
    }
    if (healthCheck) {
        const int status = openHealthCheckDemo(*app.window(), editorArguments);
        return status != 0 ? status : QApplication::exec();
    }
    if (highResolution || screenshotReview) {
        const int status = highResolution ? openHighResolutionDemo(*app.window(), editorArguments)
                                          : openScreenshotReviewDemo(*app.window(), editorArguments);
        return status != 0 ? status : QApplication::exec();
    }
    if (burstReview || sceneReview || similarReview) {
        const int status = burstReview ? openBurstReviewDemo(*app.window(), editorArguments)
            : sceneReview              ? openSceneReviewDemo(*app.window(), editorArguments)
                                       : openSimilarReviewDemo(*app.window(), editorArguments);
        return status != 0 ? status : QApplication::exec();
    }
    if (imageResize) {
        const int status = openImageResizeDemo(*app.window(), editorArguments);
        return status != 0 ? status : QApplication::exec();
    }
    if (imageAnnotation) {
        const int status = openImageAnnotationDemo(*app.window(), editorArguments);
        return status != 0 ? status : QApplication::exec();
    }
    if (imageEnhance) {
        const int status = openImageEnhanceDemo(*app.window(), editorArguments);
        return status != 0 ? status : QApplication::exec();
    }
    if (healthLog) {
        const int status = openHealthLogDemo(*app.window(), editorArguments);
        return status != 0 ? status : QApplication::exec();
    }
    if (toolID == QLatin1String("signature-pad-demo")) {
        const int status = openSignaturePadDemo(*app.window());
        return status != 0 ? status : QApplication::exec();
    }
    if (smartErase) {
        const int status = openSmartEraseDemo(*app.window(), editorArguments);
        return status != 0 ? status : QApplication::exec();
    }

    // The task center with a portrait batch: photos named "fail…" fail without a face, "hold…"
    // waits and is cancelled, the others come out ready.
    if (toolID == QLatin1String("mac-task-center") && !files.isEmpty())
        QTimer::singleShot(0, &app, [&app, files] { runPortraitBatch(app.history(), files); });

    QTimer::singleShot(0, &app, [toolID, files] {
        // Videos go to the slimming batch, as the application routes them.
        if (toolID == QLatin1String("video-slimming"))
            MacTaskCoordinator::shared().video().enqueue(files);
        else if (!files.isEmpty())
            MacFileImportInbox::shared().enqueue(files, toolID);
        // "home" stays on the home screen.
        if (toolID != QLatin1String("home"))
            NotificationCenter::defaultCenter().post(NotificationCenter::openTool, toolID);
    });

    // Steps run in order; each polls until its widget is ready.
    qsizetype next = 0;
    QElapsedTimer stepClock;
    stepClock.start();
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (next >= steps.size()) {
            poll.stop();
            std::fprintf(stderr, "tool_screen_demo: all steps done\n");
            return;
        }
        const Step &step = steps.at(next);
        if (step.kind == Step::trigger) {
            if (QAction *action = findAction(step.name)) {
                action->trigger();
                ++next;
                stepClock.restart();
                return;
            }
        } else if (QWidget *widget = findReady(step.name)) {
            if (!perform(step, widget)) {
                std::fprintf(stderr, "tool_screen_demo: cannot work %s\n", qPrintable(step.name));
                QCoreApplication::exit(1);
                return;
            }
            ++next;
            stepClock.restart();
        } else if (stepClock.elapsed() > 60000) {
            std::fprintf(stderr, "tool_screen_demo: %s never became ready\n", qPrintable(step.name));
            QCoreApplication::exit(1);
        }
    });
    poll.start();
    return QApplication::exec();
}
