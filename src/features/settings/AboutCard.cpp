/*
 * Lays out a column of rows with dividers between them and passes the user's clicks on, mostly to
 * AppSettingsState. The rows are built once in the constructor, with the helpers of the unnamed
 * namespace, and stay as they are. The update section is the exception: rebuildUpdateSection
 * throws its widgets away and makes new ones from the state's current phase, at construction and
 * again on updateChanged. Data thus flows from the state into the widgets, and clicks flow back as
 * calls on the state. The card keeps only a reference to that state, which has to outlive it.
 */
#include "features/settings/AboutCard.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/config/AppSite.h"
#include "core/localization/AppLocalization.h"
#include "features/settings/AppSettingsState.h"
#include "features/settings/SettingsParts.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ThinProgressBar.h"
#include "shared/components/ToolScreenCanvas.h"

namespace {

// These three are built once at start-up, whereas the AppTheme colours are fetched each time a
// widget is made.
const QColor accent = QColor::fromRgbF(0.20f, 0.57f, 0.88f);
const QColor orange = QColor(0xFF, 0x95, 0x00);
const QColor green = QColor(0x34, 0xC7, 0x59);

// Lets the calls below pass a plain literal as the key; it is read as Latin-1, so keys have to
// stay within that range.
QString format(const char *key, const QVariantList &arguments)
{
    return AppLocalization::format(QLatin1String(key), arguments);
}

// A flat button laid out as a row: symbol, title (and subtitle), space, chevron.
QPushButton *rowButton(const QString &name, const QString &symbol, const QColor &symbolColour, const QString &title,
    const QString &subtitle, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The button has no text of its own, since its words are child labels, so a screen reader
    // needs this name. Title "A" with subtitle "B" is read as "A, B", and without a subtitle just
    // as "A".
    button->setAccessibleName(subtitle.isEmpty() ? title : title + QStringLiteral(", ") + subtitle);
    // With the border gone there is no native focus frame, so the tinted background is what shows
    // keyboard focus.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; padding: 0; }"
                                         "QPushButton:focus { background: %1; border-radius: 6px; }")
                              .arg(AppTheme::rgba(AppTheme::teal(), 20)));
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(10);
    layout->addWidget(tintedSymbolLabel(symbol, 18, symbolColour, button), 0, Qt::AlignVCenter);
    auto *texts = new QWidget(button);
    // This widget and its labels cover most of the button. With the attribute set, mouse events
    // over them go to the button beneath, so the whole row reacts as one.
    texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    QVBoxLayout *textLayout = ToolScreenCanvas::section(texts, 2);
    textLayout->addWidget(lineLabel(title, 13, QFont::DemiBold, AppTheme::ink(), texts));
    if (!subtitle.isEmpty())
        textLayout->addWidget(lineLabel(subtitle, 11, QFont::Normal, AppTheme::mutedInk(), texts));
    layout->addWidget(texts, 1);
    layout->addWidget(
        tintedSymbolLabel(QStringLiteral("chevron.right"), 12, AppTheme::mutedInk(), button), 0, Qt::AlignVCenter);
    // QPushButton works out its size from its own text and icon and has neither here, so the child
    // layout wouldn't give it enough height. One line of text gets 28 pixels, two lines get 40.
    button->setMinimumHeight(subtitle.isEmpty() ? 28 : 40);
    return button;
}

