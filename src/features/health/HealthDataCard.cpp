/*
 * Shows the data actions of the health log and hands each one to the shared HealthLogModel. Clicks
 * go to the model either directly or through a step that opens a share menu, a file dialog or a
 * confirmation. The model's showing flags are raised and lowered around those steps. State comes
 * back through refresh(), which reads the model and sets what is visible, enabled and checked. The
 * constructor does not call it, so it has to run once after building and again after model
 * changes.
 */
#include "features/health/HealthDataCard.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/health/HealthKitService.h"
#include "features/health/HealthCardParts.h"
#include "features/health/HealthLogModel.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ShareSheet.h"
#include "shared/components/SystemColors.h"
#include "shared/components/ToggleSwitch.h"
#include "shared/components/ToolScreenCanvas.h"

namespace {

// A secondary button of the data card: full width on the canvas colour, red when destructive.
QPushButton *secondaryButton(const QString &name, const char *title, bool destructive, QWidget *parent)
{
    // The title is a localization key, looked up once here; a later language change does not alter
    // the button's text.
    auto *button = new QPushButton(AppLocalization::string(title), parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(ComponentFont::sized(12.5, QFont::DemiBold));
    const QColor text = destructive ? SystemColors::red() : AppTheme::ink();
    // The disabled look needs its own colours because the style sheet's colour would otherwise
    // apply to both states. Text and ground both drop to 45 % opacity.
    QColor faded = text;
    faded.setAlphaF(0.45f);
    QColor ground = AppTheme::canvas();
    QColor fadedGround = ground;
    fadedGround.setAlphaF(0.45f);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px; padding: 9px; }"
                       "QPushButton:disabled { background: %3; color: %4; }")
            .arg(HealthCardParts::colorName(ground), HealthCardParts::colorName(text),
                HealthCardParts::colorName(fadedGround), HealthCardParts::colorName(faded)));
    return button;
}

} // namespace

// The model is kept by reference and must outlive the card. Widgets that change later are kept in
// members; the fixed labels and the import button stay local and are owned by their parent.
HealthDataCard::HealthDataCard(HealthLogModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    QWidget *card = this;
    QVBoxLayout *layout = HealthCardParts::cardLayout(card, QStringLiteral("health-data"), 12);
    QLabel *title = HealthCardParts::plainLabel(card, 14, AppTheme::ink(), QFont::Bold);
    title->setText(AppLocalization::string("health.data"));
    layout->addWidget(title);

    // The system health store, while there is one.
    m_healthKitBlock = new QWidget(card);
    // Everything for the system store, its closing divider included, is a child of this one
    // widget, so refresh() hides the whole block with a single call and leaves no stray line.
    auto *block = ToolScreenCanvas::section(m_healthKitBlock, 8);
    QLabel *blockTitle = HealthCardParts::plainLabel(m_healthKitBlock, 12.5, AppTheme::ink(), QFont::DemiBold);
    blockTitle->setText(AppLocalization::string("health.healthkit.title"));
    block->addWidget(blockTitle);
    auto *blockButtons = new QHBoxLayout;
    blockButtons->setSpacing(8);
    m_healthKitImport = secondaryButton(
        QStringLiteral("health.healthkit.import"), "health.healthkit.import", false, m_healthKitBlock);
    // This and the authorize button call the model directly. The card learns of progress from
    // isWorking() at the next refresh().
    connect(m_healthKitImport, &QPushButton::clicked, &m_model, &HealthLogModel::importFromHealthKit);
    blockButtons->addWidget(m_healthKitImport);
    m_healthKitAuthorize = secondaryButton(
        QStringLiteral("health.healthkit.authorize"), "health.healthkit.authorize", false, m_healthKitBlock);
    connect(m_healthKitAuthorize, &QPushButton::clicked, &m_model, &HealthLogModel::authorizeHealthKit);
    blockButtons->addWidget(m_healthKitAuthorize);
    block->addLayout(blockButtons);
    auto *syncRow = new QHBoxLayout;
    QLabel *syncLabel = HealthCardParts::plainLabel(m_healthKitBlock, 12.5, AppTheme::ink());
    syncLabel->setText(AppLocalization::string("health.healthkit.syncToggle"));
    syncRow->addWidget(syncLabel, 1);
    m_syncSwitch = new ToggleSwitch(HealthLogModel::accent(), m_healthKitBlock);
    m_syncSwitch->setObjectName(QStringLiteral("health.healthkit.syncToggle"));
    m_syncSwitch->setAccessibleName(AppLocalization::string("health.healthkit.syncToggle"));
    // Connected to clicked, since refresh() also sets the switch: for Qt buttons setChecked() does
    // not emit clicked, so showing the model's value does not send it back as a new choice.
    connect(m_syncSwitch, &ToggleSwitch::clicked, &m_model, &HealthLogModel::setSyncToHealthKit);
    syncRow->addWidget(m_syncSwitch);
    block->addLayout(syncRow);
    QLabel *blockNote = HealthCardParts::plainLabel(m_healthKitBlock, 11, AppTheme::mutedInk());
    blockNote->setText(AppLocalization::string("health.healthkit.note"));
    block->addWidget(blockNote);
    auto *divider = new QFrame(m_healthKitBlock);
    divider->setFrameShape(QFrame::HLine);
    QColor line = AppTheme::ink();
    line.setAlphaF(0.08f);
    divider->setStyleSheet(QStringLiteral("QFrame { color: %1; }").arg(HealthCardParts::colorName(line)));
    block->addWidget(divider);
    layout->addWidget(m_healthKitBlock);

    auto *exports = new QHBoxLayout;
    exports->setSpacing(8);
    m_exportJSON = secondaryButton(QStringLiteral("health.export.json"), "health.export.json", false, card);
    connect(m_exportJSON, &QPushButton::clicked, this, [this] {
        // The export has to come first, because shareExport() reads the flag and the URL it leaves
        // in the model. The button is passed along as the anchor for the menu.
        m_model.exportJSON();
        shareExport(m_exportJSON);
    });
    exports->addWidget(m_exportJSON);
    m_exportCSV = secondaryButton(QStringLiteral("health.export.csv"), "health.export.csv", false, card);
    connect(m_exportCSV, &QPushButton::clicked, this, [this] {
        // Same order as for JSON: export, then share what the model now holds.
        m_model.exportCSV();
        shareExport(m_exportCSV);
    });
    exports->addWidget(m_exportCSV);
    layout->addLayout(exports);

    auto *files = new QHBoxLayout;
    files->setSpacing(8);
    QPushButton *import = secondaryButton(QStringLiteral("health.import"), "health.import", false, card);
    connect(import, &QPushButton::clicked, this, &HealthDataCard::chooseImport);
    files->addWidget(import);
    // The destructive flag only changes the text colour to red; the question before clearing comes
    // from askToClear().
    m_clear = secondaryButton(QStringLiteral("health.clear"), "health.clear", true, card);
    connect(m_clear, &QPushButton::clicked, this, &HealthDataCard::askToClear);
    files->addWidget(m_clear);
    layout->addLayout(files);

    m_sample = secondaryButton(QStringLiteral("health.sample.load"), "health.sample.load", false, card);
    connect(m_sample, &QPushButton::clicked, &m_model, &HealthLogModel::loadSampleData);
    layout->addWidget(m_sample);
    QLabel *backup = HealthCardParts::plainLabel(card, 11.5, AppTheme::mutedInk());
    backup->setText(AppLocalization::string("health.backup"));
    layout->addWidget(backup);
    // Created without text; refresh() fills and shows it while the model reports a store error.
    m_storeError = HealthCardParts::plainLabel(card, 11.5, SystemColors::red());
    m_storeError->setObjectName(QStringLiteral("health.data.error"));
    layout->addWidget(m_storeError);
}

