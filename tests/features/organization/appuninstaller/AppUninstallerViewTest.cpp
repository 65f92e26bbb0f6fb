// The uninstaller screen's widgets over a service stand-in, and the icon tile on real files.
#include <QLineEdit>
#include <QToolButton>
#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "support/SpokenNames.h"
#include "core/localization/AppLocalization.h"
#include "features/organization/appuninstaller/AppIconThumbnailView.h"
#include "features/organization/appuninstaller/MacAppUninstallerView.h"
#include "platform/ui/PromptDialogs.h"
#include "support/EventWait.h"

namespace {

using Model = AppUninstallerViewModel;

// The same `name` fills the first two arguments and the desktop file path, so one string finds the
// app by card and by path: "Bare" gives /apps/Bare.desktop, the path one test lists as running.
InstalledAppItem appUninstallerViewApp(const QString &name, qint64 size, int leftovers, bool system = false)
{
    QList<AppResidualItem> residuals;
    // Each leftover has its index in its path, so "Alpha" with two leftovers gets
    // /h/.cache/Alpha-0 and /h/.cache/Alpha-1. They share the app's name and count 10 bytes each.
    for (int i = 0; i < leftovers; ++i)
        residuals << AppResidualItem(
            QStringLiteral("/h/.cache/%1-%2").arg(name).arg(i), name, 10, AppResidualType::caches, true);
    return InstalledAppItem(name, name, QStringLiteral("2.0"), std::nullopt,
        QStringLiteral("/apps/") + name + QStringLiteral(".desktop"), std::nullopt, {}, size, residuals, system);
}

// A real view over a backend made of lambdas. The lambdas capture `this` and read the fields when
// they are called, so a test may change `running` or `result` after construction. For the same
// reason the object must stay where it was built: moved elsewhere, its lambdas would still point
// at the old place.
struct UninstallerScreen
{
    // Each scan answers with this list. Nothing here takes an uninstalled app out of it, so a card
    // that leaves after an uninstall does not leave because a scan stopped finding the app.
    QList<InstalledAppItem> scanned;
    MacAppUninstallerService::RunningApps running;
    // Empty makes an uninstall answer with no result and the text "failed". The text is passed
    // along with a filled result too.
    std::optional<UninstallResult> result;
    // Set: an uninstall waits until the test calls `pending`.
    bool holdUninstall = false;
    // Empty until a held uninstall reaches the backend, so testing it as a bool tells whether the
    // request has arrived.
    Model::Backend::UninstallDone pending;
    // Declared last so that it is destroyed first: members go in reverse order, and the view's
    // backend reads the fields above.
    std::unique_ptr<MacAppUninstallerView> view;

