// The tool screen kit's widgets on the offscreen platform: the wait overlay, the error view,
// the import feedback banner, the buttons, the header and the artwork sheets.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/analytics/UsageAnalyticsService.h"
#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "core/services/files/ToolInputHandoff.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/ui/SystemSymbols.h"
#include "platform/settings/Settings.h"
#include "shared/components/BatchQueueRow.h"
#include "shared/components/DocumentImportActionButton.h"
#include "shared/components/DocumentImportActionLabel.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/LineLimitedLabel.h"
#include "shared/components/WrappingRowLayout.h"
#include "shared/components/MediaImportFeedbackBanner.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ToolArtworkView.h"
#include "shared/components/ToolAutoRefreshModifier.h"
#include "shared/components/ToolRefreshButton.h"
#include "shared/components/ToolScreenError.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitGuidance.h"
#include "shared/components/ToolWaitHost.h"
#include "shared/components/ToolNavigationStack.h"
#include "shared/components/ToolWaitOverlay.h"

namespace {

// Puts the widgets into small screens, drives them with QTest clicks and keys, and reads back
// text, visibility, focus and callback counts. Parts inside a widget are found by object name, so
// those names belong to what the tests rely on. Objects given to deleteLater disappear only when
// the deferred events are delivered, which the tests do by hand before looking at what remains.
// Focus checks need a window that is shown and active, and this helper makes it so in that order.
void showActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
}

// Gives the focused widget if it is root or lies inside it, and null otherwise, also when nothing
// has the focus. Root is compared separately because isAncestorOf is false for the widget itself.
QWidget *insideFocus(QWidget *root)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == root || root->isAncestorOf(focus)) ? focus : nullptr;
}

// A screen: a text field and a button on the left, so the wait card does not cover them.
struct WaitingScreen
{
    QWidget window;
    // Must be declared before the field and the button, whose initializers use it as their parent.
    // Members are initialized in the order of declaration.
    QWidget *content = new QWidget;
    QLineEdit *field = new QLineEdit(content);
    QPushButton *button = new QPushButton(QStringLiteral("Run"), content);
    ToolWaitHost *host = nullptr;
    int buttonClicks = 0;

    WaitingScreen()
    {
        auto *row = new QHBoxLayout(content);
        row->addWidget(field);
        row->addWidget(button);
        row->addStretch(1);
        auto *column = new QVBoxLayout(&window);
        // The host wraps the content, and adding the host to the window's layout puts the whole
        // chain under window, which deletes it at the end.
        host = new ToolWaitHost(content);
        column->addWidget(host);
        // Counting here shows whether a click reached the screen underneath the overlay.
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
        window.resize(900, 640);
    }
};

} // namespace

// --- wait overlay -------------------------------------------------------------------------

TEST(ToolWait, DisablesTheContentDropsFocusAndSwallowsClicksWhileCancelFiresOncePerPress)
{
    WaitingScreen screen;
    showActive(screen.window);
    screen.field->setFocus();
    // Without this precondition the later check that the content has lost the focus could pass
    // without anything having been taken away.
    ASSERT_TRUE(screen.field->hasFocus());

    int cancels = 0;
    ToolWaitRequest request;
    request.progress = 0.3;
    request.cancelTitle = QStringLiteral("取消");
    request.cancel = [&cancels] { ++cancels; };
    // Attached before the wait begins so that it sees both changes: one signal at the start and a
    // second at the end.
    QSignalSpy waiting(screen.host, &ToolWaitHost::waitingChanged);
    screen.host->toolWaiting(true, request);

    EXPECT_TRUE(screen.host->isWaiting());
    EXPECT_FALSE(screen.content->isEnabled());
    EXPECT_EQ(insideFocus(screen.content), nullptr);
    // Searched from the window rather than the content, since the overlay lies over the content
    // and is not part of it.
    ToolWaitOverlay *overlay = screen.window.findChild<ToolWaitOverlay *>(QStringLiteral("tool-wait-overlay"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    ASSERT_EQ(waiting.count(), 1);

    // A click where the screen's button is lands on the backdrop and goes no further.
    const QPoint onButton = screen.button->mapTo(screen.host, screen.button->rect().center());
    // QTest delivers a click straight to the widget it is given, whatever lies on top. Looking up
    // the topmost child first makes the click land where a real one would.
    QWidget *hit = screen.host->childAt(onButton);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == overlay || overlay->isAncestorOf(hit));
    // The point is in the host's coordinates and has to be translated into those of the widget
    // that was hit.
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(screen.host, onButton));
    EXPECT_EQ(screen.buttonClicks, 0);

    auto *cancel = overlay->findChild<QAbstractButton *>(QStringLiteral("tool-wait-cancel"));
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(cancel->isVisible());
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_EQ(cancel->accessibleName(), AppLocalization::string(QStringLiteral("取消")));
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(overlay->isVisible()) << "only the screen ends its wait";
    // A second press has to work as well: the overlay neither disables the button nor drops the
    // action after its first use.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(cancels, 2);

    screen.host->toolWaiting(false);
    EXPECT_TRUE(screen.content->isEnabled());
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(waiting.count(), 2);
    // The same button now reacts, which shows that the earlier count of 0 came from the overlay
    // and not from a button that was never connected.
    QTest::mouseClick(screen.button, Qt::LeftButton);
    EXPECT_EQ(screen.buttonClicks, 1);
}

TEST(ToolWait, AScreenFirstShownWhileWaitingHasNoFocusAfterwards)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *outside = new QLineEdit(&window);
    layout->addWidget(outside);
    auto *host = new ToolWaitHost(new QLineEdit, &window);
    layout->addWidget(host);
    // Hidden explicitly before the window is shown, so showing the window does not bring the host
    // up with it.
    host->hide();
    showActive(window);
    outside->setFocus();
    ASSERT_TRUE(outside->hasFocus());
    // The wait begins while the host is hidden and must leave the focus alone; it takes effect
    // when the host appears.
    host->toolWaiting(true, {});
    EXPECT_TRUE(outside->hasFocus()) << "nothing happens while the screen is not shown";
    host->show();
    // The field lies outside the host, so the focus is dropped for the window as a whole and not
    // just within the covered content.
    EXPECT_FALSE(outside->hasFocus());
}

struct OverlayProgressCase
{
    // An empty value means the progress is unknown and calls for the spinner. That differs from
    // 0.0, which shows an empty bar.
    std::optional<double> progress;
    double clamped;
    // The bar counts in thousandths, so 0.456 becomes 456 and a full bar is 1000.
    int barValue;
};

class ToolWaitProgress : public ::testing::TestWithParam<OverlayProgressCase>
{
};

