#pragma once

namespace boxlink {
class BootLoader;
}

// The one BootLoader of the program, built by InitUnitGlobals with OnBootLoaderEvent as its event
// callback and destroyed by FreeUnitGlobals; null outside that span.
extern boxlink::BootLoader* UnitBootLoader;

// Start-up of the window's unit, before the window exists: the box link's one BootLoader (with the
// window's device-event callback, which hands each event to the registered window).
void InitUnitGlobals();

// Shut-down of the window's unit, after the message loop has ended: releases the catalogue tables
// built during the run and the BootLoader. Nothing is saved.
void FreeUnitGlobals();
