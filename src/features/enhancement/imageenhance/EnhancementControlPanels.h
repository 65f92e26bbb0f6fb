#pragma once

#include <QAbstractButton>
#include <QWidget>

#include "features/enhancement/imageenhance/EnhancementControlTab.h"
#include "features/enhancement/imageenhance/ImageEnhancementPreset.h"
#include "features/enhancement/imageenhance/ImageEnhancementViewModel.h"

class HapticFeedback;
class QLabel;
class QSlider;
class QToolButton;

// One slider row: a title that resets the value, the value in the locale's format, a slider
// over the row's range and an optional hint. Follows the model by itself.
class EnhancementAdjustmentRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sliderSteps = 10000;

    EnhancementAdjustmentRow(ImageEnhancementViewModel &model, HapticFeedback &haptics,
        ImageEnhancementViewModel::Slider slider, QWidget *parent = nullptr);

    // Changed while the value differs from the neutral one by more than 0.001.
    bool isChanged() const;
    QString valueText() const;
    QToolButton *titleButton() const { return m_title; }
    QSlider *slider() const { return m_slider; }
    QLabel *valueLabel() const { return m_value; }
    QLabel *hintLabel() const { return m_hint; }

private:
    void sync();

    ImageEnhancementViewModel &m_model;
    ImageEnhancementViewModel::Slider m_setting;
    QToolButton *m_title;
    QLabel *m_value;
    QSlider *m_slider;
    QLabel *m_hint = nullptr;
};

// One look as a thumbnail with its title; selected while it is the model's look.
class EnhancementLookCard final : public QAbstractButton
{
    Q_OBJECT

public:
    EnhancementLookCard(ImageEnhancementViewModel &model, ImageEnhancementPreset preset, QWidget *parent = nullptr);

    bool isSelected() const;
    // The picture shown in the square: the look's thumbnail, else the unadjusted one, else none.
    QImage shownImage() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    ImageEnhancementViewModel &m_model;
    ImageEnhancementPreset m_preset;
};

// The cards under the tabs: the looks card and the three slider groups.
namespace EnhancementControlPanels {

// The panel of `tab`: one card, or the four of them for `all`.
QWidget *activeControls(
    EnhancementControlTab tab, ImageEnhancementViewModel &model, HapticFeedback &haptics, QWidget *parent);

} // namespace EnhancementControlPanels