// A link row: symbol, title, space, a link labelled as plain text.
QWidget *linkRow(const QString &symbol, const QString &title, const QString &linkText, const QUrl &url,
    const QString &name, AppSettingsState &state, QWidget *parent)
{
    auto *row = new QWidget(parent);
    // The bare name belongs to the link inside, so the row takes a suffix to keep the two object
    // names apart.
    row->setObjectName(name + QStringLiteral(".row"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(tintedSymbolLabel(symbol, 16, AppTheme::mutedInk(), row));
    layout->addWidget(lineLabel(title, 13, QFont::Normal, AppTheme::ink(), row), 1);
    auto *link = new QPushButton(linkText, row);
    link->setObjectName(name);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(ComponentFont::subheadline(QFont::Medium));
    // Keeps the target readable on the widget itself, without a click.
    link->setProperty("linkUrl", url);
    link->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; }"
                                       "QPushButton:focus { text-decoration: underline; }")
                            .arg(accent.name()));
    // With the state as context, the connection ends when either the link or the state is
    // destroyed. The address is captured by value because the parameter is gone by the time of a
    // click.
    QObject::connect(link, &QPushButton::clicked, &state, [&state, url] { state.openLink(url); });
    layout->addWidget(link);
    return row;
}

// Makes a button that looks like a piece of text, with an underline in place of the focus frame.
// It connects nothing; each caller attaches its own click handler.
QPushButton *textButton(
    const QString &name, const QString &title, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; }"
                                         "QPushButton:focus { text-decoration: underline; }")
                              .arg(colour.name()));
    return button;
}

} // namespace

