#pragma once

#include <cstdint>
#include <string>

#include "tables/ToolVersion.h"

class TBLXF;

// The one main window; set first thing in TBLXF::ActiveFormCreate and cleared when the window goes.
// UI-thread code that gets no window argument (the file-list callback, the settings-file handlers)
// reaches the window through it. The window's flags are its State (app/workflow/WindowState.h).
extern TBLXF* FormInstance;

// Title-bar drag of the overlays: the state is 0 while a drag is on, 0xFFF after a release and
// 0xFFFF at load; X and Y hold where the left button went down, in the title bar's coordinates.
constexpr int kDragOn = 0;
constexpr int kDragReleased = 0xFFF;
constexpr int kDragAtLoad = 0xFFFF;
extern int PanelDragState;
extern int PanelDragX;
extern int PanelDragY;