    explicit UninstallerScreen(const QList<InstalledAppItem> &apps)
        : scanned(apps)
    {
        Model::Backend backend;
        backend.runningApps = [this] { return running; };
        // Answers from the event loop, after the call has returned, as a real scan would. With
        // `receiver` as the timer's context, the answer is dropped if the receiver is gone by
        // then.
        backend.scan = [this](QObject *receiver, Model::Backend::ScanProgress, Model::Backend::ScanDone done) {
            const auto list = scanned;
            QTimer::singleShot(0, receiver, [done, list] { done(list); });
        };
        backend.uninstall = [this](const InstalledAppItem &, const QSet<QString> &, QObject *receiver,
                                Model::Backend::Progress, Model::Backend::UninstallDone done) {
            // The held path keeps `done` without its receiver, so nothing drops a late call: a
            // test has to call `pending` while the view still lives.
            if (holdUninstall) {
                pending = done;
                return;
            }
            // Copied when the uninstall starts, so `result` has to be set before the button is
            // clicked; a later change reaches only the next run.
            const auto outcome = result;
            QTimer::singleShot(0, receiver, [done, outcome] { done(outcome, QStringLiteral("failed")); });
        };
        view = std::make_unique<MacAppUninstallerView>(backend);
        view->resize(820, 900);
        view->show();
        // The fixture starts no load itself, it waits for the view's own. Tests can therefore look
        // up cards as soon as the constructor returns.
        assertEventually([this] { return !view->model().isLoading; });
    }
    QList<QWidget *> cards() const { return view->findChildren<QWidget *>(QStringLiteral("appCard")); }
    // Takes the first card whose app id contains `name`, or null if there is none. App names
    // within one test must not contain one another, or the wrong card may be found.
    QWidget *card(const QString &name) const
    {
        for (QWidget *c : cards())
            if (c->property("appID").toString().contains(name))
                return c;
        return nullptr;
    }
};

TEST(AppUninstallerView, CardsShowBadgesSwitchesAndPanels)
{
    InstalledAppItem system = appUninstallerViewApp(QStringLiteral("Sys"), 300, 1, true);
    system.bundleId = QStringLiteral("org.sys");
    UninstallerScreen screen({system, appUninstallerViewApp(QStringLiteral("Alpha"), 200, 2),
        appUninstallerViewApp(QStringLiteral("Bare"), 100, 0)});
    // Sys runs as well, matched by its bundle id, yet its card is expected to show only the system
    // badge: for a system app neither the running badge nor the uninstall button appears.
    screen.running.bundleIds = {QStringLiteral("org.sys")};
    screen.running.paths = {QStringLiteral("/apps/Bare.desktop")}; // running by its path alone
    // The first load ran in the constructor, when nothing was running, so the cards need a second
    // one to pick up the running apps.
    screen.view->model().loadInstalledApps();
    assertEventually([&] { return !screen.view->model().isLoading; });
    ASSERT_EQ(screen.cards().size(), 3);
    QWidget *sys = screen.card(QStringLiteral("Sys"));
    EXPECT_TRUE(sys->findChild<QLabel *>(QStringLiteral("systemBadge")));
    EXPECT_FALSE(sys->findChild<QLabel *>(QStringLiteral("runningBadge")));
    EXPECT_FALSE(sys->findChild<QPushButton *>(QStringLiteral("uninstallButton")));
    QWidget *bare = screen.card(QStringLiteral("Bare"));
    EXPECT_TRUE(bare->findChild<QLabel *>(QStringLiteral("runningBadge")));
    // Without leftovers there is nothing to open or to sum up, so both the switch and the summary
    // are absent.
    EXPECT_FALSE(bare->findChild<QPushButton *>(QStringLiteral("detailsSwitch")));
    EXPECT_FALSE(bare->findChild<QLabel *>(QStringLiteral("residualsSummary")));

    screen.card(QStringLiteral("Alpha"))->findChild<QPushButton *>(QStringLiteral("detailsSwitch"))->click();
    EXPECT_TRUE(screen.card(QStringLiteral("Alpha"))->findChild<QWidget *>(QStringLiteral("residualsPanel")));
    // Opening one panel closes the other. The cards are looked up again after each click rather
    // than kept in a pointer, since a click may rebuild them.
    screen.card(QStringLiteral("Sys"))->findChild<QPushButton *>(QStringLiteral("detailsSwitch"))->click();
    EXPECT_FALSE(screen.card(QStringLiteral("Alpha"))->findChild<QWidget *>(QStringLiteral("residualsPanel")));
    QWidget *panel = screen.card(QStringLiteral("Sys"))->findChild<QWidget *>(QStringLiteral("residualsPanel"));
    ASSERT_TRUE(panel);
    // Sys has a single leftover, so unticking it must leave the selection empty.
    panel->findChild<QPushButton *>(QStringLiteral("residualCheck"))->click();
    EXPECT_TRUE(screen.view->model().effectiveSelection(system).isEmpty());
}

// The accessible interfaces under `root` whose widgets are named `objectName`.
QList<QAccessibleInterface *> uninstallerAccessibleNodes(QWidget *root, const QString &objectName)
{
    QList<QAccessibleInterface *> found;
    // A std::function, because a lambda needs a name it can call itself by. Nodes are taken before
    // their children and children in index order, so the result follows the order of the
    // accessible tree, which the test of the leftover names relies on.
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        if (!node)
            return;
        // An interface need not have a QObject behind it, so that is checked before the name is
        // read.
        if (node->object() && node->object()->objectName() == objectName)
            found << node;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(root));
    return found;
}

