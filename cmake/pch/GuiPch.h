// Adds the Qt Gui headers most drawing and image units include.
#pragma once

#include "CorePch.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
