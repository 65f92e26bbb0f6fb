#pragma once

class QWidget;

// The voluntary tip sheet: a thank-you note; it unlocks nothing.
namespace MacSponsorSheet {

void show(QWidget *parent);

} // namespace MacSponsorSheet
