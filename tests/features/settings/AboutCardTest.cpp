// The about card, its update section, the changelog and the tip sheet, offscreen.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/config/AppSite.h"
#include "core/localization/AppLanguage.h"
#include "core/localization/AppLocalization.h"
#include "core/services/system/MacUpdateCheckService.h"
#include "features/settings/AboutCard.h"
#include "features/settings/AppSettingsView.h"
#include "features/settings/ChangelogView.h"
#include "features/settings/MacSponsorSheetView.h"
#include "platform/settings/Settings.h"
#include "platform/threading/ManualClock.h"
#include "shared/AppTheme.h"
#include "support/LoopbackTlsServer.h"
#include "support/TestEnvironment.h"

namespace {

using Phase = MacUpdateCheckService::Phase;

// Opens the real settings view around a service, a clock and two recorders owned by the fixture.
// Tests either put the service into a state with set() or let it fetch from a local server, then
// find widgets by object name through child(). The language is Simplified Chinese unless a test
// changes it, which is why the expected texts are Chinese.
class AboutCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    }
    void TearDown() override
    {
        // The view goes first: it rebuilds itself when the language setting changes, and it holds
        // pointers to the service and clock and callbacks into this fixture. Removing the settings
        // afterwards keeps them from reaching later tests.
        view.reset();
        for (const char *key : {"app.language", "app.feedback.address", "app.site.filing-number"})
            Settings::standard().remove(QLatin1String(key));
        for (const QString &key :
            {AppSite::downloadHostKey, AppSite::updateManifestHostKey, MacUpdateCheckService::lastCheckKey})
            Settings::standard().remove(key);
    }

    // Links and mail drafts are recorded in lists instead of leaving the process. Settings that a
    // test wants in the first build of the view have to be stored before this call. The assertion
    // at the end returns from open() alone, so a failure there marks the test as failed but does
    // not stop its body.
    void open(AppVersionInfo version = {QStringLiteral("2.3.0"), QStringLiteral("45")})
    {
        AppSettingsView::Services services;
        services.sendHelperCommand = [](const QString &) {};
        services.updates = &updates;
        services.version = version;
        services.openUrl = [this](const QUrl &url) { opened.append(url); };
        services.openMail = [this](const QString &mailto) { mails.append(mailto); };
        services.clock = &clock;
        view = std::make_unique<AppSettingsView>(std::move(services), nullptr);
        view->resize(900, 800);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // The shown widget of that name (replaced sections linger hidden until deleted).
    template <typename T = QWidget> T *child(const char *name) const
    {
        T *found = nullptr;
        for (T *widget : view->findChildren<T *>(QLatin1String(name))) {
            if (!found || !widget->isHidden())
                found = widget;
        }
        return found;
    }
    QString labelText(const char *name) const
    {
        auto *label = child<QLabel>(name);
        // A missing label yields a text that fails the comparison instead of a null dereference.
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Puts a state straight into the service, with no network involved. The manifest is filled in
    // for all phases, including those where nothing has been announced, which the failure test
    // depends on. Widget pointers obtained before this call may be dangling after it, so look them
    // up again.
    void set(Phase phase, const QString &text = {},
        const QString &url = QStringLiteral("https://download.tandrel.app/x.tar.gz"))
    {
        MacUpdateCheckService::State state;
        state.phase = phase;
        state.manifest = {QStringLiteral("2.3.0"), 45, url, std::nullopt, {}, std::nullopt};
        state.text = text;
        // Progress and byte counts disagree on purpose of the check: 0.125 is shown as 13%, while
        // 1572864 of 2097152 bytes is 1.5 of 2.0 MB, or 75%. The expected text "13% · 1.5 MB / 2.0
        // MB" thus shows that the percentage comes from progress.
        state.progress = 0.125;
        state.receivedBytes = 1572864;
        state.totalBytes = 2097152;
        updates.setState(state);
        // New sections are shown, and the replaced ones deleted, from the event loop.
        QCoreApplication::processEvents();
        // processEvents() does not carry out deferred deletions when called outside a running
        // event loop, so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Declared before the view, which keeps pointers to both the service and the clock.
    MacUpdateCheckService updates;
    ManualClock clock;
    std::unique_ptr<AppSettingsView> view;
    QList<QUrl> opened;
    QStringList mails;
};

} // namespace

TEST_F(AboutCardTest, VersionLineFallsBackWhenTheBuildHasNone)
{
    EXPECT_EQ(AboutCard::versionText({}),
        AppLocalization::format(
            QStringLiteral("settings.version.format"), {QStringLiteral("1.0"), QStringLiteral("1")}));
    // The braces pass a version with empty fields; they do not select the default argument of
    // open().
    open({});
    EXPECT_EQ(labelText("settings.version"), QStringLiteral("版本 1.0 (1)"));
}

// A toast lasts 2500 ms, and its timer clears the message only if the text is still the one it was
// started for. Shown at 0 and 1000, the first timer fires at 2500 and finds "second", which stays
// until 3500. Two equal texts cannot be told apart, so the repeated "same" disappears 1500 ms
// after its second showing.
TEST_F(AboutCardTest, ToastsClearOnlyTheirOwnMessage)
{
    open();
    view->state().showToast(QStringLiteral("first"));
    clock.advance(1000);
    view->state().showToast(QStringLiteral("second"));
    EXPECT_EQ(view->state().toastMessage(), QStringLiteral("second"));
    clock.advance(1500);
    EXPECT_EQ(view->state().toastMessage(), QStringLiteral("second")) << "the first timer leaves the newer message";
    clock.advance(999);
    EXPECT_EQ(view->state().toastMessage(), QStringLiteral("second"));
    clock.advance(1);
    EXPECT_TRUE(view->state().toastMessage().isEmpty());

    view->state().showToast(QStringLiteral("same"));
    clock.advance(1000);
    view->state().showToast(QStringLiteral("same"));
    clock.advance(1500);
    EXPECT_TRUE(view->state().toastMessage().isEmpty()) << "an equal message is cleared by the first timer";
}

TEST_F(AboutCardTest, FeedbackCopiesTheAddressOpensTheDraftAndConfirms)
{
    Settings::standard().setValue(QStringLiteral("app.feedback.address"), QStringLiteral("hello@example.org"));
    open();
    // A known old value makes sure that the address found later was put there by the click.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    QTest::mouseClick(child<QPushButton>("settings.feedback"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello@example.org"));
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails.first().startsWith(QStringLiteral("mailto:hello@example.org?subject=")));
    // The version goes into the draft percent-encoded: the space becomes %20 while the parentheses
    // stay as they are.
    EXPECT_TRUE(mails.first().contains(QStringLiteral("2.3.0%20(45)")));
    EXPECT_EQ(view->state().toastMessage(), QStringLiteral("已复制邮箱地址：hello@example.org"));
}