TEST_P(ToolWaitProgress, ShowsTheClampedValueOrASpinner)
{
    const OverlayProgressCase c = GetParam();
    ToolWaitOverlay overlay;
    overlay.resize(700, 700);
    // isVisible is true only when the widget's parents are shown too, so the checks on the bar
    // need the overlay on screen.
    overlay.show();
    ToolWaitRequest request;
    request.progress = c.progress;
    request.detail = QStringLiteral("3 / 7");
    overlay.setRequest(request);
    auto *bar = overlay.findChild<QProgressBar *>(QStringLiteral("tool-wait-progress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(overlay.detailText(), QStringLiteral("3 / 7"));
    if (c.progress) {
        // The expected text is built from the clamped value and the system's locale, so the test
        // holds on machines with other number styles.
        EXPECT_EQ(overlay.percentText(), ToolWaitRequest::percentText(c.clamped, QLocale::system()));
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->value(), c.barValue);
        EXPECT_FALSE(overlay.showsSpinner());
    } else {
        EXPECT_TRUE(overlay.percentText().isEmpty());
        EXPECT_FALSE(bar->isVisible());
        EXPECT_TRUE(overlay.showsSpinner());
    }
}

// The values below 0 and above 1 must stop at the ends of the bar. In the row without progress the
// other two numbers are not read.
INSTANTIATE_TEST_SUITE_P(Values, ToolWaitProgress,
    ::testing::Values(OverlayProgressCase {-0.2, 0.0, 0}, OverlayProgressCase {1.7, 1.0, 1000},
        OverlayProgressCase {0.456, 0.456, 456}, OverlayProgressCase {std::nullopt, 0.0, 0}));

TEST(ToolWait, PercentagesOfTheClampedEndsAreZeroAndHundred)
{
    const QLocale english(QStringLiteral("en_US"));
    EXPECT_EQ(ToolWaitRequest::percentText(-0.2, english), QStringLiteral("0%"));
    EXPECT_EQ(ToolWaitRequest::percentText(1.7, english), QStringLiteral("100%"));
}

TEST(ToolWait, AnEmptyDetailIsNotShownAndTheButtonNeedsTitleAndAction)
{
    ToolWaitOverlay overlay;
    overlay.resize(700, 700);
    overlay.show();
    ToolWaitRequest request;
    // The detail is set here but holds no text, which must look the same as no detail.
    request.detail = QString();
    request.cancelTitle = ToolWaitRequest::pauseTitle();
    overlay.setRequest(request);
    EXPECT_TRUE(overlay.detailText().isEmpty());
    // There is a title but no action yet. The button stays away, while the third guidance line
    // already speaks of pausing because it follows the title.
    EXPECT_FALSE(overlay.showsCancelButton());
    // value() gives an empty string when there are fewer than three lines, so a missing line fails
    // the comparison instead of reading past the end.
    EXPECT_EQ(overlay.guidanceLines().value(2), AppLocalization::string(QStringLiteral("wait.interaction.pause")));
    request.cancel = [] {};
    overlay.setRequest(request);
    EXPECT_TRUE(overlay.showsCancelButton());
    // Now the action is left without a title: the button goes again and the guidance falls back to
    // the locked text.
    request.cancelTitle.reset();
    overlay.setRequest(request);
    EXPECT_FALSE(overlay.showsCancelButton());
    EXPECT_EQ(overlay.guidanceLines().value(2), AppLocalization::string(QStringLiteral("wait.interaction.locked")));
}

TEST(ToolWait, ACardTallerThanTheOverlayScrolls)
{
    ToolWaitOverlay overlay;
    overlay.resize(700, 900);
    overlay.show();
    ToolWaitRequest request;
    request.cancelTitle = QStringLiteral("取消");
    request.cancel = [] {};
    overlay.setRequest(request);
    EXPECT_FALSE(overlay.isScrollable());
    overlay.resize(700, 220);
    // A resize can leave layout requests in the event queue, and they have to be delivered before
    // the scroll state is read.
    QApplication::sendPostedEvents();
    EXPECT_TRUE(overlay.isScrollable());
    // Measures the area around the card, which must stay within the overlay's 220; the card itself
    // may be taller and scroll inside it.
    EXPECT_LE(overlay.card()->parentWidget()->height(), 220);
}

// --- error view --------------------------------------------------------------------------

namespace {

struct Recorded
{
    // Kept as the service's raw text, so the test checks the recorded name and not just the enum
    // value.
    QString kind;
    std::optional<QString> toolID;
};

struct ErrorScreen
{
    QWidget outer;
    // Placed between the outer widget and the view, so that an identifier can be set on the direct
    // parent or further up.
    QWidget *screen = new QWidget(&outer);
    std::vector<Recorded> events;
    int dismissals = 0;
    ProcessingErrorView *view = nullptr;

    explicit ErrorScreen(const ProcessingError &error)
    {
        // The first callback reports the dismissal and the second stands in for the recording
        // service, so each test sees just its own events.
        view = new ProcessingErrorView(
            error, [this] { ++dismissals; },
            [this](UsageAnalyticsKind kind, const std::optional<QString> &toolID) {
                events.push_back({UsageAnalyticsService::rawValue(kind), toolID});
            },
            screen);
        outer.resize(500, 400);
    }
};

} // namespace

struct RecordCase
{
    const char *name;
    QVariant screenProperty;
    QVariant outerProperty;
    // Empty when no event may be recorded; the alert still has to appear in that case.
    std::optional<QString> recorded;
};

class ErrorViewRecording : public ::testing::TestWithParam<RecordCase>
{
};

TEST_P(ErrorViewRecording, RecordsToolErrorOnlyWithAToolIdentifier)
{
    const RecordCase &c = GetParam();
    ErrorScreen screen(ProcessingError(ProcessingError::Kind::invalidPDF));
    // The identifiers are set after the view was built and before it is shown, so the view has to
    // look them up when the alert appears and not in its constructor.
    screen.screen->setProperty("analyticsToolID", c.screenProperty);
    screen.outer.setProperty("analyticsToolID", c.outerProperty);
    showActive(screen.outer);
    ASSERT_NE(screen.view->alert(), nullptr) << "the alert is shown with or without an identifier";
    EXPECT_TRUE(screen.view->isPresented());
    if (c.recorded) {
        // The count is asserted before the element is read, since indexing an empty vector is
        // undefined.
        ASSERT_EQ(screen.events.size(), 1u);
        EXPECT_EQ(screen.events[0].kind, QStringLiteral("tool_error"));
        EXPECT_EQ(screen.events[0].toolID, c.recorded);
    } else {
        EXPECT_TRUE(screen.events.empty());
    }
}

// AncestorScreen leaves the parent without a property, so the search has to go on upwards.
// EmptyIdentifier shows that a property holding no text counts as no identifier.
INSTANTIATE_TEST_SUITE_P(Screens, ErrorViewRecording,
    ::testing::Values(
        RecordCase {"ToolScreen", QStringLiteral("image-compress"), QVariant(), QStringLiteral("image-compress")},
        RecordCase {"AncestorScreen", QVariant(), QStringLiteral("pdf-compress"), QStringLiteral("pdf-compress")},
        RecordCase {"NoIdentifier", QVariant(), QVariant(), std::nullopt},
        RecordCase {"EmptyIdentifier", QString(), QVariant(), std::nullopt}),
    [](const ::testing::TestParamInfo<RecordCase> &param) { return std::string(param.param.name); });

struct CloseCase
{
    const char *name;
    // Returns void, which the ASSERT macros require inside the lambdas below. Such a failure
    // leaves just the lambda, and the rest of the test still runs.
    std::function<void(QDialog *)> close;
};

class ErrorViewClosing : public ::testing::TestWithParam<CloseCase>
{
};

TEST_P(ErrorViewClosing, RunsDismissExactlyOnce)
{
    ErrorScreen screen(ProcessingError(ProcessingError::Kind::unableToWrite));
    showActive(screen.outer);
    // A plain pointer that must not be used once the alert has been closed, because the dialog may
    // then be deleted.
    QDialog *alert = screen.view->alert();
    ASSERT_NE(alert, nullptr);
    GetParam().close(alert);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Button, Escape and window close reach the dialog in different ways. Each must end in one
    // call: none would leave the host holding its error, and two would run its clean-up twice.
    EXPECT_EQ(screen.dismissals, 1);
    EXPECT_FALSE(screen.view->isPresented());
}

INSTANTIATE_TEST_SUITE_P(Ways, ErrorViewClosing,
    ::testing::Values(CloseCase {"Button",
                          [](QDialog *alert) {
                              auto *button
                                  = alert->findChild<QPushButton *>(QStringLiteral("processing-error-dismiss"));
                              ASSERT_NE(button, nullptr);
                              EXPECT_EQ(button->text(), AppLocalization::string(QStringLiteral("知道了")));
                              QTest::mouseClick(button, Qt::LeftButton);
                          }},
        CloseCase {"Escape", [](QDialog *alert) { QTest::keyClick(alert, Qt::Key_Escape); }},
        CloseCase {"WindowClose", [](QDialog *alert) { alert->close(); }}),
    [](const ::testing::TestParamInfo<CloseCase> &param) { return std::string(param.param.name); });

TEST(ErrorView, ShowsTheErrorTextAsPlainTextUnderTheFixedTitle)
{
    // A QLabel in its default mode would take this for rich text and hide the tags. Errors can
    // carry file names, so such text must appear literally.
    const QString text = QStringLiteral("<b>report</b><img src=x>.pdf could not be read");
    ErrorScreen screen(ProcessingError::invalidOperation(text));
    showActive(screen.outer);
    ASSERT_NE(screen.view->alert(), nullptr);
    auto *message = screen.view->alert()->findChild<QLabel *>(QStringLiteral("processing-error-message"));
    auto *title = screen.view->alert()->findChild<QLabel *>(QStringLiteral("processing-error-title"));
    ASSERT_NE(message, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(message->text(), text);
    EXPECT_EQ(title->text(), AppLocalization::string(QStringLiteral("无法完成处理")));
}

TEST(ErrorView, AFailuresOwnWordsShowOnlyAsASmallerDetailBelowTheMessage)
{
    struct Case
    {
        const char *name;
        ProcessingError error;
        QString detail;
    };
    // make_exception_ptr supplies the exception without a throw and catch. Its what() text is
    // expected in the detail, while the message keeps the general description.
    const Case cases[] = {
        {"caught library error",
            ProcessingError::from(std::make_exception_ptr(std::runtime_error("<i>No space left on device</i>"))),
            QStringLiteral("<i>No space left on device</i>")},
        {"processing error", ProcessingError(ProcessingError::Kind::invalidPDF), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ErrorScreen screen(c.error);
        showActive(screen.outer);
        ASSERT_NE(screen.view->alert(), nullptr);
        auto *message = screen.view->alert()->findChild<QLabel *>(QStringLiteral("processing-error-message"));
        auto *detail = screen.view->alert()->findChild<QLabel *>(QStringLiteral("processing-error-detail"));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), c.error.errorDescription());
        EXPECT_FALSE(message->text().contains(QStringLiteral("No space")));
        if (c.detail.isEmpty()) {
            // The label must not exist at all, rather than being present and empty; the checks
            // after this need one, so the loop moves on.
            EXPECT_EQ(detail, nullptr);
            continue;
        }
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->text(), c.detail);
        EXPECT_EQ(detail->textFormat(), Qt::PlainText);
        // QFontInfo reports the size actually used, whereas a QFont whose size was set in pixels
        // gives -1 for its point size.
        EXPECT_LT(QFontInfo(detail->font()).pointSizeF(), QFontInfo(message->font()).pointSizeF());
        EXPECT_GT(detail->geometry().top(), message->geometry().top());
    }
}

