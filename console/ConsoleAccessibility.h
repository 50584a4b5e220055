// What a screen reader finds on the console: the dial's holes as buttons that dial, the
// long-tank up-down as a spin box that steps, the register strips with their names and
// values, and only the controls that are shown.
#pragma once

// Installed once, before the console is first asked for by a screen reader.
void InstallConsoleAccessibility();