void HealthDataCard::chooseImport()
{
    // The flag is raised before the dialog opens and lowered on both ways out, a chosen file and a
    // cancel, so it does not stay set after the dialog is done.
    m_model.setShowImporter(true);
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string("health.import");
    // The pattern list is appended in Qt's filter syntax, so translators supply just the label and
    // cannot break the accepted extensions.
    request.nameFilter = AppLocalization::string("health.import.filter") + QStringLiteral(" (*.json *.csv *.txt)");
    request.objectName = QStringLiteral("health-import-dialog");
    FileDialogs::chooseFile(
        this, request,
        [this](const QString &path) {
            // Lowered before the import starts, so the model no longer counts the importer as open
            // while it handles the file.
            m_model.setShowImporter(false);
            m_model.handleImport(path);
        },
        [this] { m_model.setShowImporter(false); });
}

void HealthDataCard::shareExport(QWidget *anchor)
{
    // Both conditions are needed: the flag says a share is wanted, and the URL must exist before
    // it is dereferenced below. If either is absent, no menu opens.
    if (!m_model.isShowingShare() || !m_model.exportURL())
        return;
    ShareSheet::popUnder({*m_model.exportURL()}, anchor, this);
    // Lowering the flag uses up this request, so a later call opens a menu only if the flag has
    // been raised again.
    m_model.setShowingShare(false);
}

void HealthDataCard::askToClear()
{
    // The flag marks the open question. The answer arrives in the callback below.
    m_model.setShowClearConfirm(true);
    // The question goes in the box: many desktops draw no title on a window-modal box.
    MessageBoxes::confirmDestructive(
        this, AppLocalization::string("health.clear"), AppLocalization::string("health.clear.confirm"),
        AppLocalization::string("health.clear"),
        [this](QMessageBox::StandardButton button) {
            // Only an explicit Yes clears the data. Any other answer that reaches the callback
            // just lowers the flag.
            if (button == QMessageBox::Yes)
                m_model.confirmClear();
            else
                m_model.setShowClearConfirm(false);
        },
        AppLocalization::string("health.cancel"));
}

void HealthDataCard::refresh()
{
    // Each value is read afresh from the model, so calling this repeatedly is harmless and the
    // order of earlier changes does not matter.
    const bool available = m_model.showsHealthKitBlock();
    m_healthKitBlock->setVisible(available);
    const bool working = m_model.healthKit().isWorking();
    // Both store buttons are locked while the service works, so neither can start a second request
    // from here.
    m_healthKitImport->setEnabled(!working);
    m_healthKitAuthorize->setEnabled(!working);
    m_syncSwitch->setChecked(m_model.syncToHealthKit());
    m_exportJSON->setEnabled(m_model.canExportJSON());
    m_exportCSV->setEnabled(m_model.canExportCSV());
    m_clear->setEnabled(m_model.canClear());
    m_sample->setVisible(m_model.showsSampleButton());
    // Without an error the label is hidden and also emptied, so no old message stays behind in it.
    const std::optional<ProcessingError> storeError = m_model.storeError();
    m_storeError->setVisible(storeError.has_value());
    m_storeError->setText(storeError ? storeError->errorDescription() : QString());
}

void HealthDataCard::changeEvent(QEvent *event)
{
    // The base class handles the event first; the refresh then fetches the error description
    // again. Labels and button titles set in the constructor are not touched by it.
    QWidget::changeEvent(event);
    // The store's error reads its text again.
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

#include "moc_HealthDataCard.cpp"