TEST(AppUninstallerView, EachLeftoverCheckIsNamedByItsPathAndTicksForAScreenReader)
{
    InstalledAppItem alpha = appUninstallerViewApp(QStringLiteral("Alpha"), 200, 0);
    // Both leftovers are named org.alpha, so a check labelled by name alone would sound the same
    // twice. Only the paths tell the cache from the settings.
    alpha.residuals = {AppResidualItem(QStringLiteral("/h/.cache/org.alpha"), QStringLiteral("org.alpha"), 10,
                           AppResidualType::caches, true),
        AppResidualItem(QStringLiteral("/h/.config/org.alpha"), QStringLiteral("org.alpha"), 10,
            AppResidualType::preferences, true)};
    UninstallerScreen screen({alpha});
    screen.card(QStringLiteral("Alpha"))->findChild<QPushButton *>(QStringLiteral("detailsSwitch"))->click();
    QStringList names;
    for (QAccessibleInterface *check : uninstallerAccessibleNodes(screen.view.get(), QStringLiteral("residualCheck"))) {
        EXPECT_EQ(check->role(), QAccessible::CheckBox);
        names << check->text(QAccessible::Name);
    }
    EXPECT_EQ(names, QStringList({alpha.residuals[0].url, alpha.residuals[1].url}));

    const QList<QAccessibleInterface *> checks
        = uninstallerAccessibleNodes(screen.view.get(), QStringLiteral("residualCheck"));
    ASSERT_EQ(checks.size(), 2);
    ASSERT_TRUE(checks[1]->actionInterface());
    // Toggles through the accessible action, the way a screen reader does, not through a mouse
    // click. Unticking the second leftover must reach the model and leave only the first one's id.
    checks[1]->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(screen.view->model().effectiveSelection(alpha), QSet<QString>({alpha.residuals[0].id}));
}

TEST(AppUninstallerView, ACardsButtonsNameTheirAppAndTheSearchFieldIsNamed)
{
    InstalledAppItem alpha = appUninstallerViewApp(QStringLiteral("Alpha"), 200, 0);
    alpha.residuals = {AppResidualItem(
        QStringLiteral("/h/.cache/org.alpha"), QStringLiteral("org.alpha"), 10, AppResidualType::caches, true)};
    UninstallerScreen screen({alpha, appUninstallerViewApp(QStringLiteral("Beta"), 100, 0)});
    for (const QString &app : {QStringLiteral("Alpha"), QStringLiteral("Beta")}) {
        auto *uninstall = screen.card(app)->findChild<QPushButton *>(QStringLiteral("uninstallButton"));
        ASSERT_NE(uninstall, nullptr);
        // The buttons of all cards carry the same kind of text, so the spoken name adds the app:
        // the button's text and "Alpha" are joined by the shared label and value format.
        EXPECT_EQ(SpokenNames::name(uninstall),
            AppLocalization::format(QStringLiteral("common.label-value.format"), {uninstall->text(), app}));
    }
    // Only Alpha was given a leftover, so only its card has this switch.
    auto *details = screen.card(QStringLiteral("Alpha"))->findChild<QPushButton *>(QStringLiteral("detailsSwitch"));
    EXPECT_EQ(SpokenNames::name(details),
        AppLocalization::format(QStringLiteral("common.label-value.format"),
            {AppLocalization::string(QStringLiteral("app-uninstaller.view-residuals")), QStringLiteral("Alpha")}));
    auto *search = screen.view->findChild<QLineEdit *>(QStringLiteral("uninstallerSearch"));
    EXPECT_EQ(SpokenNames::name(search), search->placeholderText());
    search->setText(QStringLiteral("zzz"));
    // The clear button Qt puts in the field once it holds a text.
    QStringList names;
    for (QToolButton *button : search->findChildren<QToolButton *>())
        names << SpokenNames::name(button);
    EXPECT_TRUE(names.contains(AppLocalization::string(QStringLiteral("common.clear"))))
        << names.join(QLatin1Char('|')).toStdString();
}

TEST(AppUninstallerView, TheProgressOverlayShowsTheAppsTileInItsFrame)
{
    QTemporaryDir folder;
    const QString icon = folder.filePath(QStringLiteral("icon.png"));
    QImage picture(64, 64, QImage::Format_ARGB32);
    // One solid colour, so any pixel read later shows whether the tile holds this picture.
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(icon));
    // The first letter lies outside the Basic Multilingual Plane and takes two QChars. A tile
    // letter cut after one QChar would be half a character.
    InstalledAppItem app = appUninstallerViewApp(QStringLiteral("\U0001D49Clpha"), 200, 1);
    app.iconURL = icon;
    UninstallerScreen screen({app});
    // Keeps the uninstall unfinished so that the overlay stays up while it is inspected; the
    // normal path would answer on the next turn of the event loop.
    screen.holdUninstall = true;
    // Queued before the click, because the click itself asks for the confirmation.
    PromptDialogs::queueConfirmAnswer(true);
    screen.cards().first()->findChild<QPushButton *>(QStringLiteral("uninstallButton"))->click();
    assertEventually([&] { return bool(screen.pending); });

    QWidget *frame = screen.view->findChild<QWidget *>(QStringLiteral("uninstallOverlayIcon"));
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isVisibleTo(screen.view.get()));
    EXPECT_EQ(frame->size(), QSize(52, 52));
    auto *tile = frame->findChild<AppIconThumbnailView *>();
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->fallbackText(), QStringLiteral("\U0001D49C"));
    // Centred in the 52 pixel frame: (52 - 44) / 2 leaves 4 on each side.
    EXPECT_EQ(tile->geometry(), QRect(4, 4, 44, 44));
    // The icon is decoded after the view is built, so the picture arrives later than the frame and
    // the letter.
    assertEventually([&] { return !tile->image().isNull(); });
    EXPECT_EQ(tile->image().pixelColor(10, 10), QColor(Qt::blue));

    // Ends the held run as a failure. The model still has to publish a result for it, which is
    // what the wait checks.
    screen.pending(std::nullopt, QStringLiteral("failed"));
    assertEventually([&] { return screen.view->model().uninstallResult.has_value(); });
}

