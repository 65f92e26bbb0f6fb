/*
 * Shows and edits the state of a HealthLogModel in one widget. The model is held by reference and
 * not owned, so it must outlive the card. Text inputs are looked up by InputField, the same key
 * the model uses for its texts. The other child widgets are kept as plain pointers, so forward
 * declarations are enough for their types.
 */
#pragma once

#include <QHash>
#include <QWidget>

#include "features/health/HealthLogModel.h"

class HealthPhotoScanBlock;
class InlineErrorCard;
class PrimaryToolActionButton;
class QButtonGroup;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The health log's entry card: the inputs of the chosen metric, the time, the session, the note,
// the monitor photo, and saving or editing a reading.
class HealthEntryCard final : public QWidget
{
    Q_OBJECT

public:
    explicit HealthEntryCard(HealthLogModel &model, QWidget *parent = nullptr);

    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildInput(InputField field, const QString &title, const QString &unit, const QString &placeholder,
        int size, bool withTitle);
    QWidget *buildSessionSelector();
    void refreshSession();

    HealthLogModel &m_model;
    // Keyed by the model's own field type, so one lookup links an edit box to the text behind it.
    QHash<InputField, QLineEdit *> m_inputs;
    // This and the pointers below start as null, so none may be used before its widget has been
    // built.
    QLabel *m_glucoseUnitLabel = nullptr;
    QWidget *m_pressureRow = nullptr;
    QWidget *m_glucoseRows = nullptr;
    QWidget *m_weightRow = nullptr;
    QButtonGroup *m_unitGroup = nullptr;
    QButtonGroup *m_timingGroup = nullptr;
    QPushButton *m_nextButton = nullptr;
    QDateTimeEdit *m_time = nullptr;
    QWidget *m_sessionRow = nullptr;
    QToolButton *m_sessionButton = nullptr;
    QLabel *m_sessionValue = nullptr;
    QLabel *m_sessionState = nullptr;
    QLineEdit *m_note = nullptr;
    HealthPhotoScanBlock *m_scanBlock = nullptr;
    InlineErrorCard *m_error = nullptr;
    QWidget *m_editRow = nullptr;
    PrimaryToolActionButton *m_save = nullptr;
    QLabel *m_banner = nullptr;
};
