/*
 * Holds the window pointer and the overlays' title-bar drag state.
 */
#include "app/WindowGlobals.h"

TBLXF* FormInstance = nullptr;
int PanelDragState = kDragAtLoad;
int PanelDragX = 0;
int PanelDragY = 0;
