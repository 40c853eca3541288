#pragma once

// Start-up of the window's unit, before the window exists: the box link's one BootLoader (with the
// window's device-event callback) and LatestUpdaterVersion.
void InitUnitGlobals();

// Shut-down of the window's unit, after the message loop has ended: releases the catalogue tables
// built during the run, the unit's texts and the BootLoader. Nothing is saved.
void FreeUnitGlobals();
