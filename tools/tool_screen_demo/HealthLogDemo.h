#pragma once

#include <QStringList>

class QMainWindow;

// Opens the health log on its sample readings; "edit" then edits the newest blood-pressure
// reading, "glucose" shows the glucose entry with a value typed in. "overview", "trend-glucose"
// and "weight" open it on two weeks of readings at the overview card of that metric; "photo"
// reads a drawn monitor photo into the entry card, "crop" then opens the crop for the pulse;
// "data" and "editor" show the data card and the reminder editor, "denied" saves a new reminder
// (the notice shows when no notification service answers on the session bus, for example with
// DBUS_SESSION_BUS_ADDRESS pointing nowhere), and "healthkit" opens the screen over a system
// health store held in memory.
int openHealthLogDemo(QMainWindow &window, const QStringList &arguments);