TEST(AppUninstallerView, EmptyScanAndEmptySearchLookTheSame)
{
    UninstallerScreen empty({});
    UninstallerScreen searched({appUninstallerViewApp(QStringLiteral("Alpha"), 1, 0)});
    searched.view->findChild<QLineEdit *>(QStringLiteral("uninstallerSearch"))->setText(QStringLiteral("zzz"));
    // Pointers, because the fixture owns its view through a unique_ptr and cannot be copied into
    // the list.
    for (UninstallerScreen *screen : {&empty, &searched}) {
        EXPECT_TRUE(screen->cards().isEmpty());
        EXPECT_TRUE(screen->view->findChild<QWidget *>(QStringLiteral("uninstallerSearch"))->isVisible());
    }
}

TEST(AppUninstallerView, ConfirmedUninstallShowsTheResultUntilTheDimLayerIsClicked)
{
    const InstalledAppItem alpha = appUninstallerViewApp(QStringLiteral("Alpha"), 200, 2);
    UninstallerScreen screen({alpha});
    UninstallResult kept;
    kept.appName = alpha.name;
    kept.appURL = alpha.appURL;
    // The same leftover is listed as failed and as changed, so the card must show both lines at
    // once.
    kept.failedResiduals = {alpha.residuals[0]};
    kept.changedResiduals = {alpha.residuals[0]};
    kept.errorMessage = QStringLiteral("busy");
    screen.result = kept;
    PromptDialogs::queueConfirmAnswer(true);
    screen.card(QStringLiteral("Alpha"))->findChild<QPushButton *>(QStringLiteral("uninstallButton"))->click();
    assertEventually([&] { return screen.view->model().uninstallResult.has_value(); });
    const auto confirmation = PromptDialogs::lastAnsweredConfirmation();
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->confirm, AppLocalization::string(QStringLiteral("app-uninstaller.move-to-trash-action")));
    QWidget *layer = screen.view->findChild<QWidget *>(QStringLiteral("uninstallResultLayer"));
    ASSERT_TRUE(layer);
    QWidget *card = layer->findChild<QWidget *>(QStringLiteral("uninstallResultCard"));
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("resultTitle"))->text(),
        AppLocalization::string(QStringLiteral("app-uninstaller.partial-title")));
    EXPECT_TRUE(card->findChild<QLabel *>(QStringLiteral("partialMark")));
    EXPECT_TRUE(card->findChild<QLabel *>(QStringLiteral("freedLine")));
    EXPECT_TRUE(card->findChild<QLabel *>(QStringLiteral("failedLine")));
    // The leftovers left alone because they changed since the scan are named.
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("changedLine"))->text(),
        AppLocalization::format(QStringLiteral("app-uninstaller.residuals-changed"), {alpha.residuals[0].name}));
    EXPECT_FALSE(card->findChild<QLabel *>(QStringLiteral("clearedLine")));
    EXPECT_EQ(card->findChild<QPushButton *>(QStringLiteral("locateButton"))->text(),
        AppLocalization::string(QStringLiteral("app-uninstaller.locate-app")));
    // The order matters: the click inside the card must leave the result alone, and the click on
    // the layer outside it then clears it. The other way round there would be no result left to
    // protect.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(screen.view->model().uninstallResult);
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(screen.view->model().uninstallResult);

    // Gone with every leftover: the complete title, no locate button, and the card leaves.
    UninstallResult gone = kept;
    gone.mainAppDeleted = true;
    gone.failedResiduals.clear();
    gone.changedResiduals.clear();
    gone.errorMessage.reset();
    gone.deletedResiduals = alpha.residuals;
    screen.result = gone;
    // The second run asks for confirmation again and needs an answer of its own.
    PromptDialogs::queueConfirmAnswer(true);
    screen.card(QStringLiteral("Alpha"))->findChild<QPushButton *>(QStringLiteral("uninstallButton"))->click();
    // The closed modal fades out and goes.
    assertEventually([&] {
        // Counting the cards matters as much as the result: while the first card is still fading,
        // findChild below could return that one, with its partial mark.
        return screen.view->model().uninstallResult.has_value()
            && screen.view->findChildren<QWidget *>(QStringLiteral("uninstallResultCard")).size() == 1;
    });
    QWidget *done = screen.view->findChild<QWidget *>(QStringLiteral("uninstallResultCard"));
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->findChild<QLabel *>(QStringLiteral("completeMark")));
    EXPECT_TRUE(done->findChild<QLabel *>(QStringLiteral("clearedLine")));
    EXPECT_FALSE(done->findChild<QLabel *>(QStringLiteral("changedLine")));
    EXPECT_FALSE(done->findChild<QPushButton *>(QStringLiteral("locateButton")));
    // The scan list still holds Alpha, so the card is gone because of the uninstall result.
    EXPECT_TRUE(screen.cards().isEmpty());
    done->findChild<QPushButton *>(QStringLiteral("doneButton"))->click();
    EXPECT_FALSE(screen.view->model().uninstallResult);
}

