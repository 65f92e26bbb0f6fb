// What every test unit includes: the widget headers, Qt Test, GoogleTest and our printers.
#pragma once

#include "WidgetsPch.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