TEST(ErrorView, ATakenDownViewDoesNotCallItsHostBack)
{
    auto screen = std::make_unique<ErrorScreen>(ProcessingError(ProcessingError::Kind::noInput));
    showActive(screen->outer);
    // A QPointer turns null when the dialog is destroyed, which makes its disappearance testable.
    QPointer<QDialog> alert = screen->view->alert();
    ASSERT_TRUE(alert);
    int dismissals = 0;
    // The host clears its error some other way and deletes the view.
    screen->view->deleteLater();
    // deleteLater only posts an event. No event loop runs here, so the deletion has to be
    // delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alert) << "the alert goes with its view";
    // Going away together with its view is not a dismissal by the user, so the host's callback
    // must not have run.
    EXPECT_EQ(screen->dismissals, dismissals);
}

TEST(ScreenError, ANewErrorReplacesTheViewAndClosingItsAlertForgetsTheError)
{
    QWidget screen;
    screen.resize(500, 400);
    int dismissed = 0;
    // The callback captures the object being constructed. That works because it is called later,
    // when an alert closes, and not during construction.
    ToolScreenError error(&screen, QStringLiteral("test-screen-error"), [&] {
        // The order matters to a screen that reacts by showing another error: clearing afterwards
        // would wipe out the new one.
        EXPECT_FALSE(error.error()) << "forgotten before the screen hears of it";
        ++dismissed;
    });
    showActive(screen);
    error.show(ProcessingError(ProcessingError::Kind::noInput));
    const QPointer<ProcessingErrorView> first = error.view();
    ASSERT_TRUE(first);
    // The second error arrives while the first alert is still open, so the old view has to go
    // without counting as closed.
    error.show(ProcessingError(ProcessingError::Kind::unableToWrite));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "the earlier view goes";
    // The name given to the constructor is passed on to the view, and the search by it must find
    // just the replacement.
    const auto views = screen.findChildren<ProcessingErrorView *>(QStringLiteral("test-screen-error"));
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(error.error(), ProcessingError(ProcessingError::Kind::unableToWrite));
    EXPECT_EQ(dismissed, 0) << "a replaced view is no dismissal";
    ASSERT_NE(views.first()->alert(), nullptr);
    // Closing the dialog from outside follows the user's path: the view goes, the stored error is
    // cleared and the callback runs once.
    views.first()->alert()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(error.error());
    EXPECT_EQ(error.view(), nullptr);
    EXPECT_TRUE(screen.findChildren<ProcessingErrorView *>().isEmpty());
    EXPECT_EQ(dismissed, 1);
}