// Writes a solid red square; the suffix of `path` decides the file format. Returns `path` so the
// call can stand inside an expression.
QString writeImage(const QString &path, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.save(path);
    return path;
}

// The letter is what a reader sees as one character, however many code points it takes: the flag
// is two code points and four QChars, and all four must be kept. An empty name gives an empty
// letter.
TEST(AppIconThumbnailView, TheTileLetterIsTheWholeFirstCharacter)
{
    const struct
    {
        // The literals hold UTF-8 bytes, so they are converted with fromUtf8; reading them as
        // Latin-1 would turn one character into several.
        const char *name;
        const char *letter;
    } cases[] = {
        {"Alpha", "A"},
        {"", ""},
        {"\U0001D49Clpha", "\U0001D49C"},                       // a letter outside the Basic Multilingual Plane
        {"\U0001F600 Smile", "\U0001F600"},                     // an emoji
        {"\U0001F44D\U0001F3FD Up", "\U0001F44D\U0001F3FD"},    // with its skin tone
        {"\U0001F1EB\U0001F1F7 Radio", "\U0001F1EB\U0001F1F7"}, // a flag
        {"e\u0301tude", "e\u0301"},                             // a combining accent
        {"\u5FAE\u4FE1", "\u5FAE"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppIconThumbnailView::tileLetter(QString::fromUtf8(c.name)), QString::fromUtf8(c.letter)) << c.name;
}

TEST(AppIconThumbnailView, DecodesSmallOrKeepsTheTile)
{
    QTemporaryDir folder;
    const QString big = writeImage(folder.filePath(QStringLiteral("big.png")), 1024);
    const QString broken = folder.filePath(QStringLiteral("broken.png"));
    // Plain text under a .png name: the file exists and opens, but its content cannot be decoded.
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();

    AppIconThumbnailView none(std::nullopt, QStringLiteral("Q"));
    EXPECT_TRUE(none.image().isNull());
    EXPECT_EQ(none.fallbackText(), QStringLiteral("Q"));

    const QImage decoded = AppIconThumbnailView::decode(big);
    // The limit applies to the longer side, so neither side may exceed it.
    EXPECT_LE(std::max(decoded.width(), decoded.height()), AppIconThumbnailView::decodeLimit);
    EXPECT_FALSE(decoded.isNull());

    AppIconThumbnailView view(big, QStringLiteral("A"));
    assertEventually([&] { return !view.image().isNull(); });
    view.setIconURL(broken);
    EXPECT_TRUE(view.image().isNull()); // the tile until the new icon arrives
    // Results are matched by path, because a decode can finish after the view has moved on to
    // another icon.
    view.applyDecoded(big, decoded);    // a stale result for the old path
    EXPECT_TRUE(view.image().isNull());
    QCoreApplication::processEvents();
    QTest::qWait(0);
    // A null image for the current path is a failed decode, and the tile must stay. The event loop
    // ran just before, to give the view's own decode of this file a chance to report first.
    view.applyDecoded(broken, QImage());
    EXPECT_TRUE(view.image().isNull());
}

} // namespace
