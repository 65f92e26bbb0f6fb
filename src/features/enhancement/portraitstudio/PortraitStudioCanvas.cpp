/*
 * Creates scroll views for a canvas and applies the canvas to them; makeView goes through update,
 * so new and existing views are set up alike.
 */
#include "features/enhancement/portraitstudio/PortraitStudioCanvas.h"

#include "features/enhancement/portraitstudio/PortraitStudioScrollCanvas.h"

PortraitStudioScrollCanvas *PortraitStudioCanvas::makeView(QWidget *parent) const
{
    auto *view = new PortraitStudioScrollCanvas;
    if (parent)
        view->setParent(parent);
    update(*view);
    return view;
}

void PortraitStudioCanvas::update(PortraitStudioScrollCanvas &view) const
{
    view.apply(*this);
}