TEST_F(AboutCardTest, LinksCarryTheSiteAndTheFilingRowNeedsANumber)
{
    open();
    auto *downloads = child<QPushButton>("settings.downloads");
    EXPECT_EQ(downloads->text(), AppSite::siteHost() + QStringLiteral("/download"));
    QTest::mouseClick(child<QPushButton>("settings.website"), Qt::LeftButton);
    QTest::mouseClick(downloads, Qt::LeftButton);
    // List equality also fixes the order, website first, and rules out extra links.
    EXPECT_EQ(opened, (QList<QUrl> {AppSite::baseURL(), AppSite::downloadURL()}));
    EXPECT_EQ(child("settings.icp"), nullptr);
    // The filing number is stored between two views, so the row is checked on a newly built card.
    view.reset();
    Settings::standard().setValue(QStringLiteral("app.site.filing-number"), QStringLiteral("ICP 123"));
    open();
    EXPECT_EQ(child<QPushButton>("settings.icp")->text(), QStringLiteral("ICP 123"));
}

// The phases run through one open view, so each row also tests the change from the phase before
// it. Checking, downloading, verifying and installing disable the check button, and the detail
// area is hidden just for idle and checking. A null name means the row expects no particular
// label.
TEST_F(AboutCardTest, TheUpdateSectionFollowsTheServiceState)
{
    open();
    const struct
    {
        Phase phase;
        QString text;
        bool checkEnabled;
        const char *shown;
        QString shownText;
    } cases[] = {
        {Phase::idle, {}, true, nullptr, {}},
        {Phase::checking, {}, false, nullptr, {}},
        {Phase::upToDate, QStringLiteral("2.3.0 (45)"), true, "settings.update.mark", QStringLiteral("已是最新")},
        {Phase::available, {}, true, "settings.update.mark", QStringLiteral("发现 v2.3.0")},
        {Phase::downloading, {}, false, "settings.update.progress",
            QStringLiteral("正在下载 v2.3.0 (13% · 1.5 MB / 2.0 MB)")},
        {Phase::verifying, {}, false, "settings.update.note", QStringLiteral("正在校验 v2.3.0 安装包 SHA-256 完整性…")},
        {Phase::installing, QStringLiteral("<b>swap</b>"), false, "settings.update.note",
            QStringLiteral("<b>swap</b>")},
    };
    for (const auto &c : cases) {
        set(c.phase, c.text);
        // Looked up again for each row, since set() may have replaced and deleted the previous
        // button.
        auto *check = child<QPushButton>("settings.update.check");
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->isEnabled(), c.checkEnabled) << int(c.phase);
        EXPECT_EQ(child("settings.update.detail")->isHidden(), c.phase == Phase::idle || c.phase == Phase::checking);
        if (c.shown) {
            auto *label = child<QLabel>(c.shown);
            ASSERT_NE(label, nullptr) << c.shown;
            EXPECT_EQ(label->text(), c.shownText) << int(c.phase);
            // The installing row passes markup as its message; plain text format makes the tags
            // appear literally instead of being rendered.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    set(Phase::upToDate, QStringLiteral("2.3.0 (45)"));
    auto *detail = child("settings.update.detail");
    EXPECT_EQ(detail->findChild<QLabel *>()->text(), QStringLiteral("当前已是最新版本 v2.3.0 (45)"));

    set(Phase::downloading);
    // No download is running, as set() only posed the state. Cancelling still has to bring the
    // service back to available at once, so that the release can be installed later without
    // another check.
    QTest::mouseClick(child<QPushButton>("settings.update.cancel"), Qt::LeftButton);
    EXPECT_EQ(updates.state().phase, Phase::available);
    EXPECT_NE(child<QPushButton>("settings.update.install"), nullptr);
}

// Runs the whole path from the button through a TLS request to the finished section. The hosts,
// the certificates and the route all have to be in place before the click, because the request
// starts from there.
TEST_F(AboutCardTest, AnAnnouncedReleaseShowsItsNotesAsPlainTextAboveTheInstallButton)
{
    LoopbackTlsServer server;
    ASSERT_TRUE(server.isListening());
    Settings::standard().setValue(AppSite::downloadHostKey, QStringLiteral("127.0.0.1"));
    // The manifest host carries the server's port, which is known only once it listens; the
    // download host above is stored without one.
    Settings::standard().setValue(
        AppSite::updateManifestHostKey, QStringLiteral("127.0.0.1:%1").arg(server.url({}).port()));
    // Lets the service accept the loopback server's certificate, which the system's own
    // authorities would not vouch for.
    updates.setExtraCaCertificates(LoopbackTlsServer::caCertificates());
    const QString notesText = QStringLiteral("Faster <b>start</b>\nFixes the export of long pages");
    LoopbackTlsServer::Route route;
    route.body = MacReleaseManifest {QStringLiteral("9.9.9"), 999, server.url(QStringLiteral("/x.tar.gz")).toString(),
        std::nullopt, notesText, std::nullopt}
                     .encode();
    server.setRoute(QStringLiteral("/mac/latest.json"), route);
    open();
    QTest::mouseClick(child<QPushButton>("settings.update.check"), Qt::LeftButton);
    // Keeps the event loop running so that client and server can both make progress in this
    // thread; on a timeout the service's message is printed.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return updates.state().phase == Phase::available; }, TestEnvironment::eventWaitMs))
        << updates.state().text.toStdString();
    // This state did not come through set(), so the new section is shown and the replaced one
    // deleted here.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto *notes = child<QLabel>("settings.update.notes");
    auto *install = child<QPushButton>("settings.update.install");
    ASSERT_NE(notes, nullptr);
    ASSERT_NE(install, nullptr);
    EXPECT_EQ(notes->text(), notesText);
    EXPECT_EQ(notes->textFormat(), Qt::PlainText);
    EXPECT_TRUE(notes->isVisible());
    // The notes contain one line break, so a height under two line spacings would cut off the
    // second line. The layout may need further events to settle, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return notes->height() >= 2 * notes->fontMetrics().lineSpacing(); }, 5000))
        << "both lines shown: " << notes->height() << " " << notes->sizeHint().height() << " "
        << notes->parentWidget()->height();
    EXPECT_TRUE(install->text().contains(QStringLiteral("v9.9.9"))) << install->text().toStdString();
    // Both positions are converted to the view's coordinates, since the two widgets need not share
    // a parent: the bottom edge of the notes must lie above the top edge of the button.
    EXPECT_LT(notes->mapTo(view.get(), QPoint(0, notes->height())).y(), install->mapTo(view.get(), QPoint(0, 0)).y());
}

// The retry button and the link depend on an earlier available phase, not on the manifest of the
// failed state. set() gives the first failure a manifest too, yet no retry appears; the second
// failure carries the default address, yet the foreign one announced before it suppresses the
// link. Announcing the default address brings the link back.
TEST_F(AboutCardTest, AFailureOffersRetryAndTheManualLinkOnlyWithATrustedAddress)
{
    open();
    set(Phase::failed, QStringLiteral("<i>no</i>"));
    EXPECT_EQ(labelText("settings.update.message"), QStringLiteral("<i>no</i>"));
    EXPECT_EQ(child("settings.update.retry"), nullptr) << "nothing announced yet";

    set(Phase::available, {}, QStringLiteral("http://elsewhere.example/x.tar.gz"));
    set(Phase::failed, QStringLiteral("broken"));
    EXPECT_NE(child("settings.update.retry"), nullptr);
    EXPECT_EQ(child("settings.update.manual"), nullptr);

    set(Phase::available);
    set(Phase::failed, QStringLiteral("broken again"));
    ASSERT_NE(child("settings.update.manual"), nullptr);
    QTest::mouseClick(child<QPushButton>("settings.update.manual"), Qt::LeftButton);
    // Exactly one address was opened, the announced one.
    EXPECT_EQ(opened, QList<QUrl> {QUrl(QStringLiteral("https://download.tandrel.app/x.tar.gz"))});
}

// The card's changelog is discarded when a language change rebuilds the settings column, so the
// later languages are tested on a changelog of its own, which stays alive and relabels itself in
// place.
TEST_F(AboutCardTest, TheChangelogIsPushedAndRelabelledAtOnce)
{
    open();
    QTest::mouseClick(child<QPushButton>("changelog.nav.entry"), Qt::LeftButton);
    ChangelogView *changelog = view->changelog();
    ASSERT_NE(changelog, nullptr);
    EXPECT_FALSE(changelog->state().entries().isEmpty()) << "the shipped notes";
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("notes.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"date":"2026-02-01","platforms":["mac","ios"],"type":"Feature","summary":"zh","en":"english"},
                   {"date":"2026-02-01","platforms":["mac"],"type":"fix","summary":"two"},
                   {"date":"2026-01-01","platforms":["mac"],"type":"","summary":"old"}])");
    // Closing writes out buffered data, so the changelog reads the complete file by name.
    file.close();
    changelog->state().setSource(file.fileName());
    // findChildren() would also count the day sections of the shipped notes while they wait for
    // deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto days = changelog->findChildren<QWidget *>(QStringLiteral("changelog.day"));
    // Three entries on two dates make two sections. Dividers stand between entries, so the first
    // day with two entries has one and the second day with a single entry has none.
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0]->findChildren<QWidget *>(QStringLiteral("changelog.divider")).size(), 1);
    EXPECT_EQ(days[1]->findChildren<QWidget *>(QStringLiteral("changelog.divider")).size(), 0);
    auto firstBadge = days[0]->findChild<QLabel *>(QStringLiteral("changelog.badge"));
    // The type is written "Feature" in the file, so this also covers a capitalised value; in
    // English the same badge reads "Improved".
    EXPECT_EQ(firstBadge->property("badgeColour").value<QColor>(), AppTheme::teal());
    EXPECT_EQ(days[0]->findChild<QLabel *>(QStringLiteral("changelog.text"))->text(), QStringLiteral("zh"));

    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The settings column rebuilt itself and the pushed screen with it.
    EXPECT_EQ(view->changelog(), nullptr);
    ChangelogView standalone;
    standalone.state().setSource(file.fileName());
    EXPECT_EQ(standalone.findChild<QLabel *>(QStringLiteral("changelog.text"))->text(), QStringLiteral("english"));
    EXPECT_EQ(standalone.findChild<QLabel *>(QStringLiteral("changelog.badge"))->text(), QStringLiteral("Improved"));
    // German has no notes of its own: the English ones, never the Chinese.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("de"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(standalone.findChild<QLabel *>(QStringLiteral("changelog.text"))->text(), QStringLiteral("english"));
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(standalone.findChild<QLabel *>(QStringLiteral("changelog.text"))->text(), QStringLiteral("zh"));

    // A source that cannot be read leaves the empty notice in place of the earlier entries.
    standalone.state().setSource(QStringLiteral("/nonexistent.json"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(standalone.findChild<QWidget *>(QStringLiteral("changelog.empty")), nullptr);
}

TEST_F(AboutCardTest, TheSettingsUnderTheChangelogAreNotReportedUntilItIsPopped)
{
    open();
    view->activateWindow();
    // Keyboard focus needs an active window; without it focusWidget() at the end would not return
    // the row.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QAccessibleInterface *screen = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_NE(screen, nullptr);
    // The settings page among the screen's shown accessible children.
    const auto settingsReported = [&] {
        for (int i = 0; i < screen->childCount(); ++i) {
            QAccessibleInterface *page = screen->child(i);
            if (page && page->object() && page->object()->objectName() == QLatin1String("settings.scroll"))
                return !page->state().invisible;
        }
        return false;
    };
    ASSERT_TRUE(settingsReported());

    QWidget *entry = child("changelog.nav.entry");
    ASSERT_NE(entry, nullptr);
    // The row is focused and pressed by keyboard, so there is a definite widget for the focus to
    // return to.
    entry->setFocus(Qt::TabFocusReason);
    QTest::keyClick(entry, Qt::Key_Space);
    ASSERT_NE(view->changelog(), nullptr);
    EXPECT_FALSE(settingsReported()) << "covered by the changelog";
    QAccessibleInterface *entryInterface = QAccessible::queryAccessibleInterface(entry);
    ASSERT_NE(entryInterface, nullptr);
    // The state has to reach the row inside the covered page, not just the page itself.
    EXPECT_TRUE(entryInterface->state().invisible);

    QTest::keyClick(child<QPushButton>("changelog.back"), Qt::Key_Space);
    EXPECT_EQ(view->changelog(), nullptr);
    EXPECT_TRUE(settingsReported()) << "back when the changelog is popped";
    EXPECT_FALSE(entryInterface->state().invisible);
    // Compares the pointer, so the row must survive push and pop; a rebuilt settings page would
    // fail here.
    EXPECT_EQ(QApplication::focusWidget(), entry) << "the focus is back on the row that opened it";
}

TEST_F(AboutCardTest, TheTipSheetIsLightClosesEitherWayAndOpensAgain)
{
    QWidget parent;
    // The parent is dark so that colours taken from it instead of the light theme would show up in
    // the comparisons below.
    QPalette dark = parent.palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    parent.setPalette(dark);
    for (const char *close : {"sponsor.close-icon", "sponsor.close"}) {
        // The guarded pointer turns null when the sheet is destroyed, so the wait at the end of
        // the loop requires deletion, not mere hiding. The second round then presents a new sheet
        // on the same parent.
        QPointer<MacSponsorSheetView> sheet = MacSponsorSheetView::present(&parent);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.data()));
        EXPECT_EQ(sheet->width(), 420);
        EXPECT_EQ(sheet->palette().color(QPalette::Window), AppTheme::canvas());
        EXPECT_EQ(sheet->palette().color(QPalette::WindowText), AppTheme::lightPalette().color(QPalette::WindowText));
        EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("sponsor.lines"))->text().count(QLatin1Char('\n')), 1);
        auto *button = sheet->findChild<QAbstractButton *>(QLatin1String(close));
        ASSERT_NE(button, nullptr);
        // One of the two is enough: a button showing just an icon needs an accessible name, one
        // with text does not.
        EXPECT_FALSE(button->accessibleName().isEmpty() && button->text().isEmpty());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }, 5000)) << close;
    }
}

