#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PDFPageOrganizerRegistration {

void add(ToolRegistry &registry);

} // namespace PDFPageOrganizerRegistration
