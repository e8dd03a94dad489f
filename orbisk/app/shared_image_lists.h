// The two system image lists that the start menu program shares: icon
// indexes everywhere (tray menu, panel, start-list items) index these.
// Created on first use, freed when the program ends.
#pragma once

#include "orbisk/library/system_images.h"

// The small system icons: the tray menu's images and the icon reader's.
TVelmarSystemImages* SmallSystemImages();
// The large system icons, for the panel's large icon size.
TVelmarSystemImages* LargeSystemImages();