TEST_F(AboutCardTest, EveryTextOfTheTipSheetIsShownWholeInEveryLanguage)
{
    for (AppLanguage language : AppLanguages::allCases()) {
        // Not a language of its own, but a reference to the one the system uses.
        if (language == AppLanguage::system)
            continue;
        const QString code = AppLanguages::rawValue(language);
        Settings::standard().setValue(AppLocalization::languageSettingKey, code);
        // Built after the language is stored and destroyed at the end of the round, so no texts
        // carry over from the previous language.
        MacSponsorSheetView sheet;
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        for (const QLabel *label : sheet.findChildren<QLabel *>()) {
            if (label->text().isEmpty() || !label->isVisible())
                continue;
            const QRect room = label->contentsRect();
            // Measures the text with the label's own font, alignment and wrapping. Wrapped text
            // grows in height within the given width, unwrapped text grows in width, so a cut-off
            // shows in one of the two comparisons.
            const QRect needed = label->fontMetrics().boundingRect(
                room, int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0), label->text());
            EXPECT_LE(needed.width(), room.width()) << code.toStdString() << ": " << label->text().toStdString();
            EXPECT_LE(needed.height(), room.height()) << code.toStdString() << ": " << label->text().toStdString();
        }
        // The scan caption stays below the 220-point code drawn 16 points from the card's top.
        const auto *card = sheet.findChild<QWidget *>(QStringLiteral("sponsor.qr"));
        const auto *caption = sheet.findChild<QLabel *>(QStringLiteral("sponsor.scan"));
        ASSERT_TRUE(card && caption);
        // In the card's coordinates the code ends at 16 + 220 = 236. The caption has to start
        // there or lower and still end inside the card.
        EXPECT_GE(caption->mapTo(card, QPoint(0, 0)).y(), 16 + 220) << code.toStdString();
        EXPECT_LE(caption->mapTo(card, QPoint(0, caption->height())).y(), card->height()) << code.toStdString();
    }
}