TEST(ScreenError, FollowingAStateKeepsTheViewOfTheSameErrorAndClearsForNone)
{
    QWidget screen;
    screen.resize(500, 400);
    // The callback is optional and left out here, so clearing must also work without one.
    ToolScreenError error(&screen, QStringLiteral("test-screen-error"));
    showActive(screen);
    const ProcessingError noInput(ProcessingError::Kind::noInput);
    error.follow(noInput);
    const QPointer<ProcessingErrorView> first = error.view();
    ASSERT_TRUE(first);
    // Following may be called again with an unchanged state, for example on each update.
    // Rebuilding the view then would make the alert appear anew each time.
    error.follow(noInput);
    EXPECT_EQ(error.view(), first) << "the same error keeps its view and alert";
    // The flag marks a fresh report: the same error has happened again, so equality alone must not
    // suppress the alert.
    error.follow(noInput, true);
    EXPECT_NE(error.view(), first) << "a run that reports it afresh shows it again";
    EXPECT_EQ(error.error(), noInput);
    error.follow(ProcessingError(ProcessingError::Kind::unableToWrite));
    EXPECT_NE(error.view(), first);
    EXPECT_EQ(error.error(), ProcessingError(ProcessingError::Kind::unableToWrite));
    // An empty state removes the view as well as the error, without the user closing anything.
    error.follow(std::nullopt);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(error.error());
    EXPECT_TRUE(screen.findChildren<ProcessingErrorView *>().isEmpty());
}

// --- inline error card -------------------------------------------------------------------

class InlineError : public ::testing::TestWithParam<std::optional<QColor>>
{
};

TEST_P(InlineError, ShowsTheErrorsTextAsPlainTextAndNameAndHidesForNone)
{
    QWidget screen;
    auto *column = new QVBoxLayout(&screen);
    auto *card = new InlineErrorCard(QStringLiteral("test-inline-error"), &screen, GetParam());
    column->addWidget(card);
    showActive(screen);
    // The parent is on screen, so the card is invisible because it hid itself.
    EXPECT_FALSE(card->isVisible()) << "no error, no card";
    // The label's object name is the card's own name with "-text" added, which lets tests and
    // screens find it.
    EXPECT_EQ(screen.findChild<QLabel *>(QStringLiteral("test-inline-error-text")), card->textLabel());

    const ProcessingError markup = ProcessingError::invalidOperation(QStringLiteral("<b>disk</b> full"));
    card->setError(markup);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->error(), markup);
    EXPECT_EQ(card->textLabel()->text(), QStringLiteral("<b>disk</b> full"));
    EXPECT_EQ(card->textLabel()->textFormat(), Qt::PlainText);
    // The accessible name carries the markup unchanged, just like the visible text.
    EXPECT_EQ(card->accessibleName(), QStringLiteral("<b>disk</b> full"));
    // The card takes no focus, so it does not become an extra stop when moving through the screen
    // with the Tab key.
    EXPECT_EQ(card->focusPolicy(), Qt::NoFocus);

    const ProcessingError unreadable = ProcessingError::unreadableFile(QStringLiteral("/tmp/a.txt"));
    card->setError(unreadable);
    // Compared with the error's own description instead of a fixed string, because that text
    // depends on the interface language.
    EXPECT_EQ(card->textLabel()->text(), unreadable.errorDescription()) << "the case's own text, localized";

    card->setError(std::nullopt);
    EXPECT_FALSE(card->isVisible());
    EXPECT_FALSE(card->error());
    // The name is cleared together with the text, so assistive technology does not keep reading
    // out an error that is gone.
    EXPECT_TRUE(card->accessibleName().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Looks, InlineError, ::testing::Values(std::optional<QColor>(), std::optional(QColor(0, 128, 128))));

// --- import feedback banner --------------------------------------------------------------

struct BannerCase
{
    int requested;
    int imported;
    // True when imported lies strictly between 0 and requested: 3 of 5 shows the banner, while 0
    // of 5 and 5 of 5 do not.
    bool shown;
};

class ImportFeedbackBanner : public ::testing::TestWithParam<BannerCase>
{
};

TEST_P(ImportFeedbackBanner, ShowsOnlyWhenSomeButNotAllArrived)
{
    const BannerCase c = GetParam();
    QWidget parent;
    auto *layout = new QVBoxLayout(&parent);
    // Built without a parent; adding it to the layout gives it one, and the parent then deletes
    // it.
    auto *banner = new MediaImportFeedbackBanner(MediaImportFeedback {c.requested, c.imported});
    layout->addWidget(banner);
    parent.show();
    EXPECT_EQ(banner->isVisible(), c.shown);
    EXPECT_EQ(MediaImportFeedbackBanner::message({c.requested, c.imported}).has_value(), c.shown);
    if (c.shown) {
        // The plural form follows the number that arrived, and the second figure is the number
        // missing. For 5 requested and 3 imported the text has 3 and 2.
        const QString expected = AppLocalization::plural(
            QStringLiteral("media-import.partial.format"), c.imported, {c.imported, c.requested - c.imported});
        EXPECT_EQ(banner->text(), expected);
        EXPECT_EQ(banner->accessibleName(), expected);
        // Looking for the figures themselves guards against a translation without placeholders,
        // which the comparison above would accept on both sides.
        EXPECT_TRUE(expected.contains(QString::number(c.imported)));
        EXPECT_TRUE(expected.contains(QString::number(c.requested - c.imported)));
    } else {
        EXPECT_TRUE(banner->text().isEmpty());
    }
}

