#pragma once

// How the result lines are laid out: one unified list or two columns side by side.
enum class DiffViewMode { unified, sideBySide };
