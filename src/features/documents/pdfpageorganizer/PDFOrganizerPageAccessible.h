#pragma once

// What screen readers find in the organizer's page views, whose rows and cards are painted:
// the view lists one item per page, and each item its controls (select, preview, rotate, move,
// delete) as named controls that can be pressed.
namespace PDFOrganizerPageAccessible {

// Makes the page views present themselves so; once is enough, later calls do nothing.
void install();

} // namespace PDFOrganizerPageAccessible