// Nothing requested, nothing arrived and everything arrived are the three situations that stay
// silent; 2 and 1 is the smallest partial import.
INSTANTIATE_TEST_SUITE_P(Counts, ImportFeedbackBanner,
    ::testing::Values(BannerCase {5, 3, true}, BannerCase {5, 5, false}, BannerCase {5, 0, false},
        BannerCase {0, 0, false}, BannerCase {2, 1, true}));

TEST(ImportFeedbackBanner, FollowsNewFeedback)
{
    QWidget parent;
    auto *layout = new QVBoxLayout(&parent);
    // Without feedback the banner starts hidden, even though its parent is on screen.
    auto *banner = new MediaImportFeedbackBanner;
    layout->addWidget(banner);
    parent.show();
    EXPECT_FALSE(banner->isVisible());
    banner->setFeedback(MediaImportFeedback {4, 1});
    EXPECT_TRUE(banner->isVisible());
    banner->setFeedback(std::nullopt);
    EXPECT_FALSE(banner->isVisible());
}

// --- buttons -----------------------------------------------------------------------------

struct ActionCase
{
    bool disabled;
    bool loading;
    bool pressable;
    // Opacity is 1.0 when pressable and 0.6 otherwise. Being disabled and loading at once still
    // gives 0.6, not the 0.36 of two dimmings multiplied.
    qreal opacity;
};

class PrimaryAction : public ::testing::TestWithParam<ActionCase>
{
};

