// The viewer's choices from the "Setup" dialog and the display settings
// decoded from them.
#pragma once

#include "core/display_settings.h"
#include "platform/dialog.h"

#include <cstdint>

// One bit per checked control of the setup dialog, ORed in by its OK handler.
enum LaunchOptionBit : uint32_t {
    kOptionLow = 1,        // 640 x 480
    kOptionMedium = 2,     // 800 x 600
    kOptionHigh = 4,       // 1024 x 768
    kOption16Bit = 8,
    kOption32Bit = 16,
    kOptionMusic = 32,
    kOptionWindowed = 64,
};

extern uint32_t launchOptions;

// Fills `settings` from `options`: the first set resolution bit and the first
// set depth bit win; unset groups keep what `settings` holds.
void decodeLaunchOptions(uint32_t options, DisplaySettings& settings);

// Result of the setup dialog.
enum class SetupResult { Ok, Skip, Unavailable };

// The "Setup" dialog's controls, in dialog units and tab order.
const platform::DialogTemplate& setupDialogTemplate();

// Runs the modal "Setup" dialog; on OK the checked controls' bits are ORed
// into `options`.
SetupResult runSetupDialog(uint32_t& options);
