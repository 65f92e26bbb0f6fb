#pragma once

class QFrame;
class QWidget;

// A one-point line in the ink at 8 % opacity, between rows of the settings cards.
QFrame *settingsDivider(QWidget *parent);