TEST_P(PrimaryAction, IsPressableOnlyWhenNeitherDisabledNorLoading)
{
    const ActionCase c = GetParam();
    int presses = 0;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new PrimaryToolActionButton(
        QStringLiteral("tool.image-compress.title"), QStringLiteral("crop"), Qt::darkCyan, [&presses] { ++presses; });
    layout->addWidget(button);
    // Two independent switches feed one enabled state. Setting loading to false afterwards must
    // not lift the disabling made here, which the second row checks.
    button->setActionDisabled(c.disabled);
    button->setLoading(c.loading);
    showActive(window);
    EXPECT_EQ(button->isEnabled(), c.pressable);
    EXPECT_DOUBLE_EQ(button->drawnOpacity(), c.opacity);
    EXPECT_EQ(button->accessibleName(), AppLocalization::string(QStringLiteral("tool.image-compress.title")));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, c.pressable ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(States, PrimaryAction,
    ::testing::Values(ActionCase {false, false, true, 1.0}, ActionCase {true, false, false, 0.6},
        ActionCase {false, true, false, 0.6}, ActionCase {true, true, false, 0.6}));

TEST(DocumentImport, TheButtonIsAlwaysPressableAndBothCarryTheIdentifier)
{
    int presses = 0;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new DocumentImportActionButton(
        QStringLiteral("Choose PDF"), QStringLiteral("doc.text"), [&presses] { ++presses; });
    // The label is the passive counterpart and has no action. Both carry the same object name, so
    // a search by that name can find either.
    auto *label = new DocumentImportActionLabel(QStringLiteral("Choose Images"), QStringLiteral("photo.stack"));
    layout->addWidget(button);
    layout->addWidget(label);
    showActive(window);
    EXPECT_EQ(button->objectName(), QStringLiteral("document-import-action"));
    EXPECT_EQ(label->objectName(), QStringLiteral("document-import-action"));
    EXPECT_EQ(button->tint(), DocumentImportActionButton::blue());
    EXPECT_FALSE(label->accessibleName().isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
}

TEST(RefreshButton, IsDimmedAndIgnoresPressesWhileRefreshing)
{
    int presses = 0;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new ToolRefreshButton(Qt::darkCyan, QStringLiteral("common.refresh"), [&presses] { ++presses; });
    layout->addWidget(button);
    showActive(window);
    EXPECT_EQ(button->accessibleName(), AppLocalization::string(QStringLiteral("common.refresh")));
    button->setRefreshing(true);
    // The dimming is drawn by the button itself, and the value differs from the 0.6 of the primary
    // action button.
    EXPECT_DOUBLE_EQ(button->drawnOpacity(), 0.45);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, 0);
    button->setRefreshing(false);
    EXPECT_DOUBLE_EQ(button->drawnOpacity(), 1.0);
    // After refreshing ends the press counts again, so the earlier one was ignored and not stored
    // for later.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
}

TEST(PhotoPicker, IsOneNamedButtonTheScreenConnectsToItsPicker)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *card = new PhotoPickerCard(
        QStringLiteral("tool.collage.title"), QStringLiteral("tool.collage.subtitle"), Qt::darkMagenta);
    layout->addWidget(card);
    showActive(window);
    EXPECT_EQ(card->objectName(), QStringLiteral("media-picker-action"));
    EXPECT_EQ(card->accessibleName(), AppLocalization::string(QStringLiteral("tool.collage.title")));
    EXPECT_EQ(card->accessibleDescription(), AppLocalization::string(QStringLiteral("tool.collage.subtitle")));
    // The card takes no callback; a screen connects to its clicked signal, which the spy stands
    // for.
    QSignalSpy clicked(card, &QAbstractButton::clicked);
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    // Disabling must stop the signal at its source, since the card has no further check between
    // press and picker.
    card->setEnabled(false);
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(AutoRefresh, TheRefreshKeyStandsInForPullToRefreshAndNeverRunsTwiceAtOnce)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *content = new QWidget;
    auto *field = new QLineEdit(content);
    (new QVBoxLayout(content))->addWidget(field);
    layout->addWidget(content);
    int calls = 0;
    // Holds the completion of the latest run, so the test decides when that run ends.
    std::function<void()> finish;
    // The flags have the same order as in the guard: pulling is allowed and the run on return to
    // the foreground is off, which leaves the key as the only trigger.
    ToolAutoRefresh *refresh = ToolAutoRefreshModifier::apply(content, true, false, [&](std::function<void()> done) {
        ++calls;
        finish = std::move(done);
    });
    showActive(window);
    field->setFocus();
    EXPECT_EQ(calls, 0) << "showing the screen runs nothing";
    // The key goes to the text field and not to the content widget, so refreshing must also work
    // while a child has the focus.
    QTest::keyClick(field, Qt::Key_F5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(refresh->isRunning());
    QTest::keyClick(field, Qt::Key_F5);
    EXPECT_EQ(calls, 1);
    finish();
    // The press made during the first run was dropped, so this one brings the count to 2 and not
    // to 3.
    QTest::keyClick(field, Qt::Key_F5);
    EXPECT_EQ(calls, 2);
}

// --- surfaces and header -----------------------------------------------------------------

TEST(SurfaceCard, LooksTheSameWhateverTheTint)
{
    ToolSurfaceCard first(Qt::red);
    ToolSurfaceCard second(Qt::blue);
    // Equal sizes are needed because images of different sizes are never equal.
    for (ToolSurfaceCard *card : {&first, &second})
        card->resize(240, 120);
    EXPECT_EQ(first.grab().toImage(), second.grab().toImage());
    EXPECT_EQ(first.contentLayout()->contentsMargins().left(), 16);
}

TEST(ScreenHero, AnExplicitArtworkIsShownAndTheTextsArePlain)
{
    const ToolArtwork own {QStringLiteral("ToolArtTextDiff"), 1, 1, 0};
    // The title is no catalogue key, so it appears unchanged; its tags show that it is not read as
    // rich text.
    const QString title = QStringLiteral("<i>quarterly</i> report.heic");
    ToolScreenHero hero(
        title, QStringLiteral("tool.image-compress.subtitle"), QStringLiteral("crop"), ToolCategory::enhancement, own);
    EXPECT_EQ(hero.objectName(), QStringLiteral("tool-screen-hero"));
    // The explicit artwork has to be used even though a title and a symbol are given as well.
    EXPECT_EQ(hero.resolvedArtwork(), own);
    auto *artwork = hero.findChild<ToolArtworkView *>(QStringLiteral("tool-screen-hero-artwork"));
    ASSERT_NE(artwork, nullptr);
    EXPECT_EQ(artwork->artwork(), own);
    EXPECT_EQ(artwork->size(), QSize(72, 72));
    auto *titleLabel = hero.findChild<QLabel *>(QStringLiteral("tool-screen-hero-title"));
    ASSERT_NE(titleLabel, nullptr);
    EXPECT_EQ(titleLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(titleLabel->text(), title);
    auto *subtitle = hero.findChild<QLabel *>(QStringLiteral("tool-screen-hero-subtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->textFormat(), Qt::PlainText);
    // Here a key was passed, so the localized text is expected. The check uses the accessible
    // name, which for a line-limited label keeps the whole text even where the visible one is
    // shortened.
    EXPECT_EQ(subtitle->accessibleName(), AppLocalization::string(QStringLiteral("tool.image-compress.subtitle")));
}

TEST(ScreenHero, WithoutAMatchThePictureIsLeftOut)
{
    ToolScreenHero hero(
        QStringLiteral("Nothing like a tool"), QString(), QStringLiteral("no.such.symbol"), ToolCategory::documents);
    EXPECT_FALSE(hero.resolvedArtwork().has_value());
    // No picture widget is created at all, so no empty square is left beside the title.
    EXPECT_EQ(hero.findChild<ToolArtworkView *>(), nullptr);
}

TEST(ScreenHero, ALongSubtitleStopsAfterTwoLines)
{
    const QString text = QStringLiteral("word ").repeated(80).trimmed();
    // The 80 words need far more than two lines at a width of 160, so the text has to be cut.
    const QString limited = LineLimitedLabel::limited(text, QApplication::font(), 160, 2);
    // Two lines mean a single line break. The ellipsis checked next is the character U+2026 and
    // not three dots, and a text that fits comes back without either.
    EXPECT_EQ(limited.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(limited.endsWith(QChar(0x2026)));
    EXPECT_EQ(
        LineLimitedLabel::limited(QStringLiteral("short"), QApplication::font(), 160, 2), QStringLiteral("short"));
}

TEST(LineLimited, AShortenedTextKeepsTheWholeTextAsTooltipAndName)
{
    const QString text = QStringLiteral("Hintergrund entfernen und durch eine ruhige Farbe ersetzen");
    LineLimitedLabel label(text, 1);
    // Too narrow for the sentence on the one line allowed, so the visible text must differ from
    // the full one.
    label.resize(90, 30);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    EXPECT_NE(label.text(), text);
    EXPECT_EQ(label.toolTip(), text);
    EXPECT_EQ(label.accessibleName(), text);
    label.setFullText(QStringLiteral("Kurz"));
    EXPECT_EQ(label.text(), QStringLiteral("Kurz"));
    // The tooltip exists to reveal what was cut. Once the text fits it has to be removed, or it
    // would still show the old sentence.
    EXPECT_TRUE(label.toolTip().isEmpty());
}

TEST(LineLimited, ALabelIsShortenedOnlyOnceItsLayoutGivesItAWidth)
{
    const QString text = QStringLiteral("Hintergrund entfernen und durch eine ruhige Farbe ersetzen");
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *label = new LineLimitedLabel(text, 1, &window);
    // Not broken at the size a new widget starts with.
    EXPECT_EQ(label->text(), text);
    column->addWidget(label);
    window.resize(130, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // With no width there would be nothing to shorten to, and the comparison below would not test
    // the layout's effect.
    ASSERT_GT(label->contentsRect().width(), 0);
    // The label has to measure its inner width, without margins, using its own font. Calling the
    // static function with the same values ties the widget to the calculation.
    EXPECT_EQ(label->text(), LineLimitedLabel::limited(text, label->font(), label->contentsRect().width(), 1));
    EXPECT_NE(label->text(), text);
    EXPECT_EQ(label->toolTip(), text);
}

TEST(LineLimited, ADrawnTitleThatIsCutShowsTheWholeTitleAsTooltip)
{
    const QString title = QStringLiteral("Alle Bilder verlustfrei komprimieren und gesammelt speichern");
    for (const int width : {120, 1200}) {
        PrimaryToolActionButton button(title, QStringLiteral("doc.fill"), Qt::darkBlue);
        button.resize(width, 44);
        // grab() paints the button without showing it. The title is drawn by the button, so
        // whether it fits is known from painting.
        button.grab();
        // 600 merely separates the two widths: at 120 the title is cut and needs the tooltip, at
        // 1200 it fits and must have none.
        EXPECT_EQ(button.toolTip(), width < 600 ? title : QString()) << width;
        // The accessible name stays whole at both widths, so shortening affects only what is
        // drawn.
        EXPECT_EQ(button.accessibleName(), title);
    }
}

TEST(WrappingRow, ChipsWrapOntoNewLinesInsteadOfBeingCut)
{
    QWidget row;
    auto *layout = new WrappingRowLayout(&row, 6);
    QList<QPushButton *> chips;
    for (const char *title : {"100 KB", "200 KB", "500 KB", "1 MB", "2 MB"}) {
        chips << new QPushButton(QLatin1String(title), &row);
        layout->addWidget(chips.last());
    }
    // The preferred height with all chips side by side is the measure for telling whether a width
    // makes them wrap.
    const int oneLine = layout->sizeHint().height();
    struct Case
    {
        int width;
        bool wraps;
    };
    // The preferred width is just enough for one line, so it also catches wrapping too early; half
    // of it forces at least a second line.
    for (const Case c : {Case {layout->sizeHint().width(), false}, Case {layout->sizeHint().width() / 2, true}}) {
        // The row gets exactly the height the layout asks for. If that were too small for the
        // wrapped lines, the last chips would stick out and fail the check below.
        row.resize(c.width, layout->heightForWidth(c.width));
        row.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
        EXPECT_EQ(layout->heightForWidth(c.width) > oneLine, c.wraps) << c.width;
        for (const QPushButton *chip : chips) {
            EXPECT_TRUE(row.rect().contains(chip->geometry())) << chip->text().toStdString() << " at " << c.width;
            // A chip moves to the next line at its full width. Squeezing it to fit would also keep
            // it inside the row, which is why the width is checked separately.
            EXPECT_EQ(chip->width(), chip->sizeHint().width()) << chip->text().toStdString();
        }
    }
}

// --- artwork sheets and symbols ----------------------------------------------------------

TEST(ArtworkSheets, EverySheetOfTheCatalogueIsAResourceShapedLikeItsGrid)
{
    // Both catalogues are walked, so a new tool in either is covered as soon as it is added.
    for (const auto *list : {&ToolDefinition::macRelease(), &ToolDefinition::firstRelease()}) {
        for (const ToolDefinition &tool : *list) {
            const ToolArtwork &art = tool.artwork;
            ASSERT_TRUE(ToolArtworkView::hasSheet(art.imageName)) << art.imageName.toStdString();
            QSvgRenderer renderer(ToolArtworkView::resourcePath(art.imageName));
            ASSERT_TRUE(renderer.isValid()) << art.imageName.toStdString();
            const QSize size = renderer.defaultSize();
            // Width / columns must equal height / rows, which makes the cells square. Multiplying
            // crosswise avoids integer division: a 3 by 2 sheet of 300 by 200 gives 600 on both
            // sides.
            EXPECT_EQ(size.width() * art.rows, size.height() * art.columns) << art.imageName.toStdString();
            // The index counts from zero, so on a 3 by 3 sheet the last valid one is 8.
            EXPECT_LT(art.index, art.columns * art.rows) << tool.id.toStdString();
        }
    }
}

TEST(ArtworkSheets, ACellCoversItsFrameAndAMissingSheetDrawsNothing)
{
    const ToolArtworkView centre({QStringLiteral("ToolArtImageSuite"), 3, 3, 4});
    // In a 100 by 60 frame the cell is 100 square: it reaches the frame's top edge and its left
    // side, which a cell fitted inside the frame (60 square, centred) would not.
    const QImage wide = centre.renderCell(QSize(100, 60), 1.0).toImage();
    EXPECT_EQ(qAlpha(wide.pixel(50, 0)), 255);
    // A 60 point cell centred in the frame would reach from 20 to 80, so x = 8 is covered only
    // when the cell fills the full width.
    EXPECT_EQ(qAlpha(wide.pixel(8, 30)), 255);
    EXPECT_EQ(qAlpha(wide.pixel(50, 30)), 255);

    const ToolArtworkView missing({QStringLiteral("ToolArtNoSuchSheet"), 1, 1, 0});
    // A missing sheet still yields an image, and each of its pixels has to be fully transparent.
    const QImage empty = missing.renderCell(QSize(40, 40), 1.0).toImage();
    bool transparent = true;
    for (int y = 0; y < empty.height(); ++y) {
        for (int x = 0; x < empty.width(); ++x)
            transparent = transparent && qAlpha(empty.pixel(x, y)) == 0;
    }
    EXPECT_TRUE(transparent);
}

TEST(Symbols, EverySymbolOfTheKitHasABreezeIcon)
{
    // Has to come before the lookups, so that the icons come from the bundled theme and not from
    // whatever the machine has installed.
    SystemSymbols::useBundledTheme();
    for (const char *symbol :
        {"arrow.clockwise", "hourglass", "photo.stack", "clock", "rectangle.on.rectangle", "hand.raised", "pause.fill",
            "xmark", "photo.on.rectangle.angled", "chevron.right", "exclamationmark.circle"}) {
        const QString name = QLatin1String(symbol);
        // Two separate steps can fail: a symbol may have no theme name, or the theme may have no
        // icon under that name.
        EXPECT_FALSE(SystemSymbols::themeName(name).isEmpty()) << symbol;
        EXPECT_FALSE(SystemSymbols::icon(name).isNull()) << symbol;
    }
}

struct GuidanceCase
{
    bool isAlbum;
    bool canPause;
    const char *first;
    // Keys are listed for the first and third lines only, because the middle line is the same in
    // each case.
    const char *third;
};

class WaitGuidanceBlock : public ::testing::TestWithParam<GuidanceCase>
{
};

TEST_P(WaitGuidanceBlock, ShowsTheThreeLinesForAlbumAndPause)
{
    const GuidanceCase c = GetParam();
    ToolWaitGuidance guidance(c.isAlbum, c.canPause);
    EXPECT_EQ(guidance.lines(),
        QStringList({AppLocalization::string(QLatin1String(c.first)),
            AppLocalization::string(QStringLiteral("wait.desktop.background")),
            AppLocalization::string(QLatin1String(c.third))}));
}

// The four rows cover both flags completely and show them to be independent: the album flag picks
// the first line, the pause flag the third.
INSTANTIATE_TEST_SUITE_P(Options, WaitGuidanceBlock,
    ::testing::Values(GuidanceCase {false, false, "wait.duration", "wait.interaction.locked"},
        GuidanceCase {true, false, "wait.album.duration", "wait.interaction.locked"},
        GuidanceCase {true, true, "wait.album.duration", "wait.interaction.pause"},
        GuidanceCase {false, true, "wait.duration", "wait.interaction.pause"}));

TEST(ToolWait, ContentTheScreenDisabledItselfStaysDisabledAfterTheWait)
{
    auto *content = new QWidget;
    // Disabled before the host takes over, so the wait finds content that is already off.
    content->setEnabled(false);
    ToolWaitHost host(content);
    host.toolWaiting(true, {});
    host.toolWaiting(false);
    // Ending the wait must restore the earlier state and not simply enable the content, or a form
    // the screen had locked would open up.
    EXPECT_FALSE(content->isEnabled());
}

TEST(PrimaryAction, AnAmpersandInTheTitleIsTextNotAShortcut)
{
    PrimaryToolActionButton button(QStringLiteral("Merge & Split"), QStringLiteral("doc.on.doc"), Qt::darkBlue);
    EXPECT_EQ(button.titleText(), QStringLiteral("Merge & Split"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Merge & Split"));
    // In a button's text a single ampersand marks the next character as a shortcut. An empty
    // shortcut shows that the title was not treated that way.
    EXPECT_TRUE(button.shortcut().isEmpty());

    // A new title is looked up like the first and keeps the button's state.
    button.setActionDisabled(true);
    // Measured before the title changes, to compare with the longer one further down.
    const int narrow = button.sizeHint().width();
    button.setTitle(QStringLiteral("result.save-to-disk"));
    EXPECT_EQ(button.titleText(), AppLocalization::string(QStringLiteral("result.save-to-disk")));
    // Rules out that the lookup returned the key itself, which the comparison above would accept
    // if the translation were missing.
    EXPECT_NE(button.titleText(), QStringLiteral("result.save-to-disk"));
    EXPECT_EQ(button.accessibleName(), button.titleText());
    EXPECT_TRUE(button.isActionDisabled());
    button.setTitle(QStringLiteral("A much longer title than the one before it"));
    // The preferred width has to follow the new title, or a layout would keep the old size and cut
    // the text.
    EXPECT_GT(button.sizeHint().width(), narrow);
    button.setSystemImage(QStringLiteral("lock.fill"));
    EXPECT_EQ(button.systemImage(), QStringLiteral("lock.fill"));
}

TEST(BatchQueueRowTexts, TheSizeIsWrittenInTheInterfaceLanguageNotTheSystems)
{
    const struct
    {
        const char *language;
        const char *size;
    } cases[] {{"en", "1.3 MB"}, {"de", "1,3 MB"}, {"fr", "1,3 Mo"}};
    for (const auto &c : cases) {
        // The language is read through the shared settings, so it has to be set before the row is
        // built in each pass.
        Settings::standard().setValue(AppLocalization::languageSettingKey, QString::fromLatin1(c.language));
        BatchItem item;
        item.path = QStringLiteral("/videos/clip.mp4");
        // Written with decimal units: 1,300,000 / 1,000,000 is 1.3, whereas units of 1024 would
        // give about 1.2.
        item.size = 1'300'000;
        const BatchQueueRow row(item, QStringLiteral("row"), 80);
        const auto *size = row.findChild<QLabel *>(QStringLiteral("row.size"));
        ASSERT_NE(size, nullptr);
        EXPECT_EQ(size->text(), QString::fromLatin1(c.size)) << c.language;
    }
    // The settings are shared by the whole test program; removing the key gives later tests the
    // default language back.
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

// Another tool's screen is built by the stack's router while its inputs wait in the handoff;
// what the screen leaves there is dropped, and without a router nothing is handed over.
TEST(ToolNavigation, AToolIsPushedThroughTheRouterWithItsInputs)
{
    const QString toolID = QStringLiteral("image-to-pdf");
    const QStringList inputs {QStringLiteral("/pictures/long.jpg")};
    struct Case
    {
        bool hasRouter;
        bool screenTakesInputs;
    };
    // Three of the four combinations: without a router no screen is built, so there would be
    // nothing to take the inputs.
    for (const Case c : {Case {false, false}, Case {true, true}, Case {true, false}}) {
        SCOPED_TRACE(testing::Message() << c.hasRouter << c.screenTakesInputs);
        auto *root = new QWidget;
        auto *opener = new QPushButton(QStringLiteral("opener"), root);
        QStringList routed;
        std::optional<QStringList> taken;
        // Stays empty in the first case, and a stack given an empty router must refuse to push.
        ToolNavigationStack::Router router;
        if (c.hasRouter) {
            router = [&](const QString &id, QWidget *parent) {
                routed.append(id);
                // Taking the inputs here works only if they were placed in the handoff before the
                // router is called.
                if (c.screenTakesInputs)
                    taken = ToolInputHandoff::shared().consumeInput(id);
                auto *screen = new QWidget(parent);
                screen->setObjectName(QStringLiteral("routed-screen"));
                return screen;
            };
        }
        ToolNavigationStack stack(root, nullptr, {}, router);

        // The call names just the opener, so the stack has to be found from that widget.
        EXPECT_EQ(ToolNavigationStack::pushTool(opener, toolID, inputs), c.hasRouter);
        EXPECT_EQ(routed, c.hasRouter ? QStringList {toolID} : QStringList {});
        EXPECT_EQ(taken, c.screenTakesInputs ? std::optional(inputs) : std::nullopt);
        // The root counts as the first level, so a successful push makes it 2.
        EXPECT_EQ(stack.depth(), c.hasRouter ? 2 : 1);
        EXPECT_EQ(stack.top()->objectName(), c.hasRouter ? QStringLiteral("routed-screen") : QString());
        // Whether the screen took the inputs, left them or was never built, none may remain;
        // otherwise a later screen of this tool would pick up old files.
        EXPECT_EQ(ToolInputHandoff::shared().consumeInput(toolID), std::nullopt);
    }
    // Outside a stack nothing is pushed.
    QWidget alone;
    EXPECT_FALSE(ToolNavigationStack::pushTool(&alone, toolID, inputs));
    EXPECT_EQ(ToolInputHandoff::shared().consumeInput(toolID), std::nullopt);
}

// Back from a pushed screen gives the focus to the control that opened it, while it shows.
TEST(ToolNavigation, PoppingAScreenGivesTheFocusBackToItsOpener)
{
    for (const bool openerStays : {true, false}) {
        SCOPED_TRACE(openerStays);
        auto *root = new QWidget;
        auto *column = new QVBoxLayout(root);
        auto *first = new QPushButton(QStringLiteral("first"), root);
        auto *opener = new QPushButton(QStringLiteral("opener"), root);
        column->addWidget(first);
        column->addWidget(opener);
        ToolNavigationStack stack(root);
        stack.show();
        stack.activateWindow();
        // Keyboard focus belongs to the active window, so the focus checks have to wait for
        // activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&stack));
        // The opener is the second button, so merely focusing the first control after going back
        // would be noticed.
        opener->setFocus(Qt::TabFocusReason);

        auto *pushed = new QWidget;
        auto *inside = new QPushButton(QStringLiteral("inside"), pushed);
        stack.push(pushed);
        // Moves the focus into the pushed screen, so that after going back it has to be restored
        // actively.
        inside->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), inside);
        // In the second pass the opener disappears while the other screen is on top, so the stack
        // must check it again when popping and not rely on its state at the push.
        if (!openerStays)
            opener->hide();
        ASSERT_TRUE(stack.pop());
        // Delivers events still queued by the pop, so the focus is read after things have settled.
        QCoreApplication::processEvents();
        if (openerStays)
            EXPECT_EQ(QApplication::focusWidget(), opener);
        else
            EXPECT_NE(QApplication::focusWidget(), opener);
    }
}