// The sponsor callback is moved into a member and called on a click with no check, so it has to
// hold a function: calling an empty std::function throws.
AboutCard::AboutCard(AppSettingsState &state, std::function<void()> openSponsorSheet, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_openSponsorSheet(std::move(openSponsorSheet))
{
    setObjectName(QStringLiteral("settings.about.card"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    auto *identity = new QWidget(this);
    auto *identityLayout = new QHBoxLayout(identity);
    identityLayout->setContentsMargins(0, 0, 0, 0);
    auto *names = new QWidget(identity);
    QVBoxLayout *namesLayout = ToolScreenCanvas::section(names, 4);
    namesLayout->addWidget(lineLabel(AppLocalization::string("Tandrel"), 15, QFont::DemiBold, AppTheme::ink(), names));
    auto *versionLabel = lineLabel(versionText(m_state.version()), 11, QFont::Normal, AppTheme::mutedInk(), names);
    versionLabel->setObjectName(QStringLiteral("settings.version"));
    namesLayout->addWidget(versionLabel);
    identityLayout->addWidget(names, 1);
    identityLayout->addWidget(tintedSymbolLabel(QStringLiteral("shippingbox.fill"), 26, accent, identity));
    layout->addWidget(identity);
    layout->addWidget(settingsDivider(this));

    auto *changelog = rowButton(QStringLiteral("changelog.nav.entry"), QStringLiteral("clock.arrow.circlepath"),
        AppTheme::teal(), AppLocalization::string("changelog.nav.title"), QString(), this);
    connect(changelog, &QPushButton::clicked, &m_state, &AppSettingsState::openChangelog);
    layout->addWidget(changelog);
    layout->addWidget(settingsDivider(this));

    // This host keeps its place in the column for the life of the card. Rebuilding changes only
    // what is inside it, so the dividers and rows around it don't move.
    auto *updateHost = new QWidget(this);
    updateHost->setObjectName(QStringLiteral("settings.update"));
    m_updateSection = ToolScreenCanvas::section(updateHost, 8);
    layout->addWidget(updateHost);
    layout->addWidget(settingsDivider(this));

    auto *tip = rowButton(QStringLiteral("settings.tip"), QStringLiteral("cup.and.saucer.fill"), orange,
        AppLocalization::string("settings.tip.title"), AppLocalization::string("settings.tip.subtitle"), this);
    connect(tip, &QPushButton::clicked, this, [this] { m_openSponsorSheet(); });
    layout->addWidget(tip);
    layout->addWidget(settingsDivider(this));

    auto *feedback = rowButton(QStringLiteral("settings.feedback"), QStringLiteral("envelope.fill"), accent,
        AppLocalization::string("settings.feedback.title"), AppLocalization::string("settings.feedback.subtitle"),
        this);
    connect(feedback, &QPushButton::clicked, this, &AboutCard::sendFeedback);
    layout->addWidget(feedback);
    layout->addWidget(settingsDivider(this));

    // Serves twice: as the visible text of the website link and as the argument of the downloads
    // label.
    const QString host = AppSite::siteHost();
    layout->addWidget(linkRow(QStringLiteral("globe"), AppLocalization::string("settings.website.title"), host,
        AppSite::baseURL(), QStringLiteral("settings.website"), m_state, this));
    layout->addWidget(settingsDivider(this));
    layout->addWidget(linkRow(QStringLiteral("arrow.down.circle"), AppLocalization::string("settings.downloads.title"),
        format("settings.downloads.link.format", {host}), AppSite::downloadURL(), QStringLiteral("settings.downloads"),
        m_state, this));
    const QString filing = AboutSettings::filingNumber();
    // The divider is added inside the condition together with its row, so without a number the
    // card doesn't end in a stray line.
    if (!filing.isEmpty()) {
        layout->addWidget(settingsDivider(this));
        layout->addWidget(linkRow(QStringLiteral("checkmark.seal"), AppLocalization::string("settings.icp.title"),
            filing, AppSite::filingLookupURL(), QStringLiteral("settings.icp"), m_state, this));
    }

    // The signal only tells of later changes, so the first filling is done by hand. Both steps
    // need m_updateSection, which is set further up.
    connect(&m_state, &AppSettingsState::updateChanged, this, &AboutCard::rebuildUpdateSection);
    rebuildUpdateSection();
}

// A missing value falls back on its own: with neither known the arguments are "1.0" and "1", and
// with only the build missing the real version still shows. The feedback mail treats the same gaps
// differently and writes its "unknown" text.
QString AboutCard::versionText(const AppVersionInfo &version)
{
    return AppLocalization::format(QStringLiteral("settings.version.format"),
        {version.shortVersion.value_or(QStringLiteral("1.0")), version.build.value_or(QStringLiteral("1"))});
}

// The address goes to the clipboard first, replacing what was there, so the user can paste it even
// if no mail program opens.
void AboutCard::sendFeedback()
{
    QGuiApplication::clipboard()->setText(AboutSettings::feedbackAddress());
    m_state.sendFeedback();
}

// Builds two widgets in every phase: the check row with a mark at its right end, and a detail area
// below. Nothing is updated in place, so a download step also replaces its progress line and bar,
// and no pointer to these widgets may be kept between runs. Each of the two switches lists the
// phases without a default, so a new phase has to be added to both.
void AboutCard::rebuildUpdateSection()
{
    ToolScreenCanvas::discardSections(m_updateSection);
    using Phase = MacUpdateCheckService::Phase;
    const MacUpdateCheckService::State &state = m_state.updateState();
    // The same four phases get the spinner in the first switch. While one of them runs the row is
    // disabled, so a second check can't be started from here.
    const bool busy = state.phase == Phase::checking || state.phase == Phase::downloading
        || state.phase == Phase::verifying || state.phase == Phase::installing;
    QWidget *host = m_updateSection->parentWidget();

    auto *check = new QPushButton(host);
    check->setObjectName(QStringLiteral("settings.update.check"));
    check->setFlat(true);
    check->setEnabled(!busy);
    check->setAccessibleName(AppLocalization::string("settings.update.check"));
    check->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; }"
                                        "QPushButton:focus { background: %1; border-radius: 6px; }")
                             .arg(AppTheme::rgba(AppTheme::teal(), 20)));
    auto *checkLayout = new QHBoxLayout(check);
    checkLayout->setContentsMargins(0, 2, 0, 2);
    checkLayout->setSpacing(10);
    checkLayout->addWidget(tintedSymbolLabel(QStringLiteral("arrow.down.circle.fill"), 18, AppTheme::teal(), check));
    checkLayout->addWidget(
        lineLabel(AppLocalization::string("settings.update.check"), 13, QFont::DemiBold, AppTheme::ink(), check), 1);
    // Every case has to set this, because it is used straight after the switch without a null
    // test.
    QWidget *mark = nullptr;
    switch (state.phase) {
    case Phase::idle:
    case Phase::failed:
        mark = tintedSymbolLabel(QStringLiteral("chevron.right"), 12, AppTheme::mutedInk(), check);
        break;
    case Phase::checking:
    case Phase::downloading:
    case Phase::verifying:
    case Phase::installing:
        mark = new ActivitySpinner(AppTheme::mutedInk(), 16, check);
        break;
    case Phase::upToDate:
        mark = lineLabel(AppLocalization::string("settings.update.latest"), 11, QFont::Medium, green, check);
        break;
    case Phase::available: {
        auto *badge = new QLabel(format("settings.update.badge.format", {state.manifest.version}), check);
        // The version comes from the manifest, so it is shown literally and never read as markup.
        badge->setTextFormat(Qt::PlainText);
        badge->setFont(ComponentFont::sized(11, QFont::Bold));
        badge->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 9px; padding: 3px 8px;")
                                 .arg(AppTheme::teal().name()));
        mark = badge;
        break;
    }
    }
    mark->setObjectName(QStringLiteral("settings.update.mark"));
    checkLayout->addWidget(mark);
    check->setMinimumHeight(28);
    connect(check, &QPushButton::clicked, &m_state, &AppSettingsState::checkForUpdates);
    m_updateSection->addWidget(check);

    auto *detail = new QWidget(host);
    detail->setObjectName(QStringLiteral("settings.update.detail"));
    QVBoxLayout *detailLayout = ToolScreenCanvas::section(detail, 6);
    const MacReleaseManifest &manifest = state.manifest;
    switch (state.phase) {
    case Phase::idle:
    case Phase::checking:
        // The widget is still added to the section at the end; a hidden widget takes no room in a
        // Qt layout.
        detail->hide();
        break;
    case Phase::upToDate:
        // What state.text holds depends on the phase: here it is one argument of a format, while
        // under installing and failed it is the whole line.
        detailLayout->addWidget(plainTextLabel(format("settings.update.current.format", {state.text}),
            ComponentFont::sized(11), AppTheme::mutedInk(), detail));
        break;
    case Phase::available: {
        detailLayout->setSpacing(8);
        QLabel *notes = plainTextLabel(manifest.releaseNotes, ComponentFont::sized(11), AppTheme::mutedInk(), detail);
        notes->setObjectName(QStringLiteral("settings.update.notes"));
        // With no release notes the label still exists but is hidden, so it leaves no gap above
        // the install button.
        notes->setVisible(!manifest.releaseNotes.isEmpty());
        detailLayout->addWidget(notes);
        auto *install = new QPushButton(
            SystemSymbols::tinted(QStringLiteral("arrow.triangle.2.circlepath"), 12, Qt::white, devicePixelRatioF()),
            format("settings.update.install.format", {manifest.version}), detail);
        install->setObjectName(QStringLiteral("settings.update.install"));
        install->setFont(ComponentFont::sized(11, QFont::Bold));
        install->setCursor(Qt::PointingHandCursor);
        install->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; "
                                              "border-radius: 13px; padding: 6px 12px; }"
                                              "QPushButton:focus { border: 2px solid %2; }")
                                   .arg(AppTheme::teal().name(), AppTheme::ink().name()));
        // Although manifest is a reference into the state, capturing it by value copies the
        // object. The click therefore installs the version the button names, whatever the state
        // holds by then.
        connect(install, &QPushButton::clicked, this, [this, manifest] { m_state.installUpdate(manifest); });
        detailLayout->addWidget(install, 0, Qt::AlignLeft);
        break;
    }
    case Phase::downloading: {
        auto *row = new QWidget(detail);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto *line = lineLabel(
            UpdateProgressText::line(manifest.version, state.progress, state.receivedBytes, state.totalBytes), 11,
            QFont::Medium, AppTheme::ink(), row);
        line->setObjectName(QStringLiteral("settings.update.progress"));
        rowLayout->addWidget(line, 1);
        auto *cancel
            = textButton(QStringLiteral("settings.update.cancel"), AppLocalization::string("settings.update.cancel"),
                ComponentFont::sized(11, QFont::DemiBold), AppTheme::mutedInk(), row);
        // Cancelling goes straight to the state; this row changes only when the state next emits
        // updateChanged.
        connect(cancel, &QPushButton::clicked, &m_state, &AppSettingsState::cancelUpdateDownload);
        rowLayout->addWidget(cancel);
        detailLayout->addWidget(row);
        QProgressBar *bar = thinProgressBar(detail);
        bar->setObjectName(QStringLiteral("settings.update.bar"));
        // The bar counts in thousandths, so a progress of 0.256 becomes 256. The bounds turn
        // anything below 0 into 0 and anything above 1 into 1000.
        bar->setValue(qRound(qBound(0.0, state.progress, 1.0) * 1000));
        detailLayout->addWidget(bar);
        break;
    }
    case Phase::verifying:
    case Phase::installing: {
        auto *row = new QWidget(detail);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        rowLayout->addWidget(new ActivitySpinner(AppTheme::mutedInk(), 14, row));
        // While verifying, the line is made here from the manifest's version in a muted colour;
        // while installing, the state supplies the finished text and it is shown in teal.
        auto *note = state.phase == Phase::verifying
            ? plainTextLabel(format("settings.update.verifying.format", {manifest.version}), ComponentFont::sized(11),
                AppTheme::mutedInk(), row)
            : plainTextLabel(state.text, ComponentFont::sized(11, QFont::Medium), AppTheme::teal(), row);
        note->setObjectName(QStringLiteral("settings.update.note"));
        rowLayout->addWidget(note, 1);
        detailLayout->addWidget(row);
        break;
    }
    case Phase::failed: {
        auto *message = plainTextLabel(state.text, ComponentFont::sized(11), orange, detail);
        message->setObjectName(QStringLiteral("settings.update.message"));
        detailLayout->addWidget(message);
        // Present only if an earlier check found a release. When there is none, as when a first
        // check fails, just the message appears, and the user can try again with the check row,
        // which is enabled in this phase.
        if (const auto &last = m_state.lastAvailableManifest()) {
            auto *row = new QWidget(detail);
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->setSpacing(12);
            auto *retry
                = textButton(QStringLiteral("settings.update.retry"), AppLocalization::string("settings.update.retry"),
                    ComponentFont::sized(11, QFont::Bold), AppTheme::teal(), row);
            // A copy for the click handler, which runs after this method has returned and last is
            // out of scope.
            const MacReleaseManifest again = *last;
            connect(retry, &QPushButton::clicked, this, [this, again] { m_state.installUpdate(again); });
            rowLayout->addWidget(retry);
            // The manifest may yield no address, in which case the retry button stands alone in
            // the row.
            if (const std::optional<QUrl> url = last->trustedDownloadURL()) {
                auto *manual = textButton(QStringLiteral("settings.update.manual"),
                    AppLocalization::string("settings.update.manual"), ComponentFont::sized(11), AppTheme::mutedInk(),
                    row);
                // Opens the page by the same route as the link rows, and leaves the update phase
                // untouched here.
                connect(manual, &QPushButton::clicked, this, [this, url = *url] { m_state.openLink(url); });
                rowLayout->addWidget(manual);
            }
            rowLayout->addStretch(1);
            detailLayout->addWidget(row);
        }
        break;
    }
    }
    // Added last so that it sits below the check row, in every phase, hidden or not.
    m_updateSection->addWidget(detail);
}

#include "moc_AboutCard.cpp"
