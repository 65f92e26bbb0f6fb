// Gives each precompiled-header target a unit to build.
