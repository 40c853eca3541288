#include "app/WindowGlobals.h"

TBLXF* FormInstance = nullptr;
int LogLevel = 3;
int PanelDragState = kDragAtLoad;
int PanelDragX = 0;
int PanelDragY = 0;

uint8_t IsConnected = 0;
uint8_t AuthAfterRead = 0;
uint8_t EventsEnabled = 0;
int OperationDepth = 0;
uint8_t FormOptions = 0;
uint8_t DebugMode = 0;

uint8_t UpdaterOutOfDate = 0;
uint8_t UpdatePromptShown = 0;
std::string LatestUpdaterVersion;
